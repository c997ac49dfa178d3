/*
 * Writes a location as one line of text and reads such a line back, finding each number by the
 * letter or bracket that ends it, so both functions must keep the same layout.
 */
#include "locator/LocationEntry.h"

#include "core/SysUtils.h"

namespace locator {
namespace {

// The characters from `first` up to `end` (not included); empty when the
// range is empty or reversed, clipped to the text.
std::string Between(const std::string& text, size_t first, size_t end) {
  // A start beyond the text would make substr throw, and a reversed range would wrap the unsigned
  // length.
  if (first >= text.size() || end <= first) return std::string();
  return text.substr(first, end - first);
}

}  // namespace

std::string MakeLocationEntry(const std::string& name, const std::string& latitudeText, bool north,
                              const std::string& longitudeText, bool east, int zone) {
  return name + " [" + latitudeText + (north ? "N" : "S") + ", " + longitudeText + (east ? "E" : "W") + ", " +
         IntToStr(zone) + "]";
}

// Returns 0, or 1 to 6 for the step that failed; fields are stored as they are read, so 4 leaves a
// new Lat beside the old Long and Zone.
int ParseLocationEntry(const std::string& text, char decimalSeparator, THeldLocation& held) {
  const size_t open = text.find('[');
  if (open == std::string::npos) return 1;
  const size_t body = open + 1;

  // Starting behind the bracket skips the name's letters: "NE [52.5N, 13.4E, 1]" gives 8, not 0.
  size_t latLetter = text.find('N', body);
  held.North = latLetter != std::string::npos;
  if (!held.North) latLetter = text.find('S', body);
  if (latLetter == std::string::npos) return 2;
  double number = 0;
  if (!TryStrToFloat(Between(text, body, latLetter), decimalSeparator, number)) return 3;
  held.Lat = number;

  size_t longLetter = text.find('E', body);
  held.East = longLetter != std::string::npos;
  if (!held.East) longLetter = text.find('W', body);
  if (longLetter == std::string::npos) return 4;
  // The letter and the comma after it are skipped.
  if (!TryStrToFloat(Between(text, latLetter + 2, longLetter), decimalSeparator, number)) return 5;
  held.Long = number;

  const size_t close = text.find(']', body);
  int32_t zone = 0;
  // The missing bracket is tested first, so npos never serves as a range end.
  if (close == std::string::npos || !TryStrToIntDec(Between(text, longLetter + 2, close), zone)) return 6;
  held.Zone = zone;
  return 0;
}

}  // namespace locator
