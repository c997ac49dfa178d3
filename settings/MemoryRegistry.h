// An in-memory settings key for portable tests of the store and of the code
// that uses it: values kept as their type and raw data, a current directory
// to report, and a value name whose write fails on purpose.
#ifndef KELVANE_SETTINGS_MEMORYREGISTRY_H
#define KELVANE_SETTINGS_MEMORYREGISTRY_H

#include <map>
#include <string>
#include <vector>

#include "settings/Registry.h"

class TMemoryRegistry : public TRegistry {
 public:
  // Whether the key exists (OpenKey creates it) and is open.
  bool keyExists = false;
  bool keyOpen = false;
  std::map<std::string, TRegValue> values;
  std::string currentDirectory = "C:\\Work";
  // WriteValue of this name fails.
  std::string failWriteOf;
  // Every name asked for or written, in order.
  std::vector<std::string> reads;
  std::vector<std::string> writes;

  void OpenKey() override {
    keyExists = true;
    keyOpen = true;
  }
  void CloseKey() override { keyOpen = false; }
  bool ReadValue(const std::string& name, TRegValue& value) override {
    reads.push_back(name);
    if (!keyOpen) return false;
    auto it = values.find(name);
    if (it == values.end()) return false;
    value = it->second;
    return true;
  }
  bool WriteValue(const std::string& name, std::uint32_t type, const std::string& data) override {
    writes.push_back(name);
    if (!keyOpen || name == failWriteOf) return false;
    values[name] = TRegValue{type, data};
    return true;
  }
  std::string CurrentDirectory() override { return currentDirectory; }
};

#endif
