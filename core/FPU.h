// The floating-point set-up that every entry point runs first: the x87
// control word, and SSE's control register, on which the plug-in's own
// doubles are computed on the Windows build.
#ifndef KELVANE_FPU_H
#define KELVANE_FPU_H

#include <cstdint>

// All six x87 exceptions masked, 64-bit precision, round to nearest, bit 12
// (infinity control) set. Invalid arithmetic then yields infinities and NaNs
// instead of traps; the sun model's guards absorb them.
constexpr uint16_t kPluginFPUControlWord = 0x133F;

// Bit 6 of the control word is reserved and always reads back as 1.
constexpr uint16_t kFPUReservedBit = 0x0040;

// The same for SSE: all six exceptions masked, round to nearest, subnormal
// numbers kept (neither flushed to zero nor read as zero), no flag raised;
// the processor's own default. A host may leave the register otherwise (a
// renderer flushing subnormals, a debug build trapping invalid operations),
// and the plug-in's results must not depend on that.
constexpr uint32_t kPluginMXCSR = 0x1F80;

// The control word that ResetFPU restores. The runtime keeps no such value
// of its own, so the plug-in keeps it.
extern uint16_t Default8087CW;

// Makes kPluginFPUControlWord the default and the calling thread's current
// control word, and loads kPluginMXCSR. Not restored afterwards: the host
// goes on with them.
void SetFPUControlWord();

// Reinitialises the x87 unit and loads Default8087CW, and kPluginMXCSR.
void ResetFPU();

// The calling thread's current control word (reserved bit as the CPU reads it).
uint16_t GetFPUControlWord();
// Loads `word` as the calling thread's control word.
void LoadFPUControlWord(uint16_t word);

// The calling thread's SSE control and status register, and loading it.
uint32_t GetMXCSR();
void LoadMXCSR(uint32_t value);

#endif
