/*
 * Turns the scene held by the host library into a glTF asset or an SVG sun-path diagram. Both
 * steps first read the scene through ReadRig, which prints the reason itself when it fails, then
 * fill the writer's options from the settings and report the result on one line. A false return
 * has therefore already been explained on standard output.
 */
#include "host/hostapp/SceneExport_win.h"

#include <cstdio>

#include "host/hostapp/GltfExport.h"

namespace kvhost {

namespace {

// The scene with its rig; false, said on one line, when there is none to
// export.
bool ReadRig(const ControlApi& api, const char* step, KeyedScene& scene) {
  // Checked before the scene is read, since an entry the library does not export is null here.
  if (api.FirstChild == nullptr || api.NextNode == nullptr || api.GetNodeInfo == nullptr ||
      api.GetKey == nullptr || api.GetLightProps == nullptr || api.North == nullptr) {
    std::printf("%s: the host library lacks its control API\n", step);
    return false;
  }
  LibrarySource source(api);
  scene = ReadKeyedScene(source);
  if (scene.rig == nullptr) {
    std::printf("%s: no rig SUN in the scene\n", step);
    return false;
  }
  return true;
}

}  // namespace

bool WriteGltfStep(const ControlApi& api, const std::string& path, const ExportSettings& settings) {
  KeyedScene scene;
  if (!ReadRig(api, "write gltf", scene)) return false;
  GltfOptions options;
  options.framesPerSecond = settings.framesPerSecond;
  if (!WriteGltf(scene, options, path)) {
    std::printf("write gltf: %s could not be written\n", path.c_str());
    return false;
  }
  size_t lights = 0;
  // The flag is added as a number, so lights flagged 1, 0, 1 count as 2; those outside the rig are
  // left out of the report.
  for (const SceneLight& l : scene.lights) lights += l.inRig;
  std::printf("write gltf: %s with %s, %zu rotation keys at %g frames per second, %zu lights\n", path.c_str(),
              GltfBufferName(path).c_str(), scene.path.size(), settings.framesPerSecond, lights);
  return true;
}

bool WriteSunPathStep(const ControlApi& api, const std::string& path, const ExportSettings& settings) {
  KeyedScene scene;
  if (!ReadRig(api, "write sunpath", scene)) return false;
  SunPathOptions options;
  options.times = settings.times;
  options.caption = settings.caption;
  if (!WriteSunPathSvg(scene, options, path)) {
    std::printf("write sunpath: %s could not be written\n", path.c_str());
    return false;
  }
  std::printf("write sunpath: %s with %zu frames, north %g\n%s", path.c_str(), scene.path.size(), scene.northDeg,
              settings.times.known ? "" : "  (no frame times: labelled by frame number)\n");
  return true;
}

}  // namespace kvhost
