// How a failure that the plug-in passes on reaches the host: a structured
// exception with this code, raised after the failure report, never
// continuable. Its two arguments point to the error's class name and message
// (NUL-terminated, valid while the exception is being handled). Portable, so
// that hosts and tests can share it.
#ifndef KELVANE_PLUGIN_FAILURE_H
#define KELVANE_PLUGIN_FAILURE_H

#include <cstdint>

// 0xE0 marks an application exception; "KLV" in the low bytes.
constexpr uint32_t kPluginFailureCode = 0xE04B4C56;
constexpr uint32_t kPluginFailureArgumentCount = 2;

#endif
