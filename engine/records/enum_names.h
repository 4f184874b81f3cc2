// Enumerations of the engine's file formats are read and written by their
// value names. Each enumeration is declared once with AMBERVANE_ENUM (values
// numbered in order) or AMBERVANE_ENUM_VALUES (explicit numbers), which also
// records the names, so that readers, writers and the dump tool share one list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ambervane {

template <class E>
struct EnumEntry {
  std::string_view name;
  E value;
};

template <class E>
struct EnumTraits;  // specialised by the macros below

#define AMBERVANE_ENUM_DECL_(N) N,
#define AMBERVANE_ENUM_ENTRY_(N) {#N, E::N},
#define AMBERVANE_ENUM_DECLV_(N, V) N = V,
#define AMBERVANE_ENUM_ENTRYV_(N, V) {#N, E::N},

#define AMBERVANE_ENUM(Name, Under, LIST)                                       \
  enum class Name : Under { LIST(AMBERVANE_ENUM_DECL_) };                       \
  template <>                                                                   \
  struct EnumTraits<Name> {                                                     \
    using E = Name;                                                             \
    static constexpr std::string_view typeName = #Name;                         \
    static constexpr bool sequential = true;                                    \
    static constexpr EnumEntry<Name> entries[] = {LIST(AMBERVANE_ENUM_ENTRY_)}; \
  };

#define AMBERVANE_ENUM_VALUES(Name, Under, LIST)                                 \
  enum class Name : Under { LIST(AMBERVANE_ENUM_DECLV_) };                       \
  template <>                                                                    \
  struct EnumTraits<Name> {                                                      \
    using E = Name;                                                              \
    static constexpr std::string_view typeName = #Name;                          \
    static constexpr bool sequential = false;                                    \
    static constexpr EnumEntry<Name> entries[] = {LIST(AMBERVANE_ENUM_ENTRYV_)}; \
  };

template <class E>
constexpr size_t Enum_Count() {
  return sizeof(EnumTraits<E>::entries) / sizeof(EnumTraits<E>::entries[0]);
}

// Exact, case-sensitive match of a value name.
template <class E>
bool Enum_FromName(std::string_view name, E& out) {
  for (const auto& e : EnumTraits<E>::entries)
    if (e.name == name) {
      out = e.value;
      return true;
    }
  return false;
}

// The name of a value, or the empty text for a value without one.
template <class E>
std::string_view Enum_Name(E value) {
  if constexpr (EnumTraits<E>::sequential) {
    auto i = static_cast<long long>(value);
    if (i >= 0 && i < static_cast<long long>(Enum_Count<E>())) return EnumTraits<E>::entries[i].name;
    return {};
  } else {
    for (const auto& e : EnumTraits<E>::entries)
      if (e.value == value) return e.name;
    return {};
  }
}

}  // namespace ambervane
