// The Params block: finding it by its layout qualifier, reading its members
// and their comments, and the value texts of parameters.
#include "engine/shader/shader_params.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/text_lines.h"
#include "engine/core/node.h"
#include "engine/formats/text_forms.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane {

// Reads the uniform block at set 3 out of GLSL text and turns each member into a parameter with
// type, byte offset, default, range and label. Shader_ParseParams finds the block, then takes it
// line by line: the code part gives type and name, and the comment part gives the settings.
// Offsets come from a running byte count, so members must be handled in source order and one
// unreadable member fails the whole block. ShaderParam_Parse and ShaderParam_Format convert
// between value texts and four-lane values. At run time shaderParamSet stores such values in a
// node's material, matched to the program's parameters by index.
const char* ShaderParamType_Name(ShaderParamType t) {
  switch (t) {
    case ShaderParamType::Float: return "Float";
    case ShaderParamType::Vec2: return "Vec2";
    case ShaderParamType::Vec3: return "Vec3";
    case ShaderParamType::Vec4: return "Vec4";
    case ShaderParamType::Color: return "Color";
  }
  return "";
}

bool ShaderParamType_Parse(std::string_view name, ShaderParamType* out) {
  // The loop runs from 0 to Color, so a type placed after Color in the enum would not be found.
  // `out` is left alone when no name matches, and the match is case sensitive.
  for (int i = 0; i <= (int)ShaderParamType::Color; ++i)
    if (name == ShaderParamType_Name((ShaderParamType)i)) return *out = (ShaderParamType)i, true;
  return false;
}

int ShaderParamType_Size(ShaderParamType t) {
  switch (t) {
    case ShaderParamType::Float: return 4;
    case ShaderParamType::Vec2: return 8;
    case ShaderParamType::Vec3: return 12;
    default: return 16;
  }
}

int ShaderParamType_Lanes(ShaderParamType t) {
  switch (t) {
    case ShaderParamType::Float: return 1;
    case ShaderParamType::Vec2: return 2;
    case ShaderParamType::Vec3: return 3;
    default: return 4;
  }
}

// Alignment in bytes as std140 lays out a block. A vec3 is aligned like a vec4 though it fills
// only 12 bytes, so a float may sit right behind it in the same 16.
static int alignOf(ShaderParamType t) {
  switch (t) {
    case ShaderParamType::Float: return 4;
    case ShaderParamType::Vec2: return 8;
    default: return 16;
  }
}

namespace {

bool isIdentifier(std::string_view w) {
  // An empty word is refused first, which also makes reading w[0] valid.
  if (w.empty() || (w[0] >= '0' && w[0] <= '9')) return false;
  for (char c : w)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string_view trimWs(std::string_view s) {
  auto sp = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && sp(s.front())) s.remove_prefix(1);
  while (!s.empty() && sp(s.back())) s.remove_suffix(1);
  return s;
}

bool isIdent(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// Whether the text before "uniform" on its line carries a layout qualifier
// whose `set` is exactly 3: `layout(` then comma-separated `key = value`
// items up to `)`. A "3" in a binding, a comment or a name does not count.
bool layoutSetIs3(std::string_view before) {
  size_t at = 0;
  while ((at = before.find("layout", at)) != std::string_view::npos) {
    // A name that merely ends in "layout", such as "mylayout", is no qualifier.
    bool word_start = at == 0 || !isIdent(before[at - 1]);
    size_t p = at + 6;
    // The search position moves on before any `continue`, otherwise the outer loop would find the
    // same word forever.
    at = p;
    if (!word_start) continue;
    while (p < before.size() && (before[p] == ' ' || before[p] == '\t')) ++p;
    if (p >= before.size() || before[p] != '(') continue;
    size_t close = before.find(')', p);
    // With no ')' after this point a later qualifier couldn't be closed either, so the search can
    // end.
    if (close == std::string_view::npos) return false;
    std::string_view items = before.substr(p + 1, close - p - 1);
    while (!items.empty()) {
      size_t comma = items.find(',');
      std::string_view item = items.substr(0, comma);
      items = comma == std::string_view::npos ? std::string_view{} : items.substr(comma + 1);
      size_t eq = item.find('=');
      // Items without a value, such as "std140", are passed over and don't end the search.
      if (eq == std::string_view::npos) continue;
      if (trimWs(item.substr(0, eq)) == "set" && trimWs(item.substr(eq + 1)) == "3") return true;
    }
  }
  return false;
}

// One number of a value text or a setting. NaN and the infinities ("nan",
// "inf") are no usable value: they read as unreadable, like a number beyond
// the float range, so the default stands in for them.
bool readF32(std::string_view s, float* out) {
  s = trimWs(s);
  if (s.empty()) return false;
  float v;
  if (!Text_ParseF32(s, v) || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

struct KeyValue {
  bool found = false;
  std::string_view value;
  // Positions within `comment`: where the key begins and where its value ends before trimming. The
  // label is cut out of the comment with them.
  size_t key_start = 0, value_end = 0;
};

// `valueOf`: the text after the first occurrence of `key` up to the next of
// the four keys (or the end), trimmed.
KeyValue valueOf(std::string_view comment, std::string_view key) {
  static const std::string_view keys[4] = {"default=", "min=", "max=", "label="};
  KeyValue kv;
  size_t at = comment.find(key);
  if (at == std::string_view::npos) return kv;
  kv.found = true;
  kv.key_start = at;
  size_t from = at + key.size(), end = comment.size();
  // The nearest following key ends the value, whatever order the keys come in. In "min=0 max=5
  // color" the value of "min=" is "0", and that of "max=" is "5 color", because "color" is no key.
  for (std::string_view k : keys) {
    size_t n = comment.find(k, from);
    if (n != std::string_view::npos) end = std::min(end, n);
  }
  kv.value = trimWs(comment.substr(from, end - from));
  kv.value_end = end;
  return kv;
}

// Without a space, find gives npos and substr returns the whole text.
std::string_view word(std::string_view s) { return s.substr(0, s.find(' ')); }

bool hasWord(std::string_view s, std::string_view w) {
  bool hit = false;
  // Whole fields are compared, so "colorful" doesn't count as "color".
  Text_ForEachField(s, [&](std::string_view f) { hit = hit || f == w; });
  return hit;
}

}  // namespace

ParsedParams Shader_ParseParams(std::string_view src) {
  ParsedParams out;
  size_t at = 0, body_start = std::string_view::npos;
  while ((at = src.find("uniform", at)) != std::string_view::npos) {
    std::string_view rest = src.substr(at + 7);
    // A block has its '{' before the next ';'. A plain declaration such as "uniform sampler2D
    // tex;" reaches the ';' first and is skipped. The layout qualifier must stand on the same line
    // as "uniform", since only that line's text is passed on.
    size_t brace = rest.find('{'), semi = rest.find(';');
    size_t line_start = src.rfind('\n', at);
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    if (brace != std::string_view::npos && (semi == std::string_view::npos || semi > brace) &&
        layoutSetIs3(src.substr(line_start, at - line_start))) {
      body_start = at + 7 + brace + 1;
      break;
    }
    at += 7;
  }
  // Having no such block is not an error: the result has no parameters and size 0, which
  // Shader_CompileFile compares with the uniform buffer count of the compiled code.
  if (body_start == std::string_view::npos) return out;
  size_t close = src.find('}', body_start);
  if (close == std::string_view::npos) return ParsedParams{{}, 0, "the Params block has no closing brace"};
  std::string_view body = src.substr(body_start, close - body_start);
  int running = 0;
  for (std::string_view line : TextLines(body)) {
    size_t slashes = line.find("//");
    std::string_view comment = slashes == std::string_view::npos ? std::string_view{} : line.substr(slashes + 2);
    std::string_view code = trimWs(line.substr(0, slashes));
    // Blank lines and lines holding only a comment declare nothing and take no space.
    if (code.empty()) continue;
    std::string_view decl = code;
    if (decl.back() == ';') decl.remove_suffix(1);
    std::vector<std::string_view> words;
    Text_ForEachField(decl, [&](std::string_view f) { words.push_back(f); });
    if (words.size() != 2)
      return ParsedParams{{}, 0, "can't read \"" + std::string(code) + "\" in Params (one `type name;` a line)"};
    ShaderParam p;
    if (words[0] == "float")
      p.type = ShaderParamType::Float;
    else if (words[0] == "vec2")
      p.type = ShaderParamType::Vec2;
    else if (words[0] == "vec3")
      p.type = ShaderParamType::Vec3;
    else if (words[0] == "vec4")
      p.type = ShaderParamType::Vec4;
    else
      return ParsedParams{{}, 0, std::string(words[0]) + " in Params: use float, vec2, vec3 or vec4"};
    // An array ("float a[4]") or any other name that is not one identifier
    // would be laid out here as a single member while the block holds more:
    // every later offset would be wrong, so it is refused.
    if (!isIdentifier(words[1]))
      return ParsedParams{{}, 0, "can't read \"" + std::string(code) + "\" in Params (one `type name;` a line)"};
    p.name = std::string(words[1]);
    int al = alignOf(p.type);
    // Rounds the running count up to the member's alignment. For float, vec3, float the offsets
    // are 0, then (4 + 15) / 16 * 16 = 16, then 28, because the vec3 ends at 16 + 12 = 28 and a
    // float needs only 4-byte alignment.
    p.offset = (running + al - 1) / al * al;
    running = p.offset + ShaderParamType_Size(p.type);
    comment = trimWs(comment);
    KeyValue label = valueOf(comment, "label=");
    std::string rebuilt(comment);
    if (label.found) {
      // The label is free text and must go before the other settings are read. Otherwise
      // "label=Edge color" would turn a vec4 into a Color. The space keeps the texts on either
      // side from joining into one word.
      rebuilt = std::string(comment.substr(0, label.key_start)) + " " + std::string(comment.substr(label.value_end));
      p.label = std::string(label.value);
    }
    // Changing the type after the offset was computed is fine, as Vec4 and Color share size and
    // alignment.
    if (p.type == ShaderParamType::Vec4 && hasWord(rebuilt, "color")) p.type = ShaderParamType::Color;
    if (p.type == ShaderParamType::Color) p.value = {1, 1, 1, 1};
    KeyValue def = valueOf(rebuilt, "default=");
    if (def.found) {
      std::string_view t = def.value;
      // The marker may follow the value: "default=#ff0000 color" arrives here as "#ff0000 color"
      // and would not parse with the word attached.
      if (t.size() >= 5 && t.substr(t.size() - 5) == "color") t = trimWs(t.substr(0, t.size() - 5));
      ParamValue v;
      // A default that can't be read leaves the earlier value in place, which is white for a
      // Color.
      if (ShaderParam_Parse(t, &v)) p.value = v;
    }
    KeyValue mn = valueOf(rebuilt, "min="), mx = valueOf(rebuilt, "max=");
    // Only the first word counts, so a trailing "color" does no harm. A missing or unreadable
    // limit falls back to 0 for min and 1 for max.
    if (!mn.found || !readF32(word(mn.value), &p.min)) p.min = 0;
    if (!mx.found || !readF32(word(mx.value), &p.max)) p.max = 1;
    p.builtin = p.name == "time" || p.name == "texelSize" || p.name == "textureSize";
    out.params.push_back(std::move(p));
  }
  // The block size is rounded up to a multiple of 16: members ending at byte 20 give (20 + 15) /
  // 16 * 16 = 32.
  out.uniformSize = (running + 15) / 16 * 16;
  return out;
}

// Accepts "#" followed by 6 or 8 digits, or one to four numbers separated by commas; lanes not
// given are 0, so "1, 2" gives 1, 2, 0, 0. `out` is zeroed even on failure, so a caller who wants
// to keep an old value must parse into a separate one.
bool ShaderParam_Parse(std::string_view text, ParamValue* out) {
  *out = {0, 0, 0, 0};
  text = trimWs(text);
  if (text.empty()) return false;
  if (text[0] == '#') {
    Color c;
    if ((text.size() != 7 && text.size() != 9) || !ParseColor(text, c)) return false;
    *out = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    return true;
  }
  ParamValue v{0, 0, 0, 0};
  int lane = 0;
  while (true) {
    size_t comma = text.find(',');
    std::string_view el = trimWs(text.substr(0, comma));
    // A fifth number is refused before it could be written past the last lane.
    if (lane == 4) return false;
    if (!readF32(el, &v[lane])) return false;
    ++lane;
    if (comma == std::string_view::npos) break;
    text = text.substr(comma + 1);
    if (trimWs(text).empty()) break;  // one trailing comma
  }
  *out = v;
  return true;
}

namespace {

// Shortest text that reads back as the same float, in general notation:
// fixed for decimal exponents -4 to 5, else "1e+06" style.
std::string num(float f) {
  char buf[64];
  // Infinity and NaN have no exponent, and stoi below would throw on their text.
  if (!std::isfinite(f)) return std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr);
  std::string sci(buf, std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific).ptr);
  size_t e = sci.find('e');
  int exp10 = std::stoi(sci.substr(e + 1));
  // The scientific text supplies the exponent for the choice: 999999 has exponent 5 and stays
  // fixed, 1000000 has 6 and becomes "1e+06", and 0.00001 has -5 and becomes "1e-05".
  if (exp10 < -4 || exp10 >= 6) {
    std::string digits = std::to_string(std::abs(exp10));
    if (digits.size() < 2) digits = "0" + digits;
    return sci.substr(0, e) + "e" + (exp10 < 0 ? "-" : "+") + digits;
  }
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed).ptr);
}

}  // namespace

std::string ShaderParam_Format(ShaderParamType type, const ParamValue& v) {
  switch (type) {
    case ShaderParamType::Float: return num(v[0]);
    case ShaderParamType::Vec2: return num(v[0]) + ", " + num(v[1]);
    case ShaderParamType::Vec3: return num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]);
    case ShaderParamType::Vec4: return num(v[0]) + ", " + num(v[1]) + ", " + num(v[2]) + ", " + num(v[3]);
    case ShaderParamType::Color: {
      auto byte = [](float f) {
        // NaN is caught first because clamp would let it through, and converting it to an integer
        // is undefined.
        float c = std::isnan(f) ? 0 : std::clamp(f, 0.0f, 1.0f);
        // Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
        return (uint8_t)(c * 255 + 0.5f);
      };
      return FormatColor(Color{byte(v[0]), byte(v[1]), byte(v[2]), byte(v[3])});
    }
  }
  return "";
}

void shaderParamSet(Node* node, std::string_view name, const ParamValue& v) {
  if (!node || !node->shader || !node->shader->program) return;
  const std::vector<ShaderParam>& params = node->shader->program->bundle.params;
  // Values and parameters run in parallel, so the index must stay inside both. A name that isn't
  // found changes nothing.
  for (size_t i = 0; i < params.size() && i < node->shader->values.size(); ++i)
    if (params[i].name == name) {
      node->shader->values[i] = v;
      return;
    }
}

void shaderParamColor(Node* node, std::string_view name, Color c) {
  // Bytes map to 0..1, so 255 becomes exactly 1. ShaderParam_Format reverses this for a Color.
  shaderParamSet(node, name, ParamValue{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
}

}  // namespace ambervane
