// Where a top-level window may go so that the user can still reach it: its
// caption must lie on a monitor's work area. Portable: the Windows side asks
// the system for the monitor and moves the window.
#ifndef KELVANE_TOOLKIT_PLACEMENT_H
#define KELVANE_TOOLKIT_PLACEMENT_H

#include "toolkit/Align.h"

// How much of the caption's width must lie on the work area for the pointer
// to take hold of it, in pixels (less for a narrower window).
constexpr int kCaptionGripPixels = 48;

// True when the strip of `captionHeight` pixels at the top of `window` lies
// within the work area's height and at least kCaptionGripPixels of its width
// (all of it for a narrower window) on the work area. Screen pixels.
bool CaptionReachable(const TBounds& window, int captionHeight, const TBounds& workArea);

// `window` as it is when its caption is reachable; otherwise moved, keeping
// its size, to the nearest place wholly on the work area (its top-left corner
// on the work area when the window is the larger).
TBounds ReachablePlacement(const TBounds& window, int captionHeight, const TBounds& workArea);

#endif
