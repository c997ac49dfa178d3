#include "toolkit/OpenDialog.h"

#include "toolkit/WinSupport_win.h"

#include <commdlg.h>

bool TOpenDialog::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Title") {
    Title = r.String(p);
  } else if (p.name == "Filter") {
    Filter = r.String(p);
  } else if (p.name == "DefaultExt") {
    DefaultExt = r.String(p);
  } else if (p.name == "FileName") {
    FileName = r.String(p);
  } else if (p.name == "Left" || p.name == "Top") {
    r.Int(p);  // where the designer showed the component; no window here
  } else {
    return false;
  }
  (void)binder;
  return true;
}

bool TOpenDialog::Execute() {
  // The filter's '|' separators become the zeros the system expects, with
  // the double zero at the end.
  std::string filter = Filter;
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.append(2, '\0');
  std::string ext = DefaultExt;
  if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  std::string buffer = FileName;
  buffer.resize(buffer.size() < 32768 ? 32768 : buffer.size() + 1, '\0');

  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = ParentHandleOf(*this);
  ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = &buffer[0];
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (!GetOpenFileNameA(&ofn)) return false;
  FileName = buffer.c_str();
  // As the system's dialog does it, which not every version does itself: a
  // name without an extension gets the default one unless a file or folder
  // of that very name is there.
  size_t base = FileName.find_last_of("\\/:");
  base = base == std::string::npos ? 0 : base + 1;
  if (!ext.empty() && FileName.find('.', base) == std::string::npos &&
      GetFileAttributesA(FileName.c_str()) == INVALID_FILE_ATTRIBUTES) {
    FileName += "." + ext;
  }
  return true;
}
