#include "core/NearestDouble.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Unsigned big integers, 32-bit limbs, least significant first, no leading
// zero limbs. Just enough arithmetic for exact decimal-to-binary rounding.
using BigNum = std::vector<uint32_t>;

void Trim(BigNum& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void MulAddSmall(BigNum& a, uint32_t mul, uint32_t add) {
  uint64_t carry = add;
  for (uint32_t& limb : a) {
    const uint64_t p = static_cast<uint64_t>(limb) * mul + carry;
    limb = static_cast<uint32_t>(p);
    carry = p >> 32;
  }
  if (carry) a.push_back(static_cast<uint32_t>(carry));
}

void MulPow10(BigNum& a, int power) {
  for (; power >= 9; power -= 9) MulAddSmall(a, 1000000000u, 0);
  static const uint32_t kSmall[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if (power > 0) MulAddSmall(a, kSmall[power], 0);
}

int BitLength(const BigNum& a) {
  if (a.empty()) return 0;
  uint32_t top = a.back();
  int bits = 0;
  while (top) {
    ++bits;
    top >>= 1;
  }
  return static_cast<int>(a.size() - 1) * 32 + bits;
}

bool Bit(const BigNum& a, int index) {
  if (index < 0) return false;
  const size_t limb = static_cast<size_t>(index) / 32;
  return limb < a.size() && ((a[limb] >> (index % 32)) & 1u);
}

bool AnyBitBelow(const BigNum& a, int index) {
  for (int i = 0; i < index && i / 32 < static_cast<int>(a.size()); ++i)
    if (Bit(a, i)) return true;
  return false;
}

BigNum ShiftLeft(const BigNum& a, int bits) {
  if (a.empty()) return a;
  BigNum r(static_cast<size_t>(bits / 32), 0u);
  const int s = bits % 32;
  uint32_t carry = 0;
  for (uint32_t limb : a) {
    r.push_back(s ? (limb << s) | carry : limb);
    carry = s ? limb >> (32 - s) : 0;
  }
  if (carry) r.push_back(carry);
  return r;
}

int Compare(const BigNum& a, const BigNum& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// a -= b, with a >= b.
void Subtract(BigNum& a, const BigNum& b) {
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t d = static_cast<int64_t>(a[i]) - borrow - (i < b.size() ? static_cast<int64_t>(b[i]) : 0);
    borrow = d < 0;
    if (d < 0) d += (int64_t{1} << 32);
    a[i] = static_cast<uint32_t>(d);
  }
  Trim(a);
}

// The bits of a from `from` upwards, at most 64 of them.
uint64_t BitsFrom(const BigNum& a, int from) {
  uint64_t r = 0;
  const int length = BitLength(a);
  for (int i = std::min(length - 1, from + 63); i >= from && i >= 0; --i) r = (r << 1) | (Bit(a, i) ? 1u : 0u);
  return r;
}

constexpr int kMantissaBits = 52;
constexpr int kMinNormalExp = -1022;
constexpr int kMaxExp = 1023;
// Decimal digits beyond these cannot move the rounding of a double (its
// halfway points have at most 767 significant digits); the rest of the text
// only tells whether something nonzero follows.
constexpr size_t kMaxSignificantDigits = 800;

// The double nearest to x * 2^k (+ a nonzero tail below x's last bit when
// `sticky`), ties to even; false on overflow.
bool RoundToDouble(const BigNum& x, int k, bool sticky, bool negative, double& value) {
  uint64_t bits = 0;
  if (!x.empty()) {
    const int length = BitLength(x);
    const int topExp = length - 1 + k;
    if (topExp > kMaxExp) return false;
    const int unitExp = std::max(topExp, kMinNormalExp) - kMantissaBits;
    const int drop = unitExp - k;
    uint64_t m;
    if (drop <= 0) {
      m = BitsFrom(x, 0) << -drop;
    } else {
      m = drop < length ? BitsFrom(x, drop) : 0;
      const bool half = Bit(x, drop - 1);
      const bool rest = sticky || AnyBitBelow(x, drop - 1);
      if (half && (rest || (m & 1u))) ++m;
    }
    if (topExp >= kMinNormalExp) {
      // m is in [2^52, 2^53]; a carry into 2^53 moves on to the next binade.
      bits = (static_cast<uint64_t>(topExp + 1023) << kMantissaBits) + (m - (uint64_t{1} << kMantissaBits));
    } else {
      // Subnormal; a carry into 2^52 is exactly the smallest normal.
      bits = m;
    }
    if (bits >= 0x7FF0000000000000ull) return false;
  }
  if (negative) bits |= 0x8000000000000000ull;
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

}  // namespace

bool NearestDouble(const DecimalDigits& number, double& value) {
  // value = digits x 10^exp10, digits without leading or trailing zeros.
  const bool negative = number.negative;
  std::string digits = number.digits;
  long exp10 = number.exponent10;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return RoundToDouble(BigNum(), 0, false, negative, value);
  digits.erase(0, first);
  const size_t last = digits.find_last_not_of('0');
  exp10 += static_cast<long>(digits.size() - 1 - last);
  digits.erase(last + 1);
  if (digits.size() > kMaxSignificantDigits) {
    // The cut-off tail is nonzero (it ends in a nonzero digit): a 1 one place
    // further down stands for it without changing the rounding.
    exp10 += static_cast<long>(digits.size() - kMaxSignificantDigits) - 1;
    digits.erase(kMaxSignificantDigits);
    digits += '1';
  }
  const long count = static_cast<long>(digits.size());
  if (count - 1 + exp10 > 308) return false;  // at least 1e309
  if (count + exp10 < -324) return RoundToDouble(BigNum(), 0, false, negative, value);  // below 1e-324

  BigNum d;
  for (char c : digits) MulAddSmall(d, 10, static_cast<uint32_t>(c - '0'));
  if (exp10 >= 0) {
    MulPow10(d, static_cast<int>(exp10));
    return RoundToDouble(d, 0, false, negative, value);
  }
  // A quotient with at least 55 significant bits leaves the rounding bit and
  // one more in the quotient; the remainder only says whether a tail exists.
  BigNum divisor{1};
  MulPow10(divisor, static_cast<int>(-exp10));
  const int shift = std::max(0, BitLength(divisor) - BitLength(d) + 56);
  BigNum rest = ShiftLeft(d, shift);
  BigNum quotient;
  for (int j = BitLength(rest) - BitLength(divisor); j >= 0; --j) {
    const BigNum part = ShiftLeft(divisor, j);
    if (Compare(rest, part) >= 0) {
      Subtract(rest, part);
      const size_t limb = static_cast<size_t>(j) / 32;
      if (quotient.size() <= limb) quotient.resize(limb + 1, 0u);
      quotient[limb] |= 1u << (j % 32);
    }
  }
  Trim(quotient);
  return RoundToDouble(quotient, -shift, !rest.empty(), negative, value);
}

