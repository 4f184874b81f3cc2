// The undo history: what a message may change (History_Classify), the
// recording of changes around each message (update.cpp), and stepping back
// and forth through the recorded steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "editor/core/state.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

struct Msg;

enum class ChangeKind : int64_t { None = 0, Node = 1, Scene = 2, Project = 3 };

// What one message may change and how its undo step is shown and merged.
struct ChangeClass {
  ChangeKind kind = ChangeKind::None;
  int64_t node = 0;  // kind Node: the node's index in the current scene
  std::string label;
  uint64_t key = 0;         // 0: never merges
  bool continuing = false;  // part of a drag gesture: merges without a time limit
};

ChangeClass History_Classify(const State& s, const Msg& m);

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

// ---- stepping ----

struct StepResult {
  bool applied = false;
  bool partly = false;  // resources added or removed since could not be put back
  std::string label;
};

// Applies the newest entry of the undo list (undo) or the redo list and moves
// it to the other list.
StepResult History_Step(State& s, bool undo);
// Drops the node and scene entries of a scene whose changes were thrown away.
void History_DropScene(State& s, int64_t scene);
// Drops the node and scene entries of a removed scene.
void History_SceneRemoved(State& s, uint64_t sceneId);
void History_Destroy(State& s);

// The raw monotonic clock the merge window reads; tests inject their own.
int64_t History_Now();
void History_SetClock(int64_t (*now)());

// The index of the scene with that identity, or -1.
int64_t Project_SceneIndex(const Project& p, uint64_t id);

}  // namespace ambervane_editor
