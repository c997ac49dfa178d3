// tinygltf's implementation, compiled once. Only its model and its writer to
// a stream are used: no images, so stb is left out (the target's definitions,
// which every file that includes the header must share). On Windows the
// library itself includes windows.h for its file functions, which are not
// called.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
