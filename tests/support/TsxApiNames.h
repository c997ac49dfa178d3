// The host API's names in their three tiers and binding order, and the 32 of
// them the plug-in calls, written out as lists of their own: the plug-in's
// name table (plugin/tsxApiList.h) feeds the loader, the stand-in library and
// their tests alike, so only a list kept apart from it catches a name
// misspelt, dropped or put in the wrong tier or place there.
#ifndef KELVANE_TESTS_SUPPORT_TSXAPINAMES_H
#define KELVANE_TESTS_SUPPORT_TSXAPINAMES_H

namespace tsxnames {

// Tier 1: 214 names.
constexpr const char* kTier1[] = {
    "tsxGetTsVersionNbrs", "tsxGetMainViewHwnd", "tsxForceLeftClick", "tsxMalloc", "tsxCalloc", "tsxRealloc",
    "tsxFree", "tsxGetScene", "tsxSceneAddObject", "tsxSceneGetFirstNode", "tsxSceneIsFogOn",
    "tsxSceneSwitchFog", "tsxSceneGetFogParms", "tsxSceneSetFogParms", "tsxSceneDraw", "tsxSobjGetType",
    "tsxSobjDelete", "tsxIsMNode", "tsxMNodeIsVisible", "tsxMNodeSetVisible", "tsxMNodeSetInvisible",
    "tsxMNodeAreAxesVisible", "tsxCurrobjToggleAxes", "tsxMNodeSetAxesPosition", "tsxMNodeSetAxesOrientation",
    "tsxIsGNode", "tsxGNodeCopy", "tsxGNodeGetRoot", "tsxGNodeGetParent", "tsxIsGNodeInScene",
    "tsxGNodeGetFirstChild", "tsxGNodeGetNext", "tsxGNodeGetPrev", "tsxIsGNodeSubobj", "tsxGNodeDraw",
    "tsxGNodeGetName", "tsxGNodeSetName", "tsxGNodeGetAxesPosition", "tsxGNodeGetAxesOrientation",
    "tsxGNodeGetBBox", "tsxGNodeGetPureTransform", "tsxGNodeTranslate", "tsxGNodeRotate", "tsxGNodeScale",
    "tsxGNodeScaleUniform", "tsxMagnitude3f", "tsxMagnitude2f", "tsxNormalize3f", "tsxNormalize2f",
    "tsxGetNormalized3f", "tsxGetNormalized2f", "tsxAddScalar3f", "tsxMulScalar3f", "tsxAddVec3f",
    "tsxSubVec3f", "tsxDProdVec3f", "tsxXProdVec3f", "tsxAngleBtwVecs3f", "tsxDistanceToPoint3f",
    "tsxDistanceToLine3f", "tsxDistanceToPlane3f", "tsxXProdMx3f", "tsxInvertMx3f", "tsxMakeMxFromXZO3f",
    "tsxMakeRotMx3f", "tsxMakePureRotMx3f", "tsxGetMxTranslation3f", "tsxSetMxTranslation3f",
    "tsxAddMxTranslation3f", "tsxSubMxTranslation3f", "tsxUnMatrix3f", "tsxTransformVecs3f", "tsxRotateVecs3f",
    "tsxRotateAxes3f", "tsxBBoxInit", "tsxBBoxIntersection", "tsxIsSelectable", "tsxIsSelected",
    "tsxGetCurrentSelection", "tsxSelectSobj", "tsxSelectDown", "tsxSelectUp", "tsxSelectNext",
    "tsxSelectPrev", "tsxSelectionChangedCB", "tsxCurrobjReplace", "tsxCurrobjCopy", "tsxCurrobjDraw",
    "tsxCurrobjPhrender", "tsxMaterialCreate", "tsxMaterialCreateCopy", "tsxMaterialCreateCopyActive",
    "tsxMaterialDestroy", "tsxMaterialSetActive", "tsxMaterialGetActive", "tsxMaterialCopyActive",
    "tsxMaterialsAreEqual", "tsxMaterialGetId", "tsxMaterialGetShadingType", "tsxMaterialGetFacetingType",
    "tsxMaterialGetAutofacetAngle", "tsxMaterialGetColor", "tsxMaterialGetSurfaceProps", "tsxMaterialGetIor",
    "tsxMaterialGetTextureType", "tsxMaterialGetProcTexture", "tsxMaterialGetTextureFilename",
    "tsxMaterialGetTextureProps", "tsxMaterialGetBumpFilename", "tsxMaterialGetBumpProps",
    "tsxMaterialGetEnvrFlags", "tsxMaterialSetShadingType", "tsxMaterialSetFacetingType",
    "tsxMaterialSetAutofacetAngle", "tsxMaterialSetColor", "tsxMaterialSetSurfaceProps", "tsxMaterialSetIor",
    "tsxMaterialSetTextureType", "tsxMaterialSetProcTexture", "tsxMaterialSetTextureFilename",
    "tsxMaterialSetTextureProps", "tsxMaterialSetBumpFilename", "tsxMaterialSetBumpProps",
    "tsxMaterialSetEnvrFlags", "tsxCameraCreateInScene", "tsxLightCreateInScene", "tsxLightGetType",
    "tsxLightGetColor", "tsxLightSetColor", "tsxLightGetIntensity", "tsxLightSetIntensity",
    "tsxLightGetFalloff", "tsxLightSetFalloff", "tsxLightGetShadType", "tsxLightSetShadType",
    "tsxLightIsShadImgDep", "tsxLightSetShadImgDep", "tsxLightGetShmapSize", "tsxLightSetShmapSize",
    "tsxLightGetShmapSharpness", "tsxLightSetShmapSharpness", "tsxLightGetSpotAngle", "tsxLightSetSpotAngle",
    "tsxLightGetSpotRatio", "tsxLightSetSpotRatio", "tsxGroupNewWithCurrobj", "tsxGroupAtCurrobj",
    "tsxGroupRemoveCurrobj", "tsxPolyhCreate", "tsxPolyhClear", "tsxPolyhTessellate", "tsxPolyhMarkGeomChange",
    "tsxPolyhMarkTopologyChange", "tsxPolyhMarkMaterialChange", "tsxPolyhGetNbrVxs", "tsxPolyhGetVxArray",
    "tsxPolyhGetVxTxmx", "tsxPolyhSetVxs", "tsxPolyhSetVxTxmx", "tsxFaceAlloc", "tsxFaceDelete", "tsxFaceCopy",
    "tsxPolyhGetNbrFaces", "tsxPolyhGetFaceptrArray", "tsxPolyhSetFaces", "tsxPolyhGetFaceNormal",
    "tsxPolyhComputeFaceAdjacency", "tsxPolyhGetNbrUV", "tsxPolyhGetUVArray", "tsxPolyhSetUVArray",
    "tsxPolyhInitializeMaterials", "tsxPolyhPaint", "tsxPolyhPaintFace", "tsxPolyhPaintVertex",
    "tsxPolyhGetMaterial", "tsxPolyhPhrenderFace", "tsxCreateSphere", "tsxCreateCylinder", "tsxCreateCone",
    "tsxCreateCube", "tsxCreateTorus", "tsxCreatePlane", "tsxGNodeCreateScript", "tsxGNodeCreateScriptTree",
    "tsxGNodeDeleteScript", "tsxGNodeDeleteScriptTree", "tsxGNodeCopyScript", "tsxGNodeSetFrame",
    "tsxGNodeUnsetFrame", "tsxAnimSetActiveFrame", "tsxMtoolInstall", "tsxMtoolRemove", "tsxAViewRefresh",
    "tsxAViewGetRenderMode", "tsxAViewGetViewMode", "tsxAViewSetViewMode", "tsxAViewSetCameraMode",
    "tsxAViewUnsetCameraMode", "tsxAViewGetCameraObj", "tsxAViewGetPosition", "tsxAViewGetDirection",
    "tsxAViewGetBankAngle", "tsxAViewGetZoom", "tsxAViewSetView", "tsxAViewSetBank", "tsxAViewSetZoom",
    "tsxAViewGetWorld2VportTxmx", "tsxAViewGetWorld2EyeTxmx", "tsxAViewGetEye2WorldTxmx",
    "tsxAViewGetMouseRay", "tsxAViewPickRoot", "tsxAViewPickVertex", "tsxAViewPickFace", "tsxAViewGetHwnd",
};

// Tier 2: 72 names.
constexpr const char* kTier2[] = {
    "tsxIsSobj", "tsxSobjGetFirstChild", "tsxSobjGetLastChild", "tsxSobjGetNext", "tsxSobjGetPrev",
    "tsxSobjCreateScript", "tsxSobjTreeCreateScript", "tsxSobjDeleteScript", "tsxSobjTreeDeleteScript",
    "tsxSobjCopyScript", "tsxSobjEmptyScript", "tsxSobjTreeEmptyScript", "tsxAnimSetActiveTime",
    "tsxAnimGetActiveTime", "tsxActiveTimeChangedCB", "tsxAnimSetPlayRanges", "tsxAnimSetPlayMode",
    "tsxAnimPlay", "tsxAnimGetBaseFramerate", "tsxSobjSetFrame", "tsxSobjUnsetFrame", "tsxSobjGetFirstTime",
    "tsxSobjGetLastTime", "tsxSobjGetNextTime", "tsxSobjGetPrevTime", "tsxSobjTreeGetNextTime",
    "tsxSobjTreeGetPrevTime", "tsxSobjGetMinMaxTime", "tsxSobjTreeGetMinMaxTime", "tsxFrameCreate",
    "tsxFrameDelete", "tsxFrameGetType", "tsxAnimGetTypeName", "tsxFrameCopy", "tsxSobjInsertFrame",
    "tsxFrameRemove", "tsxSobjGetFirstFrame", "tsxSobjGetLastFrame", "tsxSobjGetFrame", "tsxSobjGetLeftFrame",
    "tsxFrameGetNextFrame", "tsxFrameGetPrevFrame", "tsxFrameGetTime", "tsxFrameGetSplineParameters",
    "tsxFrameSetSplineParameters", "tsxFrameGetDataLength", "tsxFrameGetDataDescription", "tsxFrameGetData",
    "tsxFrameSetData", "tsxSobjGetInterpolatedData", "tsxAnimCreateAttribute", "tsxSobjAddAttribute",
    "tsxSobjGetFirstAttribute", "tsxSobjGetNextAttribute", "tsxSobjHasAttribute", "tsxSobjGetFirstSegment",
    "tsxSobjGetNextSegment", "tsxSobjGetAttrDataLength", "tsxSobjGetAttrData", "tsxSobjSetAttrData",
    "tsxPolyhMarkVertexChange", "tsxMaterialSetEnvrFilename", "tsxGNodeGetLocation", "tsxGNodeGetRotation",
    "tsxGNodeGetSize", "tsxGNodeSetLocation", "tsxGNodeSetRotation", "tsxGNodeSetSize", "tsxGNodeGetTransform",
    "tsxMaterialGetEnvrFilename", "tsxAnimGetPlayRanges", "tsxAnimGetPlayMode",
};

// Tier 3: 25 names.
constexpr const char* kTier3[] = {
    "tsxSobjAddChild", "tsxGNodeGetUnits", "tsxGNodeSetUnits", "tsxAViewSetPen", "tsxAViewDrawLinelist",
    "tsxAllViewsRefresh", "tsxAViewGetScreenPoint", "tsxObjectDefine", "tsxObjectCreate",
    "tsxObjectGetDataPtr", "tsxObjectGetTypeName", "tsxSobjCreateData", "tsxSobjGetData", "tsxSobjDeleteData",
    "tsxFILEerror", "tsxFILEgetc", "tsxFILEgets", "tsxFILEprintf", "tsxFILEputc", "tsxFILEputs", "tsxFILEread",
    "tsxFILEscanf", "tsxFILEseek", "tsxFILEtell", "tsxFILEwrite",
};

// The names the plug-in calls, typed in the table: 29 of tier 1, 3 of tier 2.
constexpr const char* kCalled[] = {
    "tsxGetTsVersionNbrs", "tsxGetMainViewHwnd", "tsxSceneGetFirstNode", "tsxSceneDraw", "tsxSobjGetType",
    "tsxSobjDelete", "tsxGNodeGetFirstChild", "tsxGNodeGetNext", "tsxGNodeGetName", "tsxGNodeSetName",
    "tsxGNodeRotate", "tsxGetCurrentSelection", "tsxSelectSobj", "tsxLightCreateInScene", "tsxLightGetColor",
    "tsxLightSetColor", "tsxLightGetIntensity", "tsxLightSetIntensity", "tsxLightGetFalloff",
    "tsxLightSetFalloff", "tsxLightGetShadType", "tsxLightSetShadType", "tsxLightIsShadImgDep",
    "tsxLightSetShadImgDep", "tsxLightGetShmapSize", "tsxLightSetShmapSize", "tsxLightGetShmapSharpness",
    "tsxLightSetShmapSharpness", "tsxGroupAtCurrobj", "tsxSobjTreeCreateScript", "tsxAnimSetActiveTime",
    "tsxSobjSetFrame",
};

}  // namespace tsxnames

#endif
