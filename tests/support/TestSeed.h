// The seed of a randomized test: KELVANE_TEST_SEED when it is set, a new one
// otherwise. Printed, so that a failing run can be repeated with it.
#ifndef KELVANE_TESTS_SUPPORT_TESTSEED_H
#define KELVANE_TESTS_SUPPORT_TESTSEED_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

inline std::uint32_t TestSeed() {
  const char* given = std::getenv("KELVANE_TEST_SEED");
  const std::uint32_t seed = given != nullptr && *given != '\0'
                                 ? static_cast<std::uint32_t>(std::strtoul(given, nullptr, 0))
                                 : std::random_device()();
  std::printf("seed %lu (KELVANE_TEST_SEED=%lu repeats this run)\n", static_cast<unsigned long>(seed),
              static_cast<unsigned long>(seed));
  std::fflush(stdout);
  return seed;
}

#endif
