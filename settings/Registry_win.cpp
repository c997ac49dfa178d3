// The current user's registry key of the settings store, and the current
// directory, through the Win32 API.
#include "settings/Registry.h"

#include <windows.h>

#include <vector>

namespace {

class TUserRegistry : public TRegistry {
 public:
  ~TUserRegistry() override { CloseKey(); }

  void OpenKey() override {
    CloseKey();
    // The results are deliberately not examined: a key that cannot be had
    // stays null, and every read and write on it then fails.
    HKEY software = nullptr;
    HKEY vendor = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE", 0, KEY_ALL_ACCESS, &software);
    RegCreateKeyExA(software, "Vandrel", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &vendor, nullptr);
    RegCreateKeyExA(vendor, "Kelvane", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                    nullptr, &key_, nullptr);
    if (vendor) RegCloseKey(vendor);
    if (software) RegCloseKey(software);
  }

  void CloseKey() override {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }

  bool ReadValue(const std::string& name, TRegValue& value) override {
    if (!key_) return false;
    // Ask for the size, then read; another process may change the value in
    // between, so a value that grew is asked for again.
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
      return false;
    }
    std::vector<BYTE> buffer;
    for (int attempt = 0; attempt < 8; ++attempt) {
      buffer.resize(size ? size : 1);
      DWORD got = static_cast<DWORD>(buffer.size());
      LONG rc = RegQueryValueExA(key_, name.c_str(), nullptr, &type, buffer.data(), &got);
      if (rc == ERROR_SUCCESS) {
        if (got > buffer.size()) return false;
        value.type = type;
        value.data.assign(reinterpret_cast<const char*>(buffer.data()), got);
        return true;
      }
      if (rc != ERROR_MORE_DATA) return false;
      size = got > size ? got : size * 2;
    }
    return false;
  }

  bool WriteValue(const std::string& name, std::uint32_t type, const std::string& data) override {
    if (!key_) return false;
    return RegSetValueExA(key_, name.c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
  }

  std::string CurrentDirectory() override {
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    for (int attempt = 0; attempt < 8 && size > 0; ++attempt) {
      std::vector<char> buffer(size);
      DWORD got = GetCurrentDirectoryA(size, buffer.data());
      if (got == 0) break;
      if (got < size) return std::string(buffer.data(), got);
      size = got + 1;  // changed in between; try again
    }
    return std::string();
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::unique_ptr<TRegistry> CreateUserRegistry() { return std::make_unique<TUserRegistry>(); }
