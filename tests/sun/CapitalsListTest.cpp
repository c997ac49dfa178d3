// The shipped capitals lists against their source table: one entry a line in
// the locations format, CR LF after each, the names of the table in its
// order, the degrees-minutes texts reading back (the way the main window
// reads them, in the list's decimal format) to within the half minute of
// rounding, and a whole-hour zone the plug-in can hold that lies within half
// an hour of the capital's standard time.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "sun/SunModel.h"
#include "tests/support/CapitalsSource.h"

namespace {

const std::string kLocations = KELVANE_SOURCE_DIR "/resources/locations/";
constexpr double kHalfMinuteDeg = 0.5 / 60.0;

struct ListCase {
  const char* file;
  char separator;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.file; }

class CapitalsList : public ::testing::TestWithParam<ListCase> {};

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line has no CR LF";
      end = text.size();
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST_P(CapitalsList, EveryEntryMatchesItsSource) {
  const ListCase c = GetParam();
  const std::vector<CapitalSource> source = ReadCapitalsSource(kLocations + "capitals.csv");
  ASSERT_GT(source.size(), 150u);
  const std::vector<std::string> lines = CrLfLines(GetFile(kLocations + c.file));
  ASSERT_EQ(lines.size(), source.size()) << "one entry a capital";

  const std::string sep = c.separator == '.' ? "\\." : ",";
  const std::regex entry("(.*) \\[(\\d+" + sep + "\\d\\d)([NS]), (\\d+" + sep + "\\d\\d)([EW]), (-?\\d+)\\]");
  for (size_t i = 0; i < lines.size(); ++i) {
    const CapitalSource& s = source[i];
    SCOPED_TRACE(lines[i]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, entry));
    EXPECT_EQ(m[1].str(), s.name);
    EXPECT_EQ(m[1].str().find_first_of("[\r\n\x1a"), std::string::npos) << "a name must not end the entry or the line";
    for (int group : {2, 4}) {
      const std::string t = m[group].str();
      EXPECT_LT(std::stoi(t.substr(t.size() - 2)), 60) << "minutes";
    }
    EXPECT_NEAR(sun::ParseDegreesMinutes(m[2].str(), m[3] == "S", c.separator), s.latitudeDeg, kHalfMinuteDeg + 1e-9);
    EXPECT_NEAR(sun::ParseDegreesMinutes(m[4].str(), m[5] == "W", c.separator), s.longitudeDeg, kHalfMinuteDeg + 1e-9);
    const int zone = std::stoi(m[6].str());
    EXPECT_EQ(zone, s.zone);
    EXPECT_GE(zone, sun::kFirstTimeZoneHours);
    EXPECT_LE(zone, sun::kLastTimeZoneHours);
    EXPECT_LE(ZoneDistanceHours(zone, s.standardOffsetHours), 0.5) << s.zoneName;
  }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, CapitalsList,
                         ::testing::Values(ListCase{"Capitals.txt", '.'}, ListCase{"Capitals-comma.txt", ','}),
                         [](const auto& info) { return info.param.separator == '.' ? "Point" : "Comma"; });

}  // namespace
