// What the guard around every host call costs: the time of a call through
// an API slot (guarded on its own, and as one of the 13 calls of a batch
// under one guard, as a frame of a run makes them) against a plain call
// through a function pointer to the same empty host function, per call,
// over several rounds. A timed command rather than a Google Benchmark
// program: the library is not built for Windows here.
//   guard_bench.exe [calls per round, default 20000000] [rounds, default 9]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "plugin/tsxTypes.h"
#include "tools/bench/BenchTiming_win.h"

namespace {

// Kept out of line, as a host function in another DLL is.
__attribute__((noinline)) void TSX_CDECL EmptyHostFunction() { __asm__ volatile(""); }

template <typename Call>
double NanosecondsPerCall(long calls, Call call) {
  const double start = bench::Seconds();
  for (long i = 0; i < calls; ++i) call();
  return (bench::Seconds() - start) * 1e9 / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv) {
  const long calls = argc > 1 ? std::atol(argv[1]) : 20000000L;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  if (calls <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: guard_bench [calls per round] [rounds]\n");
    return 2;
  }
  tsxSceneDraw.Bind(reinterpret_cast<void*>(&EmptyHostFunction));
  // Read through a volatile, so the plain call stays a real indirect call.
  void(TSX_CDECL* volatile plain)() = &EmptyHostFunction;
  constexpr int kBatch = 13;
  std::vector<double> guarded, batched, direct, difference, batchDifference;
  for (int round = 0; round < rounds; ++round) {
    const double g = NanosecondsPerCall(calls, [] { tsxSceneDraw(); });
    const double b = NanosecondsPerCall(calls / kBatch, [] {
                       GuardedHostCalls([] {
                         for (int i = 0; i < kBatch; ++i) tsxSceneDraw();
                       });
                     }) / kBatch;
    const double d = NanosecondsPerCall(calls, [&] { plain(); });
    guarded.push_back(g);
    batched.push_back(b);
    direct.push_back(d);
    difference.push_back(g - d);
    batchDifference.push_back(b - d);
  }
  const bench::Spread g = bench::SpreadOf(guarded), b = bench::SpreadOf(batched), d = bench::SpreadOf(direct),
                      c = bench::SpreadOf(difference), cb = bench::SpreadOf(batchDifference);
  std::printf("%ld calls x %d rounds, ns per call: median (min-max)\n", calls, rounds);
  std::printf("  guarded slot call      %6.2f (%.2f-%.2f)\n", g.median, g.low, g.high);
  std::printf("  one of a batch of %d   %6.2f (%.2f-%.2f)\n", kBatch, b.median, b.low, b.high);
  std::printf("  plain call             %6.2f (%.2f-%.2f)\n", d.median, d.low, d.high);
  std::printf("  guard's cost           %6.2f (%.2f-%.2f)\n", c.median, c.low, c.high);
  std::printf("  in a batch, per call   %6.2f (%.2f-%.2f)\n", cb.median, cb.low, cb.high);
  return 0;
}
