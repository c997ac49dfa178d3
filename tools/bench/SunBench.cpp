// Times the sun model against a floor: a loop that makes only the model's
// calls of sin, cos, asin, acos and exp on the very arguments the model
// passes them, and nothing else. What the model costs above the floor is
// its own arithmetic and branches. Also times the whole frame loop of a
// year stepped in minutes into a sink that discards the samples.
//
//   build/<dir>/tools/bench/sun_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "sun/DateTime.h"
#include "sun/SunFrames.h"
#include "sun/SunModel.h"
#include "sun/Timing.h"

namespace {

constexpr int32_t kYearOfMinutes = 525600;

sun::SunSite BenchSite() {
  sun::SunSite site;
  site.latitudeDeg = 51.5;
  site.longitudeDeg = -0.1166666666666667;
  site.timeZoneHours = 0;
  site.northOffsetRad = sun::kPi;
  return site;
}

float MinuteStep() { return sun::StepUnitDays(0); }

// The single-sample benchmarks cycle through a small set of moments spread
// over the year, day and night (every 2053rd minute), so that the floor's
// recorded arguments stay in the first-level cache and the comparison is
// one of arithmetic, not of memory.
constexpr int32_t kMoments = 256;
constexpr int32_t kMomentStride = 2053;

double MomentOf(int32_t i) { return (i * kMomentStride % kYearOfMinutes) * static_cast<double>(MinuteStep()); }

// The arguments of the model's transcendental calls at each moment,
// recorded by retracing its steps. The model takes sine and cosine of four
// angles (day angle, latitude, declination, altitude), which the compiler
// pairs into one sincos call each; the floor takes them of one variable
// the same way, so both make the same calls: 4 sincos, sin 2B, cos of the
// hour angle, asin, acos, exp.
struct CallArguments {
  std::vector<double> sinCosArgs, sinArgs, cosArgs, asinArgs, acosArgs, expArgs;
};

const CallArguments& Arguments() {
  static const CallArguments args = [] {
    CallArguments a;
    const sun::SunSite site = BenchSite();
    for (int32_t i = 0; i < kMoments; ++i) {
      const double t = MomentOf(i);
      const double b = sun::DayAngleRad(sun::DayIndex(t));
      const double decl = sun::DeclinationDeg(b);
      const double eot = sun::EquationOfTimeMin(b);
      const double omega = sun::HourAngleDeg(sun::WrapSolarTimeMin(sun::SolarTimeMin(site, sun::MinutesOfDay(t), eot)));
      const double latRad = site.latitudeDeg * sun::kDegToRad, declRad = decl * sun::kDegToRad;
      const double s =
          sun::SinAltitude(std::sin(latRad), std::cos(latRad), std::sin(declRad), std::cos(declRad), omega);
      const double h = std::asin(s);
      double c = (std::sin(latRad) * std::sin(h) - std::sin(declRad)) / (std::cos(h) * std::cos(latRad));
      c = !(c >= -1) ? -1 : (c > 1 ? 1 : c);
      for (double x : {b, latRad, declRad, h}) a.sinCosArgs.push_back(x);
      a.sinArgs.push_back(2 * b);
      a.cosArgs.push_back(omega * sun::kDegToRad);
      a.asinArgs.push_back(s);
      a.acosArgs.push_back(c);
      a.expArgs.push_back(h > 0 ? sun::kAirMassExponent / std::sin(h) : 0.0);
    }
    return a;
  }();
  return args;
}

void BM_Floor(benchmark::State& state) {
  const CallArguments& a = Arguments();
  size_t i = 0;
  for (auto _ : state) {
    double sum = 0;
    for (size_t k = 0; k < 4; ++k) {
      const double x = a.sinCosArgs[i * 4 + k];
      sum += std::sin(x) + std::cos(x);
    }
    sum += std::sin(a.sinArgs[i]) + std::cos(a.cosArgs[i]);
    sum += std::asin(a.asinArgs[i]) + std::acos(a.acosArgs[i]) + std::exp(a.expArgs[i]);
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
  const double lat = site.latitudeDeg * sun::kDegToRad;
  int32_t i = 0;
  for (auto _ : state) {
    const double t = MomentOf(i);
    const double b = (std::trunc(t) + sun::kDayOffsetDays) * sun::kDayAngleRadPerDay;
    const double sb = std::sin(b), cb = std::cos(b), s2b = std::sin(2 * b);
    const double decl = sun::kObliquityDeg * sb * sun::kDegToRad;
    const double sl = std::sin(lat), cl = std::cos(lat), sd = std::sin(decl), cd = std::cos(decl);
    const double omega = ((t - std::trunc(t)) * 1440 + 9.87 * s2b - 7.53 * cb - 720) * -0.25 * sun::kDegToRad;
    const double h = std::asin(cl * cd * std::cos(omega) + sl * sd);
    const double sh = std::sin(h), ch = std::cos(h);
    double c = (sl * sh - sd) / (ch * cl);
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    const double a = std::acos(c), f = std::exp(sun::kAirMassExponent / sh);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(f);
    if (++i == kMoments) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ComputeSunSample(benchmark::State& state) {
  const sun::SunSite site = BenchSite();
  int32_t i = 0;
  for (auto _ : state) {
    sun::SunSample s = sun::ComputeSunSample(site, MomentOf(i), true);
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
  const auto floor = ns.find("BM_Floor"), chained = ns.find("BM_FloorChained"),
             model = ns.find("BM_ComputeSunSample"), loop = ns.find("BM_FrameLoopYearOfMinutes");
  if (floor != ns.end() && model != ns.end()) {
    std::printf("floor %.1f ns, model %.1f ns per sample: model / floor = %.2f (target at most 1.30)\n",
                floor->second, model->second, model->second / floor->second);
  }
  if (chained != ns.end() && model != ns.end()) {
    std::printf("chained floor %.1f ns: model / chained floor = %.2f\n", chained->second,
                model->second / chained->second);
  }
  if (loop != ns.end() && model != ns.end()) {
    std::printf("frame loop %.1f ns per frame: loop / model = %.2f (target at most 1.10)\n", loop->second,
                loop->second / model->second);
  }
  benchmark::Shutdown();
  return 0;
}
