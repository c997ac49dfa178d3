// The generated reference data (tests/sun/data/Reference.inc): sun samples
// for the model's tests and whole sun-path outputs for the command's.
#ifndef KELVANE_TESTS_SUN_MODELREFERENCE_H
#define KELVANE_TESTS_SUN_MODELREFERENCE_H

struct ModelReference {
  const char* comment;
  double latitudeDeg, longitudeDeg;
  int zone;
  double northRad;
  bool solar;
  double t;
  bool intensity;
  double altitudeRad, azimuthRad, factor;
};

#include "tests/sun/data/Reference.inc"

#endif
