#include "sun/frmMain.h"

#include <windows.h>

#include "core/Dialogs.h"
#include "core/Exception.h"
#include "core/SysUtils.h"
#include "core/UserLocale.h"
#include "locator/frmLocator.h"
#include "settings/IniFile.h"
#include "sun/SunFrames.h"

namespace {

// The day to store is the one the box shows. A day typed into the box leaves
// the list without a selection, and a day the month does not have is
// lowered in the text alone, the list keeping the item chosen before: in
// both the item showing the same day is the one to store, or the next load
// opens on another day than the user last saw.
int DayIndex(const TComboBox* days) {
  const int selected = days->ItemIndex();
  const std::string shown = days->Text();
  if (selected >= 0 && days->Item(selected) == shown) return selected;
  const int showing = TfMain::ItemShowing(days, shown);
  return showing >= 0 ? showing : selected;
}

}  // namespace

TfMain::TfMain() : TfMain(sun::SystemNow, UserDecimalSeparator()) {}

TfMain::TfMain(sun::TClock clock, char decimalSeparator)
    : SunTimes(sun::NewYearTimes(sun::GetYear(clock))), Clock(std::move(clock)), DecimalSeparator(decimalSeparator) {}

void TfMain::DeclareMembers(TFormBinder& b) {
  // The compiler does not compare a string with the member beside it, so renaming a member means
  // checking its string by hand.
  b.Handler("FormCreate", this, &TfMain::FormCreate);
  b.Handler("FormClose", this, &TfMain::FormClose);
  b.Handler("FormDestroy", this, &TfMain::FormDestroy);
  b.Handler("Panel6Click", this, &TfMain::Panel6Click);
  b.Handler("Panel5Click", this, &TfMain::Panel5Click);
  b.Handler("Panel8Click", this, &TfMain::Panel8Click);
  b.Handler("Panel9Click", this, &TfMain::Panel9Click);
  b.Handler("Label18Click", this, &TfMain::Label18Click);
  b.Handler("BitBtn1Click", this, &TfMain::BitBtn1Click);
  b.Handler("chkLSTClick", this, &TfMain::chkLSTClick);
  b.Handler("BMonthChange", this, &TfMain::BMonthChange);
  b.Handler("Echeck1Click", this, &TfMain::Echeck1Click);
  b.Handler("UpdateFramesOrDate", this, &TfMain::UpdateFramesOrDate);
  b.Handler("GoClick", this, &TfMain::GoClick);
  b.Handler("GetLightPropClick", this, &TfMain::GetLightPropClick);
  b.Handler("GetLight2PropClick", this, &TfMain::GetLight2PropClick);
  b.Handler("GetReflectPropClick", this, &TfMain::GetReflectPropClick);

  b.Field("Panel2", Panel2);
  b.Field("Panel6", Panel6);
  b.Field("Label18", Label18);
  b.Field("LocLat", LocLat);
  b.Field("Panel3", Panel3);
  b.Field("LocLatN", LocLatN);
  b.Field("LocLatS", LocLatS);
  b.Field("LocLong", LocLong);
  b.Field("LocLongEast", LocLongEast);
  b.Field("LocLongWest", LocLongWest);
  b.Field("LocTimeZoneC", LocTimeZoneC);
  b.Field("BitBtn1", BitBtn1);
  b.Field("LocNorth", LocNorth);
  b.Field("Panel4", Panel4);
  b.Field("Panel5", Panel5);
  b.Field("chkLST", chkLST);
  b.Field("BMonth", BMonth);
  b.Field("BDay", BDay);
  b.Field("BHour", BHour);
  b.Field("Echeck1", Echeck1);
  b.Field("EMonth", EMonth);
  b.Field("EDay", EDay);
  b.Field("EHour", EHour);
  b.Field("ECheck2", ECheck2);
  b.Field("Eframes", Eframes);
  b.Field("Label5", Label5);
  b.Field("Label6", Label6);
  b.Field("Label9", Label9);
  b.Field("Panel7", Panel7);
  b.Field("Panel8", Panel8);
  b.Field("AniStep1", AniStep1);
  b.Field("AniStep2", AniStep2);
  b.Field("Go", Go);
  b.Field("Panel10", Panel10);
  b.Field("Panel9", Panel9);
  b.Field("GetLightProp", GetLightProp);
  b.Field("CreateLight2", CreateLight2);
  b.Field("GetLight2Prop", GetLight2Prop);
  b.Field("CreateReflection", CreateReflection);
  b.Field("GetReflectProp", GetReflectProp);
  b.Field("ChangeLightIntensity", ChangeLightIntensity);
  b.Field("ClearLights", ClearLights);
}

void TfMain::FormCreate(TObject*) {
  // Every field written below raises its change event; none may recalculate
  // from a half-filled window.
  Updating = true;
  const TIni& ini = *Ini;

  for (const std::string& month : UserLongMonthNames()) {
    BMonth->AddItem(month);
    EMonth->AddItem(month);
  }
  BMonth->SetItemIndex(ini.StartMonthIdx);
  EMonth->SetItemIndex(ini.EndMonthIdx);

  for (int day = 1; day <= sun::kDayListItems; ++day) {
    BDay->AddItem(IntToStr(day));
    EDay->AddItem(IntToStr(day));
  }
  BDay->SetItemIndex(ini.StartDayIdx);
  EDay->SetItemIndex(ini.EndDayIdx);

  for (int zone = sun::kFirstTimeZoneHours; zone <= sun::kLastTimeZoneHours; ++zone) {
    LocTimeZoneC->AddItem(IntToStr(zone));
  }
  LocTimeZoneC->SetItemIndex(sun::TimeZoneIndex(ini.TimeZone));

  for (const char* unit : sun::kStepUnitNames) AniStep2->AddItem(unit);
  AniStep2->SetItemIndex(ini.FrameStepUnit);

  SetBounds(ini.WinPosAA, ini.WinPosAB, Width(), Height());

  if (!ini.SetOpnB) Panel6Click(Panel6);
  if (!ini.SetOpnC) Panel5Click(Panel5);
  if (!ini.SetOpnD) Panel8Click(Panel8);
  if (!ini.SetOpnE) Panel9Click(Panel9);
  HeightUpdate();

  // The latitude box is stored under Longitude and the longitude box under
  // Latitude; stored settings rely on it.
  LocLat->SetText(ini.Longitude);
  LocLong->SetText(ini.Latitude);
  LocNorth->SetText(ini.NorthInScene);

  (ini.NnS ? LocLatN : LocLatS)->SetChecked(true);
  (ini.EnW ? LocLongEast : LocLongWest)->SetChecked(true);

  chkLST->SetChecked(ini.LocalSolarTime);
  chkLSTClick(chkLST);

  BHour->SetText(ini.StartHour);
  EHour->SetText(ini.EndHour);

  (ini.UseStopDate ? Echeck1 : ECheck2)->SetChecked(true);
  EnableDate(ini.UseStopDate);

  Eframes->SetText(IntToStr(ini.FrameCount));
  AniStep1->SetText(ini.FrameStep);

  ClearLights->SetChecked(ini.MiscA);
  CreateLight2->SetChecked(ini.MiscB);
  CreateReflection->SetChecked(ini.MiscC);
  ChangeLightIntensity->SetChecked(ini.MiscD);

  Updating = false;
  CalculateFramesOrDate();

  Light = new TLight;
}

void TfMain::FormClose(TObject*, TCloseAction& action) {
  // A frame count that is no whole number raises here, and the exception leaves before action is
  // set.
  StoreToIni();
  action = TCloseAction::caHide;
}

void TfMain::FormDestroy(TObject*) {
  delete Light;
  Light = nullptr;
}

void TfMain::StoreToIni(TBadNumber badNumber) {
  TIni& ini = *Ini;
  ini.LocalSolarTime = chkLST->Checked();
  ini.StartMonthIdx = BMonth->ItemIndex();
  ini.EndMonthIdx = EMonth->ItemIndex();
  // The start and end days go through DayIndex because a typed day has no selected item; the month
  // lists are read directly.
  ini.StartDayIdx = DayIndex(BDay);
  ini.EndDayIdx = DayIndex(EDay);
  ini.TimeZone = sun::TimeZoneFromIndex(LocTimeZoneC->ItemIndex());
  ini.FrameStepUnit = AniStep2->ItemIndex();
  ini.WinPosAA = Left();
  ini.WinPosAB = Top();
  // The same test as in ToggleSection: any height other than the Tag counts as folded, and
  // FormCreate folds the section again at the next load.
  ini.SetOpnB = Panel2->Height() == Panel2->Tag();
  ini.SetOpnC = Panel4->Height() == Panel4->Tag();
  ini.SetOpnD = Panel7->Height() == Panel7->Tag();
  ini.SetOpnE = Panel10->Height() == Panel10->Tag();
  // Crossed in the same way as in FormCreate. Changing one side alone would exchange the user's
  // two values at the next load.
  ini.Longitude = LocLat->Text();
  ini.Latitude = LocLong->Text();
  ini.NorthInScene = LocNorth->Text();
  ini.NnS = LocLatN->Checked();
  ini.EnW = LocLongEast->Checked();
  ini.StartHour = BHour->Text();
  ini.EndHour = EHour->Text();
  ini.UseStopDate = Echeck1->Checked();
  if (badNumber == TBadNumber::Raise) {
    // With a text such as "12a" this raises: everything above is already stored, while the frame
    // step and the four option boxes below keep their old stored values.
    ini.FrameCount = StrToInt(Eframes->Text());
  } else {
    int32_t frames = 0;
    // Parsing into a local leaves the stored count untouched when the text does not convert.
    if (TryStrToInt(Eframes->Text(), frames)) ini.FrameCount = frames;
  }
  ini.FrameStep = AniStep1->Text();
  ini.MiscA = ClearLights->Checked();
  ini.MiscB = CreateLight2->Checked();
  ini.MiscC = CreateReflection->Checked();
  ini.MiscD = ChangeLightIntensity->Checked();
}

void TfMain::ToggleSection(TPanel* section, TPanel* titleBar) {
  // Folded, a section keeps its title bar and the bevels around it.
  if (section->Height() == section->Tag()) {
    section->SetHeight(titleBar->Height() + 4);
  } else {
    section->SetHeight(section->Tag());
  }
  HeightUpdate();
  // A field folded away must not take what is typed next: the focus goes to
  // the title bar that folded it.
  KeepFocusInSight(titleBar);
}

void TfMain::Panel6Click(TObject*) { ToggleSection(Panel2, Panel6); }
void TfMain::Panel5Click(TObject*) { ToggleSection(Panel4, Panel5); }
void TfMain::Panel8Click(TObject*) { ToggleSection(Panel7, Panel8); }
void TfMain::Panel9Click(TObject*) { ToggleSection(Panel10, Panel9); }

void TfMain::HeightUpdate() {
  // The sections are stacked, so their sum makes the window shrink and grow with each fold.
  SetClientHeight(Panel2->Height() + Panel4->Height() + Panel7->Height() + Panel10->Height());
}

void TfMain::GetLightPropClick(TObject*) { Light->ReadSelectedLight(Light->RayProps); }
void TfMain::GetLight2PropClick(TObject*) { Light->ReadSelectedLight(Light->ShadeProps); }
void TfMain::GetReflectPropClick(TObject*) { Light->ReadSelectedLight(Light->ReflectProps); }

void TfMain::Label18Click(TObject*) { ShowHelpContents(HelpFile()); }

void TfMain::BitBtn1Click(TObject*) { ShowLocator(*this); }

void TfMain::GoClick(TObject*) {
  // Refused before the scene changes: later frames would land on the keys
  // of earlier ones. A count that does not convert is the run's to report,
  // as it reads its entries.
  int32_t frames = 0;
  if (TryStrToIntDec("0" + Eframes->Text(), frames) && !sun::FramesTellApart(frames)) {
    MessageDlg("Too many frames: Go keys at most " + IntToStr(sun::kMostKeyableFrames) + " frames (0 to " +
                   IntToStr(sun::kMostKeyableFrames - 1) +
                   "), as the host cannot tell later frame numbers apart. Please choose fewer frames or a longer "
                   "frame step.",
               TMsgDlgType::mtError, mbOK);
    return;
  }
  // The run keys every frame before the click returns; a year in minutes
  // takes seconds.
  const TWaitCursor wait;
  if (ClearLights->Checked()) {
    Light->ClearLights();
  } else {
    Light->DeleteRig();
  }
  tsxSceneDraw();
  if (!Light->CreateRig(CreateReflection->Checked(), CreateLight2->Checked())) return;
  tsxSobjTreeCreateScript(Light->Rig);
  Animate();
  tsxSceneDraw();
}

void TfMain::Animate() {
  sun::SunEntries entries = Entries();
  sun::SunCorrections corrections;
  sun::SunRunInputs in;
  try {
    in = sun::ReadSunRunInputs(entries, GetYear(), DecimalSeparator, *this, corrections);
  } catch (const Exception&) {
    ShowCorrections(entries, corrections);
    throw;
  }
  ShowCorrections(entries, corrections);
  const bool changeIntensity = in.changeIntensity;
  double firstFactor = 0;
  sun::RunSunFrames(in.site, in.frames, in.stepDays, in.t0Days, changeIntensity,
                    [&](int32_t i, double, const sun::SunSample& sample) {
                      if (i == 0) firstFactor = sample.intensityFactor;
                      Light->KeySunPosition(changeIntensity, static_cast<float>(i), sample.azimuthRad,
                                            sample.altitudeRad, sample.intensityFactor);
                    });
  // Without a frame there is no start intensity to key again.
  if (changeIntensity && in.frames > 0) {
    const float f0 = static_cast<float>(firstFactor);
    Light->KeyStartIntensity(f0, f0, f0);
  }
}

