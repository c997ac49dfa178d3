/*
 * Shows the wait cursor, keeping SetCursor's previous one for the destructor.
 */
#include "toolkit/WaitCursor.h"

#include <windows.h>

TWaitCursor::TWaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}

TWaitCursor::~TWaitCursor() { SetCursor(static_cast<HCURSOR>(previous_)); }
