// Arabic joining forms and their substitutions.
#include "vexa/shape/arabic.h"

#include "vexa/shape/gsub.h"
#include "vexa/shape/plan.h"
#include "vexa/unicode/joining.h"

namespace vexa::shape {

// Assigns each code point a joining form in one left-to-right pass, then replaces glyphs by the
// matching single substitutions. The pass remembers the last letter that could still connect and
// upgrades its form once the next letter is known. The substitution step pairs code points with
// glyphs by index, so it must run while the run still has one glyph per code point. Both steps
// keep their scratch vectors per thread, which saves an allocation on each call.
static bool joins_forward(Joining_Type t) {
  return t == JT_Left_Joining || t == JT_Dual_Joining || t == JT_Join_Causing;
}

void arabic_joining_forms(const int32_t* cps, size_t n, std::vector<uint8_t>& forms) {
  forms.assign(n, Form_Isolated);
  thread_local std::vector<uint8_t> types;
  types.resize(n);
  for (size_t i = 0; i < n; i++) types[i] = joining_type(cps[i]);
  // Index of the previous letter that takes part in joining, or -1 after a break. Three
  // dual-joining letters go isolated; initial, final; then initial, medial, final, because each
  // new letter also revises the one at p.
  long p = -1;
  for (size_t i = 0; i < n; i++) {
    auto cur = Joining_Type(types[i]);
    // Transparent characters leave p alone, so the letters on either side of a mark still join
    // across it.
    if (cur == JT_Transparent) continue;
    bool p_fwd = p >= 0 && joins_forward(Joining_Type(types[size_t(p)]));
    if (p_fwd && (cur == JT_Right_Joining || cur == JT_Dual_Joining || cur == JT_Join_Causing)) {
      forms[i] = Form_Final;
      uint8_t& pf = forms[size_t(p)];
      if (pf == Form_Isolated)
        pf = Form_Initial;
      else if (pf == Form_Final)
        pf = Form_Medial;
      p = long(i);
    } else if (p_fwd && (cur == JT_None || cur == JT_Non_Joining)) {
      p = -1;
    } else if (p_fwd && cur == JT_Left_Joining) {
      // A left-joining letter does not connect back, so both forms stay as they are and it becomes
      // the new candidate.
      p = long(i);
    } else {
      p = (cur == JT_None || cur == JT_Non_Joining) ? -1 : long(i);
    }
  }
}

void arabic_apply_forms(const parse::Gsub& gsub, const int32_t* cps, std::vector<uint16_t>& glyphs,
                        Layout_Budget& budget) {
  static const Tag FORM_TAGS[4] = {parse::make_tag('i', 's', 'o', 'l'), parse::make_tag('i', 'n', 'i', 't'),
                                   parse::make_tag('m', 'e', 'd', 'i'), parse::make_tag('f', 'i', 'n', 'a')};
  thread_local std::vector<uint8_t> forms;
  arabic_joining_forms(cps, glyphs.size(), forms);
  // One form at a time, through the form's cached plan: a glyph takes the
  // first single substitution of its own form's lookups, which reads and
  // changes that glyph alone, so the order of the forms doesn't matter.
  for (uint8_t f = 0; f < 4; f++) {
    bool any = false;
    for (size_t i = 0; i < glyphs.size() && !any; i++) any = forms[i] == f;
    if (!any) continue;
    const std::vector<Planned_Lookup>& plan =
        feature_plan(gsub.data, gsub.script_list_off, gsub.feature_list_off, gsub.lookups, Plan_Table::Gsub,
                     parse::make_tag('a', 'r', 'a', 'b'), FORM_TAGS[f]);
    for (size_t i = 0; i < glyphs.size(); i++) {
      if (forms[i] != f) continue;
      for (const Planned_Lookup& p : plan) {
        if (p.info.lookup_type != 1 || !p.digest.may_have(glyphs[i])) continue;
        // Glyphs already substituted stay so when the budget runs out.
        if (budget.left < 0) return;
        const Glyph_Digest* digests = p.subtable_digests.empty() ? nullptr : p.subtable_digests.data();
        // Type 1 replaces a glyph in place, so the glyph count and the indexes into forms hold
        // through all four passes.
        if (gsub_dispatch_lookup(gsub, p.index, glyphs, int(i), 0, nullptr, budget, digests) > 0) break;
      }
    }
  }
}

}  // namespace vexa::shape
