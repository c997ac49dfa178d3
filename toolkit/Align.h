// Placement of aligned controls inside their parent. Portable: the Windows
// side feeds it the children's bounds and moves the windows it changes.
#ifndef KELVANE_TOOLKIT_ALIGN_H
#define KELVANE_TOOLKIT_ALIGN_H

#include <vector>

enum class TAlign { alNone, alTop, alBottom, alClient };

struct TBounds {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TBounds& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

struct TAlignedChild {
  TAlign align = TAlign::alNone;
  TBounds bounds;
};

// alTop children are stacked from the top edge of `area` (the parent's
// client area less its borders) in the order of
// their current tops (ties in list order), each as wide as the area and
// keeping its height; alBottom children likewise from the bottom edge; an
// alClient child takes what is left. Others are left as they are. So when a
// stacked section changes its height, the ones below it move.
void AlignChildren(std::vector<TAlignedChild>& children, const TBounds& area);

#endif
