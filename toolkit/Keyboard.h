// The keyboard in the toolkit's forms, whoever runs the message loop: Tab
// and Shift+Tab through the controls in the layout's order, arrows in radio
// groups, Enter on the focused button or else the form's default one,
// Escape on its cancel button (or closing a modal form), Alt with a
// caption's underlined letter, F1 for the form's help file.
//
// A plug-in's host runs the message loop and never hands the plug-in's
// windows to the system's dialog manager, so the toolkit looks at each
// message its thread takes from the queue and turns a key meant for moving
// about into a message to the form, which acts on it when the loop
// dispatches it. The message hook that does so is in place only while one of
// the toolkit's forms is the active window, the only one keys go to: the
// host's loop pays for it nothing while the user works elsewhere. The
// dialog manager itself is not used: it walks controls in the system's
// stacking order, which is the reverse of ours (later controls of a layout
// lie above earlier ones).
#ifndef KELVANE_TOOLKIT_KEYBOARD_H
#define KELVANE_TOOLKIT_KEYBOARD_H

struct tagMSG;

// True while the hook is in place.
bool KeyboardHookInstalled();
// Removes the hook now, whatever forms remain (the module leaves the
// process); the next form window made puts it back.
void ReleaseKeyboardHook();

// --- used by the toolkit ---------------------------------------------------
// A form's window became active (the hook goes in) or inactive, `other` the
// window that becomes active (the hook goes unless that is a form too).
void FormActivated(bool active, void* other);
void KeepKeyboardHook();
// No form has a window any more: the hook goes.
void DropUnusedKeyboardHook();
// If `msg` is a key one of our forms acts on, rewrites it in place into
// kDialogKeyMessage to that form (or a null message, for the character of a
// key already taken) and returns true. For modal loops and the hook alike.
bool RouteDialogKey(tagMSG& msg);
// The form's own message for a key (WM_APP + 0x4B1); its window procedure
// hands it to TForm::DialogKey.
constexpr unsigned kDialogKeyMessage = 0x8000 + 0x4B1;

#endif
