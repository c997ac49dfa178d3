// The sun light rig in the host scene: finding, building and deleting it,
// turning and keying it per frame, and the three light property templates its
// lights receive. The rig lives in the host's scene; TLight only holds handles
// to it and never frees them. Portable: it reaches the host through the API
// slots and the user through the tool's message boxes.
#ifndef KELVANE_LIGHTS_LIGHTS_H
#define KELVANE_LIGHTS_LIGHTS_H

#include <string>

#include "lights/LightProps.h"
#include "plugin/tsxTypes.h"

class TLight {
 public:
  // Handles null, angles 0, records at their defaults and then as the
  // template file has them.
  TLight();
  // Touches neither the scene nor the template file.
  virtual ~TLight() = default;
  TLight(const TLight&) = delete;
  TLight& operator=(const TLight&) = delete;

  // Radians. The angles the rig was last turned to: the azimuth, counted
  // from the scene's +x axis towards +y, and the tilt, altitude + pi/2.
  double LastAzimuth = 0;
  double LastTilt = 0;
  tsxLIGHT* RayLight = nullptr;      // "SunRay"
  tsxLIGHT* ShadeLight = nullptr;    // "SunShade", when made
  tsxLIGHT* ReflectLight = nullptr;  // "SunReflect", when made
  // The node named "SUN": the group of the lights, or "SunRay" itself when
  // it is the only light.
  tsxGNODE* Rig = nullptr;
  TLightProps RayProps{};
  TLightProps ShadeProps{};
  TLightProps ReflectProps{};

  // Builds a fresh rig. On any failure shows "There was an error. Please
  // close ZEV." and returns false; lights made so far stay in the scene.
  bool CreateRig(bool withReflection, bool withShade);
  // Rig = the first node named "SUN" in the scene, whatever its type,
  // searched depth first through every top-level node.
  bool FindRig();
  // The first node named exactly "SUN" at or below `node`, depth first.
  tsxGNODE* FindSunGroup(tsxGNODE* node);
  // Deletes the rig found by name with all it holds; "Can't delete." when
  // the host refuses.
  void DeleteRig();
  // The rig and then every light of the scene, at any depth; groups stay.
  void ClearLights();
  void DeleteLightsUnder(tsxGNODE* node);
  void ApplyTemplate(const TLightProps& record, tsxLIGHT* light);
  void ApplyColorAndIntensity(const TLightProps& record, tsxLIGHT* light);
  void ResetTemplate(TLightProps& record);

  // One frame of a run: active time, optionally the lights' intensities
  // (Intensity x factor) and their keys, then the turn to the sun's
  // direction and the rig's rotation key. Angles in radians.
  void KeySunPosition(bool changeIntensity, float frame, double azimuth, double altitude,
                      double factor);
  // Keys the lights' intensities at frame 0 once more.
  void KeyStartIntensity(float rayFactor, float shadeFactor, float reflectFactor);

  // Copies the selected light into `record` (one of this object's three) and
  // saves the templates; "First select light." when no light is selected.
  void ReadSelectedLight(TLightProps& record);
  // Rewrites the template file; failures are silent and never leave a
  // half-written file.
  void SaveTemplates();
  // Defaults (the shade record without shadows), then the file over them.
  void LoadTemplates();
  // The template file: the settings store's Path followed by "Lights.dat".
  std::string TemplatePath() const;

 private:
  // Intensity x factor into each existing light, keyed at the active time;
  // the reflection first, then the ray and the shade.
  void KeyIntensities(double rayFactor, double shadeFactor, double reflectFactor);
  bool IsNamedSun(tsxGNODE* node);
  // FindSunGroup and DeleteLightsUnder, telling whether `node` was a group,
  // whose walk covers only its contents and not the nodes after it.
  tsxGNODE* SearchFrom(tsxGNODE* node, bool* wasGroup);
  bool DeleteFrom(tsxGNODE* node);
};

#endif
