// The names of the temporary files of the atomic whole-file write: made from
// the target's file name and the writing process, and recognised again so
// that a later save can remove what a killed one left. Portable; the folder
// listing, the process check and the deletion are the systems' own
// (AtomicFile_win.cpp, AtomicFile_posix.cpp).
#ifndef KELVANE_SETTINGS_ATOMICFILENAMES_H
#define KELVANE_SETTINGS_ATOMICFILENAMES_H

#include <cstdint>
#include <string>

// The temporary file for a save of the file named `targetName` (a bare
// name, no folder; not empty) by process `processId`; `attempt` is 0 for
// the first try and counts up when that name is taken.
//
//   "~" <key> <process> ["-" <attempt>] [".tmp"]
//
// <key> is 2 to 4 letters from g to z, made from a hash of the target's
// name; <process> and <attempt> are hexadecimal; ".tmp" is added only where
// it still fits. The name is no longer than the target's own, so that the
// temporary file's path fits wherever the target's does, whenever the
// target's name leaves room for a key of 2: 3 characters more than the
// process id takes (up to 4 hexadecimal digits on Windows and under Wine, 8
// for any 32-bit id). `caseless`: the file system ignores case (Windows),
// so the key does too.
std::string TempFileName(const std::string& targetName, std::uint32_t processId, unsigned attempt,
                         bool caseless);

// Whether `fileName`, found in the target's folder, is a temporary file of a
// save of `targetName`: one TempFileName makes, or one of the form that
// earlier versions made, "<targetName>.~<process, hex>-<serial, hex>.tmp".
// If so, `processId` is the process that wrote it.
bool IsTempFileOf(const std::string& fileName, const std::string& targetName, bool caseless,
                  std::uint32_t& processId);

#endif
