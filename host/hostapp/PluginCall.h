// Calls into a plug-in the way a host written in any language can: a
// structured exception that leaves the call (the plug-in's way of passing a
// failure on) is caught and described, and the host goes on.
#ifndef KELVANE_PLUGIN_CALL_H
#define KELVANE_PLUGIN_CALL_H

#include <cstdint>
#include <string>

namespace kvhost {

struct PassedFailure {
  uint32_t code = 0;
  bool continuable = false;
  // From the exception's arguments when the code is the plug-in's own.
  std::string className;
  std::string message;
};

// Runs call(context); false, with `failure` filled, if a structured exception
// left it.
bool CallPlugin(void (*call)(void* context), void* context, PassedFailure& failure);

}  // namespace kvhost

#endif
