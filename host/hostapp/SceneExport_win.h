// The host program's exports of the scene the plug-in keyed: the steps that
// write the rig as a glTF asset and as an SVG sun-path diagram, read from the
// host library's scene through its control API (KeyedScene.h). Windows only,
// for the control API; the writers themselves are portable.
#ifndef KELVANE_HOST_HOSTAPP_SCENEEXPORT_WIN_H
#define KELVANE_HOST_HOSTAPP_SCENEEXPORT_WIN_H

#include <string>

#include "host/hostapp/ControlApi_win.h"
#include "host/hostapp/SunPathSvg.h"

namespace kvhost {

// What the host does not know of a run and its exports are told.
// (North belongs to the scene: the host program's --north sets it.)
struct ExportSettings {
  double framesPerSecond = 30;
  FrameTimes times;
  std::string caption;
};

// Each step prints one line: what it wrote, or why it wrote nothing (no host
// library, no rig "SUN", a file that could not be written); false then.
bool WriteGltfStep(const ControlApi& api, const std::string& path, const ExportSettings& settings);
bool WriteSunPathStep(const ControlApi& api, const std::string& path, const ExportSettings& settings);

}  // namespace kvhost

#endif
