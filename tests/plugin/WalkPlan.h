// The portable rules of the validator's random walk (RandomWalk_win.cpp):
// the seeded stream every choice comes from, the judge of what the plug-in
// showed after a step, and the judge of the heap's course over the load
// cycles. Kept apart from the driver so that they run natively and their
// edge cases are tested without a window.
#ifndef KELVANE_TESTS_PLUGIN_WALKPLAN_H
#define KELVANE_TESTS_PLUGIN_WALKPLAN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace walk {

// A stream of pseudo-random numbers defined here bit for bit (splitmix64),
// so that a seed names the same walk on every build; the standard library's
// distributions are free to differ between implementations.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // 0 .. n-1; n must be at least 1.
  uint32_t Below(uint32_t n);
  // True with probability p (0 never, 1 always).
  bool Chance(double p);
  // The number of trials up to and including the first success when each
  // succeeds with probability p: 1 with p >= 1, kNever with p <= 0 or when
  // it would lie beyond kNever.
  int Trials(double p);
  static constexpr int kNever = 1 << 30;
  // An index into `weights` with the chance of its weight; weights of 0 are
  // never chosen. -1 when all are 0.
  int Weighted(const std::vector<int>& weights);

 private:
  uint64_t state_;
};

// "0.05", "5%", "0": a share between 0 and 1.
bool ParseShare(const std::string& text, double* share);

// FNV-1a over bytes, for telling files apart after every step.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull);

// What a step did that decides which of the plug-in's boxes it may show.
struct StepFacts {
  // The host calls that failed on purpose during the step.
  std::vector<std::string> failedCalls;
  // The plug-in has no host library bound (its last data query failed).
  bool unbound = false;
  // The step reads the main window's entries as a run or a save does: Go,
  // closing the window, a key that may press Go or close it.
  bool readsEntries = false;
  // One of the three buttons that take a light's properties.
  bool takesTemplate = false;
  // Go, or a key that may press it: the rig is deleted and built.
  bool runsGo = false;
  // The picker's add or remove: a list whose file is kept as it was says,
  // once, that the change will not be saved.
  bool changesList = false;
};

struct Verdict {
  bool expected = false;
  std::string why;  // what it is, or why it is a fault
};

// A message box the plug-in showed during a step: its caption, its kind as
// host/hostapp/MessageBoxKind_win.h reads it ("error; OK") and its text.
Verdict JudgeBox(const std::string& caption, const std::string& kind, const std::string& text,
                 const StepFacts& facts);

// A failure an entry point passed on to the host (its class and message).
Verdict JudgePassedFailure(const std::string& className, const std::string& message, const StepFacts& facts);

// The busy heap bytes measured after unloads that also emptied the scene,
// each with the count of load cycles so far. The first samples, before the
// system's one-time work has settled, are not judged.
class HeapTrend {
 public:
  // Samples left out at the start, samples needed before a verdict, and the
  // growth per load cycle that is a leak when the floor keeps rising by more.
  HeapTrend(size_t warmUp = 4, size_t needed = 8, double leakBytesPerCycle = 1024);
  void Add(long long bytes, int cycle);
  size_t Samples() const { return samples_.size(); }

  struct Result {
    bool judged = false;   // enough samples after the warm-up
    bool growing = false;  // a leak
    double slope = 0;      // bytes per load cycle, least squares over the judged samples
    size_t judgedSamples = 0;
    std::string text;
  };
  Result Judge() const;

 private:
  struct Sample {
    long long bytes;
    int cycle;
  };
  size_t warmUp_, needed_;
  double leakBytesPerCycle_;
  std::vector<Sample> samples_;
};

}  // namespace walk

#endif
