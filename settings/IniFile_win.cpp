// The store on the current user's registry: the one the plug-in uses.
#include "settings/IniFile.h"

TIni::TIni() : ownedRegistry_(CreateUserRegistry()), registry_(ownedRegistry_.get()) {
  SetDefaultPaths();
}
