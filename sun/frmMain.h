// The main window: the place, the animation's time span and step, the rig's
// options and Go. Four stacked sections, each folded away or opened again by
// a click on its title bar. A tool window over the host's main view, made on
// the first click of the tool button and kept until the plug-in unloads;
// closing it only hides it and copies its values into the settings store.
//
// The boxes of the place, the span and the step hold the run's entries
// (sun::SunEntries); the timing's rules (sun/Timing.h) and the run's reading
// (sun/SunFrames.h) work on those, and what they correct is written back
// into the boxes (frmMainEntries_win.cpp). The run keys the rig TLight
// through the shared frame loop.
#ifndef KELVANE_SUN_FRMMAIN_H
#define KELVANE_SUN_FRMMAIN_H

#include <cstdint>
#include <string>

#include "lights/Lights.h"
#include "locator/LocationTarget.h"
#include "plugin/tsxToolForms.h"
#include "sun/Timing.h"
#include "toolkit/Toolkit.h"

// StartTime and EndTime (sun::SunTimes) are the timing's state: the moments
// of the last good reading, which a reading that fails keeps. The location
// picker writes and reads the location fields as its TLocationTarget.
class TfMain : public TtsxForm, public sun::SunTimes, public locator::TLocationTarget {
 public:
  // The clock and the decimal separator of the user's locale.
  TfMain();
  TfMain(sun::TClock clock, char decimalSeparator);

  // While set, UpdateFramesOrDate does nothing: set while fields are written
  // from code, whose change events would otherwise recalculate.
  bool Updating = false;
  sun::TClock Clock;
  char DecimalSeparator;

  // Section Location.
  TPanel* Panel2 = nullptr;
  TPanel* Panel6 = nullptr;
  TLabel* Label18 = nullptr;
  TEdit* LocLat = nullptr;
  TPanel* Panel3 = nullptr;
  TRadioButton* LocLatN = nullptr;
  TRadioButton* LocLatS = nullptr;
  TEdit* LocLong = nullptr;
  TRadioButton* LocLongEast = nullptr;
  TRadioButton* LocLongWest = nullptr;
  TComboBox* LocTimeZoneC = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TEdit* LocNorth = nullptr;
  // Section Start and stop time.
  TPanel* Panel4 = nullptr;
  TPanel* Panel5 = nullptr;
  TCheckBox* chkLST = nullptr;
  TComboBox* BMonth = nullptr;
  TComboBox* BDay = nullptr;
  TEdit* BHour = nullptr;
  TRadioButton* Echeck1 = nullptr;
  TComboBox* EMonth = nullptr;
  TComboBox* EDay = nullptr;
  TEdit* EHour = nullptr;
  TRadioButton* ECheck2 = nullptr;
  TEdit* Eframes = nullptr;
  TLabel* Label5 = nullptr;  // "Day:" of the end row
  TLabel* Label6 = nullptr;  // "Hour:" of the end row
  TLabel* Label9 = nullptr;  // "(hh:mm) , 24 hour time" of the end row
  // Section Animation.
  TPanel* Panel7 = nullptr;
  TPanel* Panel8 = nullptr;
  TEdit* AniStep1 = nullptr;
  TComboBox* AniStep2 = nullptr;
  TBitBtn* Go = nullptr;
  // Section Options.
  TPanel* Panel10 = nullptr;
  TPanel* Panel9 = nullptr;
  TBitBtn* GetLightProp = nullptr;
  TCheckBox* CreateLight2 = nullptr;
  TBitBtn* GetLight2Prop = nullptr;
  TCheckBox* CreateReflection = nullptr;
  TBitBtn* GetReflectProp = nullptr;
  TCheckBox* ChangeLightIntensity = nullptr;
  TCheckBox* ClearLights = nullptr;

  // The sun rig, made at the end of FormCreate, freed by FormDestroy.
  TLight* Light = nullptr;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormDestroy(TObject* sender);
  // Title bars: fold the section to its title bar, or open it to its full
  // height (its Tag).
  void Panel6Click(TObject* sender);
  void Panel5Click(TObject* sender);
  void Panel8Click(TObject* sender);
  void Panel9Click(TObject* sender);
  // Client height = the four sections' heights.
  void HeightUpdate();
  // What StoreToIni does with a frame count that is no whole number.
  enum class TBadNumber {
    Raise,      // EConvertError at the frame count; what comes before it is stored
    KeepStored  // the store keeps its frame count; every other value is stored
  };
  // The window's values into the settings store.
  void StoreToIni(TBadNumber badNumber = TBadNumber::Raise);

  void GetLightPropClick(TObject* sender);
  void GetLight2PropClick(TObject* sender);
  void GetReflectPropClick(TObject* sender);
  void Label18Click(TObject* sender);
  // "Get/Set location": the location picker for this window.
  void BitBtn1Click(TObject* sender);
  // Replaces the rig, keys it for every frame and redraws the scene.
  void GoClick(TObject* sender);
  void Animate();

  // The timing on this window's boxes: each reads them as the run's
  // entries, applies the rule of sun/Timing.h and writes back what the rule
  // corrected. Year of the clock; 0 if it reads nonsense.
  uint16_t GetYear() const;
  // Raises EConvertError for a part that is not a whole decimal number.
  sun::HourMinute ReadHour(const TEdit* edit) const;
  // The day box shows the day used; raises EConvertError when no date can
  // be formed.
  double EncodeDateSoft(const TComboBox* monthList, TComboBox* dayBox, uint16_t year);
  void ReadTime(bool withEnd);
  float FrameStep() const;
  // The frame count or the end date, with Updating set while it is written.
  void CalculateFramesOrDate();
  // Flag set: the end date fields are enabled; clear: the frame count.
  void EnableDate(bool flag);
  // The picker's place into LocLat, LocLong, North/South, East/West and
  // the time zone (none selected for a zone outside the list); LocNorth is
  // not the picker's. Read back, no zone selected reads as -13.
  void SetLocation(const locator::TLocationFields& place) override;
  locator::TLocationFields Location() const override;

  // The item of `list` that shows `text`; -1 when none does.
  static int ItemShowing(const TComboBox* list, const std::string& text);

  // The timing handlers. EMonth, EDay, EHour, Eframes, AniStep1 and AniStep2
  // recalculate; BMonth and BDay only correct the start day; Echeck1 (tag 0)
  // and ECheck2 (tag 1) enable their fields; solar time needs no zone.
  void chkLSTClick(TObject* sender);
  void BMonthChange(TObject* sender);
  void Echeck1Click(TObject* sender);
  void UpdateFramesOrDate(TObject* sender);

 protected:
  std::string LayoutResource() const override { return "FMAIN"; }
  void DeclareMembers(TFormBinder& b) override;

 private:
  void ToggleSection(TPanel* section, TPanel* titleBar);
  // The boxes as the run's entries, and what a reading corrected back into
  // them; each write raises its box's change event.
  sun::SunEntries Entries() const;
  void ShowCorrections(const sun::SunEntries& entries, const sun::SunCorrections& corrections);
};

#endif
