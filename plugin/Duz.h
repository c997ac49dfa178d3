// The main module: the Duz tool on the plug-in frame. Its start-up sequence
// creates the host-binding object and sets the eight hooks below.
#ifndef KELVANE_DUZ_H
#define KELVANE_DUZ_H

#include <cstdint>

// The settings store `Ini` (settings/IniFile.h) is created and loaded at
// process attach, saved and freed at process detach.

class TfMain;

// The main window, once the first left click has made it; it lives until the
// plug-in unloads.
extern TfMain* MainForm;

// The author text handed to the host (at most 63 characters).
extern const char kDuzAuthor[];

void SunGetData(int32_t& result);
void SunLeftClick(int32_t& result);
void SunRightClick();
void SunDeactivate();
void SunProcessAttach();
void SunProcessDetach();
void SunThreadAttach();
void SunThreadDetach();

#endif
