// One entry of the locations list, as the combo box shows it and the file
// holds it: the name, then " [", the latitude text with "N" or "S", ", ",
// the longitude text with "E" or "W", ", ", the zone, "]":
//   Home [52.12N, 26.06E, 2]
// The texts are the main window's, in the user's decimal format.
#ifndef KELVANE_LOCATOR_LOCATIONENTRY_H
#define KELVANE_LOCATOR_LOCATIONENTRY_H

#include <string>

#include "locator/MapMath.h"

namespace locator {

// The entry for a name and the main window's location fields.
std::string MakeLocationEntry(const std::string& name, const std::string& latitudeText, bool north,
                              const std::string& longitudeText, bool east, int zone);

// Reads an entry into `held`, step by step, each step taking what follows
// the first "[":
//   1 the "[";
//   2 the latitude letter: the first capital "N" (North) or else the first
//     "S" (North false first);
//   3 the latitude, the text between "[" and that letter;
//   4 the longitude letter: the first "E" (East) or else the first "W";
//   5 the longitude, from the second character after the latitude letter
//     up to the longitude letter;
//   6 the zone, from the second character after the longitude letter up to
//     the first "]", a whole decimal number.
// Numbers may have blanks before them and use `decimalSeparator`. Returns 0
// when every step succeeded, else the step that found no letter or no
// number; what the steps before it set stays in `held`.
int ParseLocationEntry(const std::string& text, char decimalSeparator, THeldLocation& held);

}  // namespace locator

#endif
