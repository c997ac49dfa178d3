// Controls without windows, and a form of them holding every field the
// timing and the run read: the sun-path command fills one as the main window
// would be filled and runs the same operations on it; the tests drive it
// like a user. The controls keep the toolkit's contract (see Timing.h).
#ifndef KELVANE_SUN_PLAINFORM_H
#define KELVANE_SUN_PLAINFORM_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sun/Timing.h"

namespace sun {

class TPlainControl {
 public:
  explicit TPlainControl(int tag = 0) : tag_(tag) {}

  std::string Text() const { return text_; }
  // Like a real edit box, a text set from code raises the change event.
  void SetText(const std::string& text) {
    text_ = text;
    index_ = -1;
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == text) index_ = static_cast<int>(i);
    if (OnChange) OnChange(this);
  }

  int ItemIndex() const { return index_; }
  // Selecting from code shows the item's text and raises no event.
  void SetItemIndex(int index) {
    index_ = index >= 0 && index < ItemCount() ? index : -1;
    text_ = index_ >= 0 ? items_[static_cast<size_t>(index_)] : std::string();
  }
  int ItemCount() const { return static_cast<int>(items_.size()); }
  std::string Item(int index) const { return items_.at(static_cast<size_t>(index)); }
  void AddItem(const std::string& item) { items_.push_back(item); }

  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }

  int Tag() const { return tag_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Change event: called with the control as sender.
  std::function<void(TPlainControl*)> OnChange;

 private:
  int tag_;
  std::string text_;
  std::vector<std::string> items_;
  int index_ = -1;
  bool checked_ = false;
  bool enabled_ = true;
};

using TPlainControlPtr = std::unique_ptr<TPlainControl>;

// The window's fields for place, span and step, with the change events wired
// as the window wires them. Lists start filled as the window fills them (the
// month names are the caller's: the window uses the user's locale).
class TPlainSunForm : public TSunTiming<TPlainSunForm> {
 public:
  explicit TPlainSunForm(TClock clock = SystemNow, char decimalSeparator = '.',
                         const std::vector<std::string>& monthNames = DefaultMonthNames());

  static std::vector<std::string> DefaultMonthNames();

  // Location.
  TPlainControlPtr LocLat, LocLong, LocLatN, LocLatS, LocLongEast, LocLongWest, LocTimeZoneC, LocNorth;
  // Start and stop time.
  TPlainControlPtr chkLST, BMonth, BDay, BHour, Echeck1, EMonth, EDay, EHour, ECheck2, Eframes;
  TPlainControlPtr Label5, Label6, Label9;
  // Animation and options.
  TPlainControlPtr AniStep1, AniStep2, ChangeLightIntensity;
};

}  // namespace sun

#endif
