#include "toolkit/ComboBox.h"

#include "toolkit/WinSupport_win.h"

bool TComboBox::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Style") {
    style_ = static_cast<TComboStyle>(r.Enum(p, {{"csDropDown", int(TComboStyle::csDropDown)},
                                                 {"csDropDownList", int(TComboStyle::csDropDownList)}}));
  } else if (p.name == "Items") {
    initialItems_ = r.Strings(p);
  } else if (p.name == "Text") {
    initialText_ = r.String(p);
  } else if (p.name == "ItemIndex") {
    initialIndex_ = r.Int(p);
  } else if (p.name == "DropDownCount") {
    dropDownCount_ = r.Int(p);
    if (dropDownCount_ < 1 || dropDownCount_ > 100) r.Fail(p, "a count from 1 to 100 expected");
  } else if (p.name == "Sorted") {
    sorted_ = r.Bool(p);
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TComboBox::CreateHandle() {
  // With no colour of its own the box takes the window background here, before Color() could fall
  // back to the parent's.
  if (color_ == kColorDefault) color_ = kSystemColorFlag | COLOR_WINDOW;
  DWORD style = WS_TABSTOP | WS_VSCROLL | (sorted_ ? CBS_SORT : 0) |
                (style_ == TComboStyle::csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL);
  // The window's height given at creation includes the dropped-down list;
  // the closed box is as high as the layout says.
  TBounds closed = Bounds();
  TBounds b = closed;
  // For a 21-pixel box and the default 8 rows this gives 21 + 2 + 8 * 16 = 151 pixels.
  b.height = DroppedHeight(closed.height);
  // CreateWindowOf takes the size from the bounds field, so the field holds the dropped-down
  // height for that call only and then gets the closed height back.
  SetBoundsField(b);
  CreateWindowOf("COMBOBOX", style, 0, "");
  SetBoundsField(closed);
  RECT wr;
  GetWindowRect(handle_, &wr);
  int current = wr.bottom - wr.top;
  // Index -1 means the closed box's own field, not the list rows. Its height is changed by the
  // difference, which leaves the frame out of the sum: a layout height of 24 against a window of
  // 21 turns an item height of 15 into 18.
  int item = static_cast<int>(SendMessageA(handle_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  if (closed.height > 0 && current != closed.height && item > 0) {
    SendMessageA(handle_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item + (closed.height - current));
  }
  // The items must go in before the selection, which has nothing to select in an empty list. With
  // CBS_SORT each string is put in its sorted place, so the initial index counts in sorted order.
  for (const std::string& s : initialItems_) SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  if (initialIndex_ >= 0) SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(initialIndex_), 0);
  // Comes after the selection, which writes the chosen item into the edit box; a text from the
  // layout therefore wins.
  if (style_ == TComboStyle::csDropDown && !initialText_.empty()) SetWindowTextA(handle_, initialText_.c_str());
  if (style_ == TComboStyle::csDropDownList && !initialText_.empty()) {
    // The search covers the whole list and ignores case. A miss returns CB_ERR, which is -1, and
    // so clears even a selection made from the initial index.
    LRESULT i = SendMessageA(handle_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(initialText_.c_str()));
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
}

void TComboBox::SetBounds(int left, int top, int width, int height) {
  SetBoundsField(TBounds{left, top, width < 0 ? 0 : width, height < 0 ? 0 : height});
  if (handle_ != nullptr) {
    // The system takes this height with the list included, while the bounds field keeps the closed
    // height.
    SetWindowPos(handle_, nullptr, left, top, width, DroppedHeight(height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int TComboBox::Height() const {
  if (handle_ == nullptr) return TControl::Height();
  RECT r;
  // The system derives the closed height from the item height, so the real window is measured
  // instead of trusting the field.
  GetWindowRect(handle_, &r);
  return r.bottom - r.top;
}

std::string TComboBox::Text() const {
  if (handle_ == nullptr) return initialText_;
  return WindowText(handle_);
}

void TComboBox::SetText(const std::string& text) {
  if (handle_ == nullptr) {
    initialText_ = text;
  } else if (style_ == TComboStyle::csDropDown) {
    SetWindowTextA(handle_, text.c_str());
  } else {
    LRESULT i = SendMessageA(handle_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
  // CB_SETCURSEL sends no notification, so the event is raised here. It fires before the window
  // exists too, and even if the text is unchanged or not found.
  Fire(OnChange);
}

int TComboBox::ItemIndex() const {
  if (handle_ == nullptr) return initialIndex_;
  return static_cast<int>(SendMessageA(handle_, CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
  if (handle_ == nullptr) {
    // Stored unchecked, because items can still be added before CreateHandle applies it.
    initialIndex_ = index;
    return;
  }
  if (index < 0 || index >= ItemCount()) index = -1;
  SendMessageA(handle_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::ItemCount() const {
  if (handle_ == nullptr) return static_cast<int>(initialItems_.size());
  return static_cast<int>(SendMessageA(handle_, CB_GETCOUNT, 0, 0));
}

std::string TComboBox::Item(int index) const {
  if (handle_ == nullptr) {
    return index >= 0 && index < ItemCount() ? initialItems_[static_cast<size_t>(index)] : "";
  }
  LRESULT n = SendMessageA(handle_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == CB_ERR || n < 0) return "";
  // CB_GETLBTEXT also writes a closing null, which the length leaves out: "Red" needs 4 bytes, and
  // the resize below cuts the string back to 3.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  LRESULT got = SendMessageA(handle_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&s[0]));
  s.resize(got == CB_ERR || got < 0 ? 0 : static_cast<size_t>(got));
  return s;
}

std::vector<std::string> TComboBox::Items() const {
  const int count = ItemCount();
  std::vector<std::string> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) items.push_back(Item(i));
  return items;
}

void TComboBox::AddItem(const std::string& item) {
  if (handle_ == nullptr) {
    initialItems_.push_back(item);
    return;
  }
  SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TComboBox::AddItems(const std::vector<std::string>& items) {
  if (handle_ == nullptr) {
    initialItems_.insert(initialItems_.end(), items.begin(), items.end());
    return;
  }
  size_t bytes = 0;
  // One extra byte for each closing null: "Red" and "Blue" reserve 4 + 5 = 9 bytes.
  for (const std::string& item : items) bytes += item.size() + 1;
  SendMessageA(handle_, WM_SETREDRAW, FALSE, 0);
  SendMessageA(handle_, CB_INITSTORAGE, items.size(), bytes);
  for (const std::string& item : items) SendMessageA(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageA(handle_, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on doesn't paint what was added meanwhile, so the repaint is requested
  // here.
  Invalidate();
}

void TComboBox::DeleteItem(int index) {
  if (handle_ == nullptr) {
    if (index >= 0 && index < ItemCount()) initialItems_.erase(initialItems_.begin() + index);
    return;
  }
  // An index outside the list makes the message fail and changes nothing, like the check above.
  SendMessageA(handle_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TComboBox::Clear() {
  if (handle_ == nullptr) {
    initialItems_.clear();
    return;
  }
  SendMessageA(handle_, CB_RESETCONTENT, 0, 0);
}

void TComboBox::Notified(int code) {
  if (code == CBN_SELCHANGE) {
    // The box's own text follows the choice only after this notification;
    // the handlers must already see the chosen text.
    int i = ItemIndex();
    if (style_ == TComboStyle::csDropDown && i >= 0) SetWindowTextA(handle_, Item(i).c_str());
    Fire(OnClick);
    Fire(OnChange);
  } else if (code == CBN_EDITCHANGE) {
    Fire(OnChange);
  }
}
