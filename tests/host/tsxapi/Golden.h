// Golden files of the stand-in host's texts (the call log, the scene JSON),
// in tests/host/tsxapi/data. Portable.
#ifndef KELVANE_TESTS_HOST_TSXAPI_GOLDEN_H
#define KELVANE_TESTS_HOST_TSXAPI_GOLDEN_H

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/ScratchFolder.h"

// Compares with the golden file `name`; on a difference the text got is left
// in the working folder as <name>.actual, for a diff.
inline void ExpectGolden(const std::string& got, const std::string& name) {
  const std::string golden = GetFile(std::string(KELVANE_HOSTLIB_DATA) + "/" + name);
  if (got == golden) return;
  PutFile(name + ".actual", got);
  ADD_FAILURE() << name << (golden.empty() ? " has no golden file" : " differs from its golden file")
                << "; the text got is in " << name << ".actual";
}

// Node ids are never reused within a process, so they depend on the tests
// run before; counted from 1 at the scene's lowest id they do not.
inline std::string WithIdsFromOne(const std::string& json) {
  const std::regex id("(\"id\": |\"selection\": \\[|, )([0-9]+)(?=[,\\]])");
  const std::regex nodeId("\"id\": ([0-9]+)");
  long first = -1;
  for (std::sregex_iterator it(json.begin(), json.end(), nodeId), end; it != end; ++it) {
    const long v = std::stol((*it)[1]);
    if (first < 0 || v < first) first = v;
  }
  std::string out;
  auto last = json.cbegin();
  const auto selectionEnd = json.cbegin() + static_cast<long>(json.find("\"nodes\""));
  for (std::sregex_iterator it(json.begin(), json.end(), id), end; it != end; ++it) {
    // ", N" is an id only inside the selection list.
    if ((*it)[1] == ", " && (*it)[2].first > selectionEnd) continue;
    out.append(last, (*it)[2].first);
    out += std::to_string(std::stol((*it)[2]) - first + 1);
    last = (*it)[2].second;
  }
  out.append(last, json.cend());
  return out;
}

#endif
