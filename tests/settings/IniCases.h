// What both settings tests share: the store's fields rendered as text, the
// two orders, a key holding every value, and the table of load cases. The
// portable test runs the cases on the in-memory key, the Windows test on the
// real registry.
#ifndef KELVANE_TESTS_SETTINGS_INICASES_H
#define KELVANE_TESTS_SETTINGS_INICASES_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/IniFile.h"

namespace ini_cases {

using FieldTexts = std::map<std::string, std::string>;

// Long strings are shown by size and hash, so a failure stays readable.
inline std::string Show(const std::string& text) {
  if (text.size() <= 64) return '"' + text + '"';
  return "<" + std::to_string(text.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>()(text)) + ">";
}
inline std::string Show(int number) { return std::to_string(number); }
inline std::string Show(bool flag) { return flag ? "true" : "false"; }

// Every field of the store by its value name.
inline FieldTexts Fields(const TIniValues& ini) {
  FieldTexts f;
  for (const TIniField& field : kIniFields) {
    switch (field.kind) {
      case TIniKind::Integer:
        f[field.name] = Show(ini.*field.integer);
        break;
      case TIniKind::Boolean:
        f[field.name] = Show(ini.*field.boolean);
        break;
      case TIniKind::String:
        f[field.name] = Show(ini.*field.text);
        break;
    }
  }
  return f;
}

// The list's names in the store's two orders.
inline std::vector<std::string> ListLoadOrder() {
  std::vector<std::string> names;
  for (const TIniField& field : kIniFields) names.push_back(field.name);
  return names;
}
inline std::vector<std::string> ListSaveOrder() {
  std::vector<std::string> names;
  for (int i : kIniSaveOrder) names.push_back(kIniFields[i].name);
  return names;
}

// The fields that differ, "name: actual (expected ...)", one per line;
// empty when the two agree.
inline std::string Differences(const FieldTexts& actual, const FieldTexts& expected) {
  std::string out;
  for (const auto& e : expected) {
    auto a = actual.find(e.first);
    std::string got = a == actual.end() ? "<missing>" : a->second;
    if (got != e.second) out += e.first + ": " + got + " (expected " + e.second + ")\n";
  }
  return out;
}

// The stored format as users' keys hold it: these values in these two orders.
// Settings added later come after all of them, in both orders.
const std::vector<std::string> kSaveOrder = {
    "WinPosAA", "WinPosAB", "WinPosBA", "WinPosBB", "SetOpnB", "SetOpnC", "SetOpnD", "SetOpnE",
    "Longitude", "Latitude", "NorthInScene", "NnS", "EnW", "TimeZone", "LocalSolarTime",
    "StartMonthIdx", "StartDayIdx", "StartHour", "EndMonthIdx", "EndDayIdx", "EndHour",
    "UseStopDate", "FrameCount", "FrameStep", "FrameStepUnit", "Path", "PathLoc", "MiscA",
    "MiscB", "MiscC", "MiscD"};

const std::vector<std::string> kLoadOrder = {
    "WinPosAA", "WinPosAB", "WinPosBA", "WinPosBB", "SetOpnB", "SetOpnC", "SetOpnD", "SetOpnE",
    "Longitude", "Latitude", "NorthInScene", "NnS", "EnW", "TimeZone", "StartMonthIdx",
    "StartDayIdx", "StartHour", "EndMonthIdx", "EndDayIdx", "EndHour", "UseStopDate",
    "FrameCount", "FrameStep", "FrameStepUnit", "Path", "MiscA", "MiscB", "MiscC", "MiscD",
    "LocalSolarTime", "PathLoc"};

inline TRegValue Dword(std::uint32_t number) {
  std::string data(4, '\0');
  std::memcpy(&data[0], &number, 4);
  return {kRegDword, data};
}
inline TRegValue Sz(std::string text) { return {kRegSz, std::move(text)}; }
inline TRegValue Raw(std::uint32_t type, std::string data) { return {type, std::move(data)}; }

// A key holding every value, none at its default; strings without a zero,
// as the store writes them.
inline std::map<std::string, TRegValue> FullKey() {
  return {
      {"WinPosAA", Dword(11)}, {"WinPosAB", Dword(22)}, {"WinPosBA", Dword(33)},
      {"WinPosBB", Dword(44)}, {"SetOpnB", Dword(0)}, {"SetOpnC", Dword(0)},
      {"SetOpnD", Dword(0)}, {"SetOpnE", Dword(0)}, {"Longitude", Sz("45,30")},
      {"Latitude", Sz("14,05")}, {"NorthInScene", Sz("90")}, {"NnS", Dword(0)},
      {"EnW", Dword(0)}, {"TimeZone", Dword(static_cast<std::uint32_t>(-5))},
      {"LocalSolarTime", Dword(1)}, {"StartMonthIdx", Dword(3)}, {"StartDayIdx", Dword(14)},
      {"StartHour", Sz("06:30")}, {"EndMonthIdx", Dword(5)}, {"EndDayIdx", Dword(20)},
      {"EndHour", Sz("18:45")}, {"UseStopDate", Dword(0)}, {"FrameCount", Dword(250)},
      {"FrameStep", Sz("15")}, {"FrameStepUnit", Dword(0)}, {"Path", Sz("D:\\Scenes\\")},
      {"PathLoc", Sz("D:\\Scenes\\Places.txt")}, {"MiscA", Dword(0)}, {"MiscB", Dword(0)},
      {"MiscC", Dword(1)}, {"MiscD", Dword(1)},
  };
}

// The fields after loading FullKey().
inline FieldTexts FullKeyFields() {
  return {
      {"WinPosAA", "11"}, {"WinPosAB", "22"}, {"WinPosBA", "33"}, {"WinPosBB", "44"},
      {"SetOpnB", "false"}, {"SetOpnC", "false"}, {"SetOpnD", "false"}, {"SetOpnE", "false"},
      {"Longitude", "\"45,30\""}, {"Latitude", "\"14,05\""}, {"NorthInScene", "\"90\""},
      {"NnS", "false"}, {"EnW", "false"}, {"TimeZone", "-5"}, {"LocalSolarTime", "true"},
      {"StartMonthIdx", "3"}, {"StartDayIdx", "14"}, {"StartHour", "\"06:30\""},
      {"EndMonthIdx", "5"}, {"EndDayIdx", "20"}, {"EndHour", "\"18:45\""},
      {"UseStopDate", "false"}, {"FrameCount", "250"}, {"FrameStep", "\"15\""},
      {"FrameStepUnit", "0"}, {"Path", "\"D:\\Scenes\\\""},
      {"PathLoc", "\"D:\\Scenes\\Places.txt\""}, {"MiscA", "false"}, {"MiscB", "false"},
      {"MiscC", "true"}, {"MiscD", "true"},
  };
}

const std::string kMegabyteNoZero(1 << 20, 'x');

struct LoadCase {
  const char* what;
  // Changes to FullKey(): a value replaced, or removed (nullopt).
  std::vector<std::pair<std::string, std::optional<TRegValue>>> changes;
  // The first value in the load order that keeps its default, with all after
  // it; nullptr when the load runs to the end.
  const char* stopsAt;
  // Fields that differ from what that rule gives.
  FieldTexts overrides;
};

inline std::vector<LoadCase> LoadCases() {
  const std::optional<TRegValue> removed;
  return {
      {"every value present", {}, nullptr, {}},
      {"first value missing, as on a first run", {{"WinPosAA", removed}}, "WinPosAA", {}},
      {"TimeZone stored as a string", {{"TimeZone", Sz("3")}}, "TimeZone", {}},
      {"no LocalSolarTime and no PathLoc",
       {{"LocalSolarTime", removed}, {"PathLoc", removed}}, "LocalSolarTime", {}},
      {"only PathLoc missing: a missing string reads as empty", {{"PathLoc", removed}}, nullptr,
       {{"PathLoc", "\"\""}}},
      {"no Path", {{"Path", removed}}, nullptr, {{"Path", "\"\""}}},
      {"a boolean missing ends the load", {{"MiscC", removed}}, "MiscC", {}},
      {"a boolean stored as 5 is true", {{"SetOpnC", Dword(5)}}, nullptr, {{"SetOpnC", "true"}}},
      {"a string with no data is empty", {{"StartHour", Sz("")}}, nullptr,
       {{"StartHour", "\"\""}}},
      {"a string of another type with no data is empty", {{"StartHour", Raw(kRegBinary, "")}},
       nullptr, {{"StartHour", "\"\""}}},
      {"a string stored as a number ends the load", {{"StartHour", Dword(7)}}, "StartHour", {}},
      {"a string stored as a multi-string ends the load",
       {{"Latitude", Raw(kRegMultiSz, std::string("a\0b\0\0", 5))}}, "Latitude", {}},
      {"an expandable string is taken literally",
       {{"Path", Raw(kRegExpandSz, "%SystemRoot%\\")}}, nullptr,
       {{"Path", "\"%SystemRoot%\\\""}}},
      {"a string ends at its first zero", {{"FrameStep", Sz(std::string("15\0junk", 7))}},
       nullptr, {}},
      {"a string with a terminating zero", {{"EndHour", Sz(std::string("18:45\0", 6))}}, nullptr,
       {}},
      {"a 1 MB string without any zero", {{"Longitude", Sz(kMegabyteNoZero)}}, nullptr,
       {{"Longitude", Show(kMegabyteNoZero)}}},
      {"an integer of 2 bytes", {{"FrameCount", Raw(kRegDword, "\x01\x02")}}, "FrameCount", {}},
      {"an integer of 8 bytes", {{"FrameCount", Raw(kRegDword, std::string(8, '\x01'))}},
       "FrameCount", {}},
      {"an integer as a 64-bit value", {{"FrameCount", Raw(kRegQword, std::string(8, '\0'))}},
       "FrameCount", {}},
      {"an integer stored big-endian", {{"FrameCount", Raw(kRegDwordBigEndian, std::string("\0\0\0\1", 4))}},
       "FrameCount", {}},
      {"an integer as 4 binary bytes",
       {{"FrameCount", Raw(kRegBinary, std::string("\xfa\0\0\0", 4))}}, "FrameCount", {}},
      {"an integer as 1 MB of binary", {{"WinPosBB", Raw(kRegBinary, kMegabyteNoZero)}},
       "WinPosBB", {}},
      {"an integer with no data", {{"WinPosBB", Raw(kRegDword, "")}}, "WinPosBB", {}},
  };
}

inline std::map<std::string, TRegValue> KeyFor(const LoadCase& c) {
  std::map<std::string, TRegValue> key = FullKey();
  for (const auto& change : c.changes) {
    if (change.second) {
      key[change.first] = *change.second;
    } else {
      key.erase(change.first);
    }
  }
  return key;
}

// What the fields hold after the load, given the store's defaults.
inline FieldTexts ExpectedFields(const LoadCase& c, const FieldTexts& defaults) {
  FieldTexts loaded = FullKeyFields();
  FieldTexts result;
  bool stopped = false;
  for (const std::string& name : kLoadOrder) {
    if (c.stopsAt && name == c.stopsAt) stopped = true;
    result[name] = stopped ? defaults.at(name) : loaded.at(name);
  }
  for (const auto& o : c.overrides) result[o.first] = o.second;
  return result;
}

}  // namespace ini_cases

#endif
