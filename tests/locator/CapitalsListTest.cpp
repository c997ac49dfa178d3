// The shipped capitals lists against their source table, read the way the
// plug-in reads them: the file's lines as the location window splits them
// (and writes them back byte for byte), each entry through the list's
// parser, and the picked place as the main window then holds it (four
// significant digits of the degrees-minutes text) and reads it (decimal
// degrees). Every capital must land within 0.1 degree of its source and
// carry a whole-hour zone within half an hour of its standard time, and of
// its summer time in the entry named for that. The summer times themselves
// are checked against the system's time-zone database, read through the C
// library rather than the Python that made the table.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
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
// The year whose offsets the table holds (OFFSET_YEAR of make-capitals.py).
constexpr int kTableYear = 2025;

// "late March" for "2025-03-30": days 1 to 10 of a month are early, 11 to
// 20 mid, the rest late.
std::string PartOfMonth(const std::string& isoDate) {
  static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  const int month = std::stoi(isoDate.substr(5, 2)), day = std::stoi(isoDate.substr(8, 2));
  return std::string(day <= 10 ? "early " : day <= 20 ? "mid " : "late ") + kMonths[month - 1];
}

std::string EntryName(const CapitalEntry& e) {
  const CapitalSource& c = *e.capital;
  return e.summer ? c.name + ", summer time (" + PartOfMonth(c.summerFrom) + " to " + PartOfMonth(c.summerTo) + ")"
                  : c.name;
}

struct ListCase {
  const char* file;
  char separator;
  char otherSeparator;
};

std::ostream& operator<<(std::ostream& out, const ListCase& c) { return out << c.file; }

class CapitalsList : public ::testing::TestWithParam<ListCase> {};

TEST_P(CapitalsList, EveryEntryLandsOnItsSource) {
  const ListCase c = GetParam();
  const std::vector<CapitalSource> rows = ReadCapitalsSource(kLocations + "capitals.csv");
  ASSERT_GT(rows.size(), 150u);
  const std::vector<CapitalEntry> source = ListEntries(rows);
  const std::string bytes = GetFile(kLocations + c.file);
  const std::vector<std::string> lines = locator::SplitLocationLines(bytes.data(), bytes.size());
  ASSERT_EQ(lines.size(), source.size()) << "one entry a capital, and one for its summer time";
  EXPECT_TRUE(locator::JoinLocationLines(lines) == bytes) << "closing the window would rewrite the list";

  // The strict form the list is written in: minutes in two digits.
  const std::string sep = c.separator == '.' ? "\\." : ",";
  const std::regex entry("(.*) \\[(\\d+" + sep + "\\d\\d)([NS]), (\\d+" + sep + "\\d\\d)([EW]), (-?\\d+)\\]");
  for (size_t i = 0; i < lines.size(); ++i) {
    const CapitalSource& s = *source[i].capital;
    SCOPED_TRACE(lines[i]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, entry));
    EXPECT_EQ(m[1].str(), EntryName(source[i]));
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
    EXPECT_EQ(held.Zone, source[i].Zone());
    EXPECT_GE(held.Zone, sun::kFirstTimeZoneHours);
    EXPECT_LE(held.Zone, sun::kLastTimeZoneHours);
    EXPECT_LE(ZoneDistanceHours(held.Zone, source[i].OffsetHours()), 0.5) << s.zoneName;

    // Why there are two lists: with the other separator no entry reads.
    locator::THeldLocation other;
    EXPECT_NE(locator::ParseLocationEntry(lines[i], c.otherSeparator, other), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, CapitalsList,
                         ::testing::Values(ListCase{"Capitals.txt", '.', ','}, ListCase{"Capitals-comma.txt", ',', '.'}),
                         [](const auto& info) { return info.param.separator == '.' ? "Point" : "Comma"; });

// A zone's offset from UTC in hours at 12:00 of a local day, as the C
// library reads it from the zone's file.
class ZoneClock {
 public:
  explicit ZoneClock(const std::string& zone) {
    const char* old = std::getenv("TZ");
    if (old != nullptr) saved_ = old;
    had_ = old != nullptr;
    setenv("TZ", (":" + zone).c_str(), 1);
    tzset();
  }
  ~ZoneClock() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  double NoonOffsetHours(int year, int month, int day) const {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    std::mktime(&t);
    return t.tm_gmtoff / 3600.0;
  }

 private:
  std::string saved_;
  bool had_ = false;
};

std::string IsoDate(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

// For every capital: the table's standard offset is the smaller of the
// zone's offsets in mid January and mid July; its summer time is there
// exactly when the zone's clock stands above that on some day of the year,
// at that one offset, from the first such day to the first day back.
TEST(CapitalsSummerTime, AsTheTimeZoneDatabaseHasIt) {
  const std::string zoneinfo = "/usr/share/zoneinfo/";
  const std::vector<CapitalSource> rows = ReadCapitalsSource(kLocations + "capitals.csv");
  for (const CapitalSource& s : rows) {
    SCOPED_TRACE(s.name + " (" + s.zoneName + ")");
    // Without its file the C library would quietly take UTC.
    struct stat st;
    ASSERT_EQ(stat((zoneinfo + s.zoneName).c_str(), &st), 0) << "tzdata has no such zone (is tzdata installed?)";
    const ZoneClock clock(s.zoneName);
    const double standard = std::min(clock.NoonOffsetHours(kTableYear, 1, 15), clock.NoonOffsetHours(kTableYear, 7, 15));
    EXPECT_EQ(standard, s.standardOffsetHours);
    std::vector<std::string> days;
    std::vector<double> offsets;
    static const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};  // 2025 is no leap year
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= kMonthDays[month - 1]; ++day) {
        days.push_back(IsoDate(kTableYear, month, day));
        offsets.push_back(clock.NoonOffsetHours(kTableYear, month, day));
      }
    }
    std::vector<std::string> forward, back;
    std::vector<double> summer;
    for (size_t i = 0; i < days.size(); ++i) {
      // Round the year: a southern summer holds both its ends.
      const bool now = offsets[i] > standard, before = offsets[(i + days.size() - 1) % days.size()] > standard;
      if (now) summer.push_back(offsets[i]);
      if (now && !before) forward.push_back(days[i]);
      if (!now && before) back.push_back(days[i]);
    }
    if (summer.empty()) {
      EXPECT_FALSE(s.HasSummerTime()) << "a summer entry for a zone without summer time";
      continue;
    }
    ASSERT_TRUE(s.HasSummerTime()) << "no summer entry, though the clock stands at " << summer.front();
    EXPECT_EQ(*std::min_element(summer.begin(), summer.end()), s.summerOffsetHours);
    EXPECT_EQ(*std::max_element(summer.begin(), summer.end()), s.summerOffsetHours);
    EXPECT_EQ(forward, std::vector<std::string>{s.summerFrom});
    EXPECT_EQ(back, std::vector<std::string>{s.summerTo});
    EXPECT_LE(ZoneDistanceHours(s.summerZone, s.summerOffsetHours), 0.5);
    EXPECT_GE(s.summerZone, sun::kFirstTimeZoneHours);
    EXPECT_LE(s.summerZone, sun::kLastTimeZoneHours);
  }
}

}  // namespace
