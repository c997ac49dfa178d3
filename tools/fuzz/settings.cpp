// The settings loader over arbitrary registry values (the in-memory key):
// each of the 31 values is missing or stored with any type and data. The
// load takes the values in its order up to the first that does not read
// (an integer or flag that is missing, not a DWORD or not 4 bytes; a string
// of another type), each as its kind reads it, and leaves that one and the
// rest at their defaults; Path and PathLoc default from the current
// directory. What it loaded, saved and loaded again, is the same; and a save
// refused at one value writes the values before it in the save order only.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "settings/IniFile.h"
#include "settings/IniValues.h"
#include "settings/MemoryRegistry.h"
#include "tools/fuzz/FuzzCheck.h"

namespace {

// What a value of this kind reads as, or false when it ends the load.
bool Reads(const TIniField& field, const TRegValue* stored, TIniValues& into) {
  if (field.kind == TIniKind::String) {
    if (stored == nullptr || stored->data.empty()) {
      into.*field.text = "";
      return true;
    }
    if (stored->type != kRegSz && stored->type != kRegExpandSz) return false;
    into.*field.text = stored->data.substr(0, stored->data.find('\0'));
    return true;
  }
  if (stored == nullptr || stored->type != kRegDword || stored->data.size() != 4) return false;
  int32_t number;
  std::memcpy(&number, stored->data.data(), 4);
  if (field.kind == TIniKind::Integer) {
    into.*field.integer = number;
  } else {
    into.*field.boolean = number != 0;
  }
  return true;
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  TMemoryRegistry registry;
  // A folder name from the system holds no zero.
  registry.currentDirectory = in.ConsumeRandomLengthString(40);
  registry.currentDirectory.resize(std::strlen(registry.currentDirectory.c_str()));
  static const uint32_t kTypes[] = {kRegNone,  kRegSz,    kRegExpandSz, kRegBinary, kRegDword,
                                    kRegDwordBigEndian, kRegMultiSz, kRegQword};
  for (const TIniField& f : kIniFields) {
    const int how = in.ConsumeIntegralInRange<int>(0, 3);
    if (how == 0) continue;  // missing
    TRegValue v;
    if (how == 1) {  // of its own kind
      v.type = f.kind == TIniKind::String ? kRegSz : kRegDword;
      v.data = f.kind == TIniKind::String ? in.ConsumeRandomLengthString(24) : in.ConsumeBytesAsString(4);
    } else {  // any type, any data
      v.type = how == 2 ? kTypes[in.ConsumeIntegralInRange<size_t>(0, 7)] : in.ConsumeIntegral<uint32_t>();
      v.data = in.ConsumeRandomLengthString(24);
    }
    registry.values[f.name] = v;
  }

  TIni ini(registry);
  // The defaults, with the paths of this current directory.
  TIniValues expected = IniDefaults();
  SetPathsForFolder(expected, registry.currentDirectory);
  std::string which;
  FUZZ_CHECK(SameIniValues(ini, expected, which), "a new store differs at %s", which.c_str());
  const std::string& path = ini.Path;
  FUZZ_CHECK(path.empty() || path.back() == '\\', "Path '%s'", path.c_str());
  FUZZ_CHECK(ini.PathLoc == path + "Locations.txt", "PathLoc '%s'", ini.PathLoc.c_str());

  ini.Load();
  for (const TIniField& f : kIniFields) {
    const auto it = registry.values.find(f.name);
    if (!Reads(f, it == registry.values.end() ? nullptr : &it->second, expected)) break;
  }
  FUZZ_CHECK(SameIniValues(ini, expected, which), "loaded %s otherwise", which.c_str());
  FUZZ_CHECK(!registry.keyOpen, "the key stays open after the load");

  // Saved and loaded again: the same values, each stored as its kind.
  TMemoryRegistry saved;
  TIni copy(saved);
  static_cast<TIniValues&>(copy) = ini;
  copy.Save();
  FUZZ_CHECK(saved.values.size() == static_cast<size_t>(kIniFieldCount) && !saved.keyOpen, "saved %zu values",
             saved.values.size());
  for (const TIniField& f : kIniFields) {
    const TRegValue& v = saved.values[f.name];
    FUZZ_CHECK(f.kind == TIniKind::String ? v.type == kRegSz && v.data.find('\0') == std::string::npos
                                          : v.type == kRegDword && v.data.size() == 4,
               "%s saved as type %u", f.name, v.type);
  }
  TIni reloaded(saved);
  reloaded.Load();
  FUZZ_CHECK(SameIniValues(reloaded, ini, which), "%s reads otherwise after a save", which.c_str());

  // A save refused at one value stops there.
  const int refused = in.ConsumeIntegralInRange<int>(0, kIniFieldCount - 1);
  TMemoryRegistry partial;
  partial.failWriteOf = kIniFields[kIniSaveOrder[refused]].name;
  TIni third(partial);
  static_cast<TIniValues&>(third) = ini;
  try {
    third.Save();
    FUZZ_CHECK(false, "a save refused at %s went through", partial.failWriteOf.c_str());
  } catch (const ERegistryException& e) {
    FUZZ_CHECK(e.Message() == "Failed to set data for '" + partial.failWriteOf + "'", "message %s",
               e.Message().c_str());
  }
  std::set<std::string> before;
  for (int i = 0; i < refused; ++i) before.insert(kIniFields[kIniSaveOrder[i]].name);
  for (const TIniField& f : kIniFields)
    FUZZ_CHECK(partial.values.count(f.name) == before.count(f.name), "%s written: %zu", f.name,
               partial.values.count(f.name));
  return 0;
}
