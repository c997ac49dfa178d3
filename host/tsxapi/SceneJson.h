// The stand-in host's scene as JSON (its shape is in docs/host.md): the
// active time, the selection, and every node with its properties and keys.
// Portable.
#ifndef KELVANE_HOST_SCENE_JSON_H
#define KELVANE_HOST_SCENE_JSON_H

#include <cstddef>
#include <functional>
#include <string>

#include "host/tsxapi/Scene.h"

namespace kvhost {

// Takes the next piece of a text; false stops the writing.
using TextSink = std::function<bool(const char* data, size_t size)>;

// The whole scene with every key as JSON, handed to `sink` in pieces of a
// few hundred kilobytes; false when the sink stopped it. The keys of a long
// run are printed on up to `threads` threads (0: as many as the machine
// has, at most 4); the text is the same whatever the number.
bool WriteSceneJson(const Scene& scene, float activeTime, const TextSink& sink, unsigned threads = 0);
// The same text in one string.
std::string SceneJson(const Scene& scene, float activeTime);

}  // namespace kvhost

#endif
