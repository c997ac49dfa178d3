// Times the sun model against a floor: a loop that makes only the model's
// elementary calls (sine and cosine, arc sine and arc cosine, square root,
// exponential) on the very arguments the model passes them, and nothing
// else. What the model costs above the floor is its own arithmetic and
// branches, and the wait of each call for the result of the one before,
// which the floor's independent calls do not have; the chained floor below
// makes the calls in the model's order and so tells the two apart. The
// model's target is read against the floor of the C library's functions,
// the calls the model made before it had its own. Also times the whole
// frame loop of a year stepped in minutes into a sink that discards the
// samples: it keeps each day's quantities, so it makes fewer calls per
// sample than the model alone.
//
//   build/<dir>/tools/bench/sun_bench [--benchmark_repetitions=5]
// tools/bench/sun-bench.sh runs it together with the JavaScript library.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Elementary.h"
#include "sun/DateTime.h"
#include "sun/SunFrames.h"
#include "sun/SunModel.h"
#include "sun/Timing.h"
#include "tools/bench/YearOfMinutes.h"

namespace {

using bench::BenchSite;
using bench::kYearOfMinutes;

float MinuteStep() { return sun::StepUnitDays(0); }

// The single-sample benchmarks cycle through a small set of moments spread
// over the year, day and night (every 2053rd minute), so that the floor's
// recorded arguments stay in the first-level cache and the comparison is
// one of arithmetic, not of memory. The model and the chained floor read
// their moments from the same record as the floor its arguments, so that
// none of them times the making of a moment (an integer remainder and a
// conversion ahead of the model's chain) as its own.
constexpr int32_t kMoments = 256;
constexpr int32_t kMomentStride = 2053;

double MomentOf(int32_t i) { return (i * kMomentStride % kYearOfMinutes) * static_cast<double>(MinuteStep()); }

// The moments, and the arguments of the model's elementary calls at each, recorded by
// retracing its steps: the sine and cosine of three angles (day angle and
// latitude in radians, declination in degrees), the cosine of the hour angle in degrees, the arc
// sine of the altitude's sine, the square root that gives cos h, the arc
// cosine of the azimuth's cosine (with its square, as the model forms it)
// and the exponential of the air mass.
struct CallArguments {
  std::vector<double> moments;
  std::vector<double> sinCosArgs, sinCosDegArgs, cosDegArgs, asinArgs, sqrtArgs, acosArgs, acosSquares, expArgs;
};

const CallArguments& Arguments() {
  static const CallArguments args = [] {
    CallArguments a;
    const sun::SunSite site = BenchSite();
    for (int32_t i = 0; i < kMoments; ++i) {
      const double t = MomentOf(i);
      a.moments.push_back(t);
      const sun::SunDay day = sun::ComputeSunDay(site, sun::DayIndex(t));
      const double omega =
          sun::HourAngleDeg(sun::WrapSolarTimeMin(sun::SolarTimeMin(site, sun::MinutesOfDay(t), day.equationOfTimeMin)));
      const double s = sun::SinAltitude(day.sinLat, day.cosLat, day.sinDecl, day.cosDecl, omega);
      const double w = (1 - s) * (1 + s), n = day.sinLat * s - day.sinDecl;
      double c = n / (std::sqrt(w) * day.cosLat), c2 = n * n / (w * (day.cosLat * day.cosLat));
      if (!(c >= -1 && c <= 1)) {  // clamped as the model clamps it, a NaN to -1
        c = c > 1 ? 1 : -1;
        c2 = 1;
      }
      a.sinCosArgs.push_back(sun::DayAngleRad(day.dayIndex));
      a.sinCosArgs.push_back(site.latitudeDeg * sun::kDegToRad);
      a.sinCosDegArgs.push_back(day.declinationDeg);
      a.cosDegArgs.push_back(omega);
      a.asinArgs.push_back(s);
      a.sqrtArgs.push_back(w);
      a.acosArgs.push_back(c);
      a.acosSquares.push_back(c2);
      a.expArgs.push_back(s > 0 ? sun::kAirMassExponent / s : 0.0);
    }
    return a;
  }();
  return args;
}

void BM_Floor(benchmark::State& state) {
  const CallArguments& a = Arguments();
  size_t i = 0;
  for (auto _ : state) {
    const elem::SinCosPair b = elem::SinCos(a.sinCosArgs[2 * i]);
    const elem::SinCosPair l = elem::SinCos(a.sinCosArgs[2 * i + 1]);
    const elem::SinCosPair d = elem::SinCosDeg(a.sinCosDegArgs[i]);
    double sum = b.sin + b.cos + d.sin + d.cos + l.sin + l.cos;
    sum += elem::CosDeg(a.cosDegArgs[i]) + elem::Asin(a.asinArgs[i]) + std::sqrt(a.sqrtArgs[i]);
    sum += elem::Acos(a.acosArgs[i], a.acosSquares[i]) + elem::Exp(a.expArgs[i]);
    benchmark::DoNotOptimize(sum);
    if (++i == kMoments) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// The floor again with the C library's functions in place of ours: the cost
// the model's calls had before it had its own, and the floor the model was
// first measured against. Degrees are turned into radians first, as the
// library wants them.
void BM_FloorLibrary(benchmark::State& state) {
  const CallArguments& a = Arguments();
  size_t i = 0;
  for (auto _ : state) {
    const double b = a.sinCosArgs[2 * i], l = a.sinCosArgs[2 * i + 1], d = a.sinCosDegArgs[i] * sun::kDegToRad;
    double sum = std::sin(b) + std::cos(b) + std::sin(d) + std::cos(d) + std::sin(l) + std::cos(l);
    sum += std::cos(a.cosDegArgs[i] * sun::kDegToRad) + std::asin(a.asinArgs[i]) + std::sqrt(a.sqrtArgs[i]);
    sum += std::acos(a.acosArgs[i]) + std::exp(a.expArgs[i]);
    benchmark::DoNotOptimize(sum);
    if (++i == kMoments) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// The same calls again, each fed by the results the model feeds it with
// (day angle -> declination -> altitude -> azimuth and factor), with only
// the arithmetic that links them. The plain floor lets its independent calls
// overlap in the processor; the formula cannot, and this shows what that
// costs apart from the model's own arithmetic.
void BM_FloorChained(benchmark::State& state) {
  const sun::SunSite site = BenchSite();
  const std::vector<double>& moments = Arguments().moments;
  size_t i = 0;
  for (auto _ : state) {
    const double t = moments[i];
    const elem::SinCosPair b = elem::SinCos((std::trunc(t) + sun::kDayOffsetDays) * sun::kDayAngleRadPerDay);
    const elem::SinCosPair d = elem::SinCosDeg(sun::kObliquityDeg * b.sin);
    const elem::SinCosPair l = elem::SinCos(site.latitudeDeg * sun::kDegToRad);
    const double omega = ((t - std::trunc(t)) * 1440 + 19.74 * b.sin * b.cos - 7.53 * b.cos - 720) * -0.25;
    const double s = l.cos * d.cos * elem::CosDeg(omega) + l.sin * d.sin;
    const double h = elem::Asin(s);
    const double n = l.sin * s - d.sin, w = (1 - s) * (1 + s);
    const double c = n / (std::sqrt(w) * l.cos), c2 = n * n / (w * (l.cos * l.cos));
    const double a = c < -1 || c > 1 ? elem::Acos(c < -1 ? -1 : 1) : elem::Acos(c, c2);
    const double f = elem::Exp(sun::kAirMassExponent / s);
    benchmark::DoNotOptimize(h);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(f);
    if (++i == kMoments) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ComputeSunSample(benchmark::State& state) {
  const sun::SunSite site = BenchSite();
  const std::vector<double>& moments = Arguments().moments;
  size_t i = 0;
  for (auto _ : state) {
    sun::SunSample s = sun::ComputeSunSample(site, moments[i], true);
    benchmark::DoNotOptimize(s);
    if (++i == kMoments) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FrameLoopYearOfMinutes(benchmark::State& state) {
  const sun::SunSite site = BenchSite();
  for (auto _ : state) {
    sun::RunSunFrames(site, kYearOfMinutes, MinuteStep(), 0.0, true,
                      [](int32_t, double t, const sun::SunSample& s) {
                        benchmark::DoNotOptimize(t);
                        benchmark::DoNotOptimize(s);
                      });
  }
  state.SetItemsProcessed(state.iterations() * kYearOfMinutes);
}

BENCHMARK(BM_Floor);
BENCHMARK(BM_FloorLibrary);
BENCHMARK(BM_FloorChained);
BENCHMARK(BM_ComputeSunSample);
BENCHMARK(BM_FrameLoopYearOfMinutes)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per item so the ratios can be printed: the
// median when repetitions were asked for, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      const std::string& name = run.run_name.function_name;
      if (!median && medians.count(name)) continue;
      const auto items = run.counters.find("items_per_second");
      if (items == run.counters.end() || items->second.value <= 0) continue;
      nsPerItem[name] = 1e9 / items->second.value;
      if (median) medians[name] = true;
    }
  }
  std::map<std::string, double> nsPerItem;
  std::map<std::string, bool> medians;
};

}  // namespace

int main(int argc, char** argv) {
  Arguments();  // recorded before any timing
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& ns = reporter.nsPerItem;
  const auto floor = ns.find("BM_Floor"), chained = ns.find("BM_FloorChained"), library = ns.find("BM_FloorLibrary"),
             model = ns.find("BM_ComputeSunSample"), loop = ns.find("BM_FrameLoopYearOfMinutes");
  if (floor != ns.end() && model != ns.end()) {
    std::printf("floor %.1f ns, model %.1f ns per sample: model / floor = %.2f (our functions' calls, overlapping)\n",
                floor->second, model->second, model->second / floor->second);
  }
  if (library != ns.end() && model != ns.end()) {
    std::printf("library floor %.1f ns: model / library floor = %.2f "
                "(the same calls made by the C library; target at most 1.30)\n",
                library->second, model->second / library->second);
  }
  if (chained != ns.end() && model != ns.end()) {
    std::printf("chained floor %.1f ns: model / chained floor = %.2f\n", chained->second,
                model->second / chained->second);
  }
  if (loop != ns.end() && model != ns.end()) {
    std::printf("frame loop %.1f ns per frame: loop / model = %.2f (target at most 0.70)\n", loop->second,
                loop->second / model->second);
  }
  benchmark::Shutdown();
  return 0;
}
