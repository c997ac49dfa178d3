// Control API of the stand-in host library tsxapi.dll, for test programs and
// the host program. These functions are exported beside the 311 host API
// names; a program that did not link against the DLL gets them with
// GetProcAddress, e.g.
//   auto reset = reinterpret_cast<decltype(&kvHostReset)>(
//       GetProcAddress(GetModuleHandleA("tsxapi.dll"), "kvHostReset"));
// Nothing here is part of the host API the plug-in sees. No control call is
// recorded in the call log.
//
// Handles are the same opaque values the host API hands out. They are never
// reused within a process, not even after kvHostReset, so a handle kept from
// an earlier scene reads as not live rather than as some newer object.
#ifndef KELVANE_HOST_CONTROL_H
#define KELVANE_HOST_CONTROL_H

#if defined(__i386__)
#define KVHOST_CDECL __attribute__((cdecl))
#else
#define KVHOST_CDECL
#endif

// The structured exception code a failing host call raises (the bytes "TSX"
// under the customer bit): RaiseException(kKvHostFailureCode, 0, 0, nullptr).
// A host call fails when a test asked for it (kvHostFailCall) and when the
// host cannot do it: no memory left for a key, a node or the call's record
// in the log (the process's, or the limit of kvHostSetAllocationLimit).
#define KVHOST_FAILURE_CODE 0xE0545358u

// Environment variables the library reads.
//   KELVANE_TSX_VERSION  version number tsxGetTsVersionNbrs writes (read at
//                        every call): decimal or 0x-hex; "none" writes
//                        nothing; "raise" fails the call. Default 320.
//   KELVANE_TSXAPI_LOADS / KELVANE_TSXAPI_UNLOADS  counters of process
//                        attach and detach, kept in the process environment
//                        because the library's own memory goes with it.
//   KELVANE_TSXAPI_TIMING  "1": the time inside the host API functions is
//                        counted (kvHostCallSeconds), read when the library
//                        is loaded.
#define KVHOST_ENV_VERSION "KELVANE_TSX_VERSION"
#define KVHOST_ENV_TIMING "KELVANE_TSXAPI_TIMING"
#define KVHOST_ENV_LOADS "KELVANE_TSXAPI_LOADS"
#define KVHOST_ENV_UNLOADS "KELVANE_TSXAPI_UNLOADS"

// Node type codes the scene knows by their low byte.
#define KVHOST_TYPE_LIGHT 102
#define KVHOST_TYPE_GROUP 202
// A light as the host's own "add light" command makes it (kind 1, the kind
// the plug-in asks tsxLightCreateInScene for).
#define KVHOST_TYPE_NEW_LIGHT (1 << 8 | KVHOST_TYPE_LIGHT)

// The shadow types the host program offers for a light it adds; the library
// keeps whatever code it is given.
#define KVHOST_SHADOWS_NONE 0
#define KVHOST_SHADOWS_MAP 1
#define KVHOST_SHADOWS_RAYTRACED 2

struct tsxSOBJ;

// A light's properties as the host keeps them. The codes are the host's own
// and are stored as given.
struct kvLightProps {
  unsigned char color[4];
  float intensity;
  int falloff;
  int shadowType;
  int shadowImageDependent;
  int shadowMapSize;
  int shadowMapSharpness;
};

// A snapshot of one node. Orientation is the node's world rotation as a unit
// quaternion (w, x, y, z); direction is where the node's own -z axis points in
// scene coordinates; position is its origin after every turn about a centre.
struct kvNodeInfo {
  int exists;   // 0 when the handle was deleted or never existed
  int deleted;  // 1 when it existed and was deleted
  int type;
  char name[64];  // the name, cut to 63 characters
  tsxSOBJ* parent;  // null at the top of the scene
  int childCount;
  int hasScript;
  int keyCount;
  double orientation[4];
  double direction[3];
  double position[3];
};

// One key of a node, in the order of first writing. A second write at the same
// frame with the same code replaces the values and counts in `writes`.
struct kvKey {
  float frame;
  int code;
  int writes;
  double orientation[4];
  double direction[3];
  int isLight;          // the fields below are set for lights only
  float intensity;
  unsigned char color[4];
};

// How often each kind of state changed since the library was loaded, for a
// program that shows the scene and polls: a count that moved says what to
// read again. kvHostReset moves all three.
struct kvChangeCounts {
  unsigned scene;      // a node added, deleted, renamed, grouped, turned, scripted
                       // or keyed; a light's properties; the north
  unsigned selection;  // the selected objects or the current one
  unsigned time;       // the active time
};

#ifdef __cplusplus
extern "C" {
#endif

// Empties the scene, the selection, the call log, the armed failures, the
// active time and the main view window. The log's recording switch and the
// allocation limit stay as they are.
void KVHOST_CDECL kvHostReset(void);

// The window tsxGetMainViewHwnd returns (a HWND; null by default).
void KVHOST_CDECL kvHostSetMainViewHwnd(void* hwnd);

// The call log: one line per host API call in order, each ending in "\n":
//   name(arg, arg, ...)[ = result][ !flag ...]
// Handles print as <name>, <null>, <deleted name> or <bad 0x...>; strings in
// double quotes; floats with 9 significant digits; vectors as (x y z);
// colours as [r g b a]. Flags: !null (a null handle or pointer where the host
// needs one), !badhandle (a deleted or unknown handle), !failed (failed on
// purpose, see kvHostFailCall, or for want of memory, see
// kvHostSetAllocationLimit), !noscript (a key on a node without a script),
// !notlight (a light's property asked of something else). A call with a flag
// other than !failed does nothing and returns 0. The library keeps
// compact records and makes this text only when it is asked for; the text
// stays valid until the next kvHostCallLog or kvHostReset ("" when there is
// no memory left for it).
const char* KVHOST_CDECL kvHostCallLog(void);
void KVHOST_CDECL kvHostClearLog(void);
// Whether the log records the calls from the next one on (1, the default) or
// only counts them (0): kvHostCallLog then holds only the calls recorded,
// while kvHostCallCount and kvHostFlagCount count every call. A program that
// never reads the log turns recording off and saves the records' time and
// memory (about 220 bytes a frame of a run).
void KVHOST_CDECL kvHostRecordCalls(int on);
// Calls of the named function since the last reset (all calls if name is null).
int KVHOST_CDECL kvHostCallCount(const char* name);
// Calls that carried the flag ("null", "badhandle", "notlight", "failed", "noscript").
int KVHOST_CDECL kvHostFlagCount(const char* flag);

// Makes the nth next call of the named function fail (1 = the very next); the
// call is logged with !failed, changes nothing and raises KVHOST_FAILURE_CODE.
// nth <= 0 disarms it. Several functions may be armed at once; each fires once.
void KVHOST_CDECL kvHostFailCall(const char* name, int nth);

// The most the library may hold in bytes (0, the default: no limit but the
// process's), so that a test reaches the end of the memory without
// gigabytes. A host API call that would go past it fails (!failed, the
// failure raised) and leaves the scene as it was or with its change made
// whole; the library then gives up a reserve of 4 MB that it holds back
// while a run grows the scene, so that reading the scene and writing its
// JSON still work; the next host API call that finds room takes it again.
// A control call that finds no memory answers with its failure's value.
void KVHOST_CDECL kvHostSetAllocationLimit(unsigned bytes);
// What the library holds now, in bytes, the reserve included.
unsigned KVHOST_CDECL kvHostAllocatedBytes(void);

// Seconds spent inside the host API functions since the library was loaded
// or last reset, less the clock's own cost; -1 unless KELVANE_TSXAPI_TIMING
// is 1.
double KVHOST_CDECL kvHostCallSeconds(void);

// How often this process attached and detached the library.
int KVHOST_CDECL kvHostLoadCount(void);
int KVHOST_CDECL kvHostUnloadCount(void);

// Building scenes. A node whose type has low byte 102 is a light (with the
// host's default properties), 202 a group, anything else a plain object.
// parent null puts the node at the end of the scene's top level; a parent that
// is not a live group gives null.
tsxSOBJ* KVHOST_CDECL kvHostAddNode(tsxSOBJ* parent, const char* name, int type);
// add 0: the selection becomes just obj (none if obj is null); add 1: obj is
// added and becomes the current object.
void KVHOST_CDECL kvHostSelect(tsxSOBJ* obj, int add);
// The first node, depth first, whose names along the path match, e.g.
// "SUN/SunRay" or "SunRay"; a path without "/" matches at any depth.
tsxSOBJ* KVHOST_CDECL kvHostFindNode(const char* path);
tsxSOBJ* KVHOST_CDECL kvHostCurrentSelection(void);
// Walking the tree: the first node inside a group (null group: the first
// node of the scene's top level), and the node after one among its siblings;
// null at the end and for a handle that is not live.
tsxSOBJ* KVHOST_CDECL kvHostFirstChild(tsxSOBJ* group);
tsxSOBJ* KVHOST_CDECL kvHostNextNode(tsxSOBJ* node);

// Reading and writing state; each returns 1 on success and 0 for a handle
// that is not live (or not a light, for the properties). A deleted node is
// still described (exists 0, deleted 1, with the result 0), and its keys
// still read back with kvHostGetKey. A light's properties are those it has
// now, but for a light with a script its intensity is its own, the one it had
// when the script was made: what the plug-in's tsxLightSetIntensity sets
// afterwards is its animation, which its keys hold (the host API reads the
// intensity now). Setting the properties sets its own intensity too.
int KVHOST_CDECL kvHostGetNodeInfo(tsxSOBJ* obj, kvNodeInfo* info);
int KVHOST_CDECL kvHostGetLightProps(tsxSOBJ* light, kvLightProps* props);
int KVHOST_CDECL kvHostSetLightProps(tsxSOBJ* light, const kvLightProps* props);
int KVHOST_CDECL kvHostGetKey(tsxSOBJ* obj, int index, kvKey* key);
// The keys of every node in the scene.
int KVHOST_CDECL kvHostKeyCount(void);
float KVHOST_CDECL kvHostActiveTime(void);
// Sets the active frame as tsxAnimSetActiveTime does (a timeline scrubbed).
void KVHOST_CDECL kvHostSetActiveTime(float frame);
// The direction of north in the scene, in degrees from +x towards +y, as the
// plug-in's "north in the scene" counts it (0: north along +x, 90: along +y).
// 0 in a new scene.
double KVHOST_CDECL kvHostNorth(void);
void KVHOST_CDECL kvHostSetNorth(double degrees);
void KVHOST_CDECL kvHostGetChangeCounts(kvChangeCounts* counts);

// The whole scene with every key as JSON (its shape is in docs/host.md). The
// text stays valid until the next call.
const char* KVHOST_CDECL kvHostSceneJson(void);
// Writes the same text to a file; 1 on success. Without memory for the
// threads that print a long run's keys side by side, they are printed on
// the calling thread: the same text.
int KVHOST_CDECL kvHostWriteSceneJson(const char* path);

#ifdef __cplusplus
}
#endif

#endif
