// What the picker writes a place into and reads one from: the main window's
// location fields, seen through this interface so that the picker needs no
// window above it. The main window implements it; whoever opens the picker
// hands it the target.
#ifndef KELVANE_LOCATOR_LOCATIONTARGET_H
#define KELVANE_LOCATOR_LOCATIONTARGET_H

#include <string>

namespace locator {

// A place as the location fields hold it: the degrees-minutes texts in the
// user's decimal format, the hemispheres, the zone in whole hours east of
// Greenwich (any value: the target decides what it shows for one outside
// -12 .. 12).
struct TLocationFields {
  std::string latitude;
  std::string longitude;
  bool north = false;
  bool east = false;
  int zone = 0;
};

class TLocationTarget {
 public:
  // Shows `place` in every location field at once.
  virtual void SetLocation(const TLocationFields& place) = 0;
  // The place the fields show now, for a new entry of the list.
  virtual TLocationFields Location() const = 0;

 protected:
  ~TLocationTarget() = default;
};

}  // namespace locator

#endif
