// A light as a person asks the host for one: colour, intensity and shadow
// type, typed in the add-light dialog or given to the scripted step. The
// texts' rules and the shadow types the host offers are here, so that both
// read them alike. Portable.
#ifndef KELVANE_HOST_LIGHT_REQUEST_H
#define KELVANE_HOST_LIGHT_REQUEST_H

#include <string>

#include "host/tsxapi/HostControl.h"

namespace kvhost {

struct ShadowTypeName {
  int code;
  const char* word;   // on the command line
  const char* label;  // in the dialog
};
// In the order the dialog lists them.
extern const ShadowTypeName kShadowTypes[3];

struct LightRequest {
  std::string name;  // empty: the host's next default name
  unsigned char color[4] = {255, 255, 255, 0};
  float intensity = 100;
  int shadowType = KVHOST_SHADOWS_NONE;
};

// A colour channel, 0 to 255, as digits alone.
bool ParseChannel(const std::string& text, unsigned char* value);
// "r,g,b": three channels; the fourth byte is 0.
bool ParseColor(const std::string& text, unsigned char color[4]);
// A decimal number with a point or a comma, finite; spaces around it are
// allowed.
bool ParseDecimal(const std::string& text, double* value);
// An intensity: a decimal of 0 or more that a float holds.
bool ParseIntensity(const std::string& text, float* value);
// One of the words of kShadowTypes, or its code.
bool ParseShadowType(const std::string& text, int* code);
// The label of a shadow type, or "code <n>" for one the host does not offer.
std::string ShadowTypeLabel(int code);

// The scripted step's text: "<r,g,b> <intensity> <shadow type> [name]",
// words apart by spaces, the name the rest of the text. False with what is
// wrong in `error`.
bool ParseLightRequest(const std::string& text, LightRequest* request, std::string* error);

// `base` (a new light's properties) with what the request sets.
kvLightProps Apply(const LightRequest& request, kvLightProps base);

}  // namespace kvhost

#endif
