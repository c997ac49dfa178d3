/*
 * Stacks the alTop children down from the area's top edge, then the alBottom ones up from its
 * bottom edge, and gives each alClient child the whole gap between the two edges reached, so that
 * pass must come last.
 */
#include "toolkit/Align.h"

#include <algorithm>
#include <numeric>

namespace {

// Sorts indices and not the children, so the caller's list keeps its order.
std::vector<size_t> OrderOf(const std::vector<TAlignedChild>& children, TAlign align, bool fromBottom) {
  std::vector<size_t> order;
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i].align == align) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const TBounds& ba = children[a].bounds;
    const TBounds& bb = children[b].bounds;
    return fromBottom ? ba.top + ba.height > bb.top + bb.height : ba.top < bb.top;
  });
  return order;
}

}  // namespace

void AlignChildren(std::vector<TAlignedChild>& children, const TBounds& area) {
  int top = area.top;
  for (size_t i : OrderOf(children, TAlign::alTop, false)) {
    TBounds& b = children[i].bounds;
    b.left = area.left;
    b.top = top;
    b.width = area.width;
    top += b.height;
  }
  int bottom = area.top + area.height;
  for (size_t i : OrderOf(children, TAlign::alBottom, true)) {
    TBounds& b = children[i].bounds;
    bottom -= b.height;
    b.left = area.left;
    b.top = bottom;
    b.width = area.width;
  }
  for (TAlignedChild& c : children) {
    if (c.align != TAlign::alClient) continue;
    c.bounds.left = area.left;
    c.bounds.top = top;
    c.bounds.width = area.width;
    // The stacks may overlap: in an area 100 high, 70 of top and 50 of bottom children would leave
    // -20, which is held at 0.
    c.bounds.height = std::max(0, bottom - top);
  }
}
