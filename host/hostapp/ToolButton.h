// The plug-in's tool button in the host's main view: the picture is the
// plug-in's bitmap 1 and the hint its string 1, both loaded with the
// plug-in's module handle as the host does. A left click and a right click
// go to the function given. Also the scripted user: pressing the button,
// closing the plug-in's modal windows, taking the review pictures.
#ifndef KELVANE_TOOL_BUTTON_H
#define KELVANE_TOOL_BUTTON_H

#include <string>
#include <vector>

struct HWND__;
struct HINSTANCE__;

namespace kvhost {

using ToolButtonHandler = void (*)(bool rightButton);

// A push button at the top left of `view`. A plug-in without bitmap 1 gets
// a button with its hint as text.
HWND__* CreateToolButton(HWND__* view, HINSTANCE__* plugin, ToolButtonHandler pressed);

struct ToolButtonInfo {
  int pictureWidth = 0, pictureHeight = 0;  // 0 without a picture
  // Without a picture, why: the plug-in has no bitmap 1, or it has one that
  // could not be loaded, or there is no button at all.
  std::string noPicture;
  std::string hint;
};
// `button` as CreateToolButton returned it (null when it could not make one).
ToolButtonInfo ToolButtonInfoOf(HWND__* button);

// Takes the button away with its hint and its picture, as the host does
// when it unloads the plug-in; a host that loads the plug-in again makes a
// new one from the new module.
void DestroyToolButton(HWND__* button);

// Presses and releases the button with the mouse button given, through the
// button's own messages.
void PressToolButton(HWND__* button, bool rightButton);

// The Go button of the plug-in's main window, found as a user finds it: the
// one push button without a caption (it shows only its picture) in the
// visible tool window captioned "Kelvane" that the main view owns. Null when
// there is no such window or not exactly one such button.
HWND__* FindGoButton(HWND__* view);
// A push button of that main window by its caption as a person reads it
// (without accelerator marks); `beside` (may be empty) tells buttons of one
// caption apart by the caption of a control on the same row, e.g. "Get
// properties" beside "Create light 2". Null with the reason in `why` when no
// shown button fits or more than one does.
HWND__* FindMainWindowButton(HWND__* view, const std::string& caption, const std::string& beside, std::string* why);

// The plug-in's tool window that the main view owns and shows, or null.
HWND__* VisibleMainWindow(HWND__* view);

// From now on, closes every modal window of the plug-in (a visible form
// window not owned by the main view) with its default button, printing its
// caption and texts.
void StartModalFormWatch(HWND__* view);

// Clicks the tool button, writes main.bmp and host.bmp into `folder`, then
// right-clicks it and writes about.bmp before closing the about box.
// Returns the files written.
std::vector<std::string> TakeScreenshots(HWND__* view, HWND__* button, const std::string& folder);

}  // namespace kvhost

#endif
