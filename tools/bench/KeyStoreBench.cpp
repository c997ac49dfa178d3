// The stand-in host's key store at the size of a run, natively: each rig's
// shape keyed over the frames of a year's tenth stepped in minutes (52,560)
// in the plug-in's order, each light's key (code 14) before the rig's
// rotation key (code 2) at every frame. Reports, per shape, the time per key
// and the bytes the scene's allocations grow by per key. (The rig is not
// turned: a key's cost does not depend on its orientation.)
//
//   build/native/tools/bench/key_store_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "host/tsxapi/Scene.h"

// What the program holds on the heap, so that a shape's bytes per key are
// what its scene grew by.
namespace {
std::atomic<long long> held{0};

__attribute__((noinline)) void* Take(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  held += static_cast<long long>(malloc_usable_size(p));
  return p;
}

__attribute__((noinline)) void Give(void* p) {
  if (p == nullptr) return;
  held -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }

namespace {

using kvhost::Node;
using kvhost::Scene;

constexpr int kFrames = 52560;
constexpr int kRotationKey = 2;
constexpr int kLightKey = 14;

// lights: 1 (the rig is the light itself), 2 or 3; intensities: keyed or not.
void BM_KeyARun(benchmark::State& state) {
  const int lights = static_cast<int>(state.range(0));
  const bool intensities = state.range(1) != 0;
  size_t keys = 0;
  long long grown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Scene scene;
      std::vector<Node*> rigLights;
      Node* rig;
      if (lights == 1) {
        rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_LIGHT);
        rigLights.push_back(rig);
      } else {
        rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_GROUP);
        for (int l = 0; l < lights; ++l) rigLights.push_back(scene.Add(rig, "L" + std::to_string(l), KVHOST_TYPE_LIGHT));
      }
      scene.CreateScriptTree(rig);
      const long long made = held;
      state.ResumeTiming();
      for (int frame = 0; frame < kFrames; ++frame) {
        if (intensities) {
          for (Node* l : rigLights) {
            scene.EditLight(l).intensity = static_cast<float>(frame % 200);
            scene.SetKey(l, static_cast<float>(frame), kLightKey);
          }
        }
        scene.SetKey(rig, static_cast<float>(frame), kRotationKey);
      }
      state.PauseTiming();
      keys = scene.KeyCount();
      grown = held - made;
      benchmark::DoNotOptimize(rig->orientation);
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys));
  state.counters["ns_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations() * keys), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
  state.counters["bytes_per_key"] = static_cast<double>(grown) / static_cast<double>(keys);
}
BENCHMARK(BM_KeyARun)
    ->ArgNames({"lights", "intensities"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({3, 1})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Every iteration keys a fresh scene and frees it. The heap is told to keep
  // what is freed, so that each iteration but the first times the store and
  // not the kernel's zeroing of new pages, which a run pays once for every
  // 4 KB whatever the store (the bytes per key say how many).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
