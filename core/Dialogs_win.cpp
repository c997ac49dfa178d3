/*
 * Turns type and buttons into system flags and a caption, then blocks until the box closes.
 */
#include "core/Dialogs.h"

#include <windows.h>

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  UINT flags = buttons == mbYesNo ? MB_YESNO : MB_OK;
  const char* caption = "Kelvane";
  switch (type) {
    case TMsgDlgType::mtWarning: flags |= MB_ICONWARNING; caption = "Warning"; break;
    case TMsgDlgType::mtError: flags |= MB_ICONERROR; caption = "Error"; break;
    case TMsgDlgType::mtInformation: flags |= MB_ICONINFORMATION; caption = "Information"; break;
    case TMsgDlgType::mtConfirmation: flags |= MB_ICONQUESTION; caption = "Confirm"; break;
  }
  // With no active window the owner is null, and MB_TASKMODAL then still disables the thread's
  // top-level windows.
  return MessageBoxA(GetActiveWindow(), text.c_str(), caption, flags | MB_TASKMODAL);
}
