// The two readers of a live message.
#include "editor/play/model/live_message.h"

#include <array>
#include <charconv>
#include <cmath>

namespace ambervane_editor {

using ambervane::Json5Doc;
using ambervane::Json5Kind;

// The four lists refer to each other by index, so they are emptied together; object numbers then
// start at 1 again. The vectors keep their room for the next message.
void LiveMessage::clear() {
  top.clear();
  fields.clear();
  objects.clear();
  elements.clear();
}

std::span<const LiveMember> LiveMessage::members(uint32_t object) const {
  if (object == 0) return top;
  // Each inner object takes two entries, its first field and its field count: object 3 reads
  // objects[4] and objects[5]. A number past the end gives an empty span.
  size_t at = size_t(object - 1) * 2;
  if (at + 1 >= objects.size()) return {};
  return std::span<const LiveMember>(fields.data() + objects[at], objects[at + 1]);
}

// The pointer leads into the record's vectors and is valid until the record is cleared or read
// again.
const LiveValue* LiveMessage::find(uint32_t object, std::string_view key) const {
  for (const LiveMember& m : members(object))
    if (LiveKey_Equal(m.key, key)) return &m.value;
  return nullptr;
}

// A view, not a copy: it lasts as long as the line or document that the record was read from.
std::string_view LiveMessage::str(uint32_t object, std::string_view key) const {
  const LiveValue* v = find(object, key);
  return v && v->kind == LiveValue::Kind::String ? v->text : std::string_view();
}

double LiveMessage::num(uint32_t object, std::string_view key) const {
  const LiveValue* v = find(object, key);
  return v && v->kind == LiveValue::Kind::Number && std::isfinite(v->number) ? v->number : 0;
}

bool LiveMessage::flag(uint32_t object, std::string_view key) const {
  const LiveValue* v = find(object, key);
  return v && v->kind == LiveValue::Kind::Bool && v->boolean;
}

namespace {

// The bytes that end a plain text: its quote, or what makes it not plain.
constexpr auto kStop = [] {
  // A backslash starts an escape, whose decoded text can't be a view into the line, so it stops
  // the plain reader as a line break does.
  std::array<bool, 256> t{};
  t['"'] = t['\\'] = t['\n'] = t['\r'] = true;
  return t;
}();

// The plain reader: a cursor over the line; every method returns false on
// anything outside the plain shape.
struct Plain {
  // The cursor isn't moved back on failure: a false return ends the whole plain read, and the
  // general reader starts again from the line.
  const char* p;
  const char* end;
  LiveMessage& m;

  void space() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  }
  bool at(char c) {
    // Tries the character directly first and skips blanks just when that fails.
    if (p < end && *p == c) {  // the game prints no blanks
      ++p;
      return true;
    }
    space();
    if (p < end && *p == c) {
      ++p;
      return true;
    }
    return false;
  }
  // A quoted text without escapes or line breaks (the general reader takes
  // every other byte as itself too).
  bool text(std::string_view& out) {
    // Expects the cursor on the opening quote. The result points into the line without its quotes,
    // and the cursor ends after the closing one.
    if (p >= end || *p != '"') return false;
    const char* s = ++p;
    while (p < end && !kStop[static_cast<unsigned char>(*p)]) ++p;
    if (p >= end || *p != '"') return false;
    out = std::string_view(s, size_t(p - s));
    ++p;
    return true;
  }
  // After a number or a word: the end of the value, never a letter or digit.
  bool delimited() const {
    // Without this test "truex" would pass as true and "12ab" as 12. The end of the line counts as
    // a delimiter here; the missing brace is then noticed by members.
    return p >= end || *p == ',' || *p == '}' || *p == ']' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r';
  }
  bool word(std::string_view w) {
    // The length is compared first, so the view never reaches past the end of the line.
    if (size_t(end - p) < w.size() || std::string_view(p, w.size()) != w) return false;
    p += w.size();
    return delimited();
  }
  // Checks the JSON number form by hand before converting, because from_chars also takes forms
  // JSON lacks, such as "5." or "inf". "-0.5e3" gives -500; "01" fails, since a digit follows the
  // leading 0.
  bool number(double& out) {
    const char* s = p;
    if (p < end && *p == '-') ++p;
    if (p >= end) return false;
    if (*p == '0') {
      ++p;
    } else if (*p >= '1' && *p <= '9') {
      while (p < end && *p >= '0' && *p <= '9') ++p;
    } else {
      return false;
    }
    if (p < end && *p == '.') {
      const char* f = ++p;
      while (p < end && *p >= '0' && *p <= '9') ++p;
      if (p == f) return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p < end && (*p == '+' || *p == '-')) ++p;
      const char* d = p;
      while (p < end && *p >= '0' && *p <= '9') ++p;
      if (p == d) return false;
    }
    if (!delimited()) return false;
    auto r = std::from_chars(s, p, out, std::chars_format::general);
    // A number too large for a double, such as 1e999, reports an error here and is left to the
    // general reader.
    return r.ec == std::errc() && r.ptr == p;
  }
  // A text, number, true, false or null.
  bool scalar(LiveValue& v) {
    // The first character decides the kind. A nested list or object falls through to number, which
    // refuses it, and this keeps inner objects flat.
    space();
    if (p >= end) return false;
    char c = *p;
    if (c == '"') {
      v.kind = LiveValue::Kind::String;
      return text(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = LiveValue::Kind::Bool;
      v.boolean = c == 't';
      return word(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      v.kind = LiveValue::Kind::Other;
      return word("null");
    }
    v.kind = LiveValue::Kind::Number;
    return number(v.number);
  }
  // Members up to the closing brace (the opening one already read), each
  // appended to `list` from `from` on; a repeated key is refused, as the
  // general reader refuses it.
  template <class Value>
  bool members(std::vector<LiveMember>& list, size_t from, Value&& value) {
    if (at('}')) return true;
    for (;;) {
      space();
      std::string_view key;
      if (!text(key) || !at(':')) return false;
      // Starts at `from` because the fields of all inner objects share one vector: without it, the
      // "id" of a second node would count as a repeat of the first's.
      for (size_t i = from; i < list.size(); ++i)
        if (LiveKey_Equal(list[i].key, key)) return false;
      list.push_back(LiveMember{key, {}});
      // The value is passed by index, since the push may have moved the vector's contents.
      if (!value(list.size() - 1)) return false;
      // After a comma the loop needs another key, so a trailing comma as in {"a":1,} is declined.
      if (at(',')) continue;
      return at('}');
    }
  }
  // A list of flat objects (the opening bracket already read).
  bool list(LiveValue& v) {
    v.kind = LiveValue::Kind::Array;
    std::vector<uint32_t>& els = m.elements;
    // The list's elements are contiguous in `elements`: inner lists are
    // refused, so nothing else is appended meanwhile.
    v.first = uint32_t(els.size());
    if (!at(']')) {
      for (;;) {
        if (!at('{')) return false;
        size_t first = m.fields.size();
        if (!members(m.fields, first, [&](size_t i) { return scalar(m.fields[i].value); })) return false;
        m.objects.push_back(uint32_t(first));
        m.objects.push_back(uint32_t(m.fields.size() - first));
        // Taken after both pushes, so half the size is the object's 1-based number: the second
        // object, with 3 fields from field 6 on, stores 6 and 3 and gets number 2.
        els.push_back(uint32_t(m.objects.size() / 2));
        if (at(',')) continue;
        if (!at(']')) return false;
        break;
      }
    }
    // An empty list keeps the Array kind with a count of 0.
    v.count = uint32_t(els.size()) - v.first;
    return true;
  }
  bool message() {
    if (!at('{')) return false;
    // Lists are accepted at this level alone; the objects inside them read their values with
    // scalar.
    bool ok = members(m.top, 0, [&](size_t i) {
      space();
      if (p < end && *p == '[') {
        ++p;
        LiveValue v;
        if (!list(v)) return false;
        m.top[i].value = v;
        return true;
      }
      return scalar(m.top[i].value);
    });
    if (!ok) return false;
    space();
    // Anything but blanks after the closing brace declines the line.
    return p == end;
  }
};

// Null, objects and lists come out as Other; LiveMessage_ReadGeneral then fills in the lists of
// the message object itself. Texts point into the document.
LiveValue scalarOf(const Json5Doc& d, uint32_t n) {
  LiveValue v;
  switch (d.nodes[n].kind) {
    case Json5Kind::String:
      v.kind = LiveValue::Kind::String;
      v.text = d.str(d.nodes[n]);
      break;
    case Json5Kind::Number:
      v.kind = LiveValue::Kind::Number;
      v.number = d.nodes[n].number;
      break;
    case Json5Kind::Bool:
      v.kind = LiveValue::Kind::Bool;
      v.boolean = d.nodes[n].boolean;
      break;
    default: break;
  }
  return v;
}

}  // namespace

bool LiveMessage_ReadPlain(std::string_view line, LiveMessage& out) {
  out.clear();
  // Offsets and counts are stored in 32 bits, so a line this long is declined before any is made.
  if (line.size() >= UINT32_MAX) return false;
  Plain r{line.data(), line.data() + line.size(), out};
  return r.message();
}

bool LiveMessage_ReadGeneral(std::string_view line, LiveMessage& out, Json5Doc& d) {
  // The plain reader may have stopped halfway and left part of its record behind.
  out.clear();
  if (!ambervane::Json5_Parse(line, d) || d.nodes.empty() || d.nodes[0].kind != Json5Kind::Object) return false;
  for (uint32_t c = d.firstChild(0), k = 0; k < d.nodes[0].count; ++k, c = d.next(c)) {
    LiveMember member{d.key(d.nodes[c]), scalarOf(d, c)};
    if (d.nodes[c].kind == Json5Kind::Array) {
      LiveValue& v = member.value;
      v.kind = LiveValue::Kind::Array;
      std::vector<uint32_t> inner;
      for (uint32_t e = d.firstChild(c), i = 0; i < d.nodes[c].count; ++i, e = d.next(e)) {
        // Elements that aren't objects are left out of the count too: [1, {"a":2}] gives a list of
        // one.
        if (d.nodes[e].kind != Json5Kind::Object) continue;
        size_t first = out.fields.size();
        for (uint32_t f = d.firstChild(e), j = 0; j < d.nodes[e].count; ++j, f = d.next(f))
          out.fields.push_back(LiveMember{d.key(d.nodes[f]), scalarOf(d, f)});
        out.objects.push_back(uint32_t(first));
        out.objects.push_back(uint32_t(out.fields.size() - first));
        inner.push_back(uint32_t(out.objects.size() / 2));
      }
      // The range starts where the earlier lists end, and the object numbers go in together, so
      // `first` and `count` describe it fully.
      v.first = uint32_t(out.elements.size());
      v.count = uint32_t(inner.size());
      out.elements.insert(out.elements.end(), inner.begin(), inner.end());
    }
    out.top.push_back(member);
  }
  return true;
}

// The general reader runs just when the plain one declined. The texts then point into `doc`,
// otherwise into `line`, so the caller keeps both unchanged while using the record.
bool LiveMessage_Read(std::string_view line, LiveMessage& out, Json5Doc& doc) {
  return LiveMessage_ReadPlain(line, out) || LiveMessage_ReadGeneral(line, out, doc);
}

}  // namespace ambervane_editor
