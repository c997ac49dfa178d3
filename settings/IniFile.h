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
#include "settings/Registry.h"

// A value that could not be written to the registry.
KELVANE_DECLARE_EXCEPTION(ERegistryException, Exception);

class TIni {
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

  // Window positions, left and top, in pixels: main window, location window.
  int WinPosAA = 0;
  int WinPosAB = 0;
  int WinPosBA = 210;
  int WinPosBB = 0;
  // Which of the main window's sections are expanded (there is no SetOpnA).
  bool SetOpnB = true;
  bool SetOpnC = true;
  bool SetOpnD = true;
  bool SetOpnE = true;
  // Degrees-minutes texts. The value named Longitude holds the latitude text
  // and Latitude the longitude text; stored settings rely on it.
  std::string Longitude = "0";
  std::string Latitude = "0";
  // Direction of north in the scene, degrees, as typed.
  std::string NorthInScene = "0";
  bool NnS = true;  // North (false: South)
  bool EnW = true;  // East (false: West)
  // Whole hours east of Greenwich, -12 to 12.
  int TimeZone = 0;
  bool LocalSolarTime = false;
  // List indices: month 0 = January, day 0 = the 1st.
  int StartMonthIdx = 0;
  int StartDayIdx = 0;
  std::string StartHour = "12:00";
  int EndMonthIdx = 0;
  int EndDayIdx = 0;
  std::string EndHour = "12:00";
  // The end is a date (false: a number of frames).
  bool UseStopDate = true;
  int FrameCount = 1;
  std::string FrameStep = "1";
  // 0 minute, 1 hour, 2 day, 3 week, 4 month.
  int FrameStepUnit = 1;
  // Folder of the light template file, ending in a backslash (default: the
  // current directory when the store was created); empty means the bare file
  // name is used.
  std::string Path;
  // Full path of the current locations file (default: Path + "Locations.txt").
  std::string PathLoc;
  bool MiscA = true;   // Clear all lights
  bool MiscB = true;   // Create light 2
  bool MiscC = false;  // Create reflection light
  bool MiscD = false;  // Change light intensity

 private:
  void SetDefaultPaths();

  std::unique_ptr<TRegistry> ownedRegistry_;
  TRegistry* registry_;
};

// The one settings store, created and loaded when the plug-in is attached,
// saved and destroyed when it is detached; null outside that time.
extern TIni* Ini;

#endif
