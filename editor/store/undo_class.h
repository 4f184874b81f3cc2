// What one message may change and how its undo step is shown and merged:
// the change class every family's classification returns, the merge keys
// (parts printed, joined, hashed) and the label texts several families share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "editor/store/state.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

enum class ChangeKind : int64_t { None = 0, Node = 1, Scene = 2, Project = 3 };

// What one message may change and how its undo step is shown and merged.
struct ChangeClass {
  ChangeKind kind = ChangeKind::None;
  int64_t node = 0;  // kind Node: the node's index in the current scene
  std::string label;
  uint64_t key = 0;         // 0: never merges
  bool continuing = false;  // part of a drag gesture: merges without a time limit
};

// ---- merge keys: the parts printed, joined by one space, hashed ----

uint64_t History_KeyOfText(std::string_view text);  // FNV-1a 64

namespace history_detail {
inline void keyPart(std::string& out, std::string_view v) { out += v; }
inline void keyPart(std::string& out, const std::string& v) { out += v; }
inline void keyPart(std::string& out, const char* v) { out += v; }
inline void keyPart(std::string& out, bool v) { out += v ? "true" : "false"; }
template <class T>
void keyPart(std::string& out, T v) {
  if constexpr (std::is_enum_v<T>) {
    if constexpr (requires { ambervane::EnumTraits<T>::entries; }) {
      std::string_view n = ambervane::Enum_Name(v);
      if (!n.empty()) {
        out += n;
        return;
      }
    }
    out += std::to_string(static_cast<long long>(v));
  } else if constexpr (std::is_integral_v<T>) {
    out += std::to_string(v);
  } else {
    out += std::to_string(v);
  }
}
}  // namespace history_detail

template <class... T>
uint64_t History_Key(const T&... parts) {
  std::string text;
  bool first = true;
  auto add = [&](const auto& p) {
    if (!first) text += ' ';
    first = false;
    history_detail::keyPart(text, p);
  };
  (add(parts), ...);
  return History_KeyOfText(text);
}

// The enumeration value's name, or its number when it has none.
template <class E>
std::string enumText(E v) {
  std::string out;
  history_detail::keyPart(out, v);
  return out;
}

// ---- labels ----
std::string many(const State& s, std::string_view name);
std::string sceneOpLabel(const State& s, SceneOp op, int64_t scene);
std::string_view fieldLabel(NodeField f);
std::string timelineOpLabel(TimelineOp op);

// printf into a std::string (labels are short).
template <class... A>
std::string labelf(const char* f, const A&... a) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, f, a...);
  if (n < 0) return {};
  if (size_t(n) < sizeof buf) return std::string(buf, size_t(n));
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), f, a...);
  out.resize(size_t(n));
  return out;
}

}  // namespace ambervane_editor
