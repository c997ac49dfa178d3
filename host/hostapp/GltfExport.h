// The keyed sun rig as a glTF 2.0 asset: the node "SUN" with its lights as
// KHR_lights_punctual directional lights, one animation with the rig's
// rotation keys and the lights' intensity keys, and a ground disc with a
// compass. Built with tinygltf's model; the buffer is a file of its own
// beside the .gltf. Portable.
//
// Units and axes: the axes are converted in Axes.h; a key at frame f plays
// at f / framesPerSecond seconds; the host's intensity I becomes
// I x kGltfLuxPerHostIntensity lux (the host's 100 is glTF's 1, the light
// most viewers render as full white); the colour bytes r, g, b become
// r/255, g/255, b/255. The host's shadow codes, which glTF has no place for,
// go into each light's extras.
#ifndef KELVANE_HOST_HOSTAPP_GLTFEXPORT_H
#define KELVANE_HOST_HOSTAPP_GLTFEXPORT_H

#include <string>
#include <vector>

#include "host/tsxapi/KeyedScene.h"

namespace kvhost {

constexpr double kGltfLuxPerHostIntensity = 0.01;

struct GltfOptions {
  double framesPerSecond = 30;
  double groundRadius = 10;  // scene units, the ground disc's
  // The buffer's file name as the .gltf refers to it.
  std::string bufferUri = "sun.bin";
};

struct GltfAsset {
  std::string json;                   // the .gltf text
  std::vector<unsigned char> buffer;  // the .bin bytes
};

// The asset for a scene with a rig (scene.rig); the compass points to the
// scene's north. The rig's nodes stand at the scene's origin, where the
// plug-in makes them and about which it turns them.
GltfAsset MakeGltf(const KeyedScene& scene, const GltfOptions& options);

// The buffer's file name for a .gltf path (either kind of slash): the
// path's base name with .bin for its extension ("out\sun.gltf" -> "sun.bin").
std::string GltfBufferName(const std::string& gltfPath);

// Writes the asset to `gltfPath` and its buffer beside it under
// GltfBufferName (options.bufferUri is taken from the path, percent-encoded
// where a URI needs it). False when a file could not be written; each file
// is replaced whole or not at all.
bool WriteGltf(const KeyedScene& scene, GltfOptions options, const std::string& gltfPath);

}  // namespace kvhost

#endif
