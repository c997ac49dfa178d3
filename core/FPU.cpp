#include "core/FPU.h"

uint16_t Default8087CW = 0x037F;

#if defined(__i386__) || defined(__x86_64__)
uint16_t GetFPUControlWord() {
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

void LoadFPUControlWord(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

void ResetFPU() {
  __asm__ volatile("fninit");
  LoadFPUControlWord(Default8087CW);
}
#else
// No x87 unit: the word is only remembered.
namespace {
uint16_t currentWord = 0x037F;
}
uint16_t GetFPUControlWord() { return currentWord; }
void LoadFPUControlWord(uint16_t word) { currentWord = word; }
void ResetFPU() { currentWord = Default8087CW; }
#endif

void SetFPUControlWord() {
  Default8087CW = kPluginFPUControlWord;
  LoadFPUControlWord(kPluginFPUControlWord);
}
