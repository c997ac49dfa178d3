// The x87 floating-point set-up that every entry point runs first.
#ifndef KELVANE_FPU_H
#define KELVANE_FPU_H

#include <cstdint>

// All six x87 exceptions masked, 64-bit precision, round to nearest, bit 12
// (infinity control) set. Invalid arithmetic then yields infinities and NaNs
// instead of traps; the sun model's guards absorb them.
constexpr uint16_t kPluginFPUControlWord = 0x133F;

// Bit 6 of the control word is reserved and always reads back as 1.
constexpr uint16_t kFPUReservedBit = 0x0040;

// The control word that ResetFPU restores. The runtime keeps no such value
// of its own, so the plug-in keeps it.
extern uint16_t Default8087CW;

// Makes kPluginFPUControlWord the default and the calling thread's current
// control word. Not restored afterwards: the host goes on with it.
void SetFPUControlWord();

// Reinitialises the x87 unit and loads Default8087CW.
void ResetFPU();

// The calling thread's current control word (reserved bit as the CPU reads it).
uint16_t GetFPUControlWord();
// Loads `word` as the calling thread's control word.
void LoadFPUControlWord(uint16_t word);

#endif
