// The one place where the stand-in host's scene axes become glTF's.
//
// The scene is right-handed with +z up: the rig's altitude is measured from
// the x-y plane, its azimuth from +x towards +y, and a new light looks along
// its -z axis. glTF 2.0 is right-handed with +Y up. The scene's world is
// turned a quarter turn about x, (x, y, z) -> (x, z, -y), and every node keeps
// its own axes: a node's glTF rotation is that turn after its scene rotation,
// so a light shining along its local -z in the scene shines along its local
// -Z in glTF, which is where glTF lights shine. Relations between nodes (a
// child's rotation and offset in its parent's frame) are the same in both.
// Portable.
#ifndef KELVANE_HOST_HOSTAPP_AXES_H
#define KELVANE_HOST_HOSTAPP_AXES_H

#include "host/tsxapi/Quaternion.h"

namespace kvhost {

// A point or direction in the scene's world, in glTF's world.
Vec3 GltfFromScene(const Vec3& v);
Vec3 SceneFromGltf(const Vec3& v);
// A node's world rotation in the scene, as its glTF world rotation.
Quat GltfFromScene(const Quat& q);
Quat SceneFromGltf(const Quat& q);

}  // namespace kvhost

#endif
