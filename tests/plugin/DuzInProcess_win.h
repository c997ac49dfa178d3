// The Duz tool run inside the test program as the DLL runs it, against the
// stand-in host library the test steers, for the tests of its wiring and of
// Go. Each test starts and ends without the settings key and without
// "Lights.dat" (the store's default Path is the current folder, so the
// templates start from their defaults); the failure reports are collected
// instead of shown, and a test that leaves one fails.
#ifndef KELVANE_TESTS_PLUGIN_DUZINPROCESS_WIN_H
#define KELVANE_TESTS_PLUGIN_DUZINPROCESS_WIN_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "plugin/Duz.h"
#include "plugin/tSXPluginHelper.h"
#include "settings/IniFile.h"
#include "sun/frmMain.h"
#include "tests/support/FormTestSupport_win.h"
#include "tests/support/HostLibrary.h"
#include "tests/support/SettingsKey_win.h"

class DuzInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    settingskey::Delete();
    DeleteFileA("Lights.dat");
    Reports().clear();
    savedReport_ = ShowFailureReport;
    ShowFailureReport = [](const std::string& text) { Reports().push_back(text); };
    ASSERT_NE(Host().module, nullptr);
    Fresh();
  }
  void TearDown() override {
    if (PluginHost != nullptr) Unload();
    ShowFailureReport = savedReport_;
    EXPECT_EQ(Reports(), std::vector<std::string>{}) << "no failure report";
    settingskey::Delete();
    DeleteFileA("Lights.dat");
  }

  static HostLibrary& Host() { return TheHostLibrary(); }
  // The failure reports shown since the test began; a test that expects one
  // takes it out.
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }

  // An empty scene and call log, the view handed to the host again.
  void Fresh() {
    Host().Reset();
    Host().SetMainViewHwnd(view.Handle());
  }
  // What the DLL does when the host loads it: the main module's start-up,
  // which creates and loads the store.
  void Start() {
    RunMainModule();
    ASSERT_NE(Ini, nullptr);
  }
  // The host's data query, which binds the plug-in to the host library.
  void Query() {
    unsigned char block[kDataBlockSize] = {};
    ASSERT_EQ(PluginGetData(block, 0), 0);
    EXPECT_EQ(Host().module, GetModuleHandleA("tsxapi.dll")) << "the plug-in bound the library we steer";
  }
  void Load() {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Query());
  }
  // What the DLL does when the host unloads it. The form variable would go
  // with the DLL's memory; in this program it is emptied by hand.
  void Unload() {
    HandleDllNotification(kNotifyProcessDetach);
    MainForm = nullptr;
  }
  // A left click on the tool button: the main window, made on the first.
  TfMain& Open() {
    EXPECT_EQ(PluginLeftClick(), 0);
    formtest::Pump();
    return *MainForm;
  }

  wintest::MainView view;

 private:
  void (*savedReport_)(const std::string&) = nullptr;
};

#endif
