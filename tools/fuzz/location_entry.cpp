// The entry parser of the locations list (an entry chosen in the combo
// box). Any text: it stops at a step (1 to 6) or reads the whole entry, and
// a step that stops leaves what the steps before it read. An entry made from
// a name and the main window's fields reads back as those fields whenever
// their texts are numbers.
// Input: a first byte choosing the separator (',' for the comma), then a
// NUL-separated name, latitude text, longitude text and the rest as free
// text; two more bytes give the hemispheres and the zone.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/SysUtils.h"
#include "locator/LocationEntry.h"
#include "tools/fuzz/FuzzCheck.h"

namespace {

// Only what a number text of the main window holds: no letter, no bracket.
std::string NumberLike(std::string text, char sep) {
  std::string out;
  for (char c : text)
    if ((c >= '0' && c <= '9') || c == sep || c == ' ' || c == '+' || c == '-') out += c;
  return out;
}

bool Same(const locator::THeldLocation& a, const locator::THeldLocation& b) {
  return std::memcmp(&a.Lat, &b.Lat, sizeof a.Lat) == 0 && std::memcmp(&a.Long, &b.Long, sizeof a.Long) == 0 &&
         a.Zone == b.Zone && a.North == b.North && a.East == b.East;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const char sep = in.ConsumeBool() ? ',' : '.';
  const bool north = in.ConsumeBool(), east = in.ConsumeBool();
  const int zone = in.ConsumeIntegralInRange<int>(-13, 12);
  std::string name = in.ConsumeRandomLengthString(32);
  const std::string lat = NumberLike(in.ConsumeRandomLengthString(16), sep);
  const std::string lon = NumberLike(in.ConsumeRandomLengthString(16), sep);
  const std::string free = in.ConsumeRemainingBytesAsString();

  // Any text: a step or 0, and a failed step changes only what it reached.
  locator::THeldLocation held{1.5, -2.5, 7, true, false};
  const locator::THeldLocation before = held;
  const int stopped = locator::ParseLocationEntry(free, sep, held);
  FUZZ_CHECK(stopped >= 0 && stopped <= 6, "step %d", stopped);
  if (stopped >= 1 && stopped <= 2) FUZZ_CHECK(held.Lat == before.Lat && held.Long == before.Long, "step %d", stopped);
  if (stopped >= 1 && stopped <= 5) FUZZ_CHECK(held.Zone == before.Zone, "zone read before step %d", stopped);
  if (stopped == 1) FUZZ_CHECK(Same(held, before), "no '[' but the location changed");

  // Made from the window's fields, it reads back as them.
  for (char& c : name)
    if (c == '[') c = '(';
  const std::string entry = locator::MakeLocationEntry(name, lat, north, lon, east, zone);
  double latitude = 0, longitude = 0;
  const bool latOk = TryStrToFloat(lat, sep, latitude), lonOk = TryStrToFloat(lon, sep, longitude);
  locator::THeldLocation got;
  const int step = locator::ParseLocationEntry(entry, sep, got);
  const int expected = !latOk ? 3 : !lonOk ? 5 : 0;
  FUZZ_CHECK(step == expected, "'%s' stops at %d, not %d", entry.c_str(), step, expected);
  FUZZ_CHECK(got.North == north, "'%s' hemisphere", entry.c_str());
  if (latOk) FUZZ_CHECK(std::memcmp(&got.Lat, &latitude, sizeof latitude) == 0, "'%s' latitude", entry.c_str());
  if (step == 0) {
    FUZZ_CHECK(got.East == east && got.Zone == zone && std::memcmp(&got.Long, &longitude, sizeof longitude) == 0,
               "'%s' read as %g %d %d", entry.c_str(), got.Long, got.East, got.Zone);
  }
  return 0;
}
