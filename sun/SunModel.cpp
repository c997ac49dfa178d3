#include "sun/SunModel.h"

#include <cfloat>
#include <cmath>

#include "core/Elementary.h"
#include "core/SysUtils.h"

namespace sun {

double WholePart(double x) { return std::trunc(x); }
double FractionPart(double x) { return x - std::trunc(x); }

double DayIndex(double tDays) { return tDays - FractionPart(tDays); }

double MinutesOfDay(double tDays) { return FractionPart(tDays) * kMinutesPerDay; }

double DayAngleRad(double dayIndex) { return (dayIndex + kDayOffsetDays) * kDayAngleRadPerDay; }

double DeclinationDeg(const elem::SinCosPair& dayAngle) { return kObliquityDeg * dayAngle.sin; }

double EquationOfTimeMin(const elem::SinCosPair& dayAngle) {
  // sin 2B = 2 sin B cos B. Doubling is exact, so the 2 joins the constant
  // to the same bits, one multiplication sooner for the hour angle.
  return (2 * kEotSin2BMin) * (dayAngle.sin * dayAngle.cos) - kEotCosBMin * dayAngle.cos -
         kEotSinBMin * dayAngle.sin;
}

double DeclinationDeg(double dayAngleRad) { return DeclinationDeg(elem::SinCos(dayAngleRad)); }
double EquationOfTimeMin(double dayAngleRad) { return EquationOfTimeMin(elem::SinCos(dayAngleRad)); }

double SolarTimeMin(const SunSite& site, double minutesOfDay, double equationOfTimeMin) {
  if (site.useSolarTime) return minutesOfDay;
  const int zoneMeridianDeg = kZoneWidthDegPerHour * site.timeZoneHours;
  return (site.longitudeDeg - zoneMeridianDeg) * kLongitudeMinPerDeg + minutesOfDay + equationOfTimeMin;
}

double WrapSolarTimeMin(double solarTimeMin) {
  if (solarTimeMin < 0) solarTimeMin += kMinutesPerDay;
  if (solarTimeMin >= kMinutesPerDay) solarTimeMin -= kMinutesPerDay;
  return solarTimeMin;
}

double HourAngleDeg(double solarTimeMin) { return (solarTimeMin - kSolarNoonMin) * kHourAngleDegPerMin * -1; }

double SinAltitude(double sinLat, double cosLat, double sinDecl, double cosDecl, double hourAngleDeg) {
  const double s = cosLat * cosDecl * elem::CosDeg(hourAngleDeg) + sinLat * sinDecl;
  if (s > 1) return 1;
  if (s < -1) return -1;
  return s;
}

double CosAltitude(double sinAltitude) { return std::sqrt((1 - sinAltitude) * (1 + sinAltitude)); }

double AzimuthFromSouthRad(double sinLat, double cosLat, double sinDecl, double sinAlt, double cosAlt) {
  const double n = sinLat * sinAlt - sinDecl;
  double c = n / (cosAlt * cosLat);
  // c^2 from cos^2 h, without waiting for its square root; a clamped c
  // takes its square along.
  double cSquared = n * n / ((1 - sinAlt) * (1 + sinAlt) * (cosLat * cosLat));
  // Written so that NaN takes the first branch.
  if (!(c >= -1)) {
    c = -1;
    cSquared = 1;
  } else if (c > 1) {
    c = 1;
    cSquared = 1;
  }
  return elem::Acos(c, cSquared);
}

double SignedAzimuthRad(double azimuthFromSouthRad, double latitudeDeg, double hourAngleDeg) {
  // Only the north pole: every direction there is south.
  double a = latitudeDeg == kPoleLatitudeDeg ? 0.0 : azimuthFromSouthRad;
  if (!(a * hourAngleDeg >= 0)) a = -a;
  return a;
}

double IntensityFactor(double altitudeRad, double sinAltitude) {
  if (!(altitudeRad > 0)) return 0;
  return elem::Exp(kAirMassExponent / sinAltitude) * kIntensityNormalisation;
}

double IntensityFactor(double altitudeRad) { return IntensityFactor(altitudeRad, elem::Sin(altitudeRad)); }

namespace {

// On the x87 the two halves stay out of line: an inlined copy could keep a
// day's quantity in an 80-bit register where the stored day has it rounded
// to a double, and a frame loop that keeps the day would then differ in the
// last bits from the model called afresh. Where doubles are evaluated as
// doubles that cannot happen, and inlining spares the chain from the day
// angle to the azimuth the day's round trip through memory.
#if FLT_EVAL_METHOD == 0
#define KELVANE_SUN_HALF [[gnu::always_inline]] inline
#else
#define KELVANE_SUN_HALF [[gnu::noinline]]
#endif

KELVANE_SUN_HALF SunDay DayOf(const SunSite& site, double dayIndex) {
  SunDay day;
  day.dayIndex = dayIndex;
  const elem::SinCosPair b = elem::SinCos(DayAngleRad(dayIndex));
  day.declinationDeg = DeclinationDeg(b);
  day.equationOfTimeMin = EquationOfTimeMin(b);
  const elem::SinCosPair decl = elem::SinCosDeg(day.declinationDeg);
  // The latitude in radians first: at the poles the cosine is then the
  // library's 6e-17, not 0, and the azimuth's quotient what it always was.
  const elem::SinCosPair lat = elem::SinCos(site.latitudeDeg * kDegToRad);
  day.sinDecl = decl.sin;
  day.cosDecl = decl.cos;
  day.sinLat = lat.sin;
  day.cosLat = lat.cos;
  return day;
}

KELVANE_SUN_HALF SunSample SampleOf(const SunSite& site, const SunDay& day, double tDays, bool changeIntensity) {
  const double solarTime = WrapSolarTimeMin(SolarTimeMin(site, MinutesOfDay(tDays), day.equationOfTimeMin));
  const double hourAngle = HourAngleDeg(solarTime);

  SunSample sample;
  // sin h is the sine the arc sine was taken of; cos h follows from it.
  const double sinAlt = SinAltitude(day.sinLat, day.cosLat, day.sinDecl, day.cosDecl, hourAngle);
  sample.altitudeRad = elem::Asin(sinAlt);
  if (changeIntensity) sample.intensityFactor = IntensityFactor(sample.altitudeRad, sinAlt);
  const double cosAlt = CosAltitude(sinAlt);
  const double azimuth = AzimuthFromSouthRad(day.sinLat, day.cosLat, day.sinDecl, sinAlt, cosAlt);
  sample.azimuthRad = SignedAzimuthRad(azimuth, site.latitudeDeg, hourAngle) + site.northOffsetRad;
  return sample;
}

#undef KELVANE_SUN_HALF

}  // namespace

SunDay ComputeSunDay(const SunSite& site, double dayIndex) { return DayOf(site, dayIndex); }

SunSample ComputeSunSampleOfDay(const SunSite& site, const SunDay& day, double tDays, bool changeIntensity) {
  return SampleOf(site, day, tDays, changeIntensity);
}

SunSample ComputeSunSample(const SunSite& site, double tDays, bool changeIntensity) {
  // For a finite t the whole part is DayIndex's value (t minus its exact
  // fraction) but for the sign of a zero, which no day quantity keeps, and
  // two steps sooner; an infinite t keeps DayIndex's NaN, as the frame loop.
  const double dayIndex = std::isfinite(tDays) ? WholePart(tDays) : DayIndex(tDays);
  return SampleOf(site, DayOf(site, dayIndex), tDays, changeIntensity);
}

double ParseDegreesMinutes(const std::string& text, bool negate, char decimalSeparator) {
  const double x = StrToFloat("0" + text, decimalSeparator);
  const double degrees = WholePart(x) + FractionPart(x) * kMinutesFactor;
  return negate ? -degrees : degrees;
}

double NorthOffsetRad(const std::string& text, char decimalSeparator) {
  return StrToFloat("0" + text, decimalSeparator) * kDegToRad + kPi;
}

int TimeZoneFromIndex(int itemIndex) { return itemIndex + kFirstTimeZoneHours; }
int TimeZoneIndex(int timeZoneHours) { return timeZoneHours - kFirstTimeZoneHours; }

}  // namespace sun
