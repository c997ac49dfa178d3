// The settings store: everything the user last entered, the windows'
// positions and the two file locations, kept in the current user's registry
// under HKEY_CURRENT_USER\SOFTWARE\Vandrel\Kelvane, one value per field.
// Loaded once when the plug-in is attached, saved once when it is detached;
// in between the windows read and write the public fields directly.
#ifndef KELVANE_SETTINGS_INIFILE_H
#define KELVANE_SETTINGS_INIFILE_H

#include <memory>
#include <string>

#include "core/Exception.h"
#include "settings/IniValues.h"
#include "settings/Registry.h"

// A value that could not be written to the registry.
KELVANE_DECLARE_EXCEPTION(ERegistryException, Exception);

// The store: one public field per setting, named like its registry value
// (TIniValues, made from the list in IniFields.h), which the windows read and
// write directly.
class TIni : public TIniValues {
 public:
#if defined(_WIN32)
  // Works on the current user's registry.
  TIni();
#endif
  // Works on `registry`, which must outlive the store.
  explicit TIni(TRegistry& registry);
  ~TIni();
  TIni(const TIni&) = delete;
  TIni& operator=(const TIni&) = delete;

  // Replaces fields with the values found under the key, in the load order,
  // until the first integer or boolean that is missing or of another type
  // (or a string of a type other than a string): that value and the rest keep
  // what they held. A missing string, or one without data, reads as empty.
  // Never fails towards the caller; creates the key path if it is missing.
  void Load();
  // Writes every field in the save order: integers and booleans as REG_DWORD
  // (booleans 1 or 0), strings as REG_SZ without a terminating zero. Raises
  // ERegistryException "Failed to set data for '<name>'" at the first value
  // that cannot be written; the values after it are not written.
  void Save();

 private:
  void SetDefaultPaths();

  std::unique_ptr<TRegistry> ownedRegistry_;
  TRegistry* registry_;
};

// Sets Path and PathLoc as they default for a store created in `directory`:
// the folder with one backslash at its end, and the locations file in it.
// An empty directory gives the bare file names.
void SetPathsForFolder(TIniValues& values, const std::string& directory);

// The one settings store, created and loaded when the plug-in is attached,
// saved and destroyed when it is detached; null outside that time.
extern TIni* Ini;

#endif
