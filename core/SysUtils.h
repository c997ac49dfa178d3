// Number conversions in the framework's manner: a text that does not convert
// raises EConvertError with the framework's own message. Portable and
// independent of the process's C locale and of the x87 precision setting:
// the decimal separator is a parameter (the Windows build takes it from the
// user's locale), and decimal texts are turned into doubles by exact integer
// arithmetic, so every build reads the same text as the same value.
#ifndef KELVANE_SYSUTILS_H
#define KELVANE_SYSUTILS_H

#include <cstdint>
#include <string>

// Leading blanks, an optional sign, then decimal digits (or $hex / 0xhex) and
// nothing after them; the value must fit 32 bits. Raises EConvertError
// "'%s' is not a valid integer value".
int32_t StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int32_t& value);

// As StrToInt, but decimal digits only: for the fields the user types as a
// whole decimal number (hours, minutes, days, frame counts), where "0x10"
// must not read as sixteen. Same message on failure.
int32_t StrToIntDec(const std::string& text);
bool TryStrToIntDec(const std::string& text, int32_t& value);

// Leading and trailing blanks, an optional sign, digits with at most one
// `decimalSeparator`, an optional exponent (e or E, optional sign, digits).
// The value is the double nearest to the decimal number (ties to even);
// values too large for a double do not convert, values too small for it
// read as 0 or the nearest subnormal. No hex, no inf, no nan. Raises
// EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const std::string& text, char decimalSeparator);
bool TryStrToFloat(const std::string& text, char decimalSeparator, double& value);

// `value` in fixed-point notation with exactly `decimals` digits after
// `decimalSeparator`, rounded once to whichever is coarser: `precision`
// significant digits or `decimals` decimals. The rounding works on the
// value's 15-digit decimal form, halves away from zero, so 123.35 (which a
// double holds a hair below) gives "123.4" at four digits, as typed. No
// exponent, however large the value; "NAN", "INF", "-INF" for the rest.
// FloatToStrFixed(123.36, 4, 2, '.') is "123.40", (0.54, 4, 2, ',') "0,54".
std::string FloatToStrFixed(double value, int precision, int decimals, char decimalSeparator);

// The decimal text of `value` ("-5", "31").
std::string IntToStr(int64_t value);

#endif
