// What the timed commands share: seconds from the performance counter, and
// the median with the fastest and the slowest of several rounds.
#ifndef KELVANE_TOOLS_BENCH_BENCH_TIMING_WIN_H
#define KELVANE_TOOLS_BENCH_BENCH_TIMING_WIN_H

#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

inline double Seconds() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Spread {
  double median, low, high;
};

inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace bench

#endif
