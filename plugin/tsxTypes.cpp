// The host API loader: loads tsxapi.dll, binds the three tiers of slots from
// the one name table and works out the API level. The system calls go
// through TsxApiSystem so that the tier logic runs the same in native tests.
#include "tsxTypes.h"

#include <cstdio>

#include "core/Exception.h"

TsxLibrary TsxApiLibrary = nullptr;

namespace {

#define TSX_SLOT_ADDRESS(tier, name, type) &name,
TsxSlotBase* const kTier1[] = {TSX_API_TIER1(TSX_SLOT_ADDRESS)};
TsxSlotBase* const kTier2[] = {TSX_API_TIER2(TSX_SLOT_ADDRESS)};
TsxSlotBase* const kTier3[] = {TSX_API_TIER3(TSX_SLOT_ADDRESS)};
#undef TSX_SLOT_ADDRESS

static_assert(sizeof kTier1 / sizeof kTier1[0] == kTsxTier1Count, "tier 1 size");
static_assert(sizeof kTier2 / sizeof kTier2[0] == kTsxTier2Count, "tier 2 size");
static_assert(sizeof kTier3 / sizeof kTier3[0] == kTsxTier3Count, "tier 3 size");

const char kHostLibraryName[] = "tsxapi.dll";

// The host version numbers that open tiers 2 and 3.
constexpr int16_t kVersionTier2 = 310;
constexpr int16_t kVersionTier3 = 320;

const TsxApiSystem* activeSystem = nullptr;

const TsxApiSystem& System() { return activeSystem ? *activeSystem : TsxPlatformSystem(); }

bool BindTier(const TsxTier& tier, TsxLibrary library) {
  try {
    for (int i = 0; i < tier.count; ++i) tier.slots[i]->Bind(GetTsxProc(library, tier.slots[i]->Name()));
    return true;
  } catch (...) {
    // A missing name only lowers the API level; its message is never shown.
    return false;
  }
}

}  // namespace

TsxTier TsxApiTier(int tier) {
  switch (tier) {
    case 1: return {kTier1, kTsxTier1Count};
    case 2: return {kTier2, kTsxTier2Count};
    case 3: return {kTier3, kTsxTier3Count};
    default: return {nullptr, 0};
  }
}

void SetTsxApiSystem(const TsxApiSystem* system) { activeSystem = system; }

std::string TrimSystemMessage(std::string text) {
  while (!text.empty()) {
    unsigned char c = static_cast<unsigned char>(text.back());
    if (c > ' ' && c != '.' && c != 0x7F) break;
    text.pop_back();
  }
  return text;
}

void RaiseApiLoadError(uint32_t code) {
  char number[16];
  std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(code));
  throw Exception(std::string("Error ") + number + " initializing tSX API in Plugin: " +
                  TrimSystemMessage(System().message(code)));
}

void RaiseHostCallFailed(const char* name, uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  throw EtsxHostCallFailed(std::string("The host failed in ") + name + " (exception code " + hex + ")");
}

void* GetTsxProc(TsxLibrary library, const char* name) {
  void* address = System().lookup(library, name);
  if (address == nullptr) {
    throw EtsxFunctionNotFound(std::string("A necessary API function(") + name + ")\r\n" +
                               "could not be found in " + kHostLibraryName);
  }
  return address;
}

bool BindApiTier1(TsxLibrary library) { return BindTier(TsxApiTier(1), library); }
bool BindApiTier2(TsxLibrary library) { return BindTier(TsxApiTier(2), library); }
bool BindApiTier3(TsxLibrary library) { return BindTier(TsxApiTier(3), library); }

int16_t BindTsxApi(TsxLibrary library) {
  if (!BindApiTier1(library)) return kTsxApiNone;
  // The host writes its version into the first number; a host that writes
  // nothing leaves 0. The second number means nothing to us.
  int16_t version = 0;
  int16_t second = 0;
  tsxGetTsVersionNbrs(&version, &second);
  if (version < kVersionTier2) return kTsxApi300;
  if (!BindApiTier2(library)) return kTsxApi300;
  if (version < kVersionTier3) return kTsxApi310;
  if (!BindApiTier3(library)) return kTsxApi310;
  return kTsxApi320;
}

void UnloadTsxApi() {
  if (TsxApiLibrary == nullptr) return;
  TsxLibrary library = TsxApiLibrary;
  TsxApiLibrary = nullptr;
  System().release(library);
}

int16_t LoadTsxApi() {
  UnloadTsxApi();
  uint32_t error = 0;
  TsxLibrary library = System().load(kHostLibraryName, &error);
  if (library == nullptr) RaiseApiLoadError(error);
  int16_t level;
  try {
    level = BindTsxApi(library);
  } catch (...) {
    System().release(library);
    throw;
  }
  TsxApiLibrary = library;
  return level;
}

#if !defined(_WIN32)
// Without Windows there is no host library to load; native tests install
// their own services.
namespace {
TsxLibrary NoLoad(const char*, uint32_t* error) {
  *error = 126;
  return nullptr;
}
void NoRelease(TsxLibrary) {}
void* NoLookup(TsxLibrary, const char*) { return nullptr; }
std::string NoMessage(uint32_t) { return "The specified module could not be found.\r\n"; }
const TsxApiSystem kNoSystem{NoLoad, NoRelease, NoLookup, NoMessage};
}  // namespace

const TsxApiSystem& TsxPlatformSystem() { return kNoSystem; }

uint32_t RunGuarded(const char**, void (*thunk)(void*), void* context) {
  thunk(context);
  return 0;
}
#endif
