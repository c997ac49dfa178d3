#include "core/DecimalText.h"

#include <utility>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ScanDecimalText(const std::string& text, char decimalSeparator, DecimalDigits& number) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;  // integer and fraction digits, separator dropped
  size_t fractionDigits = 0;
  size_t mantissaDigits = 0;
  while (i < n && IsDecimalDigit(text[i])) {
    digits += text[i++];
    ++mantissaDigits;
  }
  if (i < n && text[i] == decimalSeparator) {
    ++i;
    while (i < n && IsDecimalDigit(text[i])) {
      digits += text[i++];
      ++fractionDigits;
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    size_t expDigits = 0;
    while (i < n && IsDecimalDigit(text[i])) {
      // Saturate: anything this far out is 0 or an overflow either way.
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) return false;
    if (expNegative) exponent = -exponent;
  }
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  number.negative = negative;
  number.digits = std::move(digits);
  number.exponent10 = exponent - static_cast<long>(fractionDigits);
  return true;
}
