// The settings, one line each, in the order the store reads them from the
// registry. Everything else about a setting follows from its line: the
// store's field (IniValues.h), its place in the load and save loops, how it
// is stored, the defaults that the windows and tools start from, the tests'
// rendering of a store and the main job's scenario writer.
//
// X(name, kind, default, savedAfter)
//   name        the registry value, and the store's field that holds it
//   kind        Integer: REG_DWORD, signed. Boolean: REG_DWORD, written 1 or
//               0, any non-zero reads as true. String: REG_SZ in the ANSI
//               code page, written without a terminating zero.
//   default     what the field holds when the store is created
//               (KELVANE_INI_COMPUTED: set from the process then)
//   savedAfter  empty: saved in this order too. A value's name: saved right
//               after that value instead. Two settings have always been
//               written in another place than they are read in, and users'
//               keys are laid out so.
//
// A new setting goes at the end. Loading stops at the first number that is
// missing, so a setting put in higher up would make every key stored before
// it lose all the values that follow.
//
// This file is data; include it where a table of all settings is needed.
#ifndef KELVANE_SETTINGS_INIFIELDS_H
#define KELVANE_SETTINGS_INIFIELDS_H

// The store sets these defaults when it is created: Path is the current
// directory with one backslash at its end (a drive root keeps its own),
// PathLoc is that folder followed by "Locations.txt".
#define KELVANE_INI_COMPUTED ""

#define KELVANE_INI_FIELDS(X)                                                      \
  /* window positions, left and top, pixels: main window, location window */      \
  X(WinPosAA, Integer, 0, )                                                        \
  X(WinPosAB, Integer, 0, )                                                        \
  X(WinPosBA, Integer, 210, )                                                      \
  X(WinPosBB, Integer, 0, )                                                        \
  /* the main window's sections expanded: Location, Start and stop time, */       \
  /* Animation, Options (there is no SetOpnA) */                                  \
  X(SetOpnB, Boolean, true, )                                                      \
  X(SetOpnC, Boolean, true, )                                                      \
  X(SetOpnD, Boolean, true, )                                                      \
  X(SetOpnE, Boolean, true, )                                                      \
  /* degrees-minutes texts as typed: Longitude holds the latitude text and */     \
  /* Latitude the longitude text, as stored settings always have */               \
  X(Longitude, String, "0", )                                                      \
  X(Latitude, String, "0", )                                                       \
  X(NorthInScene, String, "0", )   /* direction of north in the scene, degrees */ \
  X(NnS, Boolean, true, )          /* North (false: South) */                     \
  X(EnW, Boolean, true, )          /* East (false: West) */                       \
  X(TimeZone, Integer, 0, )        /* whole hours east of Greenwich, -12 .. 12 */ \
  /* list indices: month 0 = January, day 0 = the 1st; hours as typed */          \
  X(StartMonthIdx, Integer, 0, )                                                   \
  X(StartDayIdx, Integer, 0, )                                                     \
  X(StartHour, String, "12:00", )                                                  \
  X(EndMonthIdx, Integer, 0, )                                                     \
  X(EndDayIdx, Integer, 0, )                                                       \
  X(EndHour, String, "12:00", )                                                    \
  X(UseStopDate, Boolean, true, )  /* the end is a date (false: frames) */        \
  X(FrameCount, Integer, 1, )                                                      \
  X(FrameStep, String, "1", )                                                      \
  X(FrameStepUnit, Integer, 1, )   /* 0 minute, 1 hour, 2 day, 3 week, 4 month */ \
  /* folder of Lights.dat, ending in a backslash; empty: the bare file name */    \
  X(Path, String, KELVANE_INI_COMPUTED, )                                          \
  X(MiscA, Boolean, true, )        /* Clear all lights */                         \
  X(MiscB, Boolean, true, )        /* Create light 2 */                           \
  X(MiscC, Boolean, false, )       /* Create reflection light */                  \
  X(MiscD, Boolean, false, )       /* Change light intensity */                   \
  X(LocalSolarTime, Boolean, false, TimeZone) /* the hours are solar time */      \
  /* full path of the current locations file */                                   \
  X(PathLoc, String, KELVANE_INI_COMPUTED, Path)                                   \
  /* a new setting goes on a line of its own above this one */

#endif
