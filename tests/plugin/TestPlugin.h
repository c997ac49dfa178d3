// The frame-test plug-in: the plug-in frame with hooks that the test steers
// through environment variables (read when each hook runs, so they work in
// the load notification too), and two extra exports to look inside.
//   KV_TEST_HOOKS=none     install no hooks at all (read at load)
//   KV_TEST_FAIL=<hooks>   comma list of hooks that raise: getdata,
//                          leftclick, rightclick, deactivate, attach,
//                          detach, threadattach, threaddetach; a suffix
//                          ":std" raises a runtime error of the C++ library
//                          instead, ":int" throws a plain int
//   KV_TEST_NAME / KV_TEST_AUTHOR / KV_TEST_VALUES ("v1,v2") / KV_TEST_RESULT
//                          what the data and click hooks set (a name or
//                          author that is not set is not touched)
// At unload the plug-in leaves KV_TEST_AT_EXIT in the environment:
// "host=alive|gone library=held|none".
#ifndef KELVANE_TEST_PLUGIN_H
#define KELVANE_TEST_PLUGIN_H

#include <cstdint>

struct kvTestFrameState {
  int hostExists;
  int32_t hostArgument;
  char pluginName[128];
  char pluginAuthor[128];
  int16_t dataValue1;
  int16_t dataValue2;
  int32_t lastClickResult;
  int openForms;
  int libraryHeld;
  int hooksSet;  // how many of the eight hooks are set
  char slots[312];  // '1' for each bound slot in table order, then NUL
};

extern "C" {
typedef void(__cdecl* kvTestGetStateFn)(kvTestFrameState* state);
// HandleDllNotification(code); 1 if it passed a failure on.
typedef int(__cdecl* kvTestNotifyFn)(uint32_t code);
// Empties every API slot, so that a test sees what one binding fills.
typedef void(__cdecl* kvTestClearSlotsFn)();
}

#endif
