/*
 * Reads and loads the floating-point control registers through inline assembly on x86, and
 * elsewhere keeps plain variables in their place.
 */
#include "core/FPU.h"

// One value for all threads, though each has its own registers; until SetFPUControlWord runs,
// ResetFPU loads 0x037F.
uint16_t Default8087CW = 0x037F;

#if defined(__i386__) || defined(__x86_64__)
uint16_t GetFPUControlWord() {
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void LoadFPUControlWord(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

uint32_t GetMXCSR() {
  uint32_t value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

void LoadMXCSR(uint32_t value) { __asm__ volatile("ldmxcsr %0" : : "m"(value)); }

void ResetFPU() {
  // fninit itself sets the control word to 0x037F, so the default has to be loaded after it.
  __asm__ volatile("fninit");
  LoadFPUControlWord(Default8087CW);
  LoadMXCSR(kPluginMXCSR);
}
#else
// No x87 unit: the word and the register are only remembered.
namespace {
uint16_t currentWord = 0x037F;
uint32_t currentMXCSR = kPluginMXCSR;
}  // namespace
uint16_t GetFPUControlWord() { return currentWord; }
void LoadFPUControlWord(uint16_t word) { currentWord = word; }
uint32_t GetMXCSR() { return currentMXCSR; }
void LoadMXCSR(uint32_t value) { currentMXCSR = value; }
void ResetFPU() {
  currentWord = Default8087CW;
  currentMXCSR = kPluginMXCSR;
}
#endif

void SetFPUControlWord() {
  Default8087CW = kPluginFPUControlWord;
  LoadFPUControlWord(kPluginFPUControlWord);
  LoadMXCSR(kPluginMXCSR);
}
