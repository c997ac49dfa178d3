// The light property record: what the plug-in copies from one host light and
// applies to another (colour, intensity, shadow settings). Its in-memory
// layout is its stored form in the template file, byte for byte, so a record
// is read and written with a plain copy of its 20 bytes.
#ifndef KELVANE_LIGHTS_LIGHTPROPS_H
#define KELVANE_LIGHTS_LIGHTPROPS_H

#include <cstddef>
#include <cstdint>
#include <limits>

struct TLightProps {
  // Exactly as the host's colour getter fills it and its setter takes it.
  unsigned char Color[4];
  float Intensity;
  // Intensity x the sun's intensity factor, last applied during a run.
  float CurrentIntensity;
  // 0 or 1.
  std::uint8_t ShadowImageDependent;
  // The host's own codes, passed through unchanged; ShadowType 0 means no
  // shadows, the only code the plug-in interprets.
  std::uint8_t Falloff;
  std::uint8_t ShadowType;
  std::uint8_t ShadowMapSize;
  std::uint8_t ShadowMapSharpness;
  // Whatever the file held here, written back unchanged; zero in a record
  // that was never loaded.
  std::uint8_t Reserved[3];
};

constexpr std::size_t kLightPropsStoredSize = 20;

static_assert(sizeof(TLightProps) == kLightPropsStoredSize, "stored record is 20 bytes");
static_assert(offsetof(TLightProps, Color) == 0, "stored layout");
static_assert(offsetof(TLightProps, Intensity) == 4, "stored layout");
static_assert(offsetof(TLightProps, CurrentIntensity) == 8, "stored layout");
static_assert(offsetof(TLightProps, ShadowImageDependent) == 12, "stored layout");
static_assert(offsetof(TLightProps, Falloff) == 13, "stored layout");
static_assert(offsetof(TLightProps, ShadowType) == 14, "stored layout");
static_assert(offsetof(TLightProps, ShadowMapSize) == 15, "stored layout");
static_assert(offsetof(TLightProps, ShadowMapSharpness) == 16, "stored layout");
static_assert(offsetof(TLightProps, Reserved) == 17, "stored layout");
// The file stores little-endian IEEE singles; the plain copy relies on it.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "IEEE single");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian target");

// The defaults: white, intensity 200, falloff 1, shadows of type 1, the other
// codes 0. CurrentIntensity and the reserved bytes keep their values.
inline void ResetTemplate(TLightProps& props) {
  props.Color[0] = 255;
  props.Color[1] = 255;
  props.Color[2] = 255;
  props.Color[3] = 0;
  props.Intensity = 200.0f;
  props.ShadowImageDependent = 0;
  props.Falloff = 1;
  props.ShadowType = 1;
  props.ShadowMapSize = 0;
  props.ShadowMapSharpness = 0;
}

#endif
