/*
 * Shows the scene as a tree, with a button for adding a light and a field for north, and passes
 * what the person does there to the handlers given to Create. The owner pushes state the other way
 * through SetTree, ShowSelection and ShowNorth. Those calls make the controls send the same
 * notifications as a person's actions would, so showing_ is set around them and Proc then ignores
 * selection and north changes. SetTree also fills items_, which ShowSelection needs to find a
 * node's row.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "host/hostapp/HostViewParts_win.h"

namespace kvhost {
namespace {

constexpr const char kClass[] = "KelvaneHostScenePanel";
constexpr int kMargin = 6, kRow = 23;

}  // namespace

HWND ScenePanel::Create(HWND parent, Handlers handlers) {
  handlers_ = std::move(handlers);
  window_ = CreatePartWindow(kClass, Proc, true, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                             parent, 0, this);
  // Creation order matters for the keyboard: a label's & key passes the focus on to the control
  // after it, so each label comes right before its own.
  title_ = AddControl(window_, 0, "STATIC", "&Scene:", SS_LEFT, -1);
  tree_ = AddControl(window_, WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                     WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, kSceneTreeId);
  add_ = AddControl(window_, 0, "BUTTON", "Add &light...", WS_TABSTOP | BS_PUSHBUTTON, kAddLightId);
  northLabel_ = AddControl(window_, 0, "STATIC", "&North in the scene (degrees):", SS_LEFT, -1);
  north_ = AddControl(window_, WS_EX_CLIENTEDGE, "EDIT", "0", WS_TABSTOP | ES_AUTOHSCROLL, kNorthEditId);
  return window_;
}

LRESULT CALLBACK ScenePanel::Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  ScenePanel* self = SelfOf<ScenePanel>(window, message, l);
  if (self == nullptr) return DefWindowProcA(window, message, w, l);
  switch (message) {
    case WM_SIZE:
      self->Layout();
      return 0;
    case WM_COMMAND:
      if (LOWORD(w) == kAddLightId && HIWORD(w) == BN_CLICKED && self->handlers_.addLight) {
        self->handlers_.addLight();
      }
      // A north is taken as it is typed, whenever the text is a number.
      if (LOWORD(w) == kNorthEditId && HIWORD(w) == EN_CHANGE && !self->showing_) self->NorthEntered();
      return 0;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(l);
      if (hdr->hwndFrom == self->tree_ && hdr->code == TVN_SELCHANGEDA && !self->showing_) {
        const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(l);
        if (self->handlers_.selected) {
          self->handlers_.selected(tv->itemNew.hItem != nullptr ? reinterpret_cast<tsxSOBJ*>(tv->itemNew.lParam)
                                                                : nullptr);
        }
      }
      return 0;
    }
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

void ScenePanel::Layout() {
  RECT r;
  GetClientRect(window_, &r);
  const int w = r.right - 2 * kMargin;
  int y = kMargin;
  MoveWindow(title_, kMargin, y, w, 16, TRUE);
  y += 18;
  // Room kept under the tree: 3 * 23 + 2 * 6 + 16 = 97. In a panel 400 high the tree starts at 24
  // and gets 279, and the north field ends at 383. Below the minimum tree height of 40 the lower
  // controls run past the panel's edge instead.
  const int below = 3 * kRow + 2 * kMargin + 16;
  const int treeHeight = std::max(40, static_cast<int>(r.bottom) - y - below);
  MoveWindow(tree_, kMargin, y, w, treeHeight, TRUE);
  y += treeHeight + kMargin;
  MoveWindow(add_, kMargin, y, w, kRow, TRUE);
  y += kRow + 2 * kMargin;
  MoveWindow(northLabel_, kMargin, y, w, 16, TRUE);
  y += 18;
  MoveWindow(north_, kMargin, y, 80, 21, TRUE);
}

void ScenePanel::SetTree(const std::vector<TreeEntry>& entries) {
  showing_ = true;
  SendMessageA(tree_, WM_SETREDRAW, FALSE, 0);
  TreeView_DeleteAllItems(tree_);
  items_.clear();
  std::vector<HTREEITEM> parents;  // by depth
  for (const TreeEntry& e : entries) {
    // Cutting the list to the entry's depth leaves its ancestors, the parent last. For depths 0,
    // 1, 1 the third entry drops its sibling and goes under the first. This needs each parent to
    // come before its children.
    parents.resize(static_cast<size_t>(e.depth));
    std::string text = EntryText(e);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parents.empty() ? TVI_ROOT : parents.back();
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = &text[0];
    insert.item.lParam = reinterpret_cast<LPARAM>(e.handle);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    items_.emplace_back(e.handle, item);
    parents.push_back(item);
  }
  // Expanded only now, because an item without children yet has nothing to expand.
  for (const auto& it : items_) TreeView_Expand(tree_, it.second, TVE_EXPAND);
  SendMessageA(tree_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(tree_, nullptr, TRUE);
  showing_ = false;
}

HTREEITEM ScenePanel::ItemOf(tsxSOBJ* node) const {
  for (const auto& it : items_) {
    if (it.first == node) return it.second;
  }
  return nullptr;
}

void ScenePanel::ShowSelection(tsxSOBJ* current) {
  // A node that is not in the tree gives null, which clears the selection just as no node does.
  HTREEITEM item = current != nullptr ? ItemOf(current) : nullptr;
  if (TreeView_GetSelection(tree_) == item) return;
  showing_ = true;
  TreeView_SelectItem(tree_, item);
  if (item != nullptr) TreeView_EnsureVisible(tree_, item);
  showing_ = false;
}

void ScenePanel::ShowNorth(double degrees) {
  if (GetFocus() == north_) return;  // the person is typing one
  char text[32];
  std::snprintf(text, sizeof text, "%g", degrees);
  // Setting the text raises EN_CHANGE. Without the flag the rounded text would come back as a
  // typed north: %g keeps six digits, so 12.3456789 would return as 12.3457.
  showing_ = true;
  SetWindowTextA(north_, text);
  showing_ = false;
}

void ScenePanel::NorthEntered() {
  char text[64] = {};
  GetWindowTextA(north_, text, sizeof text);
  double degrees;
  // Half typed ("-", "") is not a north yet; the last one stays.
  if (ParseDecimal(text, &degrees) && handlers_.north) handlers_.north(degrees);
}

}  // namespace kvhost
