// Number conversions in the framework's manner: a text that does not convert
// raises EConvertError with the framework's own message. Portable: the
// decimal separator is a parameter (the Windows build takes it from the
// user's locale).
#ifndef KELVANE_SYSUTILS_H
#define KELVANE_SYSUTILS_H

#include <cstdint>
#include <string>

// Leading blanks, an optional sign, then decimal digits (or $hex / 0xhex) and
// nothing after them; the value must fit 32 bits. Raises EConvertError
// "'%s' is not a valid integer value".
int32_t StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int32_t& value);

// Leading and trailing blanks, an optional sign, digits with at most one
// `decimalSeparator`, an optional exponent; finite doubles only. Raises
// EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const std::string& text, char decimalSeparator);
bool TryStrToFloat(const std::string& text, char decimalSeparator, double& value);

#endif
