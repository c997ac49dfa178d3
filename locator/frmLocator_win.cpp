#include "locator/frmLocator.h"

#include "core/Dialogs.h"
#include "core/UserLocale.h"
#include "locator/LocationEntry.h"
#include "locator/LocationsFile.h"
#include "settings/IniFile.h"

using namespace locator;

TMapView LocatorView;

TfLocator::TfLocator(TLocationTarget& target) : TfLocator(target, UserDecimalSeparator()) {}

TfLocator::TfLocator(TLocationTarget& target, char decimalSeparator)
    : target_(target), decimalSeparator_(decimalSeparator) {}

void TfLocator::DeclareMembers(TFormBinder& b) {
  b.Handler("FormCreate", this, &TfLocator::FormCreate);
  b.Handler("FormDestroy", this, &TfLocator::FormDestroy);
  b.Handler("MapMouseMove", this, &TfLocator::MapMouseMove);
  b.Handler("MapMouseUp", this, &TfLocator::MapMouseUp);
  b.Handler("SpeedButton1Click", this, &TfLocator::SpeedButton1Click);
  b.Handler("SpeedButton2Click", this, &TfLocator::SpeedButton2Click);
  b.Handler("ComboClick", this, &TfLocator::ComboClick);
  b.Handler("SpeedButton5Click", this, &TfLocator::SpeedButton5Click);

  b.Field("Map", Map);
  b.Field("panel", panel);
  b.Field("SpeedButton1", SpeedButton1);
  b.Field("SpeedButton2", SpeedButton2);
  b.Field("Combo", Combo);
  b.Field("SpeedButton3", SpeedButton3);
  b.Field("SpeedButton4", SpeedButton4);
  b.Field("SpeedButton5", SpeedButton5);
  b.Field("OpenFile", OpenFile);
}

void TfLocator::FormCreate(TObject*) {
  SetBounds(Ini->WinPosBA, Ini->WinPosBB, Width(), Height());
  // As it was left, without the limits: the first opening shows the whole
  // map one pixel below the toolbar.
  PlaceMap();
  if (LocatorView.ZoomMode) SpeedButton3->SetDown(true);
  LoadLocations();
}

void TfLocator::FormDestroy(TObject*) { StoreState(); }

void TfLocator::StoreState() {
  if (stored_) return;
  stored_ = true;
  if (Ini == nullptr || !WindowExists()) return;
  LocatorView.ZoomMode = SpeedButton3->Down();
  Ini->WinPosBA = Left();
  Ini->WinPosBB = Top();
  SaveLocations();
}

void TfLocator::PlaceMap() {
  Map->SetBounds(LocatorView.MapLeft, LocatorView.MapTop, LocatorView.MapZoom * kMapWidthPixels,
                 LocatorView.MapZoom * kMapHeightPixels);
}

void TfLocator::MapMouseMove(TObject*, int, int x, int y) {
  static_cast<THeldLocation&>(*this) = LocationAtMapPixel(MapPixelAt(x, y, LocatorView.MapZoom));
  SetCaption(LocationCaption(*this));
}

void TfLocator::MapMouseUp(TObject*, TMouseButton button, int, int x, int y) {
  // The place applied is the one the last pointer movement showed.
  if (SpeedButton4->Down() || button == TMouseButton::mbMiddle) {
    ApplyLocation();
    return;
  }
  const int step = button == TMouseButton::mbLeft ? +1 : -1;
  if (ZoomMapAt(LocatorView, x, y, step)) PlaceMap();
}

void TfLocator::ApplyLocation() {
  target_.SetLocation({DegreesMinutesText(Lat, decimalSeparator_), DegreesMinutesText(Long, decimalSeparator_),
                       North, East, Zone});
}

void TfLocator::LoadLocations() {
  TLocationsFileContent file = ReadLocationsFile(Ini->PathLoc);
  Combo->Clear();
  Combo->AddItems(file.lines);
  // What the box gives back is what a save would write: a zero byte (every
  // other byte of a UTF-16 file) cuts its entry, and what else the box cuts
  // or changes would come back as other bytes too. The box is read back
  // only when the bytes alone cannot tell: a big list of plain ASCII opens
  // without it.
  kept_ = TKept::kNo;
  if (file.state == TLocationsFileState::kUnreadable) {
    kept_ = TKept::kUnreadable;
  } else if (file.state == TLocationsFileState::kRead) {
    const TLinesInAList how = HowAListHolds(file.lines);
    const bool held = how == TLinesInAList::kKeptAsTheyAre ? Combo->ItemCount() == static_cast<int>(file.lines.size())
                      : how == TLinesInAList::kAskTheList  ? Combo->Items() == file.lines
                                                           : false;
    if (!held) kept_ = TKept::kNotHeld;
  }
  keptFile_ = kept_ == TKept::kNo ? std::string() : Ini->PathLoc;
  toldNotSaved_ = false;
  SpeedButton5->SetHint(Ini->PathLoc);
}

void TfLocator::SaveLocations() {
  if (!keptFile_.empty() && keptFile_ == Ini->PathLoc) return;
  WriteLocationsFile(Ini->PathLoc, Combo->Items());
}

void TfLocator::TellChangeIsNotSaved() {
  if (keptFile_.empty() || keptFile_ != Ini->PathLoc || toldNotSaved_) return;
  toldNotSaved_ = true;
  const std::string why = kept_ == TKept::kUnreadable
                              ? " could not be read"
                              : " holds text this list cannot show as it is (a Unicode file, or zero bytes)";
  MessageDlg(keptFile_ + why + ", so the list is not saved to it: what you add or remove here is lost when the "
                               "window closes.",
             TMsgDlgType::mtWarning, mbOK);
}

void TfLocator::SpeedButton1Click(TObject*) {
  // No name is refused, an empty or a repeated one neither; the file follows
  // when the list is next written.
  TellChangeIsNotSaved();
  const TLocationFields here = target_.Location();
  Combo->AddItem(MakeLocationEntry(Combo->Text(), here.latitude, here.north, here.longitude, here.east, here.zone));
}

void TfLocator::SpeedButton2Click(TObject*) {
  const int i = Combo->ItemIndex();
  if (i < 0 || i >= Combo->ItemCount()) return;
  TellChangeIsNotSaved();
  Combo->DeleteItem(i);
  // The entry that followed the removed one, if there is one.
  if (i < Combo->ItemCount()) Combo->SetItemIndex(i);
}

void TfLocator::ComboClick(TObject*) {
  // An entry that does not read whole changes nothing in the main window.
  if (ParseLocationEntry(Combo->Text(), decimalSeparator_, *this) == 0) ApplyLocation();
}

void TfLocator::SpeedButton5Click(TObject*) {
  // The dialog would open behind a window that stays on top.
  SetFormStyle(TFormStyle::fsNormal);
  struct StayOnTopAgain {
    TfLocator* form;
    ~StayOnTopAgain() { form->SetFormStyle(TFormStyle::fsStayOnTop); }
  } again{this};
  OpenFile->FileName = Ini->PathLoc;
  if (!OpenFile->Execute()) return;
  SaveLocations();
  Ini->PathLoc = OpenFile->FileName;
  LoadLocations();
}

void ShowLocator(TLocationTarget& target) { ShowModalForm(new TfLocator(target)); }

void StoreOpenLocator() {
  TScreen& screen = Screen();
  for (int i = 0; i < screen.FormCount(); ++i) {
    if (auto* picker = dynamic_cast<TfLocator*>(screen.Forms(i))) picker->StoreState();
  }
}
