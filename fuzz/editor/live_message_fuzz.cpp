// Feeds arbitrary bytes to the readers of the game's live messages as one
// line: the fast reader must take only what the general one reads the same,
// and every record either fills must be consistent (its lists' objects and
// fields inside the record).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/play/model/live_message.h"

using namespace ambervane_editor;

namespace {

// Aborts unless each list and object range stays inside the record's arrays. The comparison below
// follows those indices unchecked, so this has to run first.
void checkRecord(const LiveMessage& m) {
  auto checkMembers = [&](std::span<const LiveMember> ms) {
    for (const LiveMember& x : ms)
      if (x.value.kind == LiveValue::Kind::Array) {
        // Added as size_t, since a 32-bit sum could wrap: 4294967295 + 2 would come out as 1 and
        // pass.
        if (size_t(x.value.first) + x.value.count > m.elements.size()) std::abort();
        for (uint32_t i = 0; i < x.value.count; ++i) {
          const uint32_t o = m.elements[x.value.first + i];
          // Object numbers start at 1 and each object takes two entries: with 6 entries, object 3
          // passes and object 4 aborts.
          if (o == 0 || size_t(o) * 2 > m.objects.size()) std::abort();
        }
      }
  };
  checkMembers(m.top);
  // Entries are pairs of first field and field count; an odd size would make the loop read past
  // the end.
  if (m.objects.size() % 2) std::abort();
  for (size_t o = 0; o < m.objects.size(); o += 2) {
    if (size_t(m.objects[o]) + m.objects[o + 1] > m.fields.size()) std::abort();
    // The entry index becomes an object number: 0 gives 1, 4 gives 3.
    checkMembers(m.members(uint32_t(o / 2 + 1)));
  }
}

// Declared ahead because values and member lists compare each other recursively.
bool sameValue(const LiveValue& a, const LiveValue& b, const LiveMessage& ma, const LiveMessage& mb);

// Order counts: the same members in another order are a mismatch.
bool sameMembers(std::span<const LiveMember> a, std::span<const LiveMember> b, const LiveMessage& ma,
                 const LiveMessage& mb) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || !sameValue(a[i].value, b[i].value, ma, mb)) return false;
  return true;
}

bool sameValue(const LiveValue& a, const LiveValue& b, const LiveMessage& ma, const LiveMessage& mb) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case LiveValue::Kind::String: return a.text == b.text;
    // NaN differs from itself, so two NaNs are matched explicitly.
    case LiveValue::Kind::Number: return a.number == b.number || (a.number != a.number && b.number != b.number);
    case LiveValue::Kind::Bool: return a.boolean == b.boolean;
    case LiveValue::Kind::Array:
      if (a.count != b.count) return false;
      // Lists compare by their objects' contents, as the two records may number objects
      // differently.
      for (uint32_t i = 0; i < a.count; ++i)
        if (!sameMembers(ma.members(ma.elements[a.first + i]), mb.members(mb.elements[b.first + i]), ma, mb))
          return false;
      return true;
    default: return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  LiveMessage plain, general;
  ambervane::Json5Doc doc;
  const bool fast = LiveMessage_ReadPlain(line, plain);
  const bool slow = LiveMessage_ReadGeneral(line, general, doc);
  if (slow) checkRecord(general);
  if (fast) {
    checkRecord(plain);
    // One-way: a line only the general reader takes is fine.
    if (!slow || !sameMembers(plain.top, general.top, plain, general)) std::abort();
  }
  LiveMessage either;
  ambervane::Json5Doc doc2;
  if (LiveMessage_Read(line, either, doc2) != (fast || slow)) std::abort();
  // Results are dropped; the lookups only have to run without crashing.
  if (fast || slow) {
    either.str(0, "type");
    either.num(0, "id");
    either.flag(0, "visible");
    either.eachObject(0, "nodes", [&](uint32_t o) { either.str(o, "name"); });
  }
  return 0;
}
