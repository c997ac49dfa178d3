// The plug-in's floating-point set-up for tests that check numbers on the
// Windows build: every export loads x87 control word 0x133F (all exceptions
// masked, 64-bit extended precision), under which the x87 code the plug-in
// meets runs (the C runtime's, the host's). The doubles of our own code are
// SSE2's there, as natively; native builds have no x87 set-up and skip it.
#ifndef KELVANE_TESTS_SUPPORT_FPUSETUP_H
#define KELVANE_TESTS_SUPPORT_FPUSETUP_H

#include <cstdint>

#include "core/FPU.h"

inline void LoadPluginControlWord() {
#if defined(_WIN32) && defined(__i386__)
  LoadFPUControlWord(kPluginFPUControlWord);
#endif
}

// The current x87 control word with the reserved bit masked off, or the
// plug-in's word where there is no x87 set-up to check.
inline uint16_t CurrentControlWord() {
#if defined(_WIN32) && defined(__i386__)
  return static_cast<uint16_t>(GetFPUControlWord() & ~kFPUReservedBit);
#else
  return kPluginFPUControlWord;
#endif
}

#endif
