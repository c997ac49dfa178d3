#include "core/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/DecimalText.h"
#include "core/Exception.h"
#include "core/NearestDouble.h"

namespace {

int HexValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseInt(const std::string& text, bool allowHex, int32_t& value) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (allowHex && i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (allowHex && i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  // Accumulate in 64 bits; a decimal value must fit the signed range, a hex
  // one any 32-bit pattern.
  uint64_t acc = 0;
  for (; i < n; ++i) {
    const int d = base == 16 ? HexValue(text[i]) : (IsDecimalDigit(text[i]) ? text[i] - '0' : -1);
    if (d < 0) return false;
    acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (acc > 0xFFFFFFFFull) return false;
  }
  if (base == 10) {
    if (negative ? acc > 0x80000000ull : acc > 0x7FFFFFFFull) return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(acc)) : static_cast<int32_t>(acc);
  } else {
    const uint32_t bits = static_cast<uint32_t>(acc);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
  }
  return true;
}

}  // namespace

bool TryStrToInt(const std::string& text, int32_t& value) { return ParseInt(text, true, value); }

int32_t StrToInt(const std::string& text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

bool TryStrToIntDec(const std::string& text, int32_t& value) { return ParseInt(text, false, value); }

int32_t StrToIntDec(const std::string& text) {
  int32_t value = 0;
  if (!TryStrToIntDec(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

bool TryStrToFloat(const std::string& text, char decimalSeparator, double& value) {
  DecimalDigits number;
  return ScanDecimalText(text, decimalSeparator, number) && NearestDouble(number, value);
}

double StrToFloat(const std::string& text, char decimalSeparator) {
  double value = 0;
  if (!TryStrToFloat(text, decimalSeparator, value))
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return value;
}

std::string IntToStr(int64_t value) { return std::to_string(static_cast<long long>(value)); }

std::string FloatToStrFixed(double value, int precision, int decimals, char decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (decimals < 0) decimals = 0;
  // 15 significant digits, the most a double always keeps: d.ddddddddddddddde<exp>.
  // Only the digits and the exponent are read back, so the C library's
  // decimal point (its locale) does not matter.
  constexpr int kDigits = 15;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kDigits - 1, std::fabs(value));
  std::string digits;
  const char* p = buffer;
  for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
    if (IsDecimalDigit(*p)) digits += *p;
  }
  const int exponent = *p != '\0' ? std::atoi(p + 1) : 0;  // of the first digit
  if (value == 0) digits.assign(kDigits, '0');

  // Keep the digits down to the coarser of the two limits; the first digit
  // dropped decides the rounding.
  const int toDecimals = exponent + 1 + decimals;  // digits down to the last decimal
  const int keep = std::min(std::max(precision, 1), toDecimals);
  std::string kept;
  if (keep > 0) {
    kept = digits.substr(0, static_cast<size_t>(std::min(keep, kDigits)));
    kept.resize(static_cast<size_t>(keep), '0');
  }
  if (keep < kDigits && keep >= 0 && digits[static_cast<size_t>(keep)] >= '5') {
    // Carry into the kept digits; all nines become a one more in front.
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i) kept[static_cast<size_t>(i)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
    }
  }
  if (kept.empty()) kept = "0";
  // `kept` counts units of 10^(exponent + 1 - keep) (one more digit after a
  // carry does not change the unit); scale to units of 10^-decimals.
  if (keep > 0) kept.append(static_cast<size_t>(toDecimals - keep), '0');
  std::string units = kept;
  const size_t width = static_cast<size_t>(decimals) + 1;
  if (units.size() < width) units.insert(0, width - units.size(), '0');
  const bool zero = units.find_first_not_of('0') == std::string::npos;
  std::string text = value < 0 && !zero ? "-" : "";
  const size_t whole = units.size() - static_cast<size_t>(decimals);
  // Leading zeros of the whole part, but one, go.
  size_t first = 0;
  while (first + 1 < whole && units[first] == '0') ++first;
  text += units.substr(first, whole - first);
  if (decimals > 0) {
    text += decimalSeparator;
    text += units.substr(whole);
  }
  return text;
}
