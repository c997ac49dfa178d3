// The scenario the sun benchmarks time, native and under Wine alike, so that
// their figures stand side by side: a year stepped in minutes at London,
// clock time, from 1 January 00:00.
#ifndef KELVANE_TOOLS_BENCH_YEAROFMINUTES_H
#define KELVANE_TOOLS_BENCH_YEAROFMINUTES_H

#include <cstdint>

#include "sun/SunModel.h"

namespace bench {

constexpr int32_t kYearOfMinutes = 525600;

inline sun::SunSite BenchSite() {
  sun::SunSite site;
  site.latitudeDeg = 51.5;
  site.longitudeDeg = -0.1166666666666667;
  site.timeZoneHours = 0;
  site.northOffsetRad = kPi;
  return site;
}

}  // namespace bench

#endif
