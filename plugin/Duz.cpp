#include "Duz.h"

#include "locator/frmLocator.h"
#include "plugin/frmAboutbox.h"
#include "plugin/tsxToolForms.h"
#include "settings/IniFile.h"
#include "sun/frmMain.h"
#include "tSXPluginHelper.h"

TfMain* MainForm = nullptr;

const char kDuzAuthor[] = "The Kelvane developers";
static_assert(sizeof kDuzAuthor - 1 <= kDataBlockAuthorSize - 1, "the author text fits the data block");

void SunGetData(int32_t& result) {
  PluginHost->PluginName = "Duz";
  PluginHost->PluginAuthor = kDuzAuthor;
  PluginHost->DataValue1 = 1;
  PluginHost->DataValue2 = 1;
  result = 0;
}

// Made on the first click; later clicks show the same window again.
void SunLeftClick(int32_t& result) {
  ShowToolForm(MainForm);
  result = 0;
}

void SunRightClick() { ShowAboutBox(); }

void SunDeactivate() {}

void SunProcessAttach() {
  Ini = new TIni;
  Ini->Load();
}

// A window still open at unload holds entries that its closing would have
// stored; nobody can answer a message now, so a frame count that does not
// convert keeps the stored one. A window that went with the host's view, or
// with the thread that made it, has nothing left to read: the store keeps
// what it held. The location picker, open when the process ends inside its
// modal loop, keeps its place and its list now: it is freed with the
// toolkit's last windows, after the store. A failed save leaves the store
// in place, with what it held.
void SunProcessDetach() {
  if (Ini == nullptr) return;
  if (MainForm != nullptr && MainForm->WindowExists()) MainForm->StoreToIni(TfMain::TBadNumber::KeepStored);
  StoreOpenLocator();
  Ini->Save();
  delete Ini;
  Ini = nullptr;
}

void SunThreadAttach() {}

void SunThreadDetach() {}

void RunMainModule() {
  static const TPluginHooks kDuzHooks{SunGetData,      SunLeftClick,     SunRightClick,   SunDeactivate,
                                      SunProcessAttach, SunProcessDetach, SunThreadAttach, SunThreadDetach};
  StartPluginFrame(&kDuzHooks);
}
