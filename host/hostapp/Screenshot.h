// Pictures of windows for review: what a window shows, read back from its
// window DC into a 24-bit DIB section and written as a BMP file (tools
// convert them to PNG).
#ifndef KELVANE_SCREENSHOT_H
#define KELVANE_SCREENSHOT_H

#include <string>
#include <vector>

struct HWND__;

namespace kvhost {

// The window with its frame. `above` are windows that float over it (tool
// windows it owns), drawn in the order given where they overlap it. False if
// a window has no size or the file cannot be written.
bool WriteWindowPicture(HWND__* window, const std::vector<HWND__*>& above, const std::string& path);

}  // namespace kvhost

#endif
