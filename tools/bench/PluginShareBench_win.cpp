// The plug-in's own share of a Go run on Windows: the frame loop of a year
// stepped in minutes (525,600 frames) keying a rig of three lights with
// intensities, against a host whose every call returns at once. What is
// timed is what runs inside Duz.tsx for each frame: the sun model, the
// rig's turn arithmetic and the guarded calls through the API slots, with
// the floating-point set-up every export makes (core/FPU.h).
//
//   wine build/win32/tools/bench/plugin_share_bench.exe [--repetitions N]
//
// Prints, per repetition, ns per frame of the model alone (the frame loop
// into a sink that only keeps the samples) and of the keyed run, then the
// minimum, median and maximum of each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lights/Lights.h"
#include "core/FPU.h"
#include "sun/SunFrames.h"
#include "sun/Timing.h"
#include "tools/bench/BenchTiming_win.h"
#include "tools/bench/YearOfMinutes.h"

namespace {

// A host function that does nothing and answers 0 or null.
template <class Fn>
struct Nothing;
template <class R, class... A>
struct Nothing<R(TSX_CDECL*)(A...)> {
  static R TSX_CDECL Call(A...) {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

void BindDoNothingHost() {
#define KELVANE_BIND_NOTHING(tier, name, type) name.Bind(reinterpret_cast<void*>(&Nothing<type>::Call));
  TSX_API_ALL(KELVANE_BIND_NOTHING)
#undef KELVANE_BIND_NOTHING
}

using bench::BenchSite;
using bench::kYearOfMinutes;

template <class Body>
double NsPerFrame(Body&& body) {
  const double start = bench::Seconds();
  body();
  return (bench::Seconds() - start) * 1e9 / kYearOfMinutes;
}

// Handles the rig's lights are known by; the do-nothing host never reads them.
char gRig, gRay, gShade, gReflect;
tsxSOBJ* Handle(char& c) { return reinterpret_cast<tsxSOBJ*>(&c); }

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 9;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
      repetitions = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: plugin_share_bench [--repetitions N]\n");
      return 2;
    }
  }
  BindDoNothingHost();
  SetFPUControlWord();  // as every export does

  const sun::SunSite site = BenchSite();
  const float step = sun::StepUnitDays(0);
  TLight light;  // no settings store: the templates keep their defaults
  light.Rig = Handle(gRig);
  light.RayLight = Handle(gRay);
  light.ShadeLight = Handle(gShade);
  light.ReflectLight = Handle(gReflect);

  std::vector<double> model, keyed;
  double checksum = 0;
  for (int r = 0; r < repetitions; ++r) {
    model.push_back(NsPerFrame([&] {
      sun::RunSunFrames(site, kYearOfMinutes, step, 0.0, true, [&](int32_t, double, const sun::SunSample& s) {
        checksum += s.altitudeRad + s.azimuthRad + s.intensityFactor;
      });
    }));
    keyed.push_back(NsPerFrame([&] {
      sun::RunSunFrames(site, kYearOfMinutes, step, 0.0, true, [&](int32_t i, double, const sun::SunSample& s) {
        light.KeySunPosition(true, static_cast<float>(i), s.azimuthRad, s.altitudeRad, s.intensityFactor);
      });
    }));
    std::printf("repetition %d: model %.1f ns, keyed run %.1f ns per frame\n", r + 1, model.back(), keyed.back());
  }
  const bench::Spread m = bench::SpreadOf(model), k = bench::SpreadOf(keyed);
  std::printf("model alone: %.1f ns per frame (min %.1f, max %.1f) over %d repetitions of %d frames\n", m.median,
              m.low, m.high, repetitions, kYearOfMinutes);
  std::printf("keyed run, the plug-in's share: %.1f ns per frame (min %.1f, max %.1f; target at most 300)\n",
              k.median, k.low, k.high);
  std::printf("(checksum %.6g, last azimuth %.6g)\n", checksum, light.LastAzimuth);
  return 0;
}
