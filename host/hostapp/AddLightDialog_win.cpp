// The host's "Add light" dialog, built in memory so that the host program and
// the tests that link the view need no resource file. Its window has a class
// of its own rather than the system's dialog class, so that the watchers that
// answer message boxes (which look for that class) leave it to the person.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/hostapp/HostViewParts_win.h"

namespace kvhost {
namespace {

constexpr const char kDialogClass[] = "KelvaneHostDialog";

// A dialog template in memory: DLGTEMPLATE, then its items, each aligned to
// four bytes, strings as UTF-16.
class Template {
 public:
  // Lays down the header in the fixed order the system reads: style, extended style, item count,
  // position and size, menu, class, title, then point size and typeface, which are there only
  // because DS_SETFONT is set. One word left out or moved would make everything after it misread.
  Template(const char* className, const char* title, short cx, short cy) {
    const DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Dword(style);
    Dword(0);
    words_.push_back(0);  // the number of items, counted as they come
    for (short v : {short(0), short(0), cx, cy}) words_.push_back(static_cast<WORD>(v));
    words_.push_back(0);  // no menu
    String(className);
    String(title);
    words_.push_back(8);  // point size
    String("MS Shell Dlg");
  }

  // `cls` a predefined control class: 0x0080 button, 0x0081 edit, 0x0082
  // static, 0x0085 combo box.
  void Item(WORD cls, const char* text, WORD id, short x, short y, short cx, short cy, DWORD style) {
    // A title or label may leave an odd number of words; one zero word then brings the next item
    // back to a four-byte boundary, where the system looks for it.
    if (words_.size() % 2 != 0) words_.push_back(0);  // DWORD alignment
    Dword(WS_CHILD | WS_VISIBLE | style);
    Dword(0);
    for (short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
    words_.push_back(id);
    // 0xFFFF says that the next word is the number of a predefined class and not the first letter
    // of a class name.
    words_.push_back(0xFFFF);
    words_.push_back(cls);
    String(text);
    words_.push_back(0);  // no creation data
    // Counted through an index and not a kept pointer, since push_back may move the storage.
    ++words_[kItemCountAt];
  }

  // Points into the vector's own storage, so take it after the last Item and keep the Template
  // alive while it is used.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Dword(DWORD v) {
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void String(const char* text) {
    // Each byte becomes one UTF-16 unit, which suits plain ASCII text; the cast keeps a byte above
    // 127 from being sign-extended.
    for (const char* p = text; *p != 0; ++p) words_.push_back(static_cast<unsigned char>(*p));
    words_.push_back(0);
  }
  static constexpr size_t kItemCountAt = 4;  // after the style and the extended style
  std::vector<WORD> words_;
};

// Over the middle of the owner's window, as far as the work area of the
// owner's monitor lets it (its top-left corner always on it).
void CentreOverOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT o, d;
  if (owner == nullptr || !GetWindowRect(owner, &o) || !GetWindowRect(dialog, &d)) return;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const int width = d.right - d.left, height = d.bottom - d.top;
  int x = o.left + (o.right - o.left - width) / 2, y = o.top + (o.bottom - o.top - height) / 2;
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lives on AskForLight's stack while the modal dialog runs. `request` supplies the first values
// and receives the accepted ones, `swatch` is a brush the dialog owns, and `custom` keeps the
// colour chooser's custom colours between its openings.
struct DialogState {
  LightRequest* request;
  HBRUSH swatch = nullptr;
  COLORREF custom[16] = {};
};

// Text beyond 255 characters is cut off; if nothing can be read, the zeroed buffer gives an empty
// string.
std::string TextOf(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void SetChannel(HWND dialog, int id, unsigned char v) {
  char text[8];
  std::snprintf(text, sizeof text, "%u", v);
  SetDlgItemTextA(dialog, id, text);
}

// The colour the three fields hold, if they all hold a channel.
bool FieldsColor(HWND dialog, unsigned char rgb[3]) {
  // Stops at the first field that does not parse, so on false the earlier channels may already
  // have been written.
  return ParseChannel(TextOf(dialog, kLightRed), &rgb[0]) && ParseChannel(TextOf(dialog, kLightGreen), &rgb[1]) &&
         ParseChannel(TextOf(dialog, kLightBlue), &rgb[2]);
}

// Selects the field's whole text after the message, so that typing replaces the refused value.
void Refuse(HWND dialog, int field, const char* text) {
  MessageBoxA(dialog, text, "Add light", MB_OK | MB_ICONWARNING);
  SetFocus(GetDlgItem(dialog, field));
  SendDlgItemMessageA(dialog, field, EM_SETSEL, 0, -1);
}

// Collects into a local request and copies it out only when every check has passed, so a refused
// OK leaves the caller's values as they were.
bool Take(HWND dialog, LightRequest* request) {
  LightRequest r;  // its colour's fourth byte 0
  if (!FieldsColor(dialog, r.color)) {
    Refuse(dialog, kLightRed, "Each of R, G and B is a whole number from 0 to 255.");
    return false;
  }
  if (!ParseIntensity(TextOf(dialog, kLightIntensity), &r.intensity)) {
    Refuse(dialog, kLightIntensity, "The intensity is a number of 0 or more.");
    return false;
  }
  const LRESULT shadow = SendDlgItemMessageA(dialog, kLightShadows, CB_GETCURSEL, 0, 0);
  // The list was filled in the order of kShadowTypes, so its index is the table's index. With
  // nothing selected CB_GETCURSEL gives -1, and entry 0 is used.
  r.shadowType = kShadowTypes[shadow >= 0 && shadow < 3 ? shadow : 0].code;
  r.name = TextOf(dialog, kLightName);
  // A name of blanks alone counts as no name; " Sun" keeps its blank.
  if (!r.name.empty() && r.name.find_first_not_of(' ') == std::string::npos) r.name.clear();
  *request = r;
  return true;
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, l);
      state = reinterpret_cast<DialogState*>(l);
      const LightRequest& r = *state->request;
      SetChannel(dialog, kLightRed, r.color[0]);
      SetChannel(dialog, kLightGreen, r.color[1]);
      SetChannel(dialog, kLightBlue, r.color[2]);
      char text[32];
      std::snprintf(text, sizeof text, "%g", r.intensity);
      SetDlgItemTextA(dialog, kLightIntensity, text);
      for (const ShadowTypeName& s : kShadowTypes) {
        SendDlgItemMessageA(dialog, kLightShadows, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.label));
      }
      int selected = 0;
      for (int i = 0; i < 3; ++i) selected = kShadowTypes[i].code == r.shadowType ? i : selected;
      SendDlgItemMessageA(dialog, kLightShadows, CB_SETCURSEL, selected, 0);
      SetDlgItemTextA(dialog, kLightName, r.name.c_str());
      CentreOverOwner(dialog);
      return TRUE;  // the focus on the first field
    }
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(l) == GetDlgItem(dialog, kLightSwatch)) {
        unsigned char rgb[3] = {255, 255, 255};
        if (!FieldsColor(dialog, rgb)) rgb[0] = rgb[1] = rgb[2] = 255;
        if (state->swatch != nullptr) DeleteObject(state->swatch);
        state->swatch = CreateSolidBrush(RGB(rgb[0], rgb[1], rgb[2]));
        return reinterpret_cast<INT_PTR>(state->swatch);
      }
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case kLightRed:
        case kLightGreen:
        case kLightBlue:
          if (HIWORD(w) == EN_CHANGE) InvalidateRect(GetDlgItem(dialog, kLightSwatch), nullptr, TRUE);
          return TRUE;
        case kLightChoose: {
          unsigned char rgb[3] = {255, 255, 255};
          FieldsColor(dialog, rgb);
          CHOOSECOLORA cc = {};
          cc.lStructSize = sizeof cc;
          cc.hwndOwner = dialog;
          cc.rgbResult = RGB(rgb[0], rgb[1], rgb[2]);
          cc.lpCustColors = state->custom;
          cc.Flags = CC_RGBINIT | CC_FULLOPEN;
          if (ChooseColorA(&cc)) {
            SetChannel(dialog, kLightRed, GetRValue(cc.rgbResult));
            SetChannel(dialog, kLightGreen, GetGValue(cc.rgbResult));
            SetChannel(dialog, kLightBlue, GetBValue(cc.rgbResult));
          }
          return TRUE;
        }
        case IDOK:
          if (Take(dialog, state->request)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (state != nullptr && state->swatch != nullptr) DeleteObject(state->swatch);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool AskForLight(HWND owner, LightRequest* request) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefDlgProcA;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kDialogClass;
  RegisterClassA(&wc);

  constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kCombo = 0x0085;
  const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  Template t(kDialogClass, "Add light", 262, 118);
  t.Item(kStatic, "&Colour (R, G, B):", 0xFFFF, 7, 9, 62, 8, SS_LEFT);
  t.Item(kEdit, "", kLightRed, 72, 7, 24, 12, edit | ES_NUMBER);
  t.Item(kEdit, "", kLightGreen, 99, 7, 24, 12, edit | ES_NUMBER);
  t.Item(kEdit, "", kLightBlue, 126, 7, 24, 12, edit | ES_NUMBER);
  t.Item(kButton, "C&hoose...", kLightChoose, 154, 6, 44, 14, WS_TABSTOP | BS_PUSHBUTTON);
  t.Item(kStatic, "", kLightSwatch, 201, 7, 14, 12, SS_SUNKEN);
  t.Item(kStatic, "&Intensity:", 0xFFFF, 7, 29, 62, 8, SS_LEFT);
  t.Item(kEdit, "", kLightIntensity, 72, 27, 50, 12, edit);
  t.Item(kStatic, "&Shadows:", 0xFFFF, 7, 49, 62, 8, SS_LEFT);
  t.Item(kCombo, "", kLightShadows, 72, 47, 78, 60, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  t.Item(kStatic, "&Name:", 0xFFFF, 7, 69, 62, 8, SS_LEFT);
  t.Item(kEdit, "", kLightName, 72, 67, 183, 12, edit);
  // One line as wide as the name field: the whole hint shows in the
  // dialogs' font.
  t.Item(kStatic, "Without a name the host names the light.", kLightHint, 72, 81, 183, 8, SS_LEFT);
  t.Item(kButton, "OK", IDOK, 150, 98, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
  t.Item(kButton, "Cancel", IDCANCEL, 205, 98, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
  DialogState state{request};
  return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner, DialogProc,
                                 reinterpret_cast<LPARAM>(&state)) == IDOK;
}

}  // namespace kvhost
