#include "settings/IniFile.h"

#include <cstring>

TIni* Ini = nullptr;

namespace {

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

bool ReadField(TRegistry& registry, TIniValues& ini, const TIniField& field) {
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

bool WriteField(TRegistry& registry, const TIniValues& ini, const TIniField& field) {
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

void SetPathsForFolder(TIniValues& values, const std::string& directory) {
  values.Path = directory;
  // A drive root ("C:\") already ends in its backslash.
  if (!values.Path.empty() && values.Path.back() != '\\') values.Path += '\\';
  values.PathLoc = values.Path + "Locations.txt";
}

void TIni::SetDefaultPaths() { SetPathsForFolder(*this, registry_->CurrentDirectory()); }

void TIni::Load() {
  try {
    TOpenKey key(*registry_);
    for (const TIniField& field : kIniFields) {
      if (!ReadField(*registry_, *this, field)) return;
    }
  } catch (...) {
    // Reading fails silently and keeps the defaults, even when the system
    // runs out of memory for a huge value.
  }
}

void TIni::Save() {
  TOpenKey key(*registry_);
  for (int i : kIniSaveOrder) {
    const TIniField& field = kIniFields[i];
    if (!WriteField(*registry_, *this, field)) {
      throw ERegistryException(std::string("Failed to set data for '") + field.name + "'");
    }
  }
}
