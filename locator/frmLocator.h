// The location picker: a world map under a toolbar. Moving the pointer over
// the map shows the place under it in the caption; a click writes that place
// into its target (the main window's location fields), or, in zoom mode, enlarges (left)
// or reduces (right) the map by one step around the clicked point (the
// middle button always writes the place). The toolbar holds the list of
// named locations, kept in the locations file whose path is the setting
// PathLoc, with buttons to open another file, add the target's place under
// the typed name, remove the chosen entry, and pick the mode.
//
// The main window's "Get/Set location" makes a fresh picker without an
// owner, shows it modally and frees it when the user closes it; each pick
// reaches the target at once. The zoom, the map's placement and the
// mode outlive the window until the plug-in is unloaded; nothing of them is
// saved. The window's position goes to WinPosBA/WinPosBB.
#ifndef KELVANE_LOCATOR_FRMLOCATOR_H
#define KELVANE_LOCATOR_FRMLOCATOR_H

#include <string>

#include "locator/LocationTarget.h"
#include "locator/MapMath.h"
#include "toolkit/Toolkit.h"

// The held location (Long, Lat, Zone, North, East) is the one the pointer
// last showed, or the one an entry of the list gave.
class TfLocator : public TForm, public locator::THeldLocation {
 public:
  // Writes into `target`; numbers in the user's decimal format, or with
  // `decimalSeparator`.
  explicit TfLocator(locator::TLocationTarget& target);
  TfLocator(locator::TLocationTarget& target, char decimalSeparator);

  TImage* Map = nullptr;
  TPanel* panel = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;  // add
  TSpeedButton* SpeedButton2 = nullptr;  // remove
  TComboBox* Combo = nullptr;
  TSpeedButton* SpeedButton3 = nullptr;  // zoom mode
  TSpeedButton* SpeedButton4 = nullptr;  // select mode
  TSpeedButton* SpeedButton5 = nullptr;  // open another file
  TOpenDialog* OpenFile = nullptr;

  void FormCreate(TObject* sender);
  // StoreState, unless it ran already.
  void FormDestroy(TObject* sender);
  // What closing keeps: the mode into the view, the window's place into
  // WinPosBA/WinPosBB, the list into its file. Once only: after it the
  // picker touches neither the store nor the file. Nothing without a store
  // or once the window is gone (its list went with it).
  void StoreState();
  void MapMouseMove(TObject* sender, int shift, int x, int y);
  void MapMouseUp(TObject* sender, TMouseButton button, int shift, int x, int y);
  // The held location into the target.
  void ApplyLocation();

  // The list from the file PathLoc names (empty when it cannot be read);
  // SpeedButton5's tooltip shows the path.
  void LoadLocations();
  // The whole list into the file PathLoc names, replacing it in one step; a
  // failure leaves the file as it was. A file that was there but could not
  // be read when the list was loaded, or whose lines the list could not
  // hold as they were (a zero byte, as in a UTF-16 file, ends a text of the
  // box), is left alone: a list that never held its entries does not
  // overwrite them.
  void SaveLocations();
  void SpeedButton1Click(TObject* sender);
  void SpeedButton2Click(TObject* sender);
  void ComboClick(TObject* sender);
  void SpeedButton5Click(TObject* sender);

 protected:
  std::string LayoutResource() const override { return "FLOCATOR"; }
  void DeclareMembers(TFormBinder& b) override;

 private:
  void PlaceMap();
  // Before the first change of a list that is not saved, once per file:
  // the user is told that the change goes with the window.
  void TellChangeIsNotSaved();

  locator::TLocationTarget& target_;
  char decimalSeparator_;
  // Whether the list is saved to the file LoadLocations read, and why not.
  enum class TKept { kNo, kUnreadable, kNotHeld };
  TKept kept_ = TKept::kNo;
  // That file, while it is kept.
  std::string keptFile_;
  bool toldNotSaved_ = false;
  bool stored_ = false;
};

// How the map is shown, shared by every opening of the picker while the
// plug-in is loaded.
extern locator::TMapView LocatorView;

// What the main window's "Get/Set location" does: a fresh picker for
// `target`, shown modally, freed when it closes.
void ShowLocator(locator::TLocationTarget& target);

// For the plug-in's unload, before the store is saved and freed: a picker
// still open (the process ends inside its modal loop) keeps now what its
// closing would keep (StoreState). Nothing when none is open.
void StoreOpenLocator();

#endif
