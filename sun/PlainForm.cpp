#include "sun/PlainForm.h"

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
  for (int zone = kFirstTimeZoneHours; zone <= kLastTimeZoneHours; ++zone) LocTimeZoneC->AddItem(IntToStr(zone));
  for (const char* unit : kStepUnitNames) AniStep2->AddItem(unit);

  // The window's designed defaults.
  LocLat->SetText("0");
  LocLong->SetText("0");
  LocNorth->SetText("0");
  LocLatN->SetChecked(true);
  LocLongEast->SetChecked(true);
  LocTimeZoneC->SetItemIndex(TimeZoneIndex(0));
  BMonth->SetItemIndex(0);
  EMonth->SetItemIndex(0);
  BDay->SetText("1");
  EDay->SetText("1");
  BHour->SetText("12:00");
  EHour->SetText("12:00");
  AniStep1->SetText("1");
  AniStep2->SetItemIndex(1);
  Echeck1->SetChecked(true);

  auto update = [this](TPlainControl* sender) { UpdateFramesOrDate(sender); };
  for (TPlainControl* c : {EMonth.get(), EDay.get(), EHour.get(), Eframes.get(), AniStep1.get(), AniStep2.get()})
    c->OnChange = update;
  auto startChange = [this](TPlainControl* sender) { BMonthChange(sender); };
  BMonth->OnChange = startChange;
  BDay->OnChange = startChange;
}

}  // namespace sun
