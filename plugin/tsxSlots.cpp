// The 311 API slots, empty until the loader binds them.
#include "core/Exception.h"
#include "tsxTypes.h"

#define TSX_DEFINE_SLOT(tier, name, type) TsxSlot<type> name{#name};
TSX_API_ALL(TSX_DEFINE_SLOT)
#undef TSX_DEFINE_SLOT

void RaiseUnboundTsxSlot(const char* name) {
  throw Exception(std::string("The host API function ") + name +
                  " is not available in this version of the host");
}
