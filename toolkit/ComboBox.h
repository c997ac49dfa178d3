// A drop-down list (csDropDownList: select only) or an editable combo box
// (csDropDown). A choice in the list raises OnClick, then OnChange; typing
// in the editable box raises OnChange; SetText raises OnChange; selecting
// from code (SetItemIndex) raises nothing.
#ifndef KELVANE_TOOLKIT_COMBO_BOX_H
#define KELVANE_TOOLKIT_COMBO_BOX_H

#include "toolkit/Control.h"

enum class TComboStyle { csDropDown, csDropDownList };

class TComboBox : public TControl {
 public:
  TComboStyle Style() const { return style_; }
  std::string Text() const;
  // Editable: the box's text. List: selects the item with exactly that text
  // (none if there is no such item).
  void SetText(const std::string& text);
  int ItemIndex() const;
  void SetItemIndex(int index);  // -1: none; out of range: none
  int ItemCount() const;
  std::string Item(int index) const;  // "" outside the list
  std::vector<std::string> Items() const;  // every item, in order
  void AddItem(const std::string& item);
  // Appends many items at once: the box reserves room for them first and
  // repaints once.
  void AddItems(const std::vector<std::string>& items);
  void DeleteItem(int index);
  void Clear();

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  void Notified(int code) override;
  int Height() const override;
  void SetBounds(int left, int top, int width, int height) override;

 private:
  TComboStyle style_ = TComboStyle::csDropDown;
  std::vector<std::string> initialItems_;
  std::string initialText_;
  int initialIndex_ = -1;
  int dropDownCount_ = 8;
  bool sorted_ = false;
  int DroppedHeight(int closedHeight) const { return closedHeight + 2 + dropDownCount_ * 16; }
};

#endif
