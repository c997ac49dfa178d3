/*
 * Drives the sun-path command in process, handing SunPathMain an argument list and string streams,
 * then checks the status, the CSV and the messages it leaves. RunSunPath gathers the three into a
 * Result; Table cuts the CSV into cells, which the golden comparison reads as numbers and other
 * tests only count. The fixture loads the control word ahead of each test, as the figures depend
 * on the floating-point state. The last test mostly skips the command and calls the option parser
 * itself, so that what it reads and refuses is pinned apart from any check on values.
 */
#include "tools/sunpath/SunPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FpuSetup.h"
#include "tests/sun/ModelReference.h"

namespace {

// RunSunPath fills this by position, so the order of the fields matters: swapping out and err
// would still compile.
struct Result {
  int status;
  std::string out, err;
};

// The default separator stands for the user's locale. It is a comma unless a test says otherwise,
// so decimals in the arguments are written "51,30" unless the test passes a point here or with
// --sep.
Result RunSunPath(const std::vector<std::string>& args, char defaultSeparator = ',') {
  std::ostringstream out, err;
  const int status = SunPathMain(args, out, err, defaultSeparator);
  return {status, out.str(), err.str()};
}

// Splits at each comma with no notion of quotes. An empty last cell is lost ("1,\n" gives one
// cell) and the newline at the end adds no row, so the row count is the header plus the frames.
std::vector<std::vector<std::string>> Table(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    std::string cell;
    while (std::getline(cellsIn, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// Same header and frame numbers; t to 1e-9 day, angles and factor to 1e-9
// (the Windows build's x87 intermediates move the last printed digits).
void ExpectMatchesGolden(const std::string& actual, const std::string& golden) {
  // The sizes must agree before any row is indexed. A failed ASSERT leaves only this function; the
  // calling test goes on.
  const auto a = Table(actual), g = Table(golden);
  ASSERT_EQ(a.size(), g.size()) << actual;
  ASSERT_FALSE(g.empty());
  EXPECT_EQ(a[0], g[0]);
  for (size_t r = 1; r < g.size(); ++r) {
    // Frame, t, altitude, azimuth and intensity. A decimal comma in the output would split a
    // number in two and fail here, so this also holds the CSV to decimal points when the arguments
    // use commas. The golden rows are indexed unchecked and must have five cells themselves.
    ASSERT_EQ(a[r].size(), 5u) << actual;
    EXPECT_EQ(a[r][0], g[r][0]);
    for (size_t c = 1; c < 5; ++c)
      EXPECT_NEAR(std::strtod(a[r][c].c_str(), nullptr), std::strtod(g[r][c].c_str(), nullptr), 1e-9)
          << "row " << r << " column " << c;
  }
}

class SunPath : public ::testing::Test {
 protected:
  // GoogleTest calls this before every test body, so a test does not depend on the state an
  // earlier one left.
  void SetUp() override { LoadPluginControlWord(); }
};

TEST_F(SunPath, FrameCountRunMatchesGolden) {
  const Result r = RunSunPath({"--lat", "51,30", "--sep", ",", "--intensity", "--start-month", "6", "--start-day", "21",
                        "--start-hour", "8:00", "--frames", "6", "--step", "2", "--unit", "Hour", "--year", "2026"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ExpectMatchesGolden(r.out, kGoldenLondon);
}

TEST_F(SunPath, EndDateRunAcrossTheYearMatchesGolden) {
  // The end, 5 January, lies before the start, 10 December, in the calendar, so the run has to
  // pass into the next year: 26 days, which is three whole weeks and five days over.
  const std::vector<std::string> args = {"--lat",        "33.55", "--lat-hemi", "S",     "--long",      "18.25",
                                         "--zone",       "2",     "--north",    "90",    "--start-month", "12",
                                         "--start-day",  "10",    "--start-hour", "18:00", "--end-month", "1",
                                         "--end-day",    "5",     "--end-hour", "18:00", "--step",      "1",
                                         "--unit",       "Week",  "--year",     "2026"};
  // The separator from the default (the user's locale) and from --sep.
  const Result byDefault = RunSunPath(args, '.');
  EXPECT_EQ(byDefault.status, 0) << byDefault.err;
  ExpectMatchesGolden(byDefault.out, kGoldenCape);
  std::vector<std::string> withSep = args;
  withSep.insert(withSep.end(), {"--sep", "."});
  // The default is a comma here on purpose: "33.55" is refused under a comma, so the golden rows
  // can only come out if --sep wins over the default.
  ExpectMatchesGolden(RunSunPath(withSep, ',').out, kGoldenCape);
}

TEST_F(SunPath, ImpossibleDaysAreLoweredWithANote) {
  const Result r = RunSunPath({"--start-month", "2", "--start-day", "31", "--end-month", "4", "--end-day", "31",
                        "--start-hour", "00:00", "--end-hour", "00:00", "--step", "1", "--unit", "Day", "--year",
                        "2026"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Notes share the error stream with refusals but leave the status at 0, so text on that stream
  // alone does not mean failure.
  EXPECT_EQ(r.err, "sunpath: note: start day lowered to 28\nsunpath: note: end day lowered to 30\n");
  // One header, then 1 day of February, 31 of March and 30 of April: the start day and the end day
  // both get a frame.
  EXPECT_EQ(Table(r.out).size(), 1u + 62u);  // 28 February to 30 April
}

// An hour without a colon reads as 00:00, as the window reads it, with a
// note; the frames are those of 00:00 typed out.
TEST_F(SunPath, AnHourWithoutAColonReadsAsMidnightWithANote) {
  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> asTyped;  // the same run with the hours the window reads
    const char* notes;
  } rows[] = {
      {{"--frames", "3", "--start-hour", "12"},
       {"--frames", "3", "--start-hour", "00:00"},
       "sunpath: note: start hour '12' read as 00:00 (no colon)\n"},
      {{"--frames", "3", "--start-hour", ""},
       {"--frames", "3", "--start-hour", "00:00"},
       "sunpath: note: start hour '' read as 00:00 (no colon)\n"},
      {{"--end-month", "1", "--end-day", "2", "--start-hour", "7", "--end-hour", "x", "--start-month", "2",
        "--start-day", "31"},
       {"--end-month", "1", "--end-day", "2", "--start-hour", "00:00", "--end-hour", "00:00", "--start-month", "2",
        "--start-day", "31"},
       "sunpath: note: start hour '7' read as 00:00 (no colon)\n"
       "sunpath: note: end hour 'x' read as 00:00 (no colon)\n"
       "sunpath: note: start day lowered to 28\n"},
  };
  // Not const, because the loop appends the shared options to both argument lists of the row.
  for (Row& r : rows) {
    SCOPED_TRACE(r.notes);
    // The year must not be a leap year, or the third row's start day would be lowered to 29
    // instead of 28.
    for (auto* args : {&r.args, &r.asTyped}) args->insert(args->end(), {"--year", "2026", "--unit", "Day"});
    const Result result = RunSunPath(r.args);
    const Result asTyped = RunSunPath(r.asTyped);
    EXPECT_EQ(result.status, 0) << result.err;
    // The whole text is compared, which also fixes the order: start hour, end hour, then the
    // lowered day.
    EXPECT_EQ(result.err, r.notes);
    EXPECT_EQ(result.out, asTyped.out);
    // Two empty outputs would also be equal, so at least one frame is required below the header.
    EXPECT_GT(Table(result.out).size(), 1u);
  }
}

TEST_F(SunPath, NoFramesForAnEmptyCount) {
  // The count is read with a 0 put in front, as the refusal of '02,5' in the next test shows, so
  // an empty text is the number 0 and not an error. The header is still written.
  const Result r = RunSunPath({"--frames", "", "--year", "2026"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "frame,t,altitude,azimuth,intensity\n");
}

TEST_F(SunPath, BadArgumentsGiveOneLineAndFail) {
  // Latitude, longitude, north and the frame count are quoted with that leading 0, which is why a
  // minus sign is refused: "-90" becomes "0-90". The step gets no such 0, so an empty step is an
  // error where an empty count is not.
  struct Row {
    std::vector<std::string> args;
    const char* line;
  } rows[] = {
      {{"--frames", "3", "--bogus"}, "sunpath: unknown argument '--bogus' (see --help)\n"},
      {{"--frames"}, "sunpath: --frames needs a value\n"},
      {{"--frames", "3", "--frames", "4"}, "sunpath: --frames given twice\n"},
      {{}, "sunpath: give the end: --end-month/--end-day/--end-hour or --frames\n"},
      {{"--frames", "3", "--end-day", "4"}, "sunpath: give the end either as a date or as --frames, not both\n"},
      {{"--frames", "3", "--lat", "-46,30"}, "sunpath: '0-46,30' is not a valid floating point value\n"},
      {{"--frames", "3", "--start-day", "31", "--start-month", "2", "--lat", "x"},
       "sunpath: '0x' is not a valid floating point value\n"},  // no note before the error
      {{"--frames", "3", "--lat", "46.30"}, "sunpath: '046.30' is not a valid floating point value\n"},
      {{"--frames", "3", "--long", "abc"}, "sunpath: '0abc' is not a valid floating point value\n"},
      {{"--frames", "3", "--north", "-90"}, "sunpath: '0-90' is not a valid floating point value\n"},
      {{"--frames", "2,5"}, "sunpath: '02,5' is not a valid integer value\n"},
      {{"--frames", "99999999999"}, "sunpath: '099999999999' is not a valid integer value\n"},
      {{"--frames", "3", "--step", ""}, "sunpath: '' is not a valid floating point value\n"},
      {{"--frames", "3", "--step", "1e40"}, "sunpath: '1e40' is not a valid floating point value\n"},
      {{"--frames", "3", "--zone", "13"}, "sunpath: --zone wants a whole number from -12 to 12, not '13'\n"},
      {{"--frames", "3", "--zone", "+1,5"}, "sunpath: --zone wants a whole number from -12 to 12, not '+1,5'\n"},
      {{"--frames", "3", "--lat-hemi", "s"}, "sunpath: --lat-hemi wants N or S, not 's'\n"},
      {{"--frames", "3", "--long-hemi", "West"}, "sunpath: --long-hemi wants E or W, not 'West'\n"},
      {{"--frames", "3", "--unit", "Minute"},
       "sunpath: --unit wants Minut, Hour, Day, Week or Month, not 'Minute'\n"},
      {{"--frames", "3", "--start-month", "0"}, "sunpath: --start-month wants a whole number from 1 to 12, not '0'\n"},
      {{"--frames", "3", "--start-day", "x"}, "sunpath: --start-day wants a day from 1 to 32, not 'x'\n"},
      {{"--frames", "3", "--start-hour", "ab:cd"}, "sunpath: --start-hour: '0cd' is not a valid integer value\n"},
      {{"--frames", "3", "--sep", ",,"}, "sunpath: --sep wants one character that is not a digit, not ',,'\n"},
      {{"--frames", "3", "--year", "0"}, "sunpath: --year wants a whole number from 1 to 65534, not '0'\n"},
      {{"--end-month", "3", "--step", "0"}, "sunpath: a step of zero gives no frame count for an end date\n"},
      {{"--end-month", "3", "--step", "1e-30"}, "sunpath: the span and the step give no usable frame count\n"},
  };
  for (const Row& r : rows) {
    std::string joined;
    for (const std::string& a : r.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Result result = RunSunPath(r.args);
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.err, r.line);
    // Nothing may be written before the arguments have passed, not even the header line.
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(SunPath, HelpNamesEveryOption) {
  const Result r = RunSunPath({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, SunPathUsage());
  // The newline and two spaces tie each option to the start of its own line, so a mention inside
  // another option's description does not count. The space after --solar, --intensity and --help
  // shows that they take no value.
  for (const char* option : {"--lat TEXT", "--lat-hemi N|S", "--long TEXT", "--long-hemi E|W", "--zone H",
                             "--north TEXT", "--solar ", "--intensity ", "--start-month M", "--start-day TEXT",
                             "--start-hour TEXT", "--end-month M", "--end-day TEXT", "--end-hour TEXT",
                             "--frames TEXT", "--step TEXT", "--unit U", "--sep C", "--year YYYY", "--help "})
    EXPECT_NE(r.out.find(std::string("\n  ") + option), std::string::npos) << option;
  // The defaults shown are those an option left out takes.
  EXPECT_NE(r.out.find("hh:mm, 24 hour time; default 12:00\n"), std::string::npos);
  EXPECT_NE(r.out.find("Minut, Hour, Day, Week or Month; default Hour\n"), std::string::npos);
}

// The option table alone: what it reads and where it stops, before any value
// is looked at.
TEST_F(SunPath, TheCommandLineAsTheTableReadsIt) {
  // An option that wants a value takes the next argument whatever it looks like, so the "--help"
  // here is the latitude's text and does not ask for help.
  const SunPathCommandLine line =
      ParseSunPathCommandLine({"--lat", "--help", "--solar", "--solar", "--frames", "", "--sep", ","});
  // An empty value is kept as an entry, which tells "--frames" with an empty text from no --frames
  // at all. Flags do not appear in the map.
  EXPECT_EQ(line.values, (std::map<std::string, std::string>{{"--lat", "--help"}, {"--frames", ""}, {"--sep", ","}}));
  EXPECT_TRUE(line.solar);  // a flag may come twice
  EXPECT_FALSE(line.intensity);
  EXPECT_FALSE(line.help);
  // --help ends the reading: what follows it is not looked at.
  const SunPathCommandLine help = ParseSunPathCommandLine({"--intensity", "--help", "--bogus", "--lat"});
  EXPECT_TRUE(help.help);
  // Flags read before --help keep their effect.
  EXPECT_TRUE(help.intensity);
  EXPECT_EQ(RunSunPath({"--help", "--bogus"}).status, 0);
  // Arguments are read from left to right, so the unknown one is refused before --help is reached.
  EXPECT_THROW(ParseSunPathCommandLine({"--bogus", "--help"}), SunPathBadArgument);
  // Repeating an option that takes a value is refused even when both values are the same, unlike a
  // repeated flag.
  EXPECT_THROW(ParseSunPathCommandLine({"--lat", "1", "--lat", "1"}), SunPathBadArgument);
  EXPECT_THROW(ParseSunPathCommandLine({"--year"}), SunPathBadArgument);
  EXPECT_THROW(ParseSunPathCommandLine({"lat", "1"}), SunPathBadArgument);
  // The parser accepts an empty command line; the demand for an end comes later, from SunPathMain,
  // as the refusals above show.
  EXPECT_TRUE(ParseSunPathCommandLine({}).values.empty());
}

}  // namespace
