/*
 * Builds the form in a fixed order: create the controls, fill the lists, show the default
 * settings, then attach the change handlers. SetItemIndex accepts only an index the list already
 * has, so filling comes first; SetText raises OnChange, so wiring comes last and the defaults
 * trigger no recalculation.
 */
#include "sun/PlainForm.h"

#include "settings/IniValues.h"
#include "sun/SunModel.h"

namespace sun {

namespace {
TPlainControlPtr Make(int tag = 0) { return std::make_unique<TPlainControl>(tag); }
}  // namespace

std::vector<std::string> TPlainSunForm::DefaultMonthNames() {
  return {"January", "February", "March",     "April",   "May",      "June",
          "July",    "August",   "September", "October", "November", "December"};
}

TPlainSunForm::TPlainSunForm(TClock clock, char decimalSeparator, const std::vector<std::string>& monthNames)
    : TSunTiming<TPlainSunForm>(std::move(clock), decimalSeparator) {
  // Goes through pointers to the members because a braced list copies its elements and a
  // unique_ptr cannot be copied.
  for (TPlainControlPtr* c : {&LocLat, &LocLong, &LocLatN, &LocLatS, &LocLongEast, &LocLongWest, &LocTimeZoneC,
                              &LocNorth, &chkLST, &BMonth, &BDay, &BHour, &EMonth, &EDay, &EHour, &Eframes,
                              &Label5, &Label6, &Label9, &AniStep1, &AniStep2, &ChangeLightIntensity})
    *c = Make();
  Echeck1 = Make(0);
  ECheck2 = Make(1);

  for (const std::string& name : monthNames) {
    BMonth->AddItem(name);
    EMonth->AddItem(name);
  }
  for (int day = 1; day <= kDayListItems; ++day) {
    BDay->AddItem(IntToStr(day));
    EDay->AddItem(IntToStr(day));
  }
  // Item i must hold zone i - 12, as TimeZoneIndex and TimeZoneFromIndex convert by that offset
  // alone: zone 1 is item 13.
  for (int zone = kFirstTimeZoneHours; zone <= kLastTimeZoneHours; ++zone) LocTimeZoneC->AddItem(IntToStr(zone));
  for (const char* unit : kStepUnitNames) AniStep2->AddItem(unit);

  // A new settings store's values, as the window shows them when it is
  // created.
  const TIniValues& d = IniDefaults();
  LocLat->SetText(d.Longitude);  // the latitude text is kept under Longitude
  LocLong->SetText(d.Latitude);
  LocNorth->SetText(d.NorthInScene);
  (d.NnS ? LocLatN : LocLatS)->SetChecked(true);
  (d.EnW ? LocLongEast : LocLongWest)->SetChecked(true);
  LocTimeZoneC->SetItemIndex(TimeZoneIndex(d.TimeZone));
  BMonth->SetItemIndex(d.StartMonthIdx);
  EMonth->SetItemIndex(d.EndMonthIdx);
  BDay->SetItemIndex(d.StartDayIdx);
  EDay->SetItemIndex(d.EndDayIdx);
  BHour->SetText(d.StartHour);
  EHour->SetText(d.EndHour);
  AniStep1->SetText(d.FrameStep);
  AniStep2->SetItemIndex(d.FrameStepUnit);
  (d.UseStopDate ? Echeck1 : ECheck2)->SetChecked(true);

  // The handlers capture this form's address, so they are valid only while the form stays where it
  // was built.
  auto update = [this](TPlainControl* sender) { UpdateFramesOrDate(sender); };
  for (TPlainControl* c : {EMonth.get(), EDay.get(), EHour.get(), Eframes.get(), AniStep1.get(), AniStep2.get()})
    c->OnChange = update;
  auto startChange = [this](TPlainControl* sender) { BMonthChange(sender); };
  // BHour gets no handler here, so changing the start hour runs neither operation by itself.
  BMonth->OnChange = startChange;
  BDay->OnChange = startChange;
}

}  // namespace sun
