// The records of the undo history: the undoable part of the project
// (ProjectSnapshot), one change of a node, a scene's node list or the
// project (UndoChange), one entry of the undo or redo list (UndoCommand) and
// the lists themselves (UndoList).
//
// Entries name their scene by its stable identity (SceneDef::id), never by
// its place in the list: scenes are added, removed and reordered between an
// edit and its undo, and an index would then point at another scene.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

struct ProjectSnapshot {
  std::string name, startScene, locale, icon;
  ambervane::Vec2 gameSize;
  ambervane::ScaleMode scaleMode{};
  ambervane::RenderBackend renderer{};
  ambervane::TextureFilter textureFilter{};
  ambervane::Color background;
  // The regular scenes in project order; node lists share storage with the
  // project.
  std::vector<SceneDef> scenes;
  // The nodes of the component scenes, by scene identity. Components come
  // and go outside the history; a project change that reaches into them
  // (a renamed animation their sprites start with) gets their nodes back.
  struct ComponentNodes {
    uint64_t id = 0;
    NodeList nodes;
  };
  std::vector<ComponentNodes> components;
  ExportSettings exports{};
  ambervane::PhysicsSettings physics;
  ambervane::WindowSettings window;
  ambervane::GridSettings grid;
  ambervane::AudioOutputSettings audioOutput;
  std::vector<GlobalDef> globals;
  std::vector<DataDef> data;
  std::vector<AnimationSetDef> animationSets;
  std::vector<ThemeDef> themes;
  std::vector<DialogueDef> dialogues;
  std::vector<MaterialDef> materials;
  std::string uiTheme;
  ambervane::Transition transition;
  std::string loadingScene;
  std::vector<ActionDef> actions;
  std::vector<BusDef> buses;
  ambervane::SteamSettings steam;
  Achievements achievements;
  ambervane::PlayerSettings players;
  // The current scene when the snapshot was taken (not compared).
  int64_t currentScene = 0;
  uint64_t currentSceneId = 0;
};

// One change of a node. The step keeps one side of it, the node as it is
// not now: the live node in its scene is the other side, and undo and redo
// make the two trade places (consecutive edits merged into the step leave
// it as it is). The kept side is a copy of the record (some 120 bytes with
// its parts shared: holding the list's own record instead would make the
// next change of the node copy it anyway, and cost an allocation and more
// counts), or, for a message that changes the node's name alone (a rename),
// only the name.
struct NodeChange {
  int64_t index = 0;
  std::variant<std::string, NodeDef> other;
  // The kept name of a step of the name alone, else null.
  std::string* keptName() { return std::get_if<std::string>(&other); }
  const std::string* keptName() const { return std::get_if<std::string>(&other); }
  // The kept record of a step of the whole node, else null.
  const NodeDef* keptNode() const { return std::get_if<NodeDef>(&other); }
};
struct SceneChange {
  NodeListSnapshot before, after;
};
// The project's two sides are kilobytes each: held out of line, so that an
// entry of the lists stays small. A snapshot is never changed once taken.
struct ProjectChange {
  std::shared_ptr<const ProjectSnapshot> before, after;
};
// Variant numbers are the ChangeKind values: 1 Node, 2 Scene, 3 Project
// (0, nothing, only in an entry being built).
using UndoChange = std::variant<std::monostate, NodeChange, SceneChange, ProjectChange>;

struct UndoCommand {
  // Read through the lists (UndoList), which put it together first while
  // labelOfName is set.
  mutable std::string label;
  // Set while the label is still to be made from the kept name of a step of
  // the name alone (a rename's "Rename <name before>"): most steps are never
  // shown, so their labels are made only when the history is read.
  mutable void (*labelOfName)(std::string& out, const char* name) = nullptr;
  uint64_t scene = 0;  // identity of the scene that was current before the message
  int64_t primaryBefore = -1;
  int64_t primaryAfter = -1;
  uint64_t key = 0;
  bool continuing = false;
  int64_t firstTime = 0;  // raw monotonic nanoseconds
  int64_t lastTime = 0;
  // Names what the project is like with this entry on top of the undo list:
  // handed out by the history when the entry is made and again when a change
  // merges into it, never twice (0 in a slot that holds no entry).
  uint64_t serial = 0;
  UndoChange change;
};

// The undo or the redo list, oldest first (the top is back()). Its entries
// live in a ring of slots that outlive them: once the undo list holds its
// limit, every new step drops the oldest, and the new entry takes the slot
// the oldest leaves, with the storage its texts and kept change hold
// (pushWithin), instead of a block allocated for it. A slot that holds no
// entry is in the default state. Every entry handed out has its label made.
class UndoList {
 public:
  template <class L, class E>
  class Iter {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = UndoCommand;
    using difference_type = std::ptrdiff_t;
    using pointer = E*;
    using reference = E&;
    Iter() = default;
    Iter(L* l, size_t i) : l_(l), i_(i) {}
    E& operator*() const { return (*l_)[i_]; }
    E* operator->() const { return &(*l_)[i_]; }
    Iter& operator++() {
      ++i_;
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++i_;
      return t;
    }
    bool operator==(const Iter& o) const { return i_ == o.i_; }

   private:
    L* l_ = nullptr;
    size_t i_ = 0;
  };
  using iterator = Iter<UndoList, UndoCommand>;
  using const_iterator = Iter<const UndoList, const UndoCommand>;

  UndoList() = default;
  UndoList(const UndoList&) = default;
  UndoList& operator=(const UndoList&) = default;
  // A list moved from is empty.
  UndoList(UndoList&& o) noexcept
      : slots_(std::move(o.slots_)),
        slotCount_(std::exchange(o.slotCount_, 0)),
        head_(std::exchange(o.head_, 0)),
        size_(std::exchange(o.size_, 0)),
        belowSerial_(std::exchange(o.belowSerial_, 0)) {}
  UndoList& operator=(UndoList&& o) noexcept {
    if (this != &o) {
      slots_ = std::move(o.slots_);
      slotCount_ = std::exchange(o.slotCount_, 0);
      head_ = std::exchange(o.head_, 0);
      size_ = std::exchange(o.size_, 0);
      belowSerial_ = std::exchange(o.belowSerial_, 0);
    }
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  UndoCommand& operator[](size_t i) { return labelled(slots_[slot(i)]); }
  const UndoCommand& operator[](size_t i) const { return labelled(slots_[slot(i)]); }
  // The top entry as it is, its label perhaps not made yet: for the merge
  // test, which every message makes and which reads no label.
  UndoCommand& topUnlabelled() { return slots_[slot(size_ - 1)]; }
  UndoCommand& front() { return (*this)[0]; }
  const UndoCommand& front() const { return (*this)[0]; }
  UndoCommand& back() { return (*this)[size_ - 1]; }
  const UndoCommand& back() const { return (*this)[size_ - 1]; }
  // Where the list stands: the top entry's serial, or for an empty list the
  // serial of the newest entry that left it from the bottom (dropped past
  // the limit or cleared away), whose place the empty list is; 0 when none
  // ever did.
  uint64_t placeSerial() const { return size_ != 0 ? slots_[slot(size_ - 1)].serial : belowSerial_; }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  // A new entry at the end, in the default state, to be filled in place.
  UndoCommand& emplace_back() {
    if (size_ == slotCount_) grow();
    ++size_;
    return back();
  }
  // A new entry at the end of a list that holds at most `limit` (at least 1):
  // while the list is full the oldest entries are dropped, and the new one
  // takes the last one's slot as that entry left it (not in the default
  // state: its storage is there for the caller to reuse, and every field is
  // the caller's to set); otherwise a slot in the default state.
  UndoCommand& pushWithinAsLeft(size_t limit) {
    // At the limit, with the ring holding just the entries (the oldest's
    // slot is then the one after the top): every step of a long session.
    if (size_ == limit && size_ == slotCount_) [[likely]]
      return takeOldest();
    return pushWithinAsLeftSlow(limit);
  }
  // The same in the default state.
  UndoCommand& pushWithin(size_t limit) {
    if (size_ < limit) return emplace_back();
    UndoCommand& e = pushWithinAsLeft(limit);
    reset(e);
    return e;
  }
  // The entry is taken first: it may be one of this list's, which growing moves.
  void push_back(UndoCommand&& e) {
    UndoCommand taken = std::move(e);
    emplace_back() = std::move(taken);
  }
  void push_back(const UndoCommand& e) {
    UndoCommand copy = e;
    emplace_back() = std::move(copy);
  }
  // The entry on top, moved out.
  UndoCommand take_back() {
    UndoCommand e = std::move(back());
    pop_back();
    return e;
  }
  void pop_back() {
    reset(back());
    --size_;
  }
  void pop_front() {
    belowSerial_ = slots_[head_].serial;
    reset(slots_[head_]);
    head_ = head_ + 1 == slotCount_ ? 0 : head_ + 1;
    --size_;
  }
  void clear() {
    if (size_ == 0) return;
    belowSerial_ = placeSerial();
    for (size_t i = 0; i < size_; ++i) reset((*this)[i]);
    head_ = size_ = 0;
  }
  // Removes the entries that match, keeping the order of the others.
  template <class Pred>
  size_t remove_if(Pred pred) {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
      if (pred(std::as_const((*this)[i]))) continue;
      if (kept != i) (*this)[kept] = std::move((*this)[i]);
      ++kept;
    }
    size_t removed = size_ - kept;
    for (size_t i = kept; i < size_; ++i) reset((*this)[i]);
    size_ = kept;
    return removed;
  }

 private:
  template <class E>
  static E& labelled(E& e) {
    if (e.labelOfName) {
      const auto* nc = std::get_if<NodeChange>(&e.change);
      const std::string* name = nc ? nc->keptName() : nullptr;
      e.labelOfName(e.label, name ? name->c_str() : "");
      e.labelOfName = nullptr;
    }
    return e;
  }
  // Back to the default state; the label keeps its buffer for the next entry.
  static void reset(UndoCommand& e) {
    e.label.clear();
    e.labelOfName = nullptr;
    e.change.emplace<std::monostate>();
    e.scene = e.key = 0;
    e.primaryBefore = e.primaryAfter = -1;
    e.continuing = false;
    e.firstTime = e.lastTime = 0;
    e.serial = 0;
  }
  size_t slot(size_t i) const {
    size_t at = head_ + i;
    return at >= slotCount_ ? at - slotCount_ : at;
  }
  UndoCommand& takeOldest() {
    UndoCommand& e = slots_[head_];
    belowSerial_ = e.serial;
    head_ = head_ + 1 == size_ ? 0 : head_ + 1;
    return e;
  }
  [[gnu::noinline]] UndoCommand& pushWithinAsLeftSlow(size_t limit) {
    if (size_ < limit) return emplace_back();
    while (size_ > limit) pop_front();
    if (size_ != slotCount_) refit(size_);
    return takeOldest();
  }
  // Twice the slots (at least 8).
  void grow() { refit(std::max<size_t>(8, slotCount_ * 2)); }
  // `count` slots (at least the entries), the entries moved to the front in
  // order.
  void refit(size_t count) {
    std::vector<UndoCommand> other(count);
    for (size_t i = 0; i < size_; ++i) other[i] = std::move(slots_[slot(i)]);
    slots_ = std::move(other);
    slotCount_ = count;
    head_ = 0;
  }
  std::vector<UndoCommand> slots_;
  size_t slotCount_ = 0;  // slots_.size(), kept: the vector's is a division
  size_t head_ = 0;
  size_t size_ = 0;
  uint64_t belowSerial_ = 0;  // the newest serial that left from the bottom
};

}  // namespace ambervane_editor
