// The reading conventions shared by the engine's XML formats: one way of
// parsing (our well-formedness pass, then pugixml without attribute
// white-space conversion, so line feeds and tabs in values are kept), the
// formatVersion rule, and attribute readers that never fail but fall back to
// a default. Internal to the format readers (it exposes pugixml).
#pragma once
#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/reader_budget.h"
#include "base/short_text.h"
#include "engine/formats/refused_values.h"
#include "engine/formats/text_forms.h"
#include "engine/formats/xml_check.h"
#include "engine/formats/xml_doc.h"
#include "engine/records/basic_types.h"
#include "engine/records/enums.h"

namespace ambervane {

// Newest formatVersion the readers accept is one below this.
inline constexpr int64_t kUnsupportedFormatVersion = 14;

// Parses text into doc. Returns None or Invalid_XML (not well-formed, nested
// too deeply, repeated attribute, no element). With reportErrors, a failure
// prints one line with the byte offset and the problem on stderr.
// `where`, when given, receives the byte offset and the problem.
struct XmlParseError {
  size_t offset = 0;
  std::string what;
};
// `repeats` Allowed is for outside formats only: every occurrence of a
// repeated attribute stays in the tree, in document order.
ProjectError Xml_Parse(std::string_view text, pugi::xml_document& doc, bool reportErrors = false,
                       XmlParseError* where = nullptr, XmlRepeats repeats = XmlRepeats::Refused);

// Repeated names among the attributes of one element, given one at a time:
// a 64-bit filter on (length, first and last byte) lets almost every name
// through without any comparison; only names that collide in it are
// compared, and past 32 names the rest are sorted once at the end.
struct XmlRepeatFilter {
  uint64_t seen = 0;
  std::vector<std::string_view> names;
  void clear() {
    seen = 0;
    names.clear();
  }
  // True when `name` was given before.
  bool add(std::string_view name) {
    unsigned h = name.empty()
                     ? 0u
                     : (static_cast<unsigned>(name.size()) * 7u + static_cast<unsigned char>(name.front()) * 3u +
                        static_cast<unsigned char>(name.back())) &
                           63u;
    if (names.size() < 32 && (seen >> h & 1u)) {
      for (std::string_view b : names)
        if (b == name) return true;
    }
    seen |= uint64_t{1} << h;
    names.push_back(name);
    return false;
  }
  // True when a repeat is among the names past the 32nd.
  bool finish();
};

// "byte N: problem" for text the readers refuse as Invalid_XML; empty when
// the text parses. For messages that name where a file went wrong.
std::string Xml_ErrorText(std::string_view text);

// The first element of a parsed document.
inline pugi::xml_node Xml_Root(const pugi::xml_document& doc) { return doc.document_element(); }

// None, or Unsupported_Version for a readable formatVersion of 14 or more.
ProjectError Xml_CheckVersion(XmlValue formatVersion);
ProjectError Xml_CheckVersion(pugi::xml_node root);
inline ProjectError Xml_CheckVersion(XmlNode root) { return Xml_CheckVersion(root.find("formatVersion")); }

// Xml_Parse's verdict on `text`, its tree copied into `doc` (see
// XmlDoc_FromPugi).
ProjectError Xml_ParseInto(std::string_view text, XmlDoc& doc, std::string_view readerChecks = {},
                           size_t* readerElements = nullptr);
// The quick way when it takes the text, else Xml_ParseInto: for readers that
// leave no check to themselves.
ProjectError Xml_ParseDoc(std::string_view text, XmlDoc& doc);

inline std::string_view Xml_Value(pugi::xml_attribute a) { return std::string_view(a.value()); }

// Element and attribute names are a few bytes: compared in place, without a
// library call.
inline bool Xml_SameName(const char* a, const char* b) {
  while (*a && *a == *b) {
    a++;
    b++;
  }
  return *a == *b;
}

// The value of the first attribute named `name`, or null when there is none.
inline const char* Xml_Find(pugi::xml_node e, const char* name) {
  pugi::xml_attribute a = e.attribute(name);
  return a ? a.value() : nullptr;
}
inline XmlValue Xml_Find(XmlNode e, std::string_view name) { return e.find(name); }
// The values of the first attribute of each of `names` (null where there is
// none): what Xml_Find gives for each, in one pass over the attributes
// instead of one search per name. For elements read by several names.
template <size_t N>
std::array<const char*, N> Xml_FindAll(pugi::xml_node e, const char* const (&names)[N]) {
  std::array<const char*, N> values{};
  // Past the last attribute the name is empty (no attribute's is).
  for (pugi::xml_attribute a = e.first_attribute();; a = a.next_attribute()) {
    const char* n = a.name();
    if (!*n) break;
    for (size_t k = 0; k < N; k++)
      if (Xml_SameName(n, names[k])) {
        if (!values[k]) values[k] = a.value();
        break;
      }
  }
  return values;
}
// The same on the compact document.
template <size_t N>
std::array<XmlValue, N> Xml_FindAll(XmlNode e, const std::string_view (&names)[N]) {
  std::array<XmlValue, N> values{};
  for (const XmlAttribute *a = e.attributesBegin(), *end = e.attributesEnd(); a != end; a++) {
    const std::string_view n = e.attrName(*a);
    for (size_t k = 0; k < N; k++)
      if (Text_Same(n, names[k])) {
        if (!values[k]) values[k] = e.attrValue(*a);
        break;
      }
  }
  return values;
}

// Readers of a value found (absent: null) that fall back to a default.
inline std::string Xml_CloneValue(XmlValue v, std::string_view def = {}) {
  return v ? std::string(v.view()) : std::string(def);
}
inline float Xml_ValueF32(XmlValue v, float def) {
  float f;
  return v && Text_ParseF32(v.view(), f) ? f : def;
}
// A number of a setting with a range: text that isn't a number, a number
// that isn't finite and one outside lo..hi all give the default, so a file
// never sets a value the editor could not (XmlRefusals::within names them).
inline float Xml_ValueF32Within(XmlValue v, float def, float lo, float hi) {
  float f;
  return v && Text_ParseF32(v.view(), f) && std::isfinite(f) && f >= lo && f <= hi ? f : def;
}
inline int64_t Xml_ValueInt(XmlValue v, int64_t def) {
  int64_t i;
  return v && Text_ParseInt(v.view(), i) ? i : def;
}
inline bool Xml_ValueBool(XmlValue v, bool def) { return v ? Text_ParseBool(v.view()) : def; }
inline Color Xml_ValueColor(XmlValue v, Color def) {
  Color c;
  return v && ParseColor(v.view(), c) ? c : def;
}
template <class E>
E Xml_ValueEnum(XmlValue v, E def) {
  E e;
  return v && Enum_FromName(v.view(), e) ? e : def;
}
// The same for a NUL-terminated value.
inline XmlValue Xml_Terminated(const char* v) { return v ? XmlValue{v, std::strlen(v)} : XmlValue{}; }
inline std::string Xml_CloneValue(const char* v, std::string_view def = {}) {
  return Xml_CloneValue(Xml_Terminated(v), def);
}
inline float Xml_ValueF32(const char* v, float def) { return Xml_ValueF32(Xml_Terminated(v), def); }
inline int64_t Xml_ValueInt(const char* v, int64_t def) { return Xml_ValueInt(Xml_Terminated(v), def); }
inline bool Xml_ValueBool(const char* v, bool def) { return Xml_ValueBool(Xml_Terminated(v), def); }
inline Color Xml_ValueColor(const char* v, Color def) { return Xml_ValueColor(Xml_Terminated(v), def); }
template <class E>
E Xml_ValueEnum(const char* v, E def) {
  return Xml_ValueEnum(Xml_Terminated(v), def);
}

// Readers of the first attribute of a name, on either document.
template <class Node>
std::string Xml_CloneAttr(Node e, const char* name, std::string_view def = {}) {
  return Xml_CloneValue(Xml_Find(e, name), def);
}
template <class Node>
float Xml_AttrF32(Node e, const char* name, float def) {
  return Xml_ValueF32(Xml_Find(e, name), def);
}
template <class Node>
int64_t Xml_AttrInt(Node e, const char* name, int64_t def) {
  return Xml_ValueInt(Xml_Find(e, name), def);
}
template <class Node>
bool Xml_AttrBool(Node e, const char* name, bool def) {
  return Xml_ValueBool(Xml_Find(e, name), def);
}
template <class Node>
Color Xml_AttrColor(Node e, const char* name, Color def) {
  return Xml_ValueColor(Xml_Find(e, name), def);
}
template <class E, class Node>
E Xml_AttrEnum(Node e, const char* name, E def) {
  return Xml_ValueEnum(Xml_Find(e, name), def);
}

// Notes the attributes whose text a reader could not use, for a caller that
// asked (`list` set); with no list every check is a no-op, so the readers
// call them next to the readers above at no cost to the game. An absent
// value is never refused.
struct XmlRefusals {
  RefusedValues* list = nullptr;
  std::string where;  // see RefusedValue
  RefusedPlace place{};
  void note(std::string_view attribute, XmlValue v, std::string_view problem) const {
    list->push_back({where, std::string(attribute), std::string(v.view()), std::string(problem), place});
  }
  void number(std::string_view attribute, XmlValue v) const {
    float f;
    if (list && v && !Text_ParseF32(v.view(), f)) note(attribute, v, kNotANumber);
  }
  void integer(std::string_view attribute, XmlValue v) const {
    int64_t i;
    if (list && v && !Text_ParseInt(v.view(), i)) note(attribute, v, "isn't a whole number");
  }
  // The boolean rule reads "true" and "1" as true and all else as false:
  // only "false" and "0" say false on purpose.
  void boolean(std::string_view attribute, XmlValue v) const {
    std::string_view t = v.view();
    if (list && v && t != "true" && t != "1" && t != "false" && t != "0") note(attribute, v, "isn't true or false");
  }
  void colour(std::string_view attribute, XmlValue v) const {
    Color c;
    if (list && v && !ParseColor(v.view(), c)) note(attribute, v, kNotAColour);
  }
  // A number of a bounded setting (Xml_ValueF32Within).
  void within(std::string_view attribute, XmlValue v, float lo, float hi) const {
    if (!list || !v) return;
    float f;
    if (!Text_ParseF32(v.view(), f))
      note(attribute, v, kNotANumber);
    else if (!std::isfinite(f))
      note(attribute, v, kNotFinite);
    else if (f < lo || f > hi)
      note(attribute, v, "is outside " + Text_FormatF32(lo) + " to " + Text_FormatF32(hi));
  }
  template <class E>
  void enumeration(std::string_view attribute, XmlValue v) const {
    E e;
    if (list && v && !Enum_FromName(v.view(), e)) note(attribute, v, "isn't one of its names");
  }
};

// Entries of the lists of one file (names, bones, events, vertex weights),
// counted before a list is built: an entry costs many times the one
// separator it takes in the text. Once a list goes over, `over` stays set and
// the reader refuses the file.
struct ListBudget {
  BudgetLeft entries;
  explicit ListBudget(int64_t most) : entries(most) {}
  bool over() const { return entries.over(); }
  // Takes the entries of `text` split at `sep`; false, taking nothing, when
  // they do not fit.
  bool take(std::string_view text, char sep) { return entries.Spend(int64_t(1 + Text_CountByte(text, sep))); }
};

// Limits of the formats: "at least lo" and "clamped to lo..hi"; a NaN ends
// at the lower bound.
inline float Limit_F32(float v, double lo, double hi) {
  if (std::isnan(v)) return std::isinf(lo) ? v : static_cast<float>(lo);
  if (v < lo) v = static_cast<float>(lo);
  if (v > hi) v = static_cast<float>(hi);
  return v;
}
inline int64_t Limit_Int(int64_t v, double lo, double hi) {
  if (!std::isinf(lo) && static_cast<double>(v) < lo) v = static_cast<int64_t>(lo);
  if (!std::isinf(hi) && static_cast<double>(v) > hi) v = static_cast<int64_t>(hi);
  return v;
}

}  // namespace ambervane
