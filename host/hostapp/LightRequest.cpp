/*
 * Turns typed text into a light request, and a request into the library's light properties. The
 * parsers build on each other, from a single channel up to the whole line, and share one rule:
 * they return false on bad input and write their result only on success, so a caller's earlier
 * value survives a failure.
 */
#include "host/hostapp/LightRequest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kvhost {

const ShadowTypeName kShadowTypes[3] = {
    {KVHOST_SHADOWS_NONE, "none", "None"},
    {KVHOST_SHADOWS_MAP, "map", "Shadow map"},
    {KVHOST_SHADOWS_RAYTRACED, "raytraced", "Raytraced"},
};

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// At most three digits, which also keeps atoi from overflowing: "007" gives 7, while "256", "0255"
// and "-1" are refused.
bool ParseChannel(const std::string& text, unsigned char* value) {
  const std::string t = Trimmed(text);
  if (!AllDigits(t) || t.size() > 3) return false;
  const int v = std::atoi(t.c_str());
  if (v > 255) return false;
  *value = static_cast<unsigned char>(v);
  return true;
}

bool ParseColor(const std::string& text, unsigned char color[4]) {
  unsigned char c[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t comma = text.find(',', start);
    const bool last = i == 2;
    // A comma must follow the first two numbers and not the third. "1,2" fails at the second
    // number and "1,2,3,4" at the third.
    if (last != (comma == std::string::npos)) return false;
    if (!ParseChannel(text.substr(start, last ? std::string::npos : comma - start), &c[i])) return false;
    start = comma + 1;
  }
  std::memcpy(color, c, 3);
  color[3] = 0;
  return true;
}

// Takes a comma as the decimal point, so "0,5" gives 0.5.
bool ParseDecimal(const std::string& text, double* value) {
  std::string t = Trimmed(text);
  if (t.empty() || t.size() > 64) return false;
  for (char& c : t) {
    if (c == ',') c = '.';
    // Only plain decimals: no hex, no exponent, no "inf" or "nan".
    if (!(c == '.' || c == '-' || c == '+' || (c >= '0' && c <= '9'))) return false;
  }
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The character check lets "1.2.3" and "5-3" through; strtod stops early on them, so they fail
  // here.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ParseIntensity(const std::string& text, float* value) {
  double v;
  // The range is checked while the value is a double, since converting one too large for a float
  // is undefined.
  if (!ParseDecimal(text, &v) || v < 0 || v > std::numeric_limits<float>::max()) return false;
  *value = static_cast<float>(v);
  return true;
}

// Tries the words first, in exactly this case, then a number from 0 to 255.
bool ParseShadowType(const std::string& text, int* code) {
  const std::string t = Trimmed(text);
  for (const ShadowTypeName& s : kShadowTypes) {
    if (t == s.word) {
      *code = s.code;
      return true;
    }
  }
  // A code the host does not name is kept as given, as the library keeps it;
  // the plug-in stores it in one byte, as a colour channel.
  unsigned char byte;
  if (!ParseChannel(t, &byte)) return false;
  *code = byte;
  return true;
}

std::string ShadowTypeLabel(int code) {
  for (const ShadowTypeName& s : kShadowTypes) {
    if (s.code == code) return s.label;
  }
  return "code " + std::to_string(code);
}

// Splits off three words at spaces and takes the rest as the name, inner spaces included:
// "255,128,0 1.5 map Key light" is named "Key light". The colour therefore cannot have spaces
// after its commas.
bool ParseLightRequest(const std::string& text, LightRequest* request, std::string* error) {
  std::string words[3];
  size_t at = 0;
  for (std::string& word : words) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string::npos) {
      *error = "expected \"<r,g,b> <intensity> <shadow type> [name]\", got \"" + text + "\"";
      return false;
    }
    const size_t end = text.find(' ', at);
    word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // At the end of the text the next search finds nothing and reports the missing word; after the
    // third word it leaves an empty name.
    at = end == std::string::npos ? text.size() : end;
  }
  LightRequest r;
  if (!ParseColor(words[0], r.color)) {
    *error = "colour \"" + words[0] + "\" is not three numbers 0 to 255 apart by commas";
    return false;
  }
  if (!ParseIntensity(words[1], &r.intensity)) {
    *error = "intensity \"" + words[1] + "\" is not a number of 0 or more";
    return false;
  }
  if (!ParseShadowType(words[2], &r.shadowType)) {
    *error = "shadow type \"" + words[2] + "\" is none of";
    for (const ShadowTypeName& s : kShadowTypes) *error += std::string(" ") + s.word;
    *error += " nor a code 0 to 255";
    return false;
  }
  r.name = Trimmed(text.substr(at));
  *request = r;
  return true;
}

// `base` is a copy, and its fields not set here pass through unchanged.
kvLightProps Apply(const LightRequest& request, kvLightProps base) {
  std::memcpy(base.color, request.color, 4);
  base.intensity = request.intensity;
  base.shadowType = request.shadowType;
  return base;
}

}  // namespace kvhost
