// The plug-in's settings key as tests need it beyond the store: made
// read-only so that every write is refused, and deleted again whatever its
// access rights.
#ifndef KELVANE_TESTS_SUPPORT_SETTINGSKEY_WIN_H
#define KELVANE_TESTS_SUPPORT_SETTINGSKEY_WIN_H

#include <windows.h>

#include <aclapi.h>

namespace settingskey {

constexpr const char kVendorPath[] = "SOFTWARE\\Vandrel";
constexpr const char kKeyPath[] = "SOFTWARE\\Vandrel\\Kelvane";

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

}  // namespace settingskey

#endif
