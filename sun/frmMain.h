// The main window: the place, the animation's time span and step, the rig's
// options and Go. Four stacked sections, each folded away or opened again by
// a click on its title bar. A tool window over the host's main view, made on
// the first click of the tool button and kept until the plug-in unloads;
// closing it only hides it and copies its values into the settings store.
//
// The date and frame operations come from TSunTiming (sun/Timing.h), the run
// from the shared frame loop (sun/SunFrames.h) and the rig TLight.
#ifndef KELVANE_SUN_FRMMAIN_H
#define KELVANE_SUN_FRMMAIN_H

#include <string>

#include "lights/Lights.h"
#include "plugin/tsxToolForms.h"
#include "sun/Timing.h"
#include "toolkit/Toolkit.h"

class TfMain : public TtsxForm, public sun::TSunTiming<TfMain> {
 public:
  // The clock and the decimal separator of the user's locale.
  TfMain();
  TfMain(sun::TClock clock, char decimalSeparator);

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
  // "Get/Set location": the location picker, through ShowLocationPicker.
  void BitBtn1Click(TObject* sender);
  // Replaces the rig, keys it for every frame and redraws the scene.
  void GoClick(TObject* sender);
  void Animate();

  // The timing handlers, with the window's senders.
  void chkLSTClick(TObject* sender);
  void BMonthChange(TObject* sender);
  void Echeck1Click(TObject* sender);
  void UpdateFramesOrDate(TObject* sender);
  using TSunTiming<TfMain>::EnableDate;

 protected:
  std::string LayoutResource() const override { return "FMAIN"; }
  void DeclareMembers(TFormBinder& b) override;

 private:
  void ToggleSection(TPanel* section, TPanel* titleBar);
};

// Shows the location picker for the window, modally. The picker stands on
// the main window (it writes its location fields), so the main module sets
// this at start-up; empty, "Get/Set location" does nothing.
extern void (*ShowLocationPicker)(TfMain& mainWindow);

#endif
