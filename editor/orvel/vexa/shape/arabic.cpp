// Arabic joining forms and their substitutions.
#include "vexa/shape/arabic.h"

#include "vexa/unicode/joining.h"

namespace vexa::shape {

static bool joins_forward(Joining_Type t) {
  return t == JT_Left_Joining || t == JT_Dual_Joining || t == JT_Join_Causing;
}

void arabic_joining_forms(const int32_t* cps, size_t n, std::vector<uint8_t>& forms) {
  forms.assign(n, Form_Isolated);
  thread_local std::vector<uint8_t> types;
  types.resize(n);
  for (size_t i = 0; i < n; i++) types[i] = joining_type(cps[i]);
  long p = -1;
  for (size_t i = 0; i < n; i++) {
    auto cur = Joining_Type(types[i]);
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
  // Each form's lookups, read once per run rather than once per glyph.
  std::vector<Lookup_Info> lookups[4];
  bool loaded[4] = {false, false, false, false};
  std::vector<uint16_t> indices;
  for (size_t i = 0; i < glyphs.size(); i++) {
    uint8_t f = forms[i];
    if (!loaded[f]) {
      loaded[f] = true;
      if (parse::resolve_feature_lookups(gsub.data, gsub.script_list_off, gsub.feature_list_off,
                                         parse::make_tag('a', 'r', 'a', 'b'), FORM_TAGS[f],
                                         indices) == parse::Parse_Error::None) {
        for (uint16_t li : indices) {
          Lookup_Info info;
          if (gsub_get_lookup(gsub, li, info) == parse::Parse_Error::None) lookups[f].push_back(std::move(info));
        }
      }
    }
    bool done = false;
    for (const Lookup_Info& info : lookups[f]) {
      if (info.lookup_type != 1) continue;
      for (uint32_t sub : info.subtables) {
        if (!budget.spend()) return;
        if (apply_single(gsub.data, sub, glyphs, i)) {
          done = true;
          break;
        }
      }
      if (done) break;
    }
  }
}

}  // namespace vexa::shape
