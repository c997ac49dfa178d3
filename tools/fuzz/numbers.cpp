// Number texts as the windows read them: whole numbers (decimal only, and
// with $hex or 0x), decimal numbers in either separator, the fixed-point
// texts written back, and the degrees-minutes and north readings built on
// them. Input: a first byte ',' chooses the comma as separator (anything
// else the point), the rest is the text.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Exception.h"
#include "core/SysUtils.h"
#include "sun/SunModel.h"
#include "tools/fuzz/FuzzCheck.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal whole-number grammar, judged with the C library: blanks, a
// sign, digits and nothing else, within 32 bits.
bool ReferenceDecimal(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (!IsDigit(text[j])) return false;
  errno = 0;
  const long long v = std::strtoll(text.c_str() + start, nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The decimal-number grammar, judged with strtod in the C locale (correctly
// rounded in glibc): blanks (space, tab) around, then only digits, signs,
// exponent letters and the separator, which strtod must read to the end.
bool ReferenceFloat(const std::string& text, char sep, double& value) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::string inner = text.substr(begin, end - begin);
  if (inner.empty()) return false;
  for (char& c : inner) {
    if (c == sep) {
      c = '.';
    } else if (!(IsDigit(c) || c == '+' || c == '-' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  char* stop = nullptr;
  value = std::strtod(inner.c_str(), &stop);
  return stop == inner.c_str() + inner.size() && std::isfinite(value);
}

void CheckWholeNumbers(const std::string& text) {
  int32_t mine = 0, reference = 0;
  const bool ok = TryStrToIntDec(text, mine);
  FUZZ_CHECK(ok == ReferenceDecimal(text, reference), "decimal '%s': %d", text.c_str(), ok);
  if (ok) FUZZ_CHECK(mine == reference, "decimal '%s': %d, not %d", text.c_str(), mine, reference);
  // With hex allowed, every decimal text still reads the same.
  int32_t withHex = 0;
  const bool hexOk = TryStrToInt(text, withHex);
  if (ok) FUZZ_CHECK(hexOk && withHex == mine, "'%s' reads otherwise with hex allowed", text.c_str());
  if (hexOk) {
    int32_t again = 0;
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(withHex));
    FUZZ_CHECK(TryStrToInt(hex, again) && again == withHex, "'%s' -> %d -> '%s'", text.c_str(), withHex, hex);
  }
  try {
    StrToIntDec(text);
    FUZZ_CHECK(ok, "StrToIntDec took '%s'", text.c_str());
  } catch (const EConvertError& e) {
    FUZZ_CHECK(!ok && e.Message() == "'" + text + "' is not a valid integer value", "message %s",
               e.Message().c_str());
  }
}

void CheckDecimal(const std::string& text, char sep) {
  double mine = 0, reference = 0;
  const bool ok = TryStrToFloat(text, sep, mine);
  const bool refOk = ReferenceFloat(text, sep, reference);
  FUZZ_CHECK(ok == refOk, "'%s' (separator %c): converts %d, strtod says %d", text.c_str(), sep, ok, refOk);
  if (!ok) {
    try {
      StrToFloat(text, sep);
      FUZZ_CHECK(false, "StrToFloat took '%s'", text.c_str());
    } catch (const EConvertError& e) {
      FUZZ_CHECK(e.Message() == "'" + text + "' is not a valid floating point value", "message %s",
                 e.Message().c_str());
    }
    return;
  }
  FUZZ_CHECK(std::memcmp(&mine, &reference, sizeof mine) == 0, "'%s': %.17g, strtod %.17g", text.c_str(), mine,
             reference);

  // Written back with some decimals, it reads again within half a unit of
  // the last decimal (and the 15 significant digits it keeps).
  for (int decimals : {0, 2, 6}) {
    const std::string fixed = FloatToStrFixed(mine, 15, decimals, sep);
    double back = 0;
    FUZZ_CHECK(TryStrToFloat(fixed, sep, back), "%.17g -> '%s' does not read back", mine, fixed.c_str());
    const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-14 * std::fabs(mine);
    FUZZ_CHECK(std::fabs(back - mine) <= tolerance, "%.17g -> '%s' -> %.17g", mine, fixed.c_str(), back);
    const size_t point = fixed.find(sep);
    FUZZ_CHECK(decimals == 0 ? point == std::string::npos
                             : point != std::string::npos && fixed.size() - point - 1 == static_cast<size_t>(decimals),
               "'%s' for %d decimals", fixed.c_str(), decimals);
  }
}

// Degrees and minutes, and north in the scene: "0" goes in front, so an
// empty text is 0 and a sign no longer converts.
void CheckPlace(const std::string& text, char sep) {
  double x = 0;
  const bool ok = TryStrToFloat("0" + text, sep, x);
  for (bool negate : {false, true}) {
    try {
      const double degrees = sun::ParseDegreesMinutes(text, negate, sep);
      FUZZ_CHECK(ok, "'%s' read as degrees", text.c_str());
      FUZZ_CHECK(x >= 0, "'0%s' is negative", text.c_str());
      const double north = negate ? -degrees : degrees;
      // Whole degrees stay; the minutes add at most 99/60 of a degree.
      const double whole = std::trunc(x);
      FUZZ_CHECK(std::isfinite(north) && north >= whole && north < whole + 5.0 / 3.0 + 1e-9 * whole + 1e-12,
                 "'%s' -> %.17g from %.17g", text.c_str(), north, x);
    } catch (const EConvertError& e) {
      FUZZ_CHECK(!ok, "'%s' refused as degrees", text.c_str());
      FUZZ_CHECK(e.Message() == "'0" + text + "' is not a valid floating point value", "message %s",
                 e.Message().c_str());
    }
  }
  try {
    const double offset = sun::NorthOffsetRad(text, sep);
    FUZZ_CHECK(ok && std::isfinite(offset) && offset >= kPi, "north '%s' -> %.17g", text.c_str(), offset);
  } catch (const EConvertError&) {
    FUZZ_CHECK(!ok, "north '%s' refused", text.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char sep = size > 0 && data[0] == ',' ? ',' : '.';
  const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
  CheckWholeNumbers(text);
  CheckDecimal(text, sep);
  CheckPlace(text, sep);
  return 0;
}
