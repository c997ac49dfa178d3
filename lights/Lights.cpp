#include "lights/Lights.h"

#include <cmath>
#include <cstring>

#include "core/Elementary.h"
#include "core/Pi.h"
#include "lights/TemplateFile.h"
#include "core/Dialogs.h"
#include "settings/IniFile.h"

namespace {

constexpr double kHalfPi = kPi / 2;
// tsxGNodeGetName's size argument; the buffer holds one more for the zero.
constexpr int kNameChars = 16;

bool IsGroupType(int type) { return (type & 0xFF) == kTsxTypeGroup; }
bool IsLightType(int type) { return (type & 0xFF) == kTsxTypeLight; }

bool IsGroup(tsxGNODE* node) { return IsGroupType(tsxSobjGetType(node)); }

// Turns about an axis through the scene origin; the host takes 32-bit floats.
void TurnAboutOrigin(tsxGNODE* node, float ax, float ay, float az, double angleRad) {
  tsxVec3f centre{0.0f, 0.0f, 0.0f};
  tsxVec3f axis{ax, ay, az};
  tsxGNodeRotate(node, &centre, &axis, static_cast<float>(angleRad), 0);
}

// Makes a light and takes it from the selection (where the host puts a new
// light) into `handle` at once, so that a failure further on leaves the
// handle to the light already made; then gives it its template and name.
void MakeLight(TLight& rig, tsxLIGHT*& handle, const TLightProps& props, const char* name) {
  tsxLightCreateInScene(1);
  handle = tsxGetCurrentSelection();
  rig.ApplyTemplate(props, handle);
  tsxGNodeSetName(handle, name);
}

}  // namespace

TLight::TLight() {
  LoadTemplates();
  RayLight = nullptr;
  ShadeLight = nullptr;
  ReflectLight = nullptr;
  Rig = nullptr;
}

bool TLight::IsNamedSun(tsxGNODE* node) {
  char name[kNameChars + 1] = {};
  tsxGNodeGetName(node, name, kNameChars);
  name[kNameChars] = '\0';  // a host that fills the buffer without the zero
  return std::strcmp(name, "SUN") == 0;
}

tsxGNODE* TLight::FindSunGroup(tsxGNODE* node) {
  bool wasGroup;
  return SearchFrom(node, &wasGroup);
}

tsxGNODE* TLight::SearchFrom(tsxGNODE* node, bool* wasGroup) {
  *wasGroup = false;
  // An empty scene hands us null: nothing to search, and nothing to ask the
  // host about.
  if (node == nullptr) return nullptr;
  if (IsNamedSun(node)) return node;
  *wasGroup = IsGroup(node);
  tsxGNODE* n = *wasGroup ? tsxGNodeGetFirstChild(node) : node;
  for (; n != nullptr; n = tsxGNodeGetNext(n)) {
    if (IsNamedSun(n)) return n;
    if (IsGroup(n)) {
      if (tsxGNODE* found = FindSunGroup(n)) return found;
    }
  }
  return nullptr;
}

bool TLight::FindRig() {
  // A search that starts at a group covers only what the group holds, so the
  // top of the scene is walked here: the scene's first node may well be a
  // user's group with the rig after it. From the first node that is not a
  // group the search itself goes on along all the nodes after it.
  Rig = nullptr;
  for (tsxGNODE* n = tsxSceneGetFirstNode(); n != nullptr; n = tsxGNodeGetNext(n)) {
    bool wasGroup;
    Rig = SearchFrom(n, &wasGroup);
    if (Rig != nullptr || !wasGroup) break;
  }
  return Rig != nullptr;
}

bool TLight::CreateRig(bool withReflection, bool withShade) {
  try {
    MakeLight(*this, RayLight, RayProps, "SunRay");
    Rig = RayLight;
    LastTilt = kPi;

    if (withShade) {
      MakeLight(*this, ShadeLight, ShadeProps, "SunShade");
    } else {
      ShadeLight = nullptr;
    }

    if (withReflection) {
      MakeLight(*this, ReflectLight, ReflectProps, "SunReflect");
      // The reflection comes from below: half a circle about the x-axis.
      TurnAboutOrigin(ReflectLight, 1.0f, 0.0f, 0.0f, kPi);
    } else {
      ReflectLight = nullptr;
    }

    if (withShade) {
      tsxSelectSobj(ShadeLight, 2, 1);
      Rig = tsxGroupAtCurrobj(RayLight);
    }
    if (withReflection) {
      tsxSelectSobj(ReflectLight, 2, 1);
      Rig = tsxGroupAtCurrobj(withShade ? ShadeLight : RayLight);
    }
    // With no extra light the rig is "SunRay" itself, which takes the name.
    tsxGNodeSetName(Rig, "SUN");
    LastAzimuth = 0;
    return true;
  } catch (...) {
    // Whatever failed, the rig is not usable; the user is told to restart
    // the host, and the caller does not animate.
  }
  MessageDlg("There was an error. Please close ZEV.", TMsgDlgType::mtError, mbOK);
  return false;
}

void TLight::DeleteRig() {
  if (!FindRig()) return;
  try {
    tsxSobjDelete(Rig);
  } catch (...) {
    MessageDlg("Can't delete.", TMsgDlgType::mtError, mbOK);
    return;
  }
  Rig = nullptr;
  RayLight = nullptr;
  ReflectLight = nullptr;
  ShadeLight = nullptr;
}

void TLight::ClearLights() {
  DeleteRig();
  // As in FindRig: every top-level node, not only a leading group's contents.
  // Groups are never deleted, so a group's next sibling is still there.
  for (tsxGNODE* n = tsxSceneGetFirstNode(); n != nullptr; n = tsxGNodeGetNext(n)) {
    if (!DeleteFrom(n)) break;
  }
}

void TLight::DeleteLightsUnder(tsxGNODE* node) { DeleteFrom(node); }

bool TLight::DeleteFrom(tsxGNODE* node) {
  if (node == nullptr) return false;
  const bool wasGroup = IsGroup(node);
  tsxGNODE* n = wasGroup ? tsxGNodeGetFirstChild(node) : node;
  while (n != nullptr) {
    // Taken first: a deleted light has no next sibling any more.
    tsxGNODE* next = tsxGNodeGetNext(n);
    const int type = tsxSobjGetType(n);
    if (IsGroupType(type)) {
      DeleteLightsUnder(n);
    } else if (IsLightType(type)) {
      tsxSobjDelete(n);
    }
    n = next;
  }
  return wasGroup;
}

void TLight::ApplyTemplate(const TLightProps& record, tsxLIGHT* light) {
  unsigned char color[4];
  std::memcpy(color, record.Color, sizeof color);
  tsxLightSetShmapSharpness(light, record.ShadowMapSharpness);
  tsxLightSetShmapSize(light, record.ShadowMapSize);
  tsxLightSetColor(light, color);
  tsxLightSetIntensity(light, record.Intensity);
  tsxLightSetShadImgDep(light, record.ShadowImageDependent);
  tsxLightSetShadType(light, record.ShadowType);
  tsxLightSetFalloff(light, record.Falloff);
}

void TLight::ApplyColorAndIntensity(const TLightProps& record, tsxLIGHT* light) {
  unsigned char color[4];
  std::memcpy(color, record.Color, sizeof color);
  tsxLightSetColor(light, color);
  tsxLightSetIntensity(light, record.CurrentIntensity);
}

void TLight::ResetTemplate(TLightProps& record) { ::ResetTemplate(record); }

void TLight::KeySunPosition(bool changeIntensity, float frame, double azimuth, double altitude,
                            double factor) {
  // A frame's calls share one guard; nothing here needs a destructor.
  GuardedHostCalls([&] {
    tsxAnimSetActiveTime(frame);
    if (changeIntensity) KeyIntensities(factor, factor, factor);
    const double tilt = altitude + kHalfPi;
    // The vertical turn first; the horizontal axis then follows the new
    // azimuth. Plain differences, never reduced to a half circle.
    TurnAboutOrigin(Rig, 0.0f, 0.0f, 1.0f, azimuth - LastAzimuth);
    const elem::SinCosPair a = elem::SinCos(azimuth);
    TurnAboutOrigin(Rig, static_cast<float>(a.sin), static_cast<float>(-a.cos), 0.0f, tilt - LastTilt);
    tsxSobjSetFrame(Rig, kTsxFrameRotation);
    LastTilt = tilt;
    LastAzimuth = azimuth;
  });
}

void TLight::KeyStartIntensity(float rayFactor, float shadeFactor, float reflectFactor) {
  tsxAnimSetActiveTime(0.0f);
  KeyIntensities(rayFactor, shadeFactor, reflectFactor);
}

void TLight::KeyIntensities(double rayFactor, double shadeFactor, double reflectFactor) {
  struct {
    tsxLIGHT* light;
    TLightProps* props;
    double factor;
  } const lights[] = {{ReflectLight, &ReflectProps, reflectFactor},
                      {RayLight, &RayProps, rayFactor},
                      {ShadeLight, &ShadeProps, shadeFactor}};
  for (const auto& l : lights) {
    if (l.light == nullptr) continue;
    l.props->CurrentIntensity = static_cast<float>(static_cast<double>(l.props->Intensity) * l.factor);
    ApplyColorAndIntensity(*l.props, l.light);
    tsxSobjSetFrame(l.light, kTsxFrameLight);
  }
}

void TLight::ReadSelectedLight(TLightProps& record) {
  tsxSOBJ* light = tsxGetCurrentSelection();
  if (light == nullptr || !IsLightType(tsxSobjGetType(light))) {
    MessageDlg("First select light.", TMsgDlgType::mtError, mbOK);
    return;
  }
  tsxLightGetColor(light, record.Color);
  record.Intensity = tsxLightGetIntensity(light);
  // The host's codes are kept in one byte each.
  record.Falloff = static_cast<std::uint8_t>(tsxLightGetFalloff(light));
  record.ShadowImageDependent = static_cast<std::uint8_t>(tsxLightIsShadImgDep(light));
  record.ShadowType = static_cast<std::uint8_t>(tsxLightGetShadType(light));
  record.ShadowMapSize = static_cast<std::uint8_t>(tsxLightGetShmapSize(light));
  record.ShadowMapSharpness = static_cast<std::uint8_t>(tsxLightGetShmapSharpness(light));
  // Only the template loses its shadows; the light in the scene keeps them.
  if (record.ShadowType != 0 &&
      MessageDlg("Shadows?", TMsgDlgType::mtInformation, mbYesNo) == mrNo) {
    record.ShadowType = 0;
  }
  SaveTemplates();
}

std::string TLight::TemplatePath() const {
  return (Ini != nullptr ? Ini->Path : std::string()) + kTemplateFileName;
}

void TLight::SaveTemplates() {
  // The plug-in reports no failure here; the old file survives one.
  SaveTemplateFile(TemplatePath(), RayProps, ShadeProps, ReflectProps);
}

void TLight::LoadTemplates() { LoadTemplateFile(TemplatePath(), RayProps, ShadeProps, ReflectProps); }
