// The frame's own logic without Windows: the host-binding object's life
// through the notifications, and the data query's writes into a block
// exactly its size (the sanitizer build catches a byte too many).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "plugin/tSXPluginHelper.h"
#include "plugin/tsxTypes.h"

// Forms belong to the Windows toolkit; here the clean-up only records what
// it was given.
std::vector<std::string> destroyedFormNames;
int formClosings = 0;
// External linkage, unlike the helpers in the unnamed namespace below, lets code in other
// translation units call these form functions.
bool IsFormOpen(const std::string&) { return true; }
// Reads only each entry's name, never the form pointer, so tests may list forms that do not exist.
// Names are copied before the list is emptied.
void DestroyToolForms(TOpenFormList& forms) {
  for (const auto& entry : forms) destroyedFormNames.push_back(entry.first);
  forms.clear();
}
void CloseAllForms() { ++formClosings; }

namespace {

std::vector<std::string> reports;
void RecordReport(const std::string& text) { reports.push_back(text); }

// Switches the hook between throwing and returning, so one host object can go through a failed
// detach and then a completed one.
bool detachFails = false;
void Detach() {
  if (detachFails) throw Exception("no");
}

int releases = 0;
TsxLibrary NoLoad(const char*, uint32_t* error) {
  *error = 2;
  return nullptr;
}
// Counts without touching the handle, which lets a test pass the address of any variable as a
// loaded library.
void CountRelease(TsxLibrary) { ++releases; }
void* NoLookup(TsxLibrary, const char*) { return nullptr; }
std::string NoMessage(uint32_t) { return "none."; }
const TsxApiSystem kSystem{NoLoad, CountRelease, NoLookup, NoMessage};

class Frame : public ::testing::Test {
 protected:
  // The recorders are globals that outlive a test, so each test starts by resetting them. The
  // report hook and the API table are in place before the notification creates PluginHost.
  void SetUp() override {
    reports.clear();
    destroyedFormNames.clear();
    formClosings = 0;
    releases = 0;
    detachFails = false;
    ShowFailureReport = RecordReport;
    SetTsxApiSystem(&kSystem);
    HandleDllNotification(kNotifyCreateHost);
  }
  // Also runs after a test whose detach already destroyed the host: deleting a null pointer does
  // nothing. The library handle is dropped without a release because it may be a made-up address.
  void TearDown() override {
    delete PluginHost;
    PluginHost = nullptr;
    TsxApiLibrary = nullptr;
    SetTsxApiSystem(nullptr);
  }
};

TEST_F(Frame, ProcessDetachDestroysTheObjectOnlyAfterItsHookAndTheRelease) {
  static int formA, formB;
  PluginHost->OpenForms->push_back({"fMain", reinterpret_cast<TForm*>(&formA)});
  // The same name twice on purpose: both entries must survive in the list and both must be
  // destroyed.
  PluginHost->OpenForms->push_back({"fMain", reinterpret_cast<TForm*>(&formB)});
  PluginHost->OnProcessDetach = Detach;
  PluginHost->PluginName = "Duz";
  TsxApiLibrary = reinterpret_cast<TsxLibrary>(&formA);

  // A throwing hook is reported and its exception passed on, with host, library and forms all
  // kept, so the detach can be repeated.
  detachFails = true;
  EXPECT_THROW(HandleDllNotification(kNotifyProcessDetach), Exception);
  ASSERT_NE(PluginHost, nullptr);
  EXPECT_EQ(TsxApiLibrary, reinterpret_cast<TsxLibrary>(&formA));
  EXPECT_EQ(releases, 0);
  EXPECT_TRUE(destroyedFormNames.empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0],
            "Exception occurred in \"Duz\" tSX plugin while detaching the process.\r\n"
            "The exception is classified as: \r\n\r\nException : no");

  detachFails = false;
  HandleDllNotification(kNotifyProcessDetach);
  EXPECT_EQ(PluginHost, nullptr);
  EXPECT_EQ(TsxApiLibrary, nullptr);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(destroyedFormNames, (std::vector<std::string>{"fMain", "fMain"}));
  // Still the one report from the failed attempt; the completed detach adds none.
  EXPECT_EQ(reports.size(), 1u);
}

// The system unloads the DLL after the detach whatever it said: what a
// failed detach kept goes then, with no second report.
TEST_F(Frame, FinishedProcessDetachLeavesNothingWhateverTheDetachDid) {
  static int form;
  for (bool detachFailed : {true, false}) {
    SCOPED_TRACE(detachFailed ? "after a failed detach" : "after a detach that completed");
    // The first pass uses the host from SetUp; it ends with none, so the second needs a new one.
    if (PluginHost == nullptr) HandleDllNotification(kNotifyCreateHost);
    PluginHost->OpenForms->push_back({"fMain", reinterpret_cast<TForm*>(&form)});
    PluginHost->OnProcessDetach = Detach;
    TsxApiLibrary = reinterpret_cast<TsxLibrary>(&form);
    destroyedFormNames.clear();
    formClosings = releases = 0;
    reports.clear();
    detachFails = detachFailed;
    try {
      HandleDllNotification(kNotifyProcessDetach);
    } catch (const Exception&) {
    }
    FinishProcessDetach();
    EXPECT_EQ(PluginHost, nullptr);
    EXPECT_EQ(TsxApiLibrary, nullptr);
    // After a failed detach the release is left to FinishProcessDetach; after a completed one it
    // has already happened and must not be repeated.
    EXPECT_EQ(releases, 1) << "released once";
    EXPECT_EQ(destroyedFormNames, std::vector<std::string>{"fMain"});
    EXPECT_EQ(formClosings, 1) << "every other form, class, timer and hook";
    EXPECT_EQ(reports.size(), detachFailed ? 1u : 0u);
  }
}

TEST_F(Frame, DataQueryWritesNoMoreThanTheBlock) {
  // Static, so the lambdas below can use them without a capture.
  static std::string name, author;
  name.assign(300, 'n');
  author.assign(300, 'a');
  PluginHost->OnGetData = [](int32_t& result) {
    PluginHost->PluginName = name;
    PluginHost->PluginAuthor = author;
    result = 3;
  };
  // A library that loads, with a version call that says nothing: tiers
  // beyond the first are not asked for.
  static const TsxApiSystem loads{
      [](const char*, uint32_t*) -> TsxLibrary { return &name; }, CountRelease,
      [](TsxLibrary, const char* n) -> void* {
        static auto version = [](int16_t*, int16_t*) {};
        // Any other name yields a non-null address that is not a function: the lookup succeeds,
        // but the result must not be called.
        return std::strcmp(n, "tsxGetTsVersionNbrs") == 0 ? reinterpret_cast<void*>(+version)
                                                           : reinterpret_cast<void*>(&author);
      },
      NoMessage};
  SetTsxApiSystem(&loads);
  auto block = std::make_unique<unsigned char[]>(kDataBlockSize);
  EXPECT_EQ(PluginGetData(block.get(), 0), 3);
  // The name field is bytes 0 to 31 and the author field starts at 32: 300 characters are cut to
  // 31 and 63, each leaving one byte for the terminator.
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(block.get())), 31u);
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(block.get() + 32)), 63u);
  // The host's own strings are shortened too, not just the copies in the block.
  EXPECT_EQ(PluginHost->PluginName.size(), 31u);
  EXPECT_EQ(PluginHost->PluginAuthor.size(), 63u);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
