#include "Duz.h"

#include "tSXPluginHelper.h"

const char kDuzAuthor[] = "The Kelvane developers";
static_assert(sizeof kDuzAuthor - 1 <= kDataBlockAuthorSize - 1, "the author text fits the data block");

void SunGetData(int32_t& result) {
  PluginHost->PluginName = "Duz";
  PluginHost->PluginAuthor = kDuzAuthor;
  PluginHost->DataValue1 = 1;
  PluginHost->DataValue2 = 1;
  result = 0;
}

// The main window comes with the window toolkit; until then a click only
// answers the host.
void SunLeftClick(int32_t& result) { result = 0; }

void SunRightClick() {}

void SunDeactivate() {}

// The settings store is created and loaded here, and saved and freed at
// detach, once it exists.
void SunProcessAttach() {}

void SunProcessDetach() {}

void SunThreadAttach() {}

void SunThreadDetach() {}

void RunMainModule() {
  DllProc = HandleDllNotification;
  HandleDllNotification(kNotifyCreateHost);
  TtSXPluginHost& host = *PluginHost;
  host.OnGetData = SunGetData;
  host.OnLeftClick = SunLeftClick;
  host.OnRightClick = SunRightClick;
  host.OnDeactivate = SunDeactivate;
  host.OnProcessAttach = SunProcessAttach;
  host.OnProcessDetach = SunProcessDetach;
  host.OnThreadAttach = SunThreadAttach;
  host.OnThreadDetach = SunThreadDetach;
  HandleDllNotification(kNotifyProcessAttach);
}
