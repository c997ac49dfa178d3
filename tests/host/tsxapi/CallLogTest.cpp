// The call log's records on their own, natively (and under the sanitizers):
// whatever mix of items and flags goes in, the text that comes out is the
// line the log has always printed, across its storage's chunk boundaries.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/tsxapi/CallLog.h"

namespace {

using kvhost::CallLog;

const char* const kNames[] = {"tsxFirst", "tsxSecond", "tsxThird"};

struct ItemCase {
  std::function<void(CallLog&)> add;
  const char* text;
};

const std::vector<ItemCase>& Items() {
  static const unsigned char color[4] = {0, 7, 128, 255};
  static const std::string name = "SunRay";
  static const std::vector<ItemCase> items = {
      {[](CallLog& l) { l.Int(0); }, "0"},
      {[](CallLog& l) { l.Int(-128); }, "-128"},
      {[](CallLog& l) { l.Int(128); }, "128"},
      {[](CallLog& l) { l.Int(-2147483647 - 1); }, "-2147483648"},
      {[](CallLog& l) { l.Float(0.1f); }, "0.100000001"},
      {[](CallLog& l) { l.Float(-1e-20f); }, "-9.99999968e-21"},
      {[](CallLog& l) { l.Float(3.0f); }, "3"},
      {[](CallLog& l) { l.Out(); }, "*"},
      {[](CallLog& l) { l.Null(); }, "<null>"},
      {[](CallLog& l) { l.Text("a \"b\" \xe9"); }, "\"a \"b\" \xe9\""},
      {[](CallLog& l) { l.Text(""); }, "\"\""},
      {[](CallLog& l) { l.Word("nothing"); }, "nothing"},
      {[](CallLog& l) { l.Hex(0xab12cd); }, "0x00ab12cd"},
      {[](CallLog& l) { l.Vec(0, -0.5f, 1e10f); }, "(0 -0.5 1e+10)"},
      {[](CallLog& l) { l.Color(color); }, "[0 7 128 255]"},
      {[](CallLog& l) { l.Node(name); }, "<SunRay>"},
      {[](CallLog& l) { l.DeletedNode("Gone"); }, "<deleted Gone>"},
      {[](CallLog& l) { l.BadHandle(0x0badf00d); }, "<bad 0x0badf00d>"},
  };
  return items;
}

TEST(CallLog, RecordsReadBackAsTheirLines) {
  CallLog log(kNames, 3);
  std::mt19937 rng(7);
  std::string expected;
  int flagged[5] = {}, counts[3] = {};
  for (int record = 0; record < 30000; ++record) {
    const uint16_t fn = static_cast<uint16_t>(rng() % 3);
    ++counts[fn];
    log.Begin(fn);
    std::string line = std::string(kNames[fn]) + "(";
    const int args = static_cast<int>(rng() % 6);
    for (int a = 0; a < args; ++a) {
      const ItemCase& item = Items()[rng() % Items().size()];
      item.add(log);
      line += (a ? ", " : "") + std::string(item.text);
    }
    line += ")";
    if (rng() % 3 == 0) {
      const ItemCase& item = Items()[rng() % Items().size()];
      item.add(log.Result());
      line += " = " + std::string(item.text);
    }
    const unsigned flags = rng() % 32;
    // Flags may come in several goes, some twice; each counts once a call.
    log.Flag(flags & 5);
    log.Flag(flags);
    for (int i = 0; i < 5; ++i) {
      if (flags & kvhost::kCallFlagNames[i].flag) {
        line += std::string(" !") + kvhost::kCallFlagNames[i].name;
        ++flagged[i];
      }
    }
    expected += line + "\n";
  }
  EXPECT_EQ(log.Text(), expected);
  EXPECT_EQ(log.Total(), 30000);
  for (uint16_t fn = 0; fn < 3; ++fn) EXPECT_EQ(log.Count(fn), counts[fn]) << kNames[fn];
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(log.FlagCount(kvhost::kCallFlagNames[i].flag), flagged[i]) << kvhost::kCallFlagNames[i].name;
    EXPECT_EQ(kvhost::CallFlagNamed(kvhost::kCallFlagNames[i].name), kvhost::kCallFlagNames[i].flag);
  }
  EXPECT_EQ(kvhost::CallFlagNamed("nosuchflag"), 0u);
  EXPECT_EQ(kvhost::CallFlagNamed(nullptr), 0u);

  log.Clear();
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(log.Total(), 0);
  EXPECT_EQ(log.FlagCount(kvhost::kFlagNull), 0);
  log.Flag(kvhost::kFlagNull);  // no call open: nothing to flag
  log.Int(1);
  EXPECT_EQ(log.Text(), "");
}

// A node's name is read when the call is made: a later rename, or another
// node at the same address, does not change what an earlier line says.
TEST(CallLog, NamesAreTheOnesAtTheTimeOfTheCall) {
  CallLog log(kNames, 3);
  std::string name = "Light1";
  log.Begin(0);
  log.Node(name);
  name = "SunRay";
  log.Begin(1);
  log.Node(name);
  std::string other = "Other";
  log.Begin(2);
  log.Node(other);
  log.Node(name);
  EXPECT_EQ(log.Text(), "tsxFirst(<Light1>)\ntsxSecond(<SunRay>)\ntsxThird(<Other>, <SunRay>)\n");
}

// Recording off, the calls are still counted, by function and by flag, but
// not kept: the text holds the calls made while recording, the switch
// taking effect at the next call.
TEST(CallLog, WithoutRecordingOnlyTheCountsGoOn) {
  CallLog log(kNames, 3);
  log.Begin(0);
  log.Int(1);
  log.SetRecording(false);
  log.Int(2);  // the call begun while recording is kept whole
  log.Flag(kvhost::kFlagNull);
  log.Begin(1);
  log.Node("SunRay");
  log.Flag(kvhost::kFlagFailed);
  log.Begin(1);
  log.SetRecording(true);
  log.Begin(2);
  log.Result().Int(3);
  EXPECT_TRUE(log.Recording());
  EXPECT_EQ(log.Text(), "tsxFirst(1, 2) !null\ntsxThird() = 3\n");
  EXPECT_EQ(log.Total(), 4);
  EXPECT_EQ(log.Count(1), 2);
  EXPECT_EQ(log.FlagCount(kvhost::kFlagFailed), 1);
  EXPECT_EQ(log.FlagCount(kvhost::kFlagNull), 1);
  // A cleared log keeps the setting.
  log.SetRecording(false);
  log.Clear();
  log.Begin(0);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(log.Total(), 1);
}

}  // namespace
