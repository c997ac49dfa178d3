// The one pi of the tree: the double nearest to it.
#ifndef KELVANE_CORE_PI_H
#define KELVANE_CORE_PI_H

constexpr double kPi = 3.14159265358979323846264338327950288;

#endif
