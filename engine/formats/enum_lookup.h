// Value names looked up by the readers, which meet one in nearly every node
// element. Internal to the format readers.
#pragma once
#include <bit>
#include <cstdint>
#include <string_view>

#include "base/short_text.h"
#include "engine/records/enum_names.h"

namespace ambervane {

// What Enum_FromName gives, by a small open hash of E's names (on the
// length and the first and last bytes) made once: a lookup compares about one
// name instead of walking the list. Names are inserted in list order, so of
// two equal names the first is met first, as in the list.
template <class E>
class EnumNameIndex {
 public:
  static bool find(std::string_view name, E& out) {
    static const EnumNameIndex index;
    for (size_t h = hash(name);; h = (h + 1) & (kSlots - 1)) {
      const uint16_t slot = index.slots_[h];
      if (slot == 0) return false;
      const EnumEntry<E>& e = EnumTraits<E>::entries[slot - 1];
      if (Text_Same(e.name, name)) {
        out = e.value;
        return true;
      }
    }
  }

 private:
  static constexpr size_t kCount = Enum_Count<E>();
  static_assert(kCount < UINT16_MAX);
  // At most a quarter full, so that probes stay short.
  static constexpr size_t kSlots = std::bit_ceil(kCount * 4);

  static size_t hash(std::string_view s) {
    if (s.empty()) return 0;
    return (s.size() * 7 + static_cast<unsigned char>(s.front()) * 3 + static_cast<unsigned char>(s.back())) &
           (kSlots - 1);
  }
  EnumNameIndex() {
    for (size_t i = 0; i < kCount; i++) {
      size_t h = hash(EnumTraits<E>::entries[i].name);
      while (slots_[h] != 0) h = (h + 1) & (kSlots - 1);
      slots_[h] = static_cast<uint16_t>(i + 1);
    }
  }
  uint16_t slots_[kSlots] = {};  // entry index + 1; 0 is empty
};

template <class E>
bool Enum_FindName(std::string_view name, E& out) {
  return EnumNameIndex<E>::find(name, out);
}

}  // namespace ambervane
