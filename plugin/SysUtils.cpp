/*
 * Converts text to 32-bit integers and doubles by checking it character by character. The Try
 * functions do the work and set the caller's value only on success. The other two call them and
 * turn a false result into an EConvertError that quotes the text.
 */
#include "SysUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Exception.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TryStrToInt(const std::string& text, int32_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  // The sign is taken before the base prefix, so "-$10" is -16.
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses "", "-", "$" and "0x", which would otherwise pass as 0.
  if (i >= n) return false;
  // Accumulate in 64 bits; a decimal value must fit the signed range, a hex
  // one any 32-bit pattern.
  uint64_t acc = 0;
  for (; i < n; ++i) {
    const int d = base == 16 ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    // Blanks end up here too: "5 " is refused, though the float reader accepts it.
    if (d < 0) return false;
    acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // Checked after each digit, so acc stays below 2^32 before the next multiplication and cannot
    // wrap in 64 bits, however long the text.
    if (acc > 0xFFFFFFFFull) return false;
  }
  if (base == 10) {
    // "-2147483648" passes, "2147483648" does not.
    if (negative ? acc > 0x80000000ull : acc > 0x7FFFFFFFull) return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(acc)) : static_cast<int32_t>(acc);
  } else {
    // Negation wraps modulo 2^32: "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    const uint32_t bits = static_cast<uint32_t>(acc);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
  }
  return true;
}

int32_t StrToInt(const std::string& text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

bool TryStrToFloat(const std::string& text, char decimalSeparator, double& value) {
  // Validate the shape first, building a C-locale copy for strtod, so that
  // neither the process locale nor strtod's extras (hex, inf, nan) leak in.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  // With a comma as separator, " 1,5e3 " becomes "1.5e3", which is 1500.
  std::string c;
  if (i < n && (text[i] == '+' || text[i] == '-')) c += text[i++];
  // Counts digits on both sides of the separator, so one side may be empty but not both.
  size_t digits = 0;
  while (i < n && IsDigit(text[i])) {
    c += text[i++];
    ++digits;
  }
  if (i < n && text[i] == decimalSeparator) {
    c += '.';
    ++i;
    while (i < n && IsDigit(text[i])) {
      c += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) c += text[i++];
    size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) {
      c += text[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  errno = 0;
  const double parsed = std::strtod(c.c_str(), nullptr);
  // An exponent too large for a double, as in "1e999", yields infinity and is refused here.
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

double StrToFloat(const std::string& text, char decimalSeparator) {
  double value = 0;
  if (!TryStrToFloat(text, decimalSeparator, value))
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return value;
}
