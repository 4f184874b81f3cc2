// What one message may change and how its undo step is shown and merged:
// the change class every family's classification returns, the merge keys
// (parts printed, joined, hashed) and the label texts several families share.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "editor/store/msg.h"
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
  // Kind Node: the message changes the node's name and nothing else, so the
  // step compares and keeps the name alone.
  bool nameOnly = false;
  // With nameOnly: puts the label together from the node's name before the
  // message, which the step keeps, when the history is read (never for a
  // message that merges or changes nothing); `label` is empty then.
  void (*labelOfName)(std::string& out, const char* name) = nullptr;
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

// The same hash as of the joined text, taken piece by piece (a key is made
// for every message, so it makes no text, and the hash is inline).
inline constexpr uint64_t kHistoryKeyStart = 0xcbf29ce484222325ull;
inline uint64_t History_KeyOfTextFrom(std::string_view text, uint64_t from) {
  uint64_t h = from;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

namespace history_detail {
inline uint64_t keyHash(uint64_t h, std::string_view v) { return History_KeyOfTextFrom(v, h); }
inline uint64_t keyHash(uint64_t h, const std::string& v) { return History_KeyOfTextFrom(v, h); }
inline uint64_t keyHash(uint64_t h, const char* v) { return History_KeyOfTextFrom(v, h); }
inline uint64_t keyHash(uint64_t h, bool v) { return History_KeyOfTextFrom(v ? "true" : "false", h); }
template <class T>
uint64_t keyHash(uint64_t h, T v) {
  if constexpr (std::is_enum_v<T> && requires { ambervane::EnumTraits<T>::entries; }) {
    // The name as keyPart writes it, hashed where it is.
    std::string_view n = ambervane::Enum_Name(v);
    if (!n.empty()) return History_KeyOfTextFrom(n, h);
    return keyHash(h, static_cast<long long>(v));
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    // Indices of scenes and nodes, mostly one digit.
    if (const long long n = static_cast<long long>(v); n >= 0 && n <= 9) {
      h ^= uint64_t('0' + n);
      return h * 0x100000001b3ull;
    }
    char buf[24];
    char* end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v)).ptr;
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(long long))
      end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return History_KeyOfTextFrom(std::string_view(buf, size_t(end - buf)), h);
  } else {
    std::string text;
    keyPart(text, v);
    return History_KeyOfTextFrom(text, h);
  }
}
}  // namespace history_detail

namespace history_detail {
// The first part of nearly every key is a word written in the source: its
// hash is taken when compiling.
struct KeyWord {
  uint64_t hash = kHistoryKeyStart;
  template <size_t N>
  consteval KeyWord(const char (&word)[N]) {
    for (size_t i = 0; i < N && word[i]; ++i) {
      hash ^= static_cast<unsigned char>(word[i]);
      hash *= 0x100000001b3ull;
    }
  }
};
template <class... T>
uint64_t keyRest(uint64_t h, const T&... parts) {
  ((h = keyHash(History_KeyOfTextFrom(std::string_view(" ", 1), h), parts)), ...);
  return h;
}
}  // namespace history_detail

template <class First, class... T>
requires(!std::is_array_v<First>) uint64_t History_Key(const First& first, const T&... parts) {
  return history_detail::keyRest(history_detail::keyHash(kHistoryKeyStart, first), parts...);
}
template <class... T>
uint64_t History_Key(history_detail::KeyWord first, const T&... parts) {
  return history_detail::keyRest(first.hash, parts...);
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

namespace history_detail {
// One argument of a label: a text or a whole number.
struct LabelArg {
  const char* text;
  long long number;
};
inline LabelArg labelArg(const char* v) { return {v ? v : "(null)", 0}; }
template <class T>
LabelArg labelArg(T v) {
  return {nullptr, static_cast<long long>(v)};
}
// Formats a label made of texts (%s) and whole numbers (%d) alone; false
// for any other conversion or argument, which printf then formats.
bool Label_Format(std::string& out, const char* f, std::initializer_list<LabelArg> args);

// The same for a label whose conversions are all %s, put together here: the
// format is a literal in nearly every call, so the compiler finds its runs,
// and what is left is measuring the texts and copying them once. False for
// any other format, which Label_Format then takes.
template <class... A>
[[gnu::always_inline]] inline bool Label_Texts(std::string& out, const char* f, const A&... a) {
  constexpr size_t K = sizeof...(A);
  const char* run[K + 1];
  size_t runLen[K + 1];
  const char* text[K + 1];
  size_t textLen[K + 1];
  const char* p = f;
  size_t k = 0;
  bool ok = true;
  auto take = [&](const char* t) {
    const char* pct = std::strchr(p, '%');
    if (!pct || pct[1] != 's') {
      ok = false;
      return;
    }
    run[k] = p;
    runLen[k] = size_t(pct - p);
    text[k] = t ? t : "(null)";
    textLen[k] = std::strlen(text[k]);
    p = pct + 2;
    ++k;
  };
  ((ok ? take(a) : void()), ...);
  if (!ok || std::strchr(p, '%')) return false;
  run[K] = p;
  runLen[K] = std::strlen(p);
  size_t total = runLen[K];
  for (size_t i = 0; i < K; ++i) total += runLen[i] + textLen[i];
  out.resize(total);
  char* at = out.data();
  for (size_t i = 0; i < K; ++i) {
    std::memcpy(at, run[i], runLen[i]);
    at += runLen[i];
    std::memcpy(at, text[i], textLen[i]);
    at += textLen[i];
  }
  std::memcpy(at, run[K], runLen[K]);
  return true;
}
}  // namespace history_detail

namespace history_detail {
// labelf for any label that is not texts alone.
template <class... A>
std::string labelfSlow(const char* f, const A&... a) {
  if constexpr ((... && (std::is_same_v<std::decay_t<A>, const char*> || std::is_same_v<std::decay_t<A>, char*> ||
                         std::is_same_v<A, int> || std::is_same_v<A, long> || std::is_same_v<A, long long>))) {
    std::string out;
    if (history_detail::Label_Format(out, f, {history_detail::labelArg(a)...})) return out;
  }
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, f, a...);
  if (n < 0) return {};
  if (size_t(n) < sizeof buf) return std::string(buf, size_t(n));
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), f, a...);
  out.resize(size_t(n));
  return out;
}
}  // namespace history_detail

// printf into a std::string (labels are short). Labels are made for every
// message, and most hold only texts and whole numbers: those are put
// together without printf. Inlined into its caller, where the format is
// known: a label of texts alone then costs little more than copying them.
template <class... A>
[[gnu::always_inline]] inline std::string labelf(const char* f, const A&... a) {
  if constexpr ((... && (std::is_same_v<std::decay_t<A>, const char*> || std::is_same_v<std::decay_t<A>, char*>))) {
    std::string out;
    if (history_detail::Label_Texts(out, f, a...)) return out;
  }
  return history_detail::labelfSlow(f, a...);
}

// The frame of one classification: the state before the message, its
// current scene, the primary node and its name. Classifications read only.
struct UndoFrame {
  const State& s;
  const SceneDef* scene = nullptr;
  int64_t sceneIndex = 0;        // the current scene's place in the project
  int64_t primary = -1;          // the primary node's index; -1: no valid primary node
  std::string_view primaryName;  // a view of the whole name, so it ends in a NUL
  // many(primaryName), made only for the labels that use it.
  std::string M() const { return many(s, primaryName); }
  // primaryName as a C string, for labelf.
  const char* n() const { return primaryName.data() ? primaryName.data() : ""; }

  ChangeClass node(int64_t index, std::string label, uint64_t key = 0, bool continuing = false) const {
    return ChangeClass{ChangeKind::Node, index, std::move(label), key, continuing};
  }
  ChangeClass nodeP(std::string label, uint64_t key = 0, bool continuing = false) const {
    if (primary < 0) return {};
    return ChangeClass{ChangeKind::Node, primary, std::move(label), key, continuing};
  }
  ChangeClass sceneKind(std::string label, uint64_t key = 0, bool continuing = false) const {
    return ChangeClass{ChangeKind::Scene, 0, std::move(label), key, continuing};
  }
  ChangeClass project(std::string label, uint64_t key = 0) const {
    return ChangeClass{ChangeKind::Project, 0, std::move(label), key, false};
  }
  std::string nodeName(int64_t i) const {
    return scene && i >= 0 && i < int64_t(scene->nodes.size()) ? scene->nodes[size_t(i)].name : std::string();
  }
  bool validNode(int64_t i) const { return scene && i >= 0 && i < int64_t(scene->nodes.size()); }
};

// A node setting whose merge key exists only for some fields (the ones
// typed or dragged in small steps).
template <class E>
ChangeClass UndoFrame_KeyedSetting(const UndoFrame& f, const char* label, const char* word, E field,
                                   std::initializer_list<E> keyed) {
  uint64_t key = 0;
  for (E k : keyed)
    if (k == field) key = History_Key(word, field, f.sceneIndex, f.primary);
  return f.nodeP(labelf(label, enumText(field).c_str(), f.n()), key);
}

namespace history_detail {
// Whether the classification has a case for the record exactly when its
// row says UNDO.
template <class Fn, class T>
constexpr bool caseMatchesRow() {
  constexpr bool hasCase = std::is_invocable_v<Fn&, const T&>;
  static_assert(!MsgTraits<T>::kUndo || hasCase,
                "a message whose row says UNDO has no case in its family's classification");
  static_assert(MsgTraits<T>::kUndo || !hasCase,
                "a message whose row says NO_UNDO has a case in its family's "
                "classification");
  return true;
}
}  // namespace history_detail

// The change class of a family's message: the overload set's case for a
// message whose row says UNDO, no undo step for one whose row says NO_UNDO.
// A case missing for an UNDO row, or given for a NO_UNDO one, does not
// compile; nor does a catch-all case.
template <class Fn, class... T>
ChangeClass Undo_Visit(const MsgFamilyOf<std::monostate, T...>& m, Fn visitor) {
  static_assert(!kMsgVisitorCatchesAll<Fn>, "a classification has one case per message, never a catch-all");
  static_assert((history_detail::caseMatchesRow<Fn, T>() && ...));
  return std::visit<ChangeClass>(overloaded{std::move(visitor), [](const auto&) { return ChangeClass{}; }},
                                 MsgFamilyAccess::variant(m));
}

// A change of a scene's settings: a project step named for the scene.
ChangeClass UndoFrame_SceneSettings(const UndoFrame& f, int64_t scene, const char* word);

// The last element of a path, "." for an empty one.
std::string Path_LastElement(std::string_view path);

}  // namespace ambervane_editor
