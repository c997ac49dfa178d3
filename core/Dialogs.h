// Modal message boxes of the tool ("First select light.", "Shadows?", ...).
// Portable declaration; the Windows build shows a real system message box.
#ifndef KELVANE_DIALOGS_H
#define KELVANE_DIALOGS_H

#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Button sets and the results, with the system's own numbers (IDOK, IDYES, IDNO).
enum TMsgDlgButtons { mbOK, mbYesNo };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Shows `text` modally (owned by the active window of the calling thread, if
// any) and returns the button pressed.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

#endif
