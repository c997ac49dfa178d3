#include "settings/IniFile.h"

#include <cstring>

TIni* Ini = nullptr;

namespace {

enum class TIniKind { Integer, Boolean, String };

// One registry value: its name, its kind, the field it fills. The defaults
// are the fields' initialisers in the class. The table is in the order Save
// writes; Load reads the same order except that the fields marked readLast
// come at the very end (in table order), as stored settings have always been
// read.
struct TIniField {
  const char* name;
  TIniKind kind;
  int TIni::*integer;
  bool TIni::*boolean;
  std::string TIni::*text;
  bool readLast;
};

constexpr TIniField Int(const char* name, int TIni::*member) {
  return {name, TIniKind::Integer, member, nullptr, nullptr, false};
}
constexpr TIniField Bool(const char* name, bool TIni::*member, bool readLast = false) {
  return {name, TIniKind::Boolean, nullptr, member, nullptr, readLast};
}
constexpr TIniField Str(const char* name, std::string TIni::*member, bool readLast = false) {
  return {name, TIniKind::String, nullptr, nullptr, member, readLast};
}

constexpr bool kReadLast = true;

const TIniField kFields[] = {
    Int("WinPosAA", &TIni::WinPosAA),
    Int("WinPosAB", &TIni::WinPosAB),
    Int("WinPosBA", &TIni::WinPosBA),
    Int("WinPosBB", &TIni::WinPosBB),
    Bool("SetOpnB", &TIni::SetOpnB),
    Bool("SetOpnC", &TIni::SetOpnC),
    Bool("SetOpnD", &TIni::SetOpnD),
    Bool("SetOpnE", &TIni::SetOpnE),
    Str("Longitude", &TIni::Longitude),
    Str("Latitude", &TIni::Latitude),
    Str("NorthInScene", &TIni::NorthInScene),
    Bool("NnS", &TIni::NnS),
    Bool("EnW", &TIni::EnW),
    Int("TimeZone", &TIni::TimeZone),
    Bool("LocalSolarTime", &TIni::LocalSolarTime, kReadLast),
    Int("StartMonthIdx", &TIni::StartMonthIdx),
    Int("StartDayIdx", &TIni::StartDayIdx),
    Str("StartHour", &TIni::StartHour),
    Int("EndMonthIdx", &TIni::EndMonthIdx),
    Int("EndDayIdx", &TIni::EndDayIdx),
    Str("EndHour", &TIni::EndHour),
    Bool("UseStopDate", &TIni::UseStopDate),
    Int("FrameCount", &TIni::FrameCount),
    Str("FrameStep", &TIni::FrameStep),
    Int("FrameStepUnit", &TIni::FrameStepUnit),
    Str("Path", &TIni::Path),
    Str("PathLoc", &TIni::PathLoc, kReadLast),
    Bool("MiscA", &TIni::MiscA),
    Bool("MiscB", &TIni::MiscB),
    Bool("MiscC", &TIni::MiscC),
    Bool("MiscD", &TIni::MiscD),
};
static_assert(sizeof kFields / sizeof kFields[0] == 31, "one entry per registry value");

// Closes the key on every way out of Load and Save.
class TOpenKey {
 public:
  explicit TOpenKey(TRegistry& registry) : registry_(registry) { registry_.OpenKey(); }
  ~TOpenKey() { registry_.CloseKey(); }
  TOpenKey(const TOpenKey&) = delete;
  TOpenKey& operator=(const TOpenKey&) = delete;

 private:
  TRegistry& registry_;
};

// An integer must exist as a 4-byte REG_DWORD; anything else is a failed read.
bool ReadInteger(TRegistry& registry, const char* name, int& out) {
  TRegValue value;
  if (!registry.ReadValue(name, value)) return false;
  if (value.type != kRegDword || value.data.size() != 4) return false;
  std::uint32_t bits;
  std::memcpy(&bits, value.data.data(), 4);  // little-endian, as stored
  out = static_cast<int>(bits);
  return true;
}

// A missing string, or one without data, is empty; otherwise only REG_SZ and
// REG_EXPAND_SZ are strings, taken literally up to the first zero or the end
// of the data.
bool ReadString(TRegistry& registry, const char* name, std::string& out) {
  TRegValue value;
  if (!registry.ReadValue(name, value) || value.data.empty()) {
    out.clear();
    return true;
  }
  if (value.type != kRegSz && value.type != kRegExpandSz) return false;
  out = value.data.substr(0, value.data.find('\0'));
  return true;
}

bool ReadField(TRegistry& registry, TIni& ini, const TIniField& field) {
  switch (field.kind) {
    case TIniKind::Integer:
      return ReadInteger(registry, field.name, ini.*field.integer);
    case TIniKind::Boolean: {
      int number;
      if (!ReadInteger(registry, field.name, number)) return false;
      ini.*field.boolean = number != 0;
      return true;
    }
    case TIniKind::String:
      return ReadString(registry, field.name, ini.*field.text);
  }
  return false;
}

std::string DwordData(std::uint32_t number) {
  std::string data(4, '\0');
  std::memcpy(&data[0], &number, 4);
  return data;
}

bool WriteField(TRegistry& registry, const TIni& ini, const TIniField& field) {
  switch (field.kind) {
    case TIniKind::Integer:
      return registry.WriteValue(field.name, kRegDword,
                                 DwordData(static_cast<std::uint32_t>(ini.*field.integer)));
    case TIniKind::Boolean:
      return registry.WriteValue(field.name, kRegDword, DwordData(ini.*field.boolean ? 1 : 0));
    case TIniKind::String:
      // Size = length: stored without a terminating zero.
      return registry.WriteValue(field.name, kRegSz, ini.*field.text);
  }
  return false;
}

}  // namespace

TIni::TIni(TRegistry& registry) : registry_(&registry) { SetDefaultPaths(); }

TIni::~TIni() = default;

void TIni::SetDefaultPaths() {
  Path = registry_->CurrentDirectory();
  // A drive root ("C:\") already ends in its backslash.
  if (!Path.empty() && Path.back() != '\\') Path += '\\';
  PathLoc = Path + "Locations.txt";
}

void TIni::Load() {
  try {
    TOpenKey key(*registry_);
    for (bool lastGroup : {false, true}) {
      for (const TIniField& field : kFields) {
        if (field.readLast != lastGroup) continue;
        if (!ReadField(*registry_, *this, field)) return;
      }
    }
  } catch (...) {
    // Reading fails silently and keeps the defaults, even when the system
    // runs out of memory for a huge value.
  }
}

void TIni::Save() {
  TOpenKey key(*registry_);
  for (const TIniField& field : kFields) {
    if (!WriteField(*registry_, *this, field)) {
      throw ERegistryException(std::string("Failed to set data for '") + field.name + "'");
    }
  }
}
