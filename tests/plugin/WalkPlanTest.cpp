// The random walk's rules without a window: its stream, its judge of the
// plug-in's boxes and passed-on failures, and its judge of the heap.
#include "tests/plugin/WalkPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using walk::HeapTrend;
using walk::Random;
using walk::StepFacts;

// The warning a change to a list the picker keeps unwritten shows.
const std::string kKeptList =
    "Z:\\walk\\Utf16.txt holds text this list cannot show as it is (a Unicode file, or zero bytes), so the "
    "list is not saved to it: what you add or remove here is lost when the window closes.";

// A seed must fix the whole stream, because replaying a walk from its seed depends on drawing the
// same values in the same order. The test also holds Below to its range, with the bound itself
// left out.
TEST(WalkRandom, ASeedNamesOneStreamAndTheRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    // One equal value under two seeds would be chance, not a fault, so the streams only have to
    // part somewhere in the hundred draws.
    differs = differs || x != c.Next();
  }
  EXPECT_TRUE(differs);
  // The first value of seed 0 is splitmix64's published one: the stream is
  // the algorithm's, not this build's.
  EXPECT_EQ(Random(0).Next(), 0xE220A8397B1DCDAFull);

  std::set<uint32_t> seen;
  Random r(7);
  // The upper bound is checked at each draw, and the set shows that no value from 0 to 6 is out of
  // reach. With 2000 fair draws, the chance of missing one is about (6/7)^2000, practically
  // nothing, and the fixed seed makes the outcome repeat from run to run.
  for (int i = 0; i < 2000; ++i) {
    const uint32_t v = r.Below(7);
    ASSERT_LT(v, 7u);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 7u);
  // A bound of 1 leaves 0 as the only possible answer, the smallest range a caller can ask for.
  EXPECT_EQ(Random(9).Below(1), 0u);
}

// Trials gives the number of the call that is to fail, counted from 1. A share of 1 therefore
// fails the very first call, while a share of zero or below gives kNever instead of a count.
TEST(WalkRandom, TrialsFollowTheShareOfFailingCalls) {
  Random r(1);
  EXPECT_EQ(r.Trials(1), 1);
  EXPECT_EQ(r.Trials(0), Random::kNever);
  EXPECT_EQ(r.Trials(-0.5), Random::kNever);
  // Each call failing with p: the first failure comes at 1/p on average.
  for (double p : {0.5, 0.05, 0.001}) {
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      const int t = r.Trials(p);
      ASSERT_GE(t, 1);
      sum += t;
    }
    // The tolerance scales with the expected mean: at 0.05 the average must lie within 1 of 20, at
    // 0.001 within 50 of 1000. The standard error over 20,000 draws is at most about 0.7% of the
    // mean, so 5% leaves ample room while still catching a count that starts at the wrong number
    // for large shares.
    EXPECT_NEAR(sum / n, 1 / p, 0.05 / p) << p;
  }
}

TEST(WalkRandom, WeightedChoiceSkipsZeroWeights) {
  Random r(3);
  int counts[4] = {};
  for (int i = 0; i < 8000; ++i) {
    // The weights add up to 4, so index 2 should come up in three draws of four, about 6000 of the
    // 8000, and the zero weights at 1 and 3 must not be chosen at all.
    const int k = r.Weighted({1, 0, 3, 0});
    // This has to stop the test before the count below: a result of -1 would index outside the
    // array.
    ASSERT_TRUE(k == 0 || k == 2) << k;
    ++counts[k];
  }
  EXPECT_NEAR(counts[2] / 8000.0, 0.75, 0.03);
  // With no positive weight there is nothing to choose, and -1 says so. A caller whose weights can
  // all be zero must check for it before using the result as an index.
  EXPECT_EQ(r.Weighted({0, 0}), -1);
  EXPECT_EQ(r.Weighted({}), -1);
}

// Both ends of the range from 0 to 1 are accepted, and a percent sign divides by 100. The whole
// text must be the number, so a space before the sign is refused. "nan" needs its own case because
// it compares false with both limits, and a test for "below 0 or above 1" alone would let it pass.
TEST(WalkShare, ParsedAsAFractionOrPercent) {
  struct Case {
    const char* text;
    bool ok;
    double share;
  } cases[] = {{"0.05", true, 0.05}, {"5%", true, 0.05}, {"0", true, 0}, {"1", true, 1}, {"100%", true, 1},
               {"", false, 0},       {"x", false, 0},    {"5 %", false, 0}, {"1.5", false, 0}, {"-0.1", false, 0},
               {"nan", false, 0}};
  for (const Case& c : cases) {
    // Starting outside the valid range shows up a parser that reports success without storing a
    // value, even where the expected share is 0.
    double share = -1;
    EXPECT_EQ(walk::ParseShare(c.text, &share), c.ok) << c.text;
    // Only the return value counts for refused text; what the share holds then is not part of the
    // contract tested here.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(share, c.share) << c.text;
    }
  }
}

// What the plug-in shows, with what the step did: what the walk accepts.
TEST(WalkJudge, BoxesAreTheStepsOwnOrFaults) {
  StepFacts none;
  // These facts describe a Go step in which one call failed, so the same object serves to accept
  // that call's own message and to refuse messages that belong to a different failure.
  StepFacts failedRotate;
  failedRotate.failedCalls = {"tsxGNodeRotate"};
  failedRotate.readsEntries = failedRotate.runsGo = true;
  StepFacts go = none;
  go.readsEntries = go.runsGo = true;
  // It differs from a plain Go only in the failed call, so "Can't delete." is accepted because of
  // tsxSobjDelete and not merely because Go ran.
  StepFacts goDeleteFailed = go;
  goDeleteFailed.failedCalls = {"tsxSobjDelete"};
  StepFacts templateStep;
  templateStep.takesTemplate = true;
  // A function that could not be bound is a separate fact from a call that failed: it has its own
  // message and leaves failedCalls empty.
  StepFacts unbound;
  unbound.unbound = true;
  StepFacts clickFailed;
  clickFailed.failedCalls = {"tsxGetMainViewHwnd"};
  StepFacts listAdd;
  listAdd.changesList = true;
  // The report box's text is this heading followed by "class : message". Cases that append to it
  // vary only that last part, which shows that a correct heading alone does not make a report
  // expected.
  const std::string report = "Unhandled exception in \"Duz\" tSX plugin.\r\nThe exception is classified as: \r\n\r\n";
  const std::string hostFailure = "The host failed in tsxGNodeRotate (exception code 0xE0545358)";
  // Most expected boxes have a near twin that changes one thing, such as the facts, the box's kind
  // or the exception code, and must be refused. When a new box is accepted, a twin here keeps the
  // rule from growing too wide.
  struct Case {
    const char* what;
    std::string caption, kind, text;
    StepFacts facts;
    bool expected;
  } cases[] = {
      {"a failed call in Go", "Error", "error; OK", hostFailure, failedRotate, true},
      {"a failed call nobody armed", "Error", "error; OK", hostFailure, go, false},
      {"another code", "Error", "error; OK", "The host failed in tsxGNodeRotate (exception code 0xC0000005)",
       failedRotate, false},
      {"an entry of Go", "Error", "error; OK", "'abc' is not a valid integer value", go, true},
      {"a float entry of Go", "Error", "error; OK", "'1e400' is not a valid floating point value", go, true},
      {"a date of Go", "Error", "error; OK", "Invalid argument to date encode", go, true},
      {"a conversion while typing", "Error", "error; OK", "'abc' is not a valid integer value", none, false},
      {"the rig not built", "Error", "error; OK", "There was an error. Please close ZEV.", failedRotate, true},
      {"the rig not built, nothing failed", "Error", "error; OK", "There was an error. Please close ZEV.", go, false},
      {"the rig not deleted", "Error", "error; OK", "Can't delete.", goDeleteFailed, true},
      {"not deleted, another call failed", "Error", "error; OK", "Can't delete.", failedRotate, false},
      {"no light selected", "Error", "error; OK", "First select light.", templateStep, true},
      {"no light selected in Go", "Error", "error; OK", "First select light.", go, false},
      {"shadows", "Information", "information; Yes No", "Shadows?", templateStep, true},
      {"shadows asked with OK", "Information", "information; OK", "Shadows?", templateStep, false},
      {"the left click's report", "Kelvane", "no icon; OK",
       report + "EtsxHostCallFailed : The host failed in tsxGetMainViewHwnd (exception code 0xE0545358)",
       clickFailed, true},
      {"the first query's report, before the plug-in has its name", "Kelvane", "no icon; OK",
       "Unhandled exception in \"\" tSX plugin.\r\nThe exception is classified as: \r\n\r\n"
       "EtsxHostCallFailed : The host failed in tsxGetMainViewHwnd (exception code 0xE0545358)",
       clickFailed, true},
      {"a report naming another plug-in", "Kelvane", "no icon; OK",
       "Unhandled exception in \"Other\" tSX plugin.\r\nThe exception is classified as: \r\n\r\n"
       "EtsxHostCallFailed : The host failed in tsxGetMainViewHwnd (exception code 0xE0545358)",
       clickFailed, false},
      {"a report as an error box", "Kelvane", "error; OK",
       report + "EtsxHostCallFailed : The host failed in tsxGetMainViewHwnd (exception code 0xE0545358)",
       clickFailed, false},
      {"a report of the runtime's error", "Kelvane", "no icon; OK", report + "std::bad_alloc : std::bad_alloc",
       clickFailed, false},
      {"a report of our error with a host text", "Kelvane", "no icon; OK",
       report + "Exception : The host failed in tsxGetMainViewHwnd (exception code 0xE0545358)", clickFailed,
       false},
      {"unbound, said so", "Kelvane", "no icon; OK",
       report + "Exception : The host API function tsxGetMainViewHwnd is not available in this version of the host",
       unbound, true},
      {"bound, said unbound", "Kelvane", "no icon; OK",
       report + "Exception : The host API function tsxGetMainViewHwnd is not available in this version of the host",
       none, false},
      {"the toolkit's unknown error", "Error", "error; OK", "An error of unknown kind occurred.", failedRotate,
       false},
      {"a box of no kind known", "Kelvane", "warning; OK", "Something", failedRotate, false},
      {"a change to a kept list", "Warning", "warning; OK", kKeptList, listAdd, true},
      {"the kept list's warning on a template", "Warning", "warning; OK", kKeptList, templateStep, false},
      {"the kept list's warning as an error", "Error", "error; OK", kKeptList, listAdd, false},
  };
  for (const Case& c : cases) {
    const walk::Verdict v = walk::JudgeBox(c.caption, c.kind, c.text, c.facts);
    EXPECT_EQ(v.expected, c.expected) << c.what << ": " << v.why;
    // Accepted boxes need a reason as well as refused ones.
    EXPECT_FALSE(v.why.empty()) << c.what;
  }
}

TEST(WalkJudge, PassedFailuresNameTheFailedCall) {
  StepFacts clickFailed;
  clickFailed.failedCalls = {"tsxGetMainViewHwnd"};
  StepFacts listAdd;
  listAdd.changesList = true;
  // Reading entries excuses a conversion error shown in a box, but not one passed on to the host.
  // Setting the fact here makes the EConvertError case prove that difference.
  clickFailed.readsEntries = true;
  StepFacts unbound;
  unbound.unbound = true;
  const std::string failed = "The host failed in tsxGetMainViewHwnd (exception code 0xE0545358)";
  struct Case {
    const char* what;
    std::string className, message;
    StepFacts facts;
    bool expected;
  } cases[] = {
      {"the failed call", "EtsxHostCallFailed", failed, clickFailed, true},
      {"a call that did not fail", "EtsxHostCallFailed", failed, unbound, false},
      {"the wrong class", "Exception", failed, clickFailed, false},
      {"unbound", "Exception",
       "The host API function tsxGetMainViewHwnd is not available in this version of the host", unbound, true},
      {"a conversion error", "EConvertError", "'x' is not a valid integer value", clickFailed, false},
      {"unnamed", "", "", clickFailed, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(walk::JudgePassedFailure(c.className, c.message, c.facts).expected, c.expected) << c.what;
  }
}

// Samples after a warm-up of 4, one a load cycle unless said otherwise, a
// leak at 1,024 bytes a cycle.
HeapTrend::Result Judged(const std::vector<long long>& samples, int cyclesApart = 1) {
  // The first 4 samples are dropped and 8 more are needed for a verdict: 11 samples leave 7 and
  // are not judged, 12 leave 8 and are.
  HeapTrend t(4, 8, 1024);
  // Cycle numbers start at 1 and advance by the spacing, so samples three cycles apart carry 1, 4,
  // 7. Growth can then be measured per cycle, not per sample: 6144 bytes between such samples is
  // 2048 a cycle.
  for (size_t i = 0; i < samples.size(); ++i) t.Add(samples[i], static_cast<int>(i) * cyclesApart + 1);
  return t.Judge();
}

std::vector<long long> Series(int n, const std::function<long long(int)>& f) {
  std::vector<long long> s;
  for (int i = 0; i < n; ++i) s.push_back(f(i));
  return s;
}

TEST(WalkHeap, OnlyAFloorThatKeepsRisingIsALeak) {
  const long long base = 40000000;
  // The system's noise: a few kilobytes up and down from one sample to the next.
  auto noise = [](int i) { return static_cast<long long>((i * 7919 % 13) * 700); };
  // The noise runs through 13 values from 0 to 8400 bytes and repeats, so it adds no trend, yet it
  // hides a single cycle's 2 KB leak. The one-time step of 300,000 bytes averages about 1500 a
  // cycle over 200 samples, above the limit, so an overall average would misjudge it. The bursts
  // are the opposite case: flat for ten samples, then 40,000 more, about 4000 a cycle, and still a
  // leak.
  struct Case {
    const char* what;
    std::vector<long long> samples;
    int cyclesApart;
    bool judged, growing;
  } cases[] = {
      {"too few samples", Series(11, [&](int i) { return base + 100000LL * i; }), 1, false, false},
      {"flat with noise", Series(200, [&](int i) { return base + noise(i); }), 1, true, false},
      {"a one-time step: a cache filled",
       Series(200, [&](int i) { return base + noise(i) + (i > 90 ? 300000 : 0); }), 1, true, false},
      {"the warm-up's growth", Series(60, [&](int i) { return base + noise(i) + (i < 4 ? 50000LL * i : 200000); }),
       1, true, false},
      {"a steady leak of 2 KB a cycle", Series(200, [&](int i) { return base + noise(i) + 2048LL * i; }), 1, true,
       true},
      {"a leak of 64 KB a cycle, few samples", Series(12, [&](int i) { return base + 65536LL * i; }), 1, true, true},
      {"what a load costs: 250 bytes", Series(200, [&](int i) { return base + noise(i) + 250LL * i; }), 1, true,
       false},
      {"what the walk's cycles cost: 550 bytes", Series(200, [&](int i) { return base + noise(i) + 550LL * i; }), 1,
       true, false},
      {"250 bytes a cycle, samples three cycles apart", Series(200, [&](int i) { return base + noise(i) + 750LL * i; }),
       3, true, false},
      {"2 KB a cycle, samples three cycles apart", Series(200, [&](int i) { return base + noise(i) + 6144LL * i; }),
       3, true, true},
      {"a leak in bursts", Series(200, [&](int i) { return base + noise(i) + 40000LL * (i / 10); }), 1, true, true},
      {"falling", Series(200, [&](int i) { return base + noise(i) - 4096LL * i; }), 1, true, false},
  };
  for (const Case& c : cases) {
    const HeapTrend::Result r = Judged(c.samples, c.cyclesApart);
    // The two results are checked apart because a series too short to judge must also not be
    // reported as growing, however steep it is.
    EXPECT_EQ(r.judged, c.judged) << c.what << ": " << r.text;
    EXPECT_EQ(r.growing, c.growing) << c.what << ": " << r.text;
  }
}

}  // namespace
