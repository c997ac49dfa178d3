#include "sun/SunModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Exception.h"
#include "tests/support/FpuSetup.h"
#include "tests/sun/ModelReference.h"

namespace {

using namespace sun;

constexpr double kDeg = kDegToRad;

class SunModel : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadPluginControlWord();
    ASSERT_EQ(CurrentControlWord(), kPluginFPUControlWord & ~kFPUReservedBit);
  }
};

SunSite London() {
  SunSite site;
  site.latitudeDeg = ParseDegreesMinutes("51,30", false, ',');
  site.northOffsetRad = NorthOffsetRad("0", ',');
  return site;
}

// The hand-worked values: 51,30 N, longitude 0, zone 0, clock time, north 0;
// rounded as worked, so the tolerances are half the last digit.
TEST_F(SunModel, WorkedValuesAtFiftyOneThirtyNorth) {
  struct Row {
    double t, declDeg, eotMin, solarMin, hourAngleDeg, altitudeDeg, azimuthFromSouthDeg, azimuthRad, factor;
  } rows[] = {
      {171.5, 23.44, -1.24, 718.76, 0.31, 61.94, 0.60, 3.152, 0.954},
      {171 + 8.0 / 24, 23.44, -1.24, 478.76, 60.31, 36.46, 82.29, 4.578, 0.784},
      {171.75, 23.44, -1.24, 1078.76, -89.69, 18.33, -104.88, 1.311, 0.460},
  };
  const SunSite site = London();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    const double b = DayAngleRad(DayIndex(r.t));
    EXPECT_NEAR(DeclinationDeg(b), r.declDeg, 0.005);
    EXPECT_NEAR(EquationOfTimeMin(b), r.eotMin, 0.005);
    const double solar = WrapSolarTimeMin(SolarTimeMin(site, MinutesOfDay(r.t), EquationOfTimeMin(b)));
    EXPECT_NEAR(solar, r.solarMin, 0.005);
    EXPECT_NEAR(HourAngleDeg(solar), r.hourAngleDeg, 0.005);
    const SunSample s = ComputeSunSample(site, r.t, true);
    EXPECT_NEAR(s.altitudeRad / kDeg, r.altitudeDeg, 0.005);
    EXPECT_NEAR((s.azimuthRad - kPi) / kDeg, r.azimuthFromSouthDeg, 0.005);
    EXPECT_NEAR(s.azimuthRad, r.azimuthRad, 0.0005);
    EXPECT_NEAR(s.intensityFactor, r.factor, 0.0005);
  }
}

TEST_F(SunModel, EquatorAtSolarNoonOfDayZero) {
  SunSite site;
  site.useSolarTime = true;
  site.longitudeDeg = 100;  // solar time: longitude and zone are not used
  site.timeZoneHours = 7;
  EXPECT_EQ(SolarTimeMin(site, MinutesOfDay(0.5), 12.3), 720.0);
  EXPECT_EQ(HourAngleDeg(720.0), 0.0);
  EXPECT_NEAR(DeclinationDeg(DayAngleRad(0)), -23.09, 0.005);
  const SunSample s = ComputeSunSample(site, 0.5, false);
  EXPECT_NEAR(s.altitudeRad / kDeg, 66.91, 0.005);
  EXPECT_NEAR(s.azimuthRad, kPi, 1e-7);  // A = 0: due south
  EXPECT_EQ(s.intensityFactor, 0.0);     // not asked for
}

// Independent values from make_reference.py; the Windows build computes them
// under Wine and must agree to 1e-9 rad as well. Its doubles are SSE2's, as
// natively; on the x87 at the plug-in's control word, as it once computed
// them, extended intermediates moved only the last bits.
TEST_F(SunModel, AgreesWithTheReferenceToOneNanoradian) {
  for (const ModelReference& r : kModelReference) {
    SCOPED_TRACE(r.comment);
    SunSite site;
    site.latitudeDeg = r.latitudeDeg;
    site.longitudeDeg = r.longitudeDeg;
    site.timeZoneHours = r.zone;
    site.northOffsetRad = r.northRad;
    site.useSolarTime = r.solar;
    const SunSample s = ComputeSunSample(site, r.t, r.intensity);
    EXPECT_NEAR(s.altitudeRad, r.altitudeRad, 1e-9);
    EXPECT_NEAR(s.azimuthRad, r.azimuthRad, 1e-9);
    EXPECT_NEAR(s.intensityFactor, r.factor, 1e-9);
  }
}

TEST_F(SunModel, DegreesMinutesTexts) {
  struct Row {
    const char* text;
    double degrees;
  } rows[] = {
      {"46,30", 46.5},       {"46,3", 46.5},  {"46,5", 46 + 5.0 / 6}, {"46,75", 47.25},
      {"", 0},               {"90", 90},      {"0,01", 1.0 / 60},     {"179,59", 179 + 59.0 / 60},
      {"12,", 12},           {",30", 0.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_NEAR(ParseDegreesMinutes(r.text, false, ','), r.degrees, 1e-12);
    EXPECT_NEAR(ParseDegreesMinutes(r.text, true, ','), -r.degrees, 1e-12);
    std::string dotted = r.text;
    for (char& c : dotted)
      if (c == ',') c = '.';
    EXPECT_NEAR(ParseDegreesMinutes(dotted, false, '.'), r.degrees, 1e-12);
  }
  EXPECT_EQ(ParseDegreesMinutes("90", false, ','), 90.0);  // exactly: the pole rule compares with ==
}

TEST_F(SunModel, TextsThatDoNotConvert) {
  struct Row {
    const char* text;
    char sep;
    const char* message;
  } rows[] = {
      {"-46,30", ',', "'0-46,30' is not a valid floating point value"},  // the hemisphere is not a sign
      {"+46,30", ',', "'0+46,30' is not a valid floating point value"},
      {"46.30", ',', "'046.30' is not a valid floating point value"},    // the other locale's separator
      {"46,30", '.', "'046,30' is not a valid floating point value"},
      {"abc", ',', "'0abc' is not a valid floating point value"},
      {" 46,30", ',', "'0 46,30' is not a valid floating point value"},
      {"46,30,00", ',', "'046,30,00' is not a valid floating point value"},
      {"1e400", ',', "'01e400' is not a valid floating point value"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    try {
      ParseDegreesMinutes(r.text, false, r.sep);
      ADD_FAILURE() << "converted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), r.message);
    }
    EXPECT_THROW(NorthOffsetRad(r.text, r.sep), EConvertError);
  }
}

TEST_F(SunModel, NorthOffsetAndTimeZone) {
  EXPECT_EQ(NorthOffsetRad("", ','), kPi);
  EXPECT_EQ(NorthOffsetRad("0", ','), kPi);
  EXPECT_NEAR(NorthOffsetRad("90", ','), 1.5 * kPi, 1e-15);
  EXPECT_NEAR(NorthOffsetRad("22,5", ','), kPi + kPi / 8, 1e-15);  // plain degrees, no minutes rule
  EXPECT_EQ(TimeZoneFromIndex(0), -12);
  EXPECT_EQ(TimeZoneFromIndex(7), -5);
  EXPECT_EQ(TimeZoneFromIndex(24), 12);
}

TEST_F(SunModel, OnlyTheNorthPoleIsDueSouthAlways) {
  SunSite north;
  north.latitudeDeg = ParseDegreesMinutes("90", false, ',');
  SunSite south = north;
  south.latitudeDeg = ParseDegreesMinutes("90", true, ',');
  bool southEverOffMeridian = false;
  for (double t : {0.1, 80.3, 171.5, 171.9, 300.7}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ComputeSunSample(north, t, false).azimuthRad, kPi);
    southEverOffMeridian |= std::fabs(ComputeSunSample(south, t, false).azimuthRad - kPi) > 0.1;
  }
  EXPECT_TRUE(southEverOffMeridian);
}

TEST_F(SunModel, IntensityAtHorizonThirtyDegreesAndZenith) {
  EXPECT_EQ(IntensityFactor(0.0), 0.0);
  EXPECT_EQ(IntensityFactor(-0.2), 0.0);
  EXPECT_EQ(IntensityFactor(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_NEAR(IntensityFactor(30 * kDeg), 0.7, 5e-7);
  EXPECT_NEAR(IntensityFactor(90 * kDeg), 1.0, 5e-7);
  EXPECT_GT(IntensityFactor(1e-3), 0.0);  // just above the horizon: tiny but not 0
  EXPECT_LT(IntensityFactor(1e-3), 1e-100);
  // A night sample with intensity asked for.
  SunSite site = London();
  EXPECT_EQ(ComputeSunSample(site, 10.0, true).intensityFactor, 0.0);
}

TEST_F(SunModel, SolarTimeWrapsOnceEachWay) {
  struct Row {
    double in, out;
  } rows[] = {{-30, 1410}, {1450, 10}, {2900, 1460}, {1440, 0}, {0, 0}, {-1500, -60}, {1439.5, 1439.5}};
  for (const Row& r : rows) EXPECT_EQ(WrapSolarTimeMin(r.in), r.out) << r.in;
}

TEST_F(SunModel, DaysAndDayAngle) {
  EXPECT_EQ(DayIndex(0.99), 0.0);  // 1 January is day 0
  EXPECT_EQ(DayIndex(171.75), 171.0);
  EXPECT_EQ(DayIndex(-0.75), 0.0);  // toward zero
  EXPECT_EQ(MinutesOfDay(171.75), 1080.0);
  EXPECT_EQ(MinutesOfDay(-0.75), -1080.0);
  // The year repeats by itself: day 365 is day 0 again.
  EXPECT_NEAR(DeclinationDeg(DayAngleRad(365)), DeclinationDeg(DayAngleRad(0)), 1e-12);
  EXPECT_NEAR(EquationOfTimeMin(DayAngleRad(365)), EquationOfTimeMin(DayAngleRad(0)), 1e-12);
}

TEST_F(SunModel, AzimuthGuardsAndSide) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // c = num / den with den 0: +inf clamps to 1, -inf to -1, 0/0 counts as -1.
  EXPECT_EQ(AzimuthFromSouthRad(1, 0, 0, 1, 1), 0.0);
  EXPECT_EQ(AzimuthFromSouthRad(1, 0, 2, 1, 1), kPi);
  EXPECT_EQ(AzimuthFromSouthRad(1, 0, 1, 1, 1), kPi);
  EXPECT_EQ(AzimuthFromSouthRad(0, 1, 0, 0, nan), kPi);
  // Rounding just past 1 or -1.
  EXPECT_EQ(AzimuthFromSouthRad(0, 1, -1.0000000000000002, 0, 1), 0.0);
  EXPECT_EQ(AzimuthFromSouthRad(0, 1, 1.0000000000000002, 0, 1), kPi);
  // Morning east (positive), afternoon west (negative), noon unchanged.
  EXPECT_EQ(SignedAzimuthRad(1.0, 45, 30), 1.0);
  EXPECT_EQ(SignedAzimuthRad(1.0, 45, -30), -1.0);
  EXPECT_EQ(SignedAzimuthRad(1.0, 45, 0), 1.0);
  EXPECT_EQ(SignedAzimuthRad(1.0, 90, -30), 0.0);
  EXPECT_EQ(SignedAzimuthRad(1.0, -90, -30), -1.0);
}

}  // namespace
