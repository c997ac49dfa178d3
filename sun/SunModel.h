// Where the sun stands for one place and one moment: altitude, azimuth turned
// into the scene's north, and an air-mass intensity factor. A compact
// engineering approximation: one day angle serves the declination and the
// equation of time, a 365-day year without leap days, day index 0 on
// 1 January, hour angle positive in the morning, azimuth counted from south.
//
// Pure functions of their arguments: no window, no scene, no global state.
// Degrees and minutes where the user sees them, radians in the results.
#ifndef KELVANE_SUN_SUNMODEL_H
#define KELVANE_SUN_SUNMODEL_H

#include <string>

#include "core/Elementary.h"
#include "core/Pi.h"

namespace sun {

constexpr double kDegToRad = kPi / 180.0;
// The two decimals of a degrees-minutes text are minutes: x 100/60.
constexpr double kMinutesFactor = 5.0 / 3.0;
constexpr double kDayAngleRadPerDay = 2.0 * kPi / 365.0;
constexpr int kDayOffsetDays = 284;
constexpr double kObliquityDeg = 23.45;
// Equation of time, minutes: coefficients of sin 2B, cos B, sin B.
constexpr double kEotSin2BMin = 9.87;
constexpr double kEotCosBMin = 7.53;
constexpr double kEotSinBMin = 1.5;
constexpr double kLongitudeMinPerDeg = 4.0;
constexpr int kZoneWidthDegPerHour = 15;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kSolarNoonMin = 720.0;
constexpr double kHourAngleDegPerMin = 0.25;
constexpr double kPoleLatitudeDeg = 90.0;
// Air mass: 0.7 raised to 1/sin h, normalised to 1 at the zenith. The
// constants are ln 0.7 to seven places and 1/0.7 to nine, as stored.
constexpr double kAirMassExponent = -0.3566749;
constexpr double kIntensityNormalisation = 1.428571429;

// The place, read once per run.
struct SunSite {
  double latitudeDeg = 0;   // decimal degrees, north positive
  double longitudeDeg = 0;  // decimal degrees, east positive
  int timeZoneHours = 0;    // whole hours east of Greenwich
  double northOffsetRad = kPi;  // north in scene x pi/180 + pi
  bool useSolarTime = false;    // the moment is local solar time already
};

struct SunSample {
  double altitudeRad = 0;  // above the horizon, -pi/2 .. pi/2 (NaN only from an input that is no finite number)
  double azimuthRad = 0;   // azimuth from south plus the site's north offset
  double intensityFactor = 0;  // 0 unless asked for; 0 at or below the horizon
};

// --- The steps, each named after its quantity. -----------------------------

// Integer part and fraction of x, split toward zero (-1.25 -> -1 and -0.25).
double WholePart(double x);
double FractionPart(double x);

// Whole days of t (t: days since 1 January 00:00), 0 on 1 January. Kept as a
// whole-valued double so that no moment can overflow an integer.
double DayIndex(double tDays);
// Minutes after midnight (fractional) of t.
double MinutesOfDay(double tDays);
// B = (d + 284) x 2 pi / 365.
double DayAngleRad(double dayIndex);
double DeclinationDeg(double dayAngleRad);
double EquationOfTimeMin(double dayAngleRad);
// The same from the day angle's sine and cosine (sin 2B = 2 sin B cos B).
double DeclinationDeg(const elem::SinCosPair& dayAngle);
double EquationOfTimeMin(const elem::SinCosPair& dayAngle);
// Minutes of local solar time, before the wrap.
double SolarTimeMin(const SunSite& site, double minutesOfDay, double equationOfTimeMin);
// Brings T into a day once from below, then once from above; no further.
double WrapSolarTimeMin(double solarTimeMin);
// Positive before solar noon.
double HourAngleDeg(double solarTimeMin);
// Sine of the altitude; latitude and declination come as their sines and
// cosines (each is needed twice per sample). Clamped to [-1, 1]: it lies
// there for every finite input, so a value beyond is rounding (at the exact
// zenith, cos^2 + sin^2 of the same angle can come out a hair above 1),
// whose arc sine would be a NaN, and a run turns its rig by differences, so
// one NaN would spoil every key after it. A NaN stays a NaN.
double SinAltitude(double sinLat, double cosLat, double sinDecl, double cosDecl, double hourAngleDeg);
// Azimuth from south, radians, 0 .. pi, before the pole rule and the sign.
// The cosine is clamped to [-1, 1]; NaN (0/0 at the pole or the zenith)
// counts as -1.
double AzimuthFromSouthRad(double sinLat, double cosLat, double sinDecl, double sinAlt, double cosAlt);
// The pole rule and the side of the meridian: takes the sign of the hour angle.
double SignedAzimuthRad(double azimuthFromSouthRad, double latitudeDeg, double hourAngleDeg);
// 0 unless the sun is above the horizon; 1 at the zenith, 0.7 at 30 degrees.
double IntensityFactor(double altitudeRad, double sinAltitude);
double IntensityFactor(double altitudeRad);

// Cosine of the altitude from its sine: never negative, as the altitude lies
// in [-pi/2, pi/2]; NaN when the sine left [-1, 1] (so did the altitude).
double CosAltitude(double sinAltitude);

// What a sample takes from its calendar day and its site alone: the
// declination and the equation of time, and the sines and cosines of the
// declination and the latitude.
struct SunDay {
  double dayIndex = 0;  // DayIndex of the moments it serves
  double declinationDeg = 0;
  double equationOfTimeMin = 0;
  double sinDecl = 0, cosDecl = 1;
  double sinLat = 0, cosLat = 1;
};
SunDay ComputeSunDay(const SunSite& site, double dayIndex);

// The sample of moment t, whose day index must be day.dayIndex.
SunSample ComputeSunSampleOfDay(const SunSite& site, const SunDay& day, double tDays, bool changeIntensity);

// The whole model at moment t (days since 1 January 00:00 of the year, the
// fraction being the time of day): the day's quantities, then the moment's.
// A frame loop that keeps the day while it lasts gets the very same bits.
SunSample ComputeSunSample(const SunSite& site, double tDays, bool changeIntensity);

// --- Reading the place from the user's texts. ------------------------------
// Each prefixes the text with "0" (an empty text reads as 0; a sign then no
// longer converts) and reads it in the user's decimal format. A text that
// does not convert raises EConvertError naming the prefixed text.

// "46,30" is 46 degrees 30 minutes = 46.5; `negate` for South or West.
double ParseDegreesMinutes(const std::string& text, bool negate, char decimalSeparator);
// North in the scene, plain degrees, as the offset added to the azimuth.
double NorthOffsetRad(const std::string& text, char decimalSeparator);
// The time-zone list holds the zones from the first to the last in order.
constexpr int kFirstTimeZoneHours = -12;
constexpr int kLastTimeZoneHours = 12;
int TimeZoneFromIndex(int itemIndex);
int TimeZoneIndex(int timeZoneHours);

}  // namespace sun

#endif
