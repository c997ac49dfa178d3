#include "toolkit/Placement.h"

#include <algorithm>

namespace {

// `start` moved as little as possible so that [start, start + size) lies in
// [low, high); to `low` when the span is the wider.
int Nearest(int start, int size, int low, int high) {
  return std::max(low, std::min(start, high - size));
}

}  // namespace

bool CaptionReachable(const TBounds& window, int captionHeight, const TBounds& workArea) {
  const int workRight = workArea.left + workArea.width;
  const int workBottom = workArea.top + workArea.height;
  if (window.top < workArea.top || window.top + captionHeight > workBottom) return false;
  const int visible = std::min(window.left + window.width, workRight) - std::max(window.left, workArea.left);
  return visible >= std::min(window.width, kCaptionGripPixels);
}

TBounds ReachablePlacement(const TBounds& window, int captionHeight, const TBounds& workArea) {
  if (CaptionReachable(window, captionHeight, workArea)) return window;
  TBounds placed = window;
  placed.left = Nearest(window.left, window.width, workArea.left, workArea.left + workArea.width);
  placed.top = Nearest(window.top, window.height, workArea.top, workArea.top + workArea.height);
  return placed;
}
