// Our declarations of the host's tSX API: its handle and vector types and
// the types of the 32 functions the plug-in calls, written from the contract
// the plug-in relies on. The one declaration of each signature: the plug-in
// binds its slots with these types, and the stand-in host defines its exports
// with them. Types only, nothing of the plug-in's code; no windows.h.
#ifndef KELVANE_TSX_SIGNATURES_H
#define KELVANE_TSX_SIGNATURES_H

#include <cstdint>

#if defined(__i386__)
#define TSX_CDECL __attribute__((cdecl))
#else
#define TSX_CDECL
#endif

// Host objects, nodes and lights are opaque handles owned by the host; null
// means none. One incomplete type serves all three: the host API passes them
// interchangeably (a light is a node is an object).
struct tsxSOBJ;
using tsxGNODE = tsxSOBJ;
using tsxLIGHT = tsxSOBJ;

// Same layout as windows.h's STRICT HWND, so the two convert without a cast.
struct HWND__;
using tsxHWND = HWND__*;

// Low byte of tsxSobjGetType.
enum : int { kTsxTypeLight = 102, kTsxTypeGroup = 202 };

// Codes of tsxSobjSetFrame.
enum : int { kTsxFrameRotation = 2, kTsxFrameLight = 14 };

// The host's 32-bit float vector for centres and axes.
struct tsxVec3f {
  float x, y, z;
};

// Names we bind but never call. Calls through them are the C convention (the
// caller removes the arguments), so an argument-less type is safe to hold them.
using TsxUntypedFn = int(TSX_CDECL*)();

using Fn_tsxGetTsVersionNbrs = void(TSX_CDECL*)(int16_t* version, int16_t* second);
using Fn_tsxGetMainViewHwnd = tsxHWND(TSX_CDECL*)();
using Fn_tsxSceneGetFirstNode = tsxGNODE*(TSX_CDECL*)();
using Fn_tsxSceneDraw = void(TSX_CDECL*)();
using Fn_tsxSobjGetType = int(TSX_CDECL*)(tsxSOBJ* obj);
using Fn_tsxSobjDelete = void(TSX_CDECL*)(tsxSOBJ* obj);
using Fn_tsxGNodeGetFirstChild = tsxGNODE*(TSX_CDECL*)(tsxGNODE* node);
using Fn_tsxGNodeGetNext = tsxGNODE*(TSX_CDECL*)(tsxGNODE* node);
// Fills at most `size` characters plus a terminating zero.
using Fn_tsxGNodeGetName = void(TSX_CDECL*)(tsxGNODE* node, char* buffer, int size);
using Fn_tsxGNodeSetName = void(TSX_CDECL*)(tsxGNODE* node, const char* name);
// Turns node and contents by `angle` radians about `axis` through `centre`
// (scene coordinates); the last argument is the host's frame-of-reference
// code, 0 for the world.
using Fn_tsxGNodeRotate = void(TSX_CDECL*)(tsxGNODE* node, tsxVec3f* centre, tsxVec3f* axis,
                                           float angle, int frameOfReference);
using Fn_tsxGetCurrentSelection = tsxSOBJ*(TSX_CDECL*)();
using Fn_tsxSelectSobj = void(TSX_CDECL*)(tsxSOBJ* obj, int mode, int redraw);
using Fn_tsxLightCreateInScene = tsxLIGHT*(TSX_CDECL*)(int kind);
using Fn_tsxLightGetColor = void(TSX_CDECL*)(tsxLIGHT* light, unsigned char* color4);
using Fn_tsxLightSetColor = void(TSX_CDECL*)(tsxLIGHT* light, unsigned char* color4);
using Fn_tsxLightGetIntensity = float(TSX_CDECL*)(tsxLIGHT* light);
using Fn_tsxLightSetIntensity = float(TSX_CDECL*)(tsxLIGHT* light, float intensity);
using Fn_tsxLightGetFalloff = int(TSX_CDECL*)(tsxLIGHT* light);
using Fn_tsxLightSetFalloff = void(TSX_CDECL*)(tsxLIGHT* light, int code);
using Fn_tsxLightGetShadType = int(TSX_CDECL*)(tsxLIGHT* light);
using Fn_tsxLightSetShadType = void(TSX_CDECL*)(tsxLIGHT* light, int code);
using Fn_tsxLightIsShadImgDep = int(TSX_CDECL*)(tsxLIGHT* light);
using Fn_tsxLightSetShadImgDep = void(TSX_CDECL*)(tsxLIGHT* light, int flag);
using Fn_tsxLightGetShmapSize = int(TSX_CDECL*)(tsxLIGHT* light);
using Fn_tsxLightSetShmapSize = void(TSX_CDECL*)(tsxLIGHT* light, int code);
using Fn_tsxLightGetShmapSharpness = int(TSX_CDECL*)(tsxLIGHT* light);
using Fn_tsxLightSetShmapSharpness = void(TSX_CDECL*)(tsxLIGHT* light, int code);
using Fn_tsxGroupAtCurrobj = tsxGNODE*(TSX_CDECL*)(tsxSOBJ* obj);
using Fn_tsxSobjTreeCreateScript = void(TSX_CDECL*)(tsxSOBJ* obj);
using Fn_tsxAnimSetActiveTime = void(TSX_CDECL*)(float frame);
using Fn_tsxSobjSetFrame = void(TSX_CDECL*)(tsxSOBJ* obj, int code);

#endif
