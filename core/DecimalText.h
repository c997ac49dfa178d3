// What text is a decimal number: the grammar StrToFloat accepts, apart from
// the arithmetic that turns the number into a double (core/NearestDouble.h).
// Portable; the decimal separator is a parameter (the Windows build takes it
// from the user's locale).
#ifndef KELVANE_DECIMAL_TEXT_H
#define KELVANE_DECIMAL_TEXT_H

#include <string>

// A decimal number as its text spells it: the value is
// (negative ? -1 : 1) x digits x 10^exponent10.
struct DecimalDigits {
  bool negative = false;
  std::string digits;   // '0' to '9', the integer and fraction digits as typed, leading and trailing zeros kept
  long exponent10 = 0;  // the exponent typed, less the fraction's digit count
};

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Leading and trailing blanks (space, tab), an optional sign, digits with at
// most one `decimalSeparator` and at least one digit, an optional exponent
// (e or E, optional sign, at least one digit), nothing else. False for any
// other text. The typed exponent stops growing at seven digits (at most
// 9,999,999): anything that far out is 0 or an overflow either way.
bool ScanDecimalText(const std::string& text, char decimalSeparator, DecimalDigits& number);

#endif
