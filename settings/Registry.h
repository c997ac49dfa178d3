// The little of the system the settings store needs: its registry key and the
// current directory. Portable interface; Registry_win.cpp is the real
// registry of the current user, MemoryRegistry.h an in-memory stand-in for
// portable tests.
#ifndef KELVANE_SETTINGS_REGISTRY_H
#define KELVANE_SETTINGS_REGISTRY_H

#include <cstdint>
#include <memory>
#include <string>

// Registry value types, numbered as the system numbers them.
enum : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegDwordBigEndian = 5,
  kRegMultiSz = 7,
  kRegQword = 11,
};

// One value as stored: its type and its raw data, which may be of any size
// and, for strings, may or may not end in a zero.
struct TRegValue {
  std::uint32_t type = kRegNone;
  std::string data;
};

// The settings key and its vendor's key under HKEY_CURRENT_USER, for what
// must find them from outside the store (tests, the scenario writer).
constexpr const char kSettingsVendorPath[] = "SOFTWARE\\Vandrel";
constexpr const char kSettingsKeyPath[] = "SOFTWARE\\Vandrel\\Kelvane";

class TRegistry {
 public:
  virtual ~TRegistry() = default;
  // Opens HKEY_CURRENT_USER\SOFTWARE\Vandrel\Kelvane with full access;
  // SOFTWARE must exist, the two levels below it are created when missing.
  // Nothing is reported: if the key cannot be had, every read and write
  // until CloseKey fails.
  virtual void OpenKey() = 0;
  virtual void CloseKey() = 0;
  // False when the value does not exist or cannot be read.
  virtual bool ReadValue(const std::string& name, TRegValue& value) = 0;
  // False when the value could not be written.
  virtual bool WriteValue(const std::string& name, std::uint32_t type, const std::string& data) = 0;
  // The process's current directory (of the current drive); empty if it
  // cannot be had.
  virtual std::string CurrentDirectory() = 0;
};

#if defined(_WIN32)
// The current user's registry and the process's current directory.
std::unique_ptr<TRegistry> CreateUserRegistry();
#endif

#endif
