/*
 * Fills a store object from the scenario, paths last since the copy overwrites them, and saves it
 * as the key.
 */
#include "tools/scenariokey/ScenarioKey.h"

#include <windows.h>

#include "settings/IniFile.h"
#include "settings/Registry.h"

void PutScenarioIntoKey(const TIniValues& settings, const std::string& runFolder) {
  RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
  TIni ini;
  static_cast<TIniValues&>(ini) = settings;
  SetPathsForFolder(ini, runFolder);
  ini.Save();
}
