#include "sun/Timing.h"

#include <cmath>

namespace sun {

const char* const kStepUnitNames[kStepUnitCount] = {"Minut", "Hour", "Day", "Week", "Month"};

float StepUnitDays(int itemIndex) {
  static const float kDays[kStepUnitCount] = {static_cast<float>(1.0 / 1440.0), static_cast<float>(1.0 / 24.0),
                                              1.0f, 7.0f, 30.0f};
  return itemIndex >= 0 && itemIndex < kStepUnitCount ? kDays[itemIndex] : 0.0f;
}

HourMinute ParseHourText(const std::string& text) {
  HourMinute hm;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return hm;
  hm.minute = static_cast<uint16_t>(StrToIntDec("0" + text.substr(colon + 1)) % 60);
  hm.hour = static_cast<uint16_t>(StrToIntDec("0" + text.substr(0, colon)) % 24);
  return hm;
}

std::string FormatHourText(int hour, int minute) {
  std::string text = IntToStr(hour) + ":";
  if (text.size() == 2) text = "0" + text;
  if (minute < 10) text += "0";
  return text + IntToStr(minute);
}

}  // namespace sun
