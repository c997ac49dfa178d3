// The shipped capitals lists against their source table, read the way the
// plug-in reads them: the file's lines as the location window splits them
// (and writes them back byte for byte), each entry through the list's
// parser, and the picked place as the main window then holds it (four
// significant digits of the degrees-minutes text) and reads it (decimal
// degrees). Every capital must land within 0.1 degree of its source and
// carry a whole-hour zone within half an hour of its standard time.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "locator/LocationEntry.h"
#include "locator/LocationsFile.h"
#include "locator/MapMath.h"
#include "sun/SunModel.h"
#include "tests/support/CapitalsSource.h"

namespace {

const std::string kLocations = KELVANE_SOURCE_DIR "/resources/locations/";
constexpr double kHalfMinuteDeg = 0.5 / 60.0;
constexpr double kPickedToleranceDeg = 0.1;

struct ListCase {
  const char* file;
  char separator;
  char otherSeparator;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.file; }

class CapitalsList : public ::testing::TestWithParam<ListCase> {};

TEST_P(CapitalsList, EveryEntryLandsOnItsSource) {
  const ListCase c = GetParam();
  const std::vector<CapitalSource> source = ReadCapitalsSource(kLocations + "capitals.csv");
  ASSERT_GT(source.size(), 150u);
  const std::string bytes = GetFile(kLocations + c.file);
  const std::vector<std::string> lines = locator::SplitLocationLines(bytes.data(), bytes.size());
  ASSERT_EQ(lines.size(), source.size()) << "one entry a capital";
  EXPECT_TRUE(locator::JoinLocationLines(lines) == bytes) << "closing the window would rewrite the list";

  // The strict form the list is written in: minutes in two digits.
  const std::string sep = c.separator == '.' ? "\\." : ",";
  const std::regex entry("(.*) \\[(\\d+" + sep + "\\d\\d)([NS]), (\\d+" + sep + "\\d\\d)([EW]), (-?\\d+)\\]");
  for (size_t i = 0; i < lines.size(); ++i) {
    const CapitalSource& s = source[i];
    SCOPED_TRACE(lines[i]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, entry));
    EXPECT_EQ(m[1].str(), s.name);
    for (int group : {2, 4}) EXPECT_LT(std::stoi(m[group].str().substr(m[group].length() - 2)), 60) << "minutes";
    EXPECT_NEAR(sun::ParseDegreesMinutes(m[2].str(), m[3] == "S", c.separator), s.latitudeDeg, kHalfMinuteDeg + 1e-9);
    EXPECT_NEAR(sun::ParseDegreesMinutes(m[4].str(), m[5] == "W", c.separator), s.longitudeDeg, kHalfMinuteDeg + 1e-9);

    locator::THeldLocation held;
    ASSERT_EQ(locator::ParseLocationEntry(lines[i], c.separator, held), 0);
    const std::string latText = locator::DegreesMinutesText(held.Lat, c.separator);
    const std::string longText = locator::DegreesMinutesText(held.Long, c.separator);
    EXPECT_NEAR(sun::ParseDegreesMinutes(latText, !held.North, c.separator), s.latitudeDeg, kPickedToleranceDeg) << latText;
    EXPECT_NEAR(sun::ParseDegreesMinutes(longText, !held.East, c.separator), s.longitudeDeg, kPickedToleranceDeg)
        << longText;
    EXPECT_EQ(held.Zone, s.zone);
    EXPECT_GE(held.Zone, sun::kFirstTimeZoneHours);
    EXPECT_LE(held.Zone, sun::kLastTimeZoneHours);
    EXPECT_LE(ZoneDistanceHours(held.Zone, s.standardOffsetHours), 0.5) << s.zoneName;

    // Why there are two lists: with the other separator no entry reads.
    locator::THeldLocation other;
    EXPECT_NE(locator::ParseLocationEntry(lines[i], c.otherSeparator, other), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, CapitalsList,
                         ::testing::Values(ListCase{"Capitals.txt", '.', ','}, ListCase{"Capitals-comma.txt", ',', '.'}),
                         [](const auto& info) { return info.param.separator == '.' ? "Point" : "Comma"; });

}  // namespace
