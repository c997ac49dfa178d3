// Times the sun model against a floor: a loop that makes only the model's
// calls of sin, cos, asin, acos and exp on the very arguments the model
// passes them, and nothing else. What the model costs above the floor is
// its own arithmetic and branches. Also times the whole frame loop of a
// year stepped in minutes into a sink that discards the samples.
//
//   build/<dir>/tools/bench/sun_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
// recorded by retracing its steps.
struct CallArguments {
  std::vector<double> sinArgs, cosArgs, asinArgs, acosArgs, expArgs;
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
      const double s = sun::SinAltitude(std::sin(latRad), std::cos(latRad), std::sin(declRad), std::cos(declRad), omega);
      const double h = std::asin(s);
      double c = (std::sin(latRad) * std::sin(h) - std::sin(declRad)) / (std::cos(h) * std::cos(latRad));
      c = !(c >= -1) ? -1 : (c > 1 ? 1 : c);
      for (double x : {b, 2 * b, latRad, declRad, h}) a.sinArgs.push_back(x);
      for (double x : {b, latRad, declRad, omega * sun::kDegToRad, h}) a.cosArgs.push_back(x);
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
  int32_t i = 0;
  for (auto _ : state) {
    const double* sn = &a.sinArgs[static_cast<size_t>(i) * 5];
    const double* cs = &a.cosArgs[static_cast<size_t>(i) * 5];
    double sum = std::sin(sn[0]) + std::sin(sn[1]) + std::sin(sn[2]) + std::sin(sn[3]) + std::sin(sn[4]);
    sum += std::cos(cs[0]) + std::cos(cs[1]) + std::cos(cs[2]) + std::cos(cs[3]) + std::cos(cs[4]);
    sum += std::asin(a.asinArgs[static_cast<size_t>(i)]) + std::acos(a.acosArgs[static_cast<size_t>(i)]);
    sum += std::exp(a.expArgs[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(sum);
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
BENCHMARK(BM_ComputeSunSample);
BENCHMARK(BM_FrameLoopYearOfMinutes)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per item so the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end() && items->second.value > 0)
        nsPerItem[run.benchmark_name()] = 1e9 / items->second.value;
    }
  }
  std::map<std::string, double> nsPerItem;
};

}  // namespace

int main(int argc, char** argv) {
  Arguments();  // recorded before any timing
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& ns = reporter.nsPerItem;
  const auto floor = ns.find("BM_Floor"), model = ns.find("BM_ComputeSunSample"),
             loop = ns.find("BM_FrameLoopYearOfMinutes");
  if (floor != ns.end() && model != ns.end()) {
    std::printf("floor %.1f ns, model %.1f ns per sample: model / floor = %.2f (target at most 1.30)\n",
                floor->second, model->second, model->second / floor->second);
  }
  if (loop != ns.end() && model != ns.end()) {
    std::printf("frame loop %.1f ns per frame: loop / model = %.2f (target at most 1.10)\n", loop->second,
                loop->second / model->second);
  }
  benchmark::Shutdown();
  return 0;
}
