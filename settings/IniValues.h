// The settings as plain values, made from the one list in IniFields.h: the
// fields of the store, their defaults, and a table of them in the store's
// two orders for the code that goes through every setting. Portable and
// header-only, so that code which only needs a default or a field's name
// does not link the store.
#ifndef KELVANE_SETTINGS_INIVALUES_H
#define KELVANE_SETTINGS_INIVALUES_H

#include <array>
#include <string>

#include "settings/IniFields.h"

enum class TIniKind { Integer, Boolean, String };

template <TIniKind>
struct TIniType;
template <>
struct TIniType<TIniKind::Integer> {
  using type = int;
};
template <>
struct TIniType<TIniKind::Boolean> {
  using type = bool;
};
template <>
struct TIniType<TIniKind::String> {
  using type = std::string;
};

// One field per setting, named like its registry value, at its default.
// Path and PathLoc are empty here; the store fills them when it is created.
struct TIniValues {
#define KELVANE_INI_MEMBER(name, kind, def, savedAfter) TIniType<TIniKind::kind>::type name = def;
  KELVANE_INI_FIELDS(KELVANE_INI_MEMBER)
#undef KELVANE_INI_MEMBER
};

// Every default, for the windows and tools that start where a new store
// starts.
inline const TIniValues& IniDefaults() {
  static const TIniValues defaults;
  return defaults;
}

// One setting: its registry name, its kind, its field (the member of its
// kind; the other two are null) and the value it is saved after ("" when it
// is saved in list order).
struct TIniField {
  const char* name;
  TIniKind kind;
  int TIniValues::*integer;
  bool TIniValues::*boolean;
  std::string TIniValues::*text;
  const char* savedAfter;
};

namespace ini_detail {
constexpr TIniField Field(const char* name, int TIniValues::*member, const char* after) {
  return {name, TIniKind::Integer, member, nullptr, nullptr, after};
}
constexpr TIniField Field(const char* name, bool TIniValues::*member, const char* after) {
  return {name, TIniKind::Boolean, nullptr, member, nullptr, after};
}
constexpr TIniField Field(const char* name, std::string TIniValues::*member, const char* after) {
  return {name, TIniKind::String, nullptr, nullptr, member, after};
}
constexpr bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}
}  // namespace ini_detail

// The settings in load order.
inline constexpr TIniField kIniFields[] = {
#define KELVANE_INI_ENTRY(name, kind, def, savedAfter) ini_detail::Field(#name, &TIniValues::name, #savedAfter),
    KELVANE_INI_FIELDS(KELVANE_INI_ENTRY)
#undef KELVANE_INI_ENTRY
};
inline constexpr int kIniFieldCount = static_cast<int>(sizeof kIniFields / sizeof kIniFields[0]);

namespace ini_detail {
// Positions in kIniFields in the order Save writes; -1 where a value named
// in savedAfter is missing or is itself saved after another.
constexpr std::array<int, kIniFieldCount> SaveOrder() {
  std::array<int, kIniFieldCount> order{};
  for (int& i : order) i = -1;
  int n = 0;
  for (int i = 0; i < kIniFieldCount; ++i) {
    if (kIniFields[i].savedAfter[0] != '\0') continue;
    order[n++] = i;
    for (int j = 0; j < kIniFieldCount; ++j)
      if (SameName(kIniFields[j].savedAfter, kIniFields[i].name)) order[n++] = j;
  }
  return order;
}
constexpr bool Complete(const std::array<int, kIniFieldCount>& order) {
  for (int i : order)
    if (i < 0) return false;
  return true;
}
}  // namespace ini_detail

inline constexpr std::array<int, kIniFieldCount> kIniSaveOrder = ini_detail::SaveOrder();
static_assert(ini_detail::Complete(kIniSaveOrder),
              "savedAfter must name a setting that is itself saved in list order");

#endif
