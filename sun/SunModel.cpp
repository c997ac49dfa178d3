#include "sun/SunModel.h"

#include <cmath>

#include "core/SysUtils.h"

namespace sun {

double WholePart(double x) { return std::trunc(x); }
double FractionPart(double x) { return x - std::trunc(x); }

double DayIndex(double tDays) { return tDays - FractionPart(tDays); }

double MinutesOfDay(double tDays) { return FractionPart(tDays) * kMinutesPerDay; }

double DayAngleRad(double dayIndex) { return (dayIndex + kDayOffsetDays) * kDayAngleRadPerDay; }

double DeclinationDeg(double dayAngleRad) { return kObliquityDeg * std::sin(dayAngleRad); }

double EquationOfTimeMin(double dayAngleRad) {
  return kEotSin2BMin * std::sin(2 * dayAngleRad) - kEotCosBMin * std::cos(dayAngleRad) -
         kEotSinBMin * std::sin(dayAngleRad);
}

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
  return cosLat * cosDecl * std::cos(hourAngleDeg * kDegToRad) + sinLat * sinDecl;
}

double AzimuthFromSouthRad(double sinLat, double cosLat, double sinDecl, double sinAlt, double cosAlt) {
  double c = (sinLat * sinAlt - sinDecl) / (cosAlt * cosLat);
  // Written so that NaN takes the first branch.
  if (!(c >= -1)) {
    c = -1;
  } else if (c > 1) {
    c = 1;
  }
  return std::acos(c);
}

double SignedAzimuthRad(double azimuthFromSouthRad, double latitudeDeg, double hourAngleDeg) {
  // Only the north pole: every direction there is south.
  double a = latitudeDeg == kPoleLatitudeDeg ? 0.0 : azimuthFromSouthRad;
  if (!(a * hourAngleDeg >= 0)) a = -a;
  return a;
}

double IntensityFactor(double altitudeRad, double sinAltitude) {
  if (!(altitudeRad > 0)) return 0;
  return std::exp(kAirMassExponent / sinAltitude) * kIntensityNormalisation;
}

double IntensityFactor(double altitudeRad) { return IntensityFactor(altitudeRad, std::sin(altitudeRad)); }

SunSample ComputeSunSample(const SunSite& site, double tDays, bool changeIntensity) {
  const double dayAngle = DayAngleRad(DayIndex(tDays));
  const double declination = DeclinationDeg(dayAngle);
  const double equationOfTime = EquationOfTimeMin(dayAngle);
  const double solarTime = WrapSolarTimeMin(SolarTimeMin(site, MinutesOfDay(tDays), equationOfTime));
  const double hourAngle = HourAngleDeg(solarTime);

  const double latRad = site.latitudeDeg * kDegToRad;
  const double declRad = declination * kDegToRad;
  const double sinLat = std::sin(latRad);
  const double cosLat = std::cos(latRad);
  const double sinDecl = std::sin(declRad);
  const double cosDecl = std::cos(declRad);

  SunSample sample;
  sample.altitudeRad = std::asin(SinAltitude(sinLat, cosLat, sinDecl, cosDecl, hourAngle));
  const double sinAlt = std::sin(sample.altitudeRad);
  const double cosAlt = std::cos(sample.altitudeRad);
  const double azimuth = AzimuthFromSouthRad(sinLat, cosLat, sinDecl, sinAlt, cosAlt);
  sample.azimuthRad = SignedAzimuthRad(azimuth, site.latitudeDeg, hourAngle) + site.northOffsetRad;
  if (changeIntensity) sample.intensityFactor = IntensityFactor(sample.altitudeRad, sinAlt);
  return sample;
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
