// The plug-in's settings key as tests need it beyond the store: made
// read-only so that every write is refused, deleted again whatever its
// access rights, its values written and read with the registry functions
// themselves (not through the store), and a fixture that starts and ends
// each test without the key.
#ifndef KELVANE_TESTS_SUPPORT_SETTINGSKEY_WIN_H
#define KELVANE_TESTS_SUPPORT_SETTINGSKEY_WIN_H

#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "settings/Registry.h"

namespace settingskey {

constexpr const char* kVendorPath = kSettingsVendorPath;
constexpr const char* kKeyPath = kSettingsKeyPath;

// Everyone may read the key and nobody may write it (a protected DACL with
// one KEY_READ entry); the key is created first. False if the system
// refused.
inline bool MakeReadOnly(const char* path = kKeyPath) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | WRITE_DAC, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  EXPLICIT_ACCESSA readOnly = {};
  readOnly.grfAccessPermissions = KEY_READ;
  readOnly.grfAccessMode = SET_ACCESS;
  readOnly.grfInheritance = NO_INHERITANCE;
  readOnly.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  readOnly.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  readOnly.Trustee.ptstrName = const_cast<char*>("EVERYONE");
  PACL acl = nullptr;
  bool ok = SetEntriesInAclA(1, &readOnly, nullptr, &acl) == ERROR_SUCCESS;
  if (ok) {
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    ok = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
    LocalFree(acl);
  }
  RegCloseKey(key);
  return ok;
}

// Gives everyone full access to the key again (a null DACL).
inline void AllowEverything(const char* path = kKeyPath) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, WRITE_DAC, &key) != ERROR_SUCCESS) return;
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
  RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd);
  RegCloseKey(key);
}

// The vendor key with everything under it, read-only or not.
inline void Delete() {
  AllowEverything(kKeyPath);
  RegDeleteTreeA(HKEY_CURRENT_USER, kVendorPath);
  RegDeleteKeyA(HKEY_CURRENT_USER, kVendorPath);
}

inline bool KeyExists(const char* path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Writes one value into the key, which is created first; false when the
// system refused.
inline bool PutValue(const std::string& name, const TRegValue& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG rc = RegSetValueExA(key, name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.data.data()),
                                 static_cast<DWORD>(value.data.size()));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// The value as the registry holds it; type kRegNone and "<missing>" when
// there is none ("<no key>" without the key).
inline TRegValue QueryValue(const std::string& name) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return {kRegNone, "<no key>"};
  }
  DWORD type = 0, size = 0;
  TRegValue value{kRegNone, "<missing>"};
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data[0]), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      value = {type, data};
    }
  }
  RegCloseKey(key);
  return value;
}

inline void SetDword(const std::string& name, DWORD number) {
  PutValue(name, {kRegDword, std::string(reinterpret_cast<const char*>(&number), sizeof number)});
}

// A REG_DWORD value as a signed number ("-5"); "<none>" when there is no
// value, "<other type>" for one of another type or size.
inline std::string DwordText(const std::string& name) {
  const TRegValue v = QueryValue(name);
  if (v.type == kRegNone) return "<none>";
  if (v.type != kRegDword || v.data.size() != sizeof(DWORD)) return "<other type>";
  int32_t number;
  std::memcpy(&number, v.data.data(), sizeof number);
  return std::to_string(number);
}

// A REG_SZ value's text up to its first zero; "<none>" or "<other type>" as
// for DwordText.
inline std::string StringText(const std::string& name) {
  const TRegValue v = QueryValue(name);
  if (v.type == kRegNone) return "<none>";
  return v.type == kRegSz ? std::string(v.data.c_str()) : "<other type>";
}

// Every test starts and ends without the key.
class RealKey : public ::testing::Test {
 protected:
  void SetUp() override {
    Delete();
    ASSERT_FALSE(KeyExists(kVendorPath));
  }
  void TearDown() override { Delete(); }

  static void Put(const std::string& name, const TRegValue& value) { ASSERT_TRUE(PutValue(name, value)) << name; }
  static void PutAll(const std::map<std::string, TRegValue>& values) {
    for (const auto& v : values) Put(v.first, v.second);
  }
  static TRegValue Query(const std::string& name) { return QueryValue(name); }
  static DWORD ValueCount() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD count = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return count;
  }
};

}  // namespace settingskey

#endif
