#include "tests/plugin/WalkPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace walk {

uint64_t Random::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Random::Below(uint32_t n) {
  // The high 32 bits scaled to n: no modulo bias worth speaking of, and the
  // same on every build.
  return static_cast<uint32_t>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32);
}

bool Random::Chance(double p) {
  // 53 random bits as a fraction in [0, 1).
  const double u = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
  return u < p;
}

int Random::Trials(double p) {
  const double u = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
  if (p >= 1) return 1;
  if (!(p > 0)) return kNever;
  // Inverse of the geometric distribution's tail: P(trials > k) = (1-p)^k.
  const double k = std::floor(std::log1p(-u) / std::log1p(-p)) + 1;
  return k >= kNever ? kNever : static_cast<int>(k);
}

int Random::Weighted(const std::vector<int>& weights) {
  long long total = 0;
  for (int w : weights) total += std::max(w, 0);
  if (total <= 0) return -1;
  long long pick = static_cast<long long>(Below(static_cast<uint32_t>(total)));
  for (size_t i = 0; i < weights.size(); ++i) {
    pick -= std::max(weights[i], 0);
    if (pick < 0) return static_cast<int>(i);
  }
  return -1;
}

bool ParseShare(const std::string& text, double* share) {
  if (text.empty()) return false;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  if (*end == '%') {
    value /= 100;
    ++end;
  }
  if (*end != '\0' || !(value >= 0 && value <= 1)) return false;
  *share = value;
  return true;
}

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Failed(const StepFacts& facts, const std::string& name) {
  return std::find(facts.failedCalls.begin(), facts.failedCalls.end(), name) != facts.failedCalls.end();
}

// The name in "The host failed in <name> (exception code 0xE0545358)", the
// only code a failing call of the stand-in host raises; empty for any other
// text.
std::string HostFailureName(const std::string& message) {
  const std::string head = "The host failed in ", tail = " (exception code 0xE0545358)";
  if (!StartsWith(message, head) || !EndsWith(message, tail) || message.size() <= head.size() + tail.size()) {
    return "";
  }
  return message.substr(head.size(), message.size() - head.size() - tail.size());
}

bool IsUnboundText(const std::string& message) {
  return StartsWith(message, "The host API function ") &&
         EndsWith(message, " is not available in this version of the host");
}

// What a text that does not convert makes the run or the save say.
bool IsConversionText(const std::string& message) {
  static const char* const kWhole[] = {"Invalid argument to date encode", "Invalid argument to date decode",
                                       "No frame step unit selected", "Frame count out of range"};
  for (const char* w : kWhole) {
    if (message == w) return true;
  }
  return StartsWith(message, "'") &&
         (EndsWith(message, "' is not a valid integer value") ||
          EndsWith(message, "' is not a valid floating point value"));
}

// An error of the plug-in's (class, message) as a step may give it.
Verdict JudgeError(const std::string& className, const std::string& message, const StepFacts& facts,
                   bool classKnown) {
  const std::string host = HostFailureName(message);
  if (!host.empty() && (!classKnown || className == "EtsxHostCallFailed")) {
    if (Failed(facts, host)) return {true, "the failed call " + host};
    return {false, "it names " + host + ", which did not fail on purpose in this step"};
  }
  if (IsUnboundText(message) && (!classKnown || className == "Exception")) {
    if (facts.unbound) return {true, "a call without the host library bound"};
    return {false, "it says a host function is missing while the library is bound"};
  }
  if (IsConversionText(message) && (!classKnown || className == "EConvertError")) {
    if (facts.readsEntries) return {true, "an entry that does not convert"};
    return {false, "a conversion error in a step that does not read the entries"};
  }
  return {false, "neither a failed call's nor a user's entry's"};
}

}  // namespace

Verdict JudgeBox(const std::string& caption, const std::string& kind, const std::string& text,
                 const StepFacts& facts) {
  const bool error = kind == "error; OK";
  if (text == "First select light." && error) {
    if (facts.takesTemplate) return {true, "no light selected"};
    return {false, "\"First select light.\" outside a template button"};
  }
  if (text == "Shadows?" && kind == "information; Yes No") {
    if (facts.takesTemplate) return {true, "a template with shadows"};
    return {false, "\"Shadows?\" outside a template button"};
  }
  if (text == "There was an error. Please close ZEV." && error) {
    if (facts.runsGo && !facts.failedCalls.empty()) return {true, "the rig not built"};
    return {false, "the rig's failure without a failed host call"};
  }
  if (text == "Can't delete." && error) {
    if (facts.runsGo && Failed(facts, "tsxSobjDelete")) return {true, "the rig not deleted"};
    return {false, "\"Can't delete.\" without a failed tsxSobjDelete"};
  }
  const std::string notSaved =
      ", so the list is not saved to it: what you add or remove here is lost when the window closes.";
  if (kind == "warning; OK" && EndsWith(text, notSaved)) {
    if (facts.changesList) return {true, "a change to a list whose file is kept"};
    return {false, "the kept list's warning outside add and remove"};
  }
  // The frame's failure report of an entry point. It names the plug-in as
  // it is named at that moment: not at all before its first data query has
  // filled in the name.
  const std::string reportTail = "\" tSX plugin.\r\nThe exception is classified as: \r\n\r\n";
  size_t headSize = 0;
  for (const char* name : {"Duz", ""}) {
    const std::string head = std::string("Unhandled exception in \"") + name + reportTail;
    if (StartsWith(text, head)) headSize = head.size();
  }
  if (headSize > 0) {
    if (caption != "Kelvane" || kind != "no icon; OK") return {false, "a failure report of the wrong kind"};
    const std::string rest = text.substr(headSize);
    const size_t colon = rest.find(" : ");
    if (colon == std::string::npos) return {false, "a failure report without class and message"};
    Verdict v = JudgeError(rest.substr(0, colon), rest.substr(colon + 3), facts, true);
    v.why = "failure report: " + v.why;
    return v;
  }
  // The window toolkit's report of an error in an event handler.
  if (error) {
    Verdict v = JudgeError("", text, facts, false);
    v.why = "error report: " + v.why;
    return v;
  }
  return {false, "a box nobody expects"};
}

Verdict JudgePassedFailure(const std::string& className, const std::string& message, const StepFacts& facts) {
  Verdict v = JudgeError(className, message, facts, true);
  if (v.expected && className == "EConvertError") return {false, "an entry point passed on a conversion error"};
  v.why = "passed on: " + v.why;
  return v;
}

HeapTrend::HeapTrend(size_t warmUp, size_t needed, double leakBytesPerCycle)
    : warmUp_(warmUp), needed_(std::max<size_t>(needed, 4)), leakBytesPerCycle_(leakBytesPerCycle) {}

void HeapTrend::Add(long long bytes, int cycle) { samples_.push_back(Sample{bytes, cycle}); }

HeapTrend::Result HeapTrend::Judge() const {
  Result r;
  if (samples_.size() < warmUp_ + needed_) {
    char text[160];
    std::snprintf(text, sizeof text, "heap: %zu samples, %zu needed after %zu of warm-up: not judged",
                  samples_.size(), needed_, warmUp_);
    r.text = text;
    return r;
  }
  const std::vector<Sample> s(samples_.begin() + static_cast<std::ptrdiff_t>(warmUp_), samples_.end());
  const size_t n = s.size();
  r.judged = true;
  r.judgedSamples = n;
  double meanX = 0, meanY = 0;
  for (const Sample& p : s) {
    meanX += p.cycle;
    meanY += static_cast<double>(p.bytes);
  }
  meanX /= static_cast<double>(n);
  meanY /= static_cast<double>(n);
  double sxy = 0, sxx = 0;
  for (const Sample& p : s) {
    sxy += (p.cycle - meanX) * (static_cast<double>(p.bytes) - meanY);
    sxx += (p.cycle - meanX) * (p.cycle - meanX);
  }
  r.slope = sxx > 0 ? sxy / sxx : 0;
  // The floor of each quarter: the lowest the heap came down to there. A
  // leak lifts every floor above the one before by what it leaks over the
  // cycles between them; a cache that fills once, or the system's own noise,
  // lifts one at most.
  long long floors[4];
  int firstCycle[4];
  for (int q = 0; q < 4; ++q) {
    const size_t from = q * n / 4, to = (q + 1) * n / 4;
    floors[q] = s[from].bytes;
    for (size_t i = from; i < to; ++i) floors[q] = std::min(floors[q], s[i].bytes);
    firstCycle[q] = s[from].cycle;
  }
  r.growing = true;
  double least = 0;
  for (int q = 0; q < 3; ++q) {
    // What a leak at the limit adds between the quarters' starts.
    const double step = leakBytesPerCycle_ * (firstCycle[q + 1] - firstCycle[q]);
    least = q == 0 ? step : std::min(least, step);
    r.growing = r.growing && static_cast<double>(floors[q + 1] - floors[q]) > step;
  }
  char text[360];
  std::snprintf(text, sizeof text,
                "heap: %zu samples judged after %zu, load cycles %d to %d: floors by quarter %lld, %lld, %lld, %lld "
                "bytes; %.0f bytes a load cycle (least squares); a leak lifts each floor by more than %.0f bytes a "
                "cycle (%.0f or more here): %s",
                n, warmUp_, s.front().cycle, s.back().cycle, floors[0], floors[1], floors[2], floors[3], r.slope,
                leakBytesPerCycle_, least, r.growing ? "GROWING" : "not growing");
  r.text = text;
  return r;
}

}  // namespace walk
