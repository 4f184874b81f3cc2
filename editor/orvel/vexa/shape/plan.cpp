// Feature plans with first-glyph digests.
#include "vexa/shape/plan.h"

#include <cstring>
#include <memory>
#include <unordered_map>

namespace vexa::shape {

using parse::fits;
using parse::load_u16;

void Glyph_Digest::add_range(uint16_t a, uint16_t b) {
  if (a > b) return;
  static const int SHIFTS[3] = {0, 4, 9};
  for (int k = 0; k < 3; k++) {
    unsigned lo = a >> SHIFTS[k], hi = b >> SHIFTS[k];
    if (hi - lo >= 63) {
      m[k] = ~uint64_t(0);
      continue;
    }
    for (unsigned v = lo; v <= hi; v++) m[k] |= uint64_t(1) << (v & 63);
  }
}

namespace {

// Adds a coverage table's glyphs; a damaged or unknown one adds nothing
// (it can match nothing either).
void add_coverage(const parse::Coverage_View& c, Glyph_Digest& d, int64_t& work) {
  work += 1 + c.count;
  if (c.format == 1) {
    for (uint16_t i = 0; i < c.count; i++) d.add(load_u16(c.array + 2 * i));
  } else if (c.format == 2) {
    for (uint16_t i = 0; i < c.count; i++) d.add_range(load_u16(c.array + 6 * i), load_u16(c.array + 6 * i + 2));
  }
}

struct Plan_Key {
  const uint8_t* data;
  size_t size;
  uint64_t sample;
  uint32_t script, feature;
  uint8_t kind;
  bool operator==(const Plan_Key&) const = default;
};
struct Plan_Key_Hash {
  size_t operator()(const Plan_Key& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.data) * 0x9E3779B97F4A7C15ull;
    h ^= k.size + (uint64_t(k.script) << 32) + k.feature + k.sample * 31 + k.kind;
    return size_t(h * 0xff51afd7ed558ccdull >> 7);
  }
};

// A few bytes from both ends and the middle: a table freed and another one
// loaded at the same address with the same size still gets its own plans.
uint64_t sample_of(parse::Bytes t) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](size_t at) {
    for (size_t i = at; i < at + 32 && i < t.size(); i++) h = (h ^ t[i]) * 0x100000001b3ull;
  };
  mix(0);
  mix(t.size() / 2);
  mix(t.size() > 32 ? t.size() - 32 : 0);
  return h;
}

}  // namespace

const std::vector<Planned_Lookup>& feature_plan(parse::Bytes t, uint16_t script_list_off, uint16_t feature_list_off,
                                                const parse::Layout_Lookups& lookups, Plan_Table kind,
                                                parse::Tag script, parse::Tag feature) {
  thread_local std::unordered_map<Plan_Key, std::vector<Planned_Lookup>, Plan_Key_Hash> plans;
  // Shaping asks for the plans of a few features of two tables (GSUB and
  // GPOS) in turn: the samples of the last few tables are kept, so a call
  // samples its table only when the table is new.
  struct Recent_Table {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint64_t sample = 0;
  };
  thread_local Recent_Table tables[4];
  thread_local unsigned next_table = 0;
  uint64_t sample = 0;
  bool sampled = false;
  for (const Recent_Table& r : tables)
    if (r.data == t.data() && r.size == t.size() && r.data) {
      sample = r.sample;
      sampled = true;
      break;
    }
  if (!sampled) {
    sample = sample_of(t);
    tables[next_table++ % 4] = {t.data(), t.size(), sample};
  }
  Plan_Key key{t.data(), t.size(), sample, script, feature, uint8_t(kind)};
  // A direct-mapped cache of the plans found last, in front of the map: a
  // run asks for the same few features every time. Emptied with the map.
  struct Recent_Plan {
    Plan_Key key{};
    const std::vector<Planned_Lookup>* plan = nullptr;
  };
  constexpr size_t kRecent = 64;
  thread_local Recent_Plan recent[kRecent];
  const size_t slot = Plan_Key_Hash{}(key) % kRecent;
  if (recent[slot].plan && recent[slot].key == key) return *recent[slot].plan;
  auto it = plans.find(key);
  if (it != plans.end()) {
    recent[slot] = {key, &it->second};
    return it->second;
  }
  thread_local size_t kept_subtables = 0;
  if (plans.size() >= 4096 || kept_subtables > (size_t(1) << 22)) {
    plans.clear();
    for (Recent_Plan& r : recent) r.plan = nullptr;
    kept_subtables = 0;
  }
  std::vector<Planned_Lookup> plan;
  std::vector<uint16_t> indices;
  if (parse::resolve_feature_lookups(t, script_list_off, feature_list_off, script, feature, indices) ==
      parse::Parse_Error::None) {
    // A crafted table can name the same huge lookups and coverages over
    // and over: past these bounds the digests give up (every glyph may
    // match, which is only slower) and the plan stops growing.
    const int64_t DIGEST_WORK = int64_t(1) << 22;
    const size_t MAX_SUBTABLES = size_t(1) << 16;
    int64_t work = 0;
    size_t subtables = 0;
    for (uint16_t index : indices) {
      const parse::Lookup_Info* li = lookups.get(index);
      if (!li) continue;
      Planned_Lookup p;
      p.index = index;
      p.info = *li;
      subtables += p.info.subtables.size();
      if (subtables > MAX_SUBTABLES) break;
      // Every supported subtable starts from the coverage viewed at load
      // (context format 3: its first input's); lookups of a type never
      // applied have no views and match nothing.
      const parse::Subtable_View* views = lookups.subtable_views(index);
      if (views) p.subtable_digests.resize(p.info.subtables.size());
      for (size_t k = 0; views && k < p.info.subtables.size(); k++) {
        if (work > DIGEST_WORK) {
          p.digest.fill();
          p.subtable_digests.clear();
          break;
        }
        add_coverage(views[k].coverage, p.subtable_digests[k], work);
        for (int m = 0; m < 3; m++) p.digest.m[m] |= p.subtable_digests[k].m[m];
      }
      plan.push_back(std::move(p));
    }
  }
  for (const Planned_Lookup& p : plan) kept_subtables += p.info.subtables.size() + 1;
  const std::vector<Planned_Lookup>& made = plans.emplace(key, std::move(plan)).first->second;
  recent[slot] = {key, &made};
  return made;
}

}  // namespace vexa::shape
