// The main window's boxes to and from the plain values the rules work on:
// the run's entries read from the boxes, the corrections of a reading written
// back into them, and the timing's operations and handlers, each of which
// reads the entries, applies its rule and shows what it corrected; the
// location picker's place into the location fields and back.
#include "core/Exception.h"
#include "sun/SunModel.h"
#include "sun/frmMain.h"

int TfMain::ItemShowing(const TComboBox* list, const std::string& text) {
  for (int i = 0; i < list->ItemCount(); ++i) {
    if (list->Item(i) == text) return i;
  }
  return -1;
}

sun::SunEntries TfMain::Entries() const {
  sun::SunEntries e;
  e.latitude = LocLat->Text();
  e.south = LocLatS->Checked();
  e.longitude = LocLong->Text();
  e.west = LocLongWest->Checked();
  e.timeZoneIndex = LocTimeZoneC->ItemIndex();
  e.north = LocNorth->Text();
  e.solarTime = chkLST->Checked();
  e.startMonthIndex = BMonth->ItemIndex();
  e.startDay = BDay->Text();
  e.startHour = BHour->Text();
  e.endByDate = Echeck1->Checked();
  e.endMonthIndex = EMonth->ItemIndex();
  e.endDay = EDay->Text();
  e.endHour = EHour->Text();
  e.frames = Eframes->Text();
  e.step = AniStep1->Text();
  e.stepUnitIndex = AniStep2->ItemIndex();
  e.changeIntensity = ChangeLightIntensity->Checked();
  return e;
}

void TfMain::ShowCorrections(const sun::SunEntries& e, const sun::SunCorrections& c) {
  // The start day's write comes back through BMonthChange, which finds the
  // day it reads already corrected; the others find Updating set.
  if (c.startDay) BDay->SetText(e.startDay);
  if (c.endDay) EDay->SetText(e.endDay);
  if (c.frames) Eframes->SetText(e.frames);
  if (c.endDate) {
    EMonth->SetItemIndex(e.endMonthIndex);
    EDay->SetItemIndex(ItemShowing(EDay, e.endDay));
    EHour->SetText(e.endHour);
  }
}

uint16_t TfMain::GetYear() const { return sun::GetYear(Clock); }

sun::HourMinute TfMain::ReadHour(const TEdit* edit) const { return sun::ParseHourText(edit->Text()); }

double TfMain::EncodeDateSoft(const TComboBox* monthList, TComboBox* dayBox, uint16_t year) {
  const std::string typed = dayBox->Text();
  std::string day = typed;
  double date = 0;
  try {
    date = sun::EncodeDateSoft(monthList->ItemIndex(), day, year);
  } catch (const Exception&) {
    if (day != typed) dayBox->SetText(day);
    throw;
  }
  if (day != typed) dayBox->SetText(day);
  return date;
}

void TfMain::ReadTime(bool withEnd) {
  sun::SunEntries e = Entries();
  ShowCorrections(e, sun::ReadTime(e, withEnd, GetYear(), *this));
}

float TfMain::FrameStep() const { return sun::FrameStep(Entries(), DecimalSeparator); }

void TfMain::CalculateFramesOrDate() {
  Updating = true;
  try {
    sun::SunEntries e = Entries();
    ShowCorrections(e, sun::CalculateFramesOrDate(e, GetYear(), DecimalSeparator, *this));
  } catch (const Exception&) {
  }
  Updating = false;
}

void TfMain::EnableDate(bool flag) {
  Eframes->SetEnabled(!flag);
  EHour->SetEnabled(flag);
  EMonth->SetEnabled(flag);
  EDay->SetEnabled(flag);
  Label5->SetEnabled(flag);
  Label6->SetEnabled(flag);
  Label9->SetEnabled(flag);
}

void TfMain::UpdateFramesOrDate(TObject*) {
  if (!Updating) CalculateFramesOrDate();
}

void TfMain::Echeck1Click(TObject* sender) {
  // Matched against the two buttons, the tag read from the one it is.
  const TControl* control = dynamic_cast<const TControl*>(sender);
  if (control == nullptr) return;
  if (control == Echeck1) {
    EnableDate(Echeck1->Tag() == 0);
  } else if (control == ECheck2) {
    EnableDate(ECheck2->Tag() == 0);
  }
}

void TfMain::BMonthChange(TObject*) {
  sun::SunEntries e = Entries();
  ShowCorrections(e, sun::BMonthChange(e, GetYear()));
}

void TfMain::chkLSTClick(TObject*) { LocTimeZoneC->SetEnabled(!chkLST->Checked()); }

void TfMain::SetLocation(const locator::TLocationFields& place) {
  LocLat->SetText(place.latitude);
  LocLong->SetText(place.longitude);
  LocLatN->SetChecked(place.north);
  LocLatS->SetChecked(!place.north);
  LocLongEast->SetChecked(place.east);
  LocLongWest->SetChecked(!place.east);
  const bool listed = place.zone >= sun::kFirstTimeZoneHours && place.zone <= sun::kLastTimeZoneHours;
  LocTimeZoneC->SetItemIndex(listed ? sun::TimeZoneIndex(place.zone) : -1);
}

locator::TLocationFields TfMain::Location() const {
  locator::TLocationFields place;
  place.latitude = LocLat->Text();
  place.longitude = LocLong->Text();
  place.north = LocLatN->Checked();
  place.east = LocLongEast->Checked();
  place.zone = sun::TimeZoneFromIndex(LocTimeZoneC->ItemIndex());
  return place;
}
