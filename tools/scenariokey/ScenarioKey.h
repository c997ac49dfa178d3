// Putting a scenario into the plug-in's settings key (Windows only).
#ifndef KELVANE_TOOLS_SCENARIOKEY_SCENARIOKEY_H
#define KELVANE_TOOLS_SCENARIOKEY_SCENARIOKEY_H

#include <string>

#include "settings/IniValues.h"

// Replaces the current user's settings key with `settings`, written by the
// store's own Save, Path being `runFolder` (a Windows path) and PathLoc the
// locations file in it. The key is deleted first, so that nothing of an
// earlier run stays. Raises ERegistryException when a value cannot be
// written.
void PutScenarioIntoKey(const TIniValues& settings, const std::string& runFolder);

#endif
