// Script data on nodes, the field grammar, and the ready step.
#include "engine/core/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

namespace {

// A deque keeps the records where they are as more register.
std::deque<ScriptInfo>& registry() {
  // Built on the first call, so scripts can register from static initializers in whatever order
  // those run.
  static std::deque<ScriptInfo> all;
  return all;
}

}  // namespace

ScriptInfo* Script_Register(ScriptInfo info) {
  // The name is the key: a second registration under it is dropped and the first record handed
  // back, so pointers and data layouts already in use stay as they were.
  if (ScriptInfo* old = Script_Find(info.name)) return old;
  registry().push_back(std::move(info));
  return &registry().back();
}

ScriptInfo* Script_Find(std::string_view name) {
  for (ScriptInfo& i : registry())
    if (i.name == name) return &i;
  return nullptr;
}

std::vector<ScriptInfo*> Script_All() {
  std::vector<ScriptInfo*> out;
  for (ScriptInfo& i : registry()) out.push_back(&i);
  return out;
}

EventSubject* Script_FindEvent(void* data, const ScriptInfo* info, std::string_view name) {
  if (!data || !info) return nullptr;
  for (const NodeEventInfo& e : info->events)
    if (e.name == name) return reinterpret_cast<EventSubject*>(static_cast<char*>(data) + e.offset);
  // The same answer serves an unknown name and, above, a script without data.
  return nullptr;
}

namespace {

bool parseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  // from_chars takes no leading plus, so one is removed here. It also skips no blanks and may stop
  // early, hence the trimming by callers and the end check below: "1.5x" is refused.
  if (s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads straight to float, so 1e39 is out of range and refused here, while a Float field reads it
// as a double and clamps it.
bool parseFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// An integer with an optional sign and base prefix (0x, 0o, 0b).
bool parseInt(std::string_view s, int64_t& out) {
  bool neg = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // A prefix counts only with something after it: "0x1F" gives 31, but a bare "0x" stays decimal
  // and is refused at the x.
  if (s.size() > 2 && s[0] == '0') {
    char p = s[1];
    if (p == 'x' || p == 'X') base = 16;
    if (p == 'o' || p == 'O') base = 8;
    if (p == 'b' || p == 'B') base = 2;
    if (base != 10) s.remove_prefix(2);
  }
  if (s.empty()) return false;
  // The magnitude is read unsigned because that of the lowest int64_t, 2^63, has no positive
  // int64_t. An unsigned read also refuses a second minus, as in "--5".
  uint64_t u = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), u, base);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  if (neg) {
    if (u > uint64_t{1} << 63) return false;
    // The subtraction wraps modulo 2^64: 5 becomes 2^64 - 5, which converts to -5, and 2^63
    // converts to the lowest value.
    out = static_cast<int64_t>(0 - u);
  } else {
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
  }
  return true;
}

// Clamps to the field's limits; a value that is not a number becomes the
// limit that is given (min first).
double clampField(double v, const ScriptField& f) {
  if (std::isnan(v)) {
    if (f.min) return *f.min;
    if (f.max) return *f.max;
    return v;
  }
  if (f.min && v < *f.min) v = *f.min;
  // Tested after the minimum, so the maximum wins if the two cross: with min 5 and max 3, a 4 goes
  // to 5 and then to 3.
  if (f.max && v > *f.max) v = *f.max;
  return v;
}

// Float to integer of a given width: clamped first, NaN as 0.
template <class I>
I toInt(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
  // For int64_t this rounds up to 2^63, one past the largest value. The >= below catches it before
  // the cast, which would be undefined there; in range, the cast cuts toward zero, so 2.9 gives 2.
  constexpr double hi = static_cast<double>(std::numeric_limits<I>::max());
  if (v <= lo) return std::numeric_limits<I>::min();
  if (v >= hi) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes exactly sizeof(T) bytes, so the caller must pick the T that matches the field's width: a
// wider one would overwrite the next field.
template <class T>
void put(void* at, T v) {
  std::memcpy(at, &v, sizeof v);
}

}  // namespace

// On false the field is untouched, which scriptInitFields relies on to retry with the default.
// Empty text is valid: a number starts from 0 and is still clamped (min 1 gives 1), a colour is
// white and an enum takes its first entry.
bool Script_SetField(void* data, const ScriptField& field, std::string_view text, std::pmr::memory_resource* arena) {
  text = Text_Trim(text);
  void* at = static_cast<char*>(data) + field.offset;
  switch (field.type) {
    case ScriptFieldType::Float: {
      double v = 0;
      if (!text.empty() && !parseDouble(text, v)) return false;
      v = clampField(v, field);
      if (field.odinType == ScriptValueType::F64) {
        put(at, v);
      } else {
        // A double beyond the f32 range has no f32 value: clamp it first.
        constexpr double top = std::numeric_limits<float>::max();
        put(at, static_cast<float>(std::isnan(v) ? v : std::clamp(v, -top, top)));
      }
      return true;
    }
    case ScriptFieldType::Int: {
      int64_t i = 0;
      if (!text.empty() && !parseInt(text, i)) return false;
      double v = clampField(static_cast<double>(i), field);
      // Limits are doubles, so a limited value takes the trip through double, exact up to 2^53.
      // Without limits a 64-bit value is stored from the integer itself: 9007199254740993 stays as
      // written.
      if (field.min || field.max) {
        if (field.odinType == ScriptValueType::I32)
          put(at, toInt<int32_t>(v));
        else
          put(at, toInt<int64_t>(v));
      } else if (field.odinType == ScriptValueType::I32) {
        // Saturates instead of wrapping: 3000000000 is stored as 2147483647.
        put(at, toInt<int32_t>(static_cast<double>(i)));
      } else {
        put(at, i);
      }
      return true;
    }
    case ScriptFieldType::Bool:
      if (text == "1" || text == "true") {
        put(at, true);
        return true;
      }
      if (text == "0" || text == "false" || text.empty()) {
        put(at, false);
        return true;
      }
      return false;
    case ScriptFieldType::Vector2: {
      Vec2 v;
      if (!text.empty()) {
        // Splits at the first comma, so "1,2,3" leaves "2,3" for y and is refused.
        size_t comma = text.find(',');
        if (comma == std::string_view::npos) return false;
        if (!parseFloat(Text_Trim(text.substr(0, comma)), v.x) || !parseFloat(Text_Trim(text.substr(comma + 1)), v.y))
          return false;
      }
      put(at, v);
      return true;
    }
    case ScriptFieldType::Color: {
      Color c = kWhite;
      if (!text.empty()) {
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
        uint8_t b[4] = {0, 0, 0, 255};
        // The length check leaves whole pairs after the '#', so i + 1 stays in range. i runs 1, 3,
        // 5, 7 and lands on bytes 0 to 3; "#ff8000" gives 255, 128, 0 and keeps alpha 255.
        for (size_t i = 1; i < text.size(); i += 2) {
          int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
          if (hi < 0 || lo < 0) return false;
          b[(i - 1) / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        c = {b[0], b[1], b[2], b[3]};
      }
      put(at, c);
      return true;
    }
    case ScriptFieldType::Enum: {
      size_t pos = 0;
      if (!text.empty()) {
        pos = field.enumNames.size();
        for (size_t i = 0; i < field.enumNames.size(); ++i)
          if (field.enumNames[i] == text) {
            pos = i;
            break;
          }
        if (pos == field.enumNames.size()) return false;
      }
      // An entry without a listed value stands for its position: the third name, with two values
      // listed, is stored as 2.
      int64_t value = pos < field.enumValues.size() ? field.enumValues[pos] : static_cast<int64_t>(pos);
      switch (field.odinType) {
        case ScriptValueType::U8: put(at, static_cast<uint8_t>(value)); break;
        case ScriptValueType::U16: put(at, static_cast<uint16_t>(value)); break;
        case ScriptValueType::U32:
        // Both types are four bytes wide and the cast keeps the low 32 bits, so a U32 field reads
        // back its own value.
        case ScriptValueType::I32: put(at, static_cast<int32_t>(value)); break;
        default: put(at, value); break;
      }
      return true;
    }
    // There is nothing to store yet: the path is kept in nodePaths and Script_Ready writes the
    // pointer.
    case ScriptFieldType::Node: return true;
    case ScriptFieldType::String:
    case ScriptFieldType::Texture:
    case ScriptFieldType::Sound:
    case ScriptFieldType::Font:
    case ScriptFieldType::Data:
    case ScriptFieldType::Component:
    case ScriptFieldType::Music:
    case ScriptFieldType::Animation: {
      std::pmr::memory_resource* r = arena ? arena : std::pmr::get_default_resource();
      // The text is a view of the caller's string, so the field gets its own copy, with one more
      // byte for the closing zero. From a node's arena it lasts until the arena is freed, even
      // after the field is set again.
      char* copy = static_cast<char*>(r->allocate(text.size() + 1, 1));
      std::memcpy(copy, text.data(), text.size());
      copy[text.size()] = 0;
      put(at, ScriptString(copy, text.size()));
      return true;
    }
  }
  return false;
}

std::pmr::vector<std::pmr::string> scriptInitFields(void* data, const ScriptInfo* info,
                                                    const std::vector<ScriptPropData>& props,
                                                    std::pmr::memory_resource* arena) {
  std::pmr::vector<std::pmr::string> nodePaths(arena);
  for (const NodeEventInfo& e : info->events)
    EventSubject_Init(reinterpret_cast<EventSubject*>(static_cast<char*>(data) + e.offset), arena);
  for (size_t k = 0; k < info->fields.size(); ++k) {
    const ScriptField& f = info->fields[k];
    std::string_view text = f.defaultValue;
    for (const ScriptPropData& p : props)
      if (p.name == f.name) text = p.value;  // the last one wins
    if (f.type == ScriptFieldType::Node) {
      // Sized to all the fields so that k means the same here and in Script_Ready; a script with
      // no node fields keeps the list empty.
      if (nodePaths.empty()) nodePaths.resize(info->fields.size());
      nodePaths[k] = std::pmr::string(Text_Trim(text), arena);
      continue;
    }
    if (!Script_SetField(data, f, text, arena)) {
      Log_Warn("{}.{}: can't use '{}'; using the default", info->name, f.name, text);
      // If the default can't be used either, the field keeps the zeros Node_AttachScript put
      // there.
      Script_SetField(data, f, f.defaultValue, arena);
    }
  }
  return nodePaths;
}

void* Node_AttachScript(Node* node, ScriptInfo* info, const std::vector<ScriptPropData>& props) {
  if (!node || !info) return nullptr;
  if (node->script.info == info) return nullptr;
  for (const NodeScript& s : node->moreScripts)
    if (s.info == info) return nullptr;
  size_t size = info->size > 0 ? static_cast<size_t>(info->size) : sizeof(ScriptHead);
  // The data starts with a ScriptHead, written below, so a smaller or missing size is raised to
  // hold one.
  if (size < sizeof(ScriptHead)) size = sizeof(ScriptHead);
  size_t align =
      info->align >= static_cast<int64_t>(alignof(ScriptHead)) ? static_cast<size_t>(info->align) : alignof(ScriptHead);
  void* data = nullptr;
  try {
    data = node->arena->allocate(size, align);
  } catch (const std::bad_alloc&) { return nullptr; }
  // Arena memory comes uninitialized; fields that nothing sets, such as an unresolved node
  // pointer, must read as zero.
  std::memset(data, 0, size);
  auto* head = static_cast<ScriptHead*>(data);
  head->node = node;
  head->scene = node->scene;
  head->game = node->scene ? node->scene->game : nullptr;
  NodeScript s;
  s.info = info;
  s.data = data;
  s.nodePaths = scriptInitFields(data, info, props, node->arena);
  // The first script always goes here and later ones queue behind it in attach order, which is
  // also their update order. Node_Scripts and readyScripts take an empty script (and custom) to
  // mean there are no others.
  if (!node->script.info)
    node->script = std::move(s);
  else
    node->moreScripts.push_back(std::move(s));
  return data;
}

std::vector<NodeScript*> Node_Scripts(Node* node) {
  std::vector<NodeScript*> out;
  if (!node || (!node->script.info && !node->custom.info)) return out;
  if (node->custom.info) out.push_back(&node->custom);
  if (node->script.info) out.push_back(&node->script);
  // These point into the node's own array, so the result must not be kept across an attach that
  // may grow it.
  for (NodeScript& s : node->moreScripts) out.push_back(&s);
  return out;
}

void Script_Ready(Node* node, NodeScript* s) {
  if (!s || s->ready) return;
  // Set before any work, so a nested update started by the ready procedure doesn't run it twice,
  // and a path that fails isn't looked up again each frame.
  s->ready = true;
  const ScriptInfo* info = s->info;
  if (!info) return;
  if (!s->nodePaths.empty()) {
    for (size_t k = 0; k < info->fields.size() && k < s->nodePaths.size(); ++k) {
      const ScriptField& f = info->fields[k];
      if (f.type != ScriptFieldType::Node || s->nodePaths[k].empty()) continue;
      const std::pmr::string& path = s->nodePaths[k];
      Node* target = Node_FindPath(node, path);
      // A kind built on the wanted one passes too. Its record begins with the base's, so the
      // node's address serves as a pointer to either.
      if (target && typeEmbeds(target->type, f.nodeType)) {
        put(static_cast<char*>(s->data) + f.offset, target);
      } else if (target) {
        Log_Warn("{}.{}: '{}' is a {}, not a {}", info->name, f.name, path, target->type->name, f.hint);
      } else {
        Log_Warn("{}.{}: no node at '{}' from {}", info->name, f.name, path, node->name);
      }
    }
  }
  // Runs last, with the node fields filled in, and s isn't used afterwards: the procedure may
  // attach a script and so move the array that holds s.
  if (info->ready) info->ready(s->data);
}

}  // namespace ambervane
