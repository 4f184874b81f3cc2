// NodeList: a scene's node records in shared, copy-on-write storage, shared
// at two levels. Copying a list (a scene copy) shares the whole list: a
// pointer per scene, and two lists that still share it are equal without a
// look at a single node. Each record is shared as well: the first change
// through a list whose storage is shared copies the list of record pointers,
// and a change of one record copies that record alone.
//
// Undo snapshots (NodeListSnapshot) share the records too, but keep every
// record's parent index in an array of their own. Adding or removing nodes
// renumbers the parent of every record behind them; a record that no other
// list holds (only snapshots) gets its new parent in place, so an edit of a
// large scene with its undo snapshot costs the records it really changes,
// not every record behind the edit.
//
// A list also notes which records it handed out for change since the last
// look (NodeList::takeTouched): the modified mark then compares only those
// with the saved scene instead of every record. Assignments, structural
// changes and iteration for change count as touching everything.
//
// A list also names its content by its storage and a version number
// (NodeList::version): caches of work done over a list's records (the
// preview's scene signature) stay valid while both are unchanged.
//
// It offers the std::vector interface the editor uses. Reading through a
// const list never copies; every non-const access (operator[], iteration,
// ...) makes the list and the record reached the list's own first, so take a
// const reference for reading while a snapshot may share them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "editor/project/node_def.h"

namespace ambervane_editor {

// Version numbers of node lists, unique in the process. Each thread takes
// them from the shared count in blocks: a version is asked for at every
// edit, and a shared atomic step costs more than the rest of a rename's
// bookkeeping.
inline std::atomic<uint64_t> g_nodeListVersions{0};
inline uint64_t NodeListVersion_Next() {
  constexpr uint64_t kBlock = 4096;
  struct Block {
    uint64_t last = 0, end = 0;
  };
  thread_local Block block;
  if (block.last == block.end) [[unlikely]] {
    block.last = g_nodeListVersions.fetch_add(kBlock, std::memory_order_relaxed);
    block.end = block.last + kBlock;
  }
  return ++block.last;
}

// Node identities (NodeDef::id), unique in the process until the count wraps
// after four billion records; 0 is never given.
inline std::atomic<uint32_t> g_nodeIds{0};
inline uint32_t NodeId_Next() {
  uint32_t id = g_nodeIds.fetch_add(1, std::memory_order_relaxed) + 1;
  return id != 0 ? id : g_nodeIds.fetch_add(1, std::memory_order_relaxed) + 1;
}

// One shared record, the number of lists (not snapshots) that hold it and
// the number of holders of any sort. The counts live in the box itself, so a
// record costs one allocation and a hold on it one pointer.
//
// Boxes come from a pool of their own (NodeBox_Allocate): a project holds
// one per node, hundreds of thousands in a large one, and the heap would
// add its own bookkeeping to each (16 bytes to the box's 128).
struct NodeBox {
  NodeDef node;
  std::atomic<int32_t> lists{0};
  std::atomic<int32_t> holds{0};
  explicit NodeBox(const NodeDef& n) : node(n) {}
  explicit NodeBox(NodeDef&& n) : node(std::move(n)) {}
  static void* operator new(size_t bytes);
  static void operator delete(void* box);
};

// The pool's storage for one box, and its return. Any thread may take and
// return boxes; returned boxes are taken again before the pool grows, and
// memory whose boxes have all been returned goes back to the system.
void* NodeBox_Allocate();
void NodeBox_Free(void* box);

inline void* NodeBox::operator new(size_t) { return NodeBox_Allocate(); }
inline void NodeBox::operator delete(void* box) { NodeBox_Free(box); }

// A counted hold on a box: the last one to let go deletes it. Lists hold
// their records through NodeRef (which counts them in `lists` as well),
// snapshots through this alone.
class NodeBoxPtr {
 public:
  NodeBoxPtr() = default;
  template <class N>
  static NodeBoxPtr make(N&& n) {
    NodeBoxPtr p;
    p.b_ = new NodeBox(std::forward<N>(n));
    p.b_->holds.store(1, std::memory_order_relaxed);
    return p;
  }
  NodeBoxPtr(const NodeBoxPtr& o) : b_(o.b_) {
    if (b_) b_->holds.fetch_add(1, std::memory_order_relaxed);
  }
  NodeBoxPtr(NodeBoxPtr&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  NodeBoxPtr& operator=(const NodeBoxPtr& o) {
    NodeBoxPtr t(o);
    std::swap(b_, t.b_);
    return *this;
  }
  NodeBoxPtr& operator=(NodeBoxPtr&& o) noexcept {
    if (this != &o) {
      reset();
      b_ = std::exchange(o.b_, nullptr);
    }
    return *this;
  }
  ~NodeBoxPtr() { reset(); }
  void reset() {
    if (b_ && b_->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b_;
    b_ = nullptr;
  }
  void swap(NodeBoxPtr& o) noexcept { std::swap(b_, o.b_); }
  NodeBox* get() const { return b_; }
  NodeBox* operator->() const { return b_; }
  explicit operator bool() const { return b_ != nullptr; }
  // Lists and snapshots that hold the box (0 for no box).
  int32_t useCount() const { return b_ ? b_->holds.load(std::memory_order_acquire) : 0; }
  bool operator==(const NodeBoxPtr& o) const { return b_ == o.b_; }

 private:
  NodeBox* b_ = nullptr;
};

// A list's hold on a record: counted in the record's `lists`.
class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(NodeBoxPtr b) : b_(std::move(b)) { hold(); }
  NodeRef(const NodeRef& o) : b_(o.b_) { hold(); }
  NodeRef(NodeRef&& o) noexcept : b_(std::move(o.b_)) {}
  NodeRef& operator=(const NodeRef& o) {
    if (this != &o) {
      NodeRef t(o);
      swap(t);
    }
    return *this;
  }
  NodeRef& operator=(NodeRef&& o) noexcept {
    if (this != &o) {
      release();
      b_ = std::move(o.b_);
    }
    return *this;
  }
  ~NodeRef() { release(); }
  void swap(NodeRef& o) noexcept { b_.swap(o.b_); }
  NodeDef& operator*() const { return b_->node; }
  NodeDef* get() const { return b_ ? &b_->node : nullptr; }
  const NodeBoxPtr& box() const { return b_; }
  bool operator==(const NodeRef& o) const { return b_ == o.b_; }
  // Held by this list alone (snapshots aside) / by nobody else at all.
  bool soleList() const { return b_->lists.load(std::memory_order_acquire) == 1; }
  bool unique() const { return b_.useCount() == 1; }

 private:
  void hold() {
    if (b_) b_->lists.fetch_add(1, std::memory_order_relaxed);
  }
  void release() {
    if (b_) b_->lists.fetch_sub(1, std::memory_order_acq_rel);
    b_.reset();
  }
  NodeBoxPtr b_;
};

class NodeListSnapshot;

// The records a list handed out for change: up to kMax indices, or all.
struct NodeTouches {
  static constexpr int kMax = 4;
  bool all = true;
  int count = 0;
  size_t at[kMax] = {};
  void add(size_t i) {
    if (all) return;
    for (int k = 0; k < count; ++k)
      if (at[k] == i) return;
    if (count == kMax)
      all = true;
    else
      at[count++] = i;
  }
};

class NodeList {
  using Slot = NodeRef;
  using Slots = std::vector<Slot>;
  friend class NodeListSnapshot;

 public:
  using value_type = NodeDef;
  using size_type = size_t;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = NodeDef;
    using difference_type = std::ptrdiff_t;
    using pointer = const NodeDef*;
    using reference = const NodeDef&;
    const_iterator() = default;
    explicit const_iterator(const Slot* s) : s_(s) {}
    reference operator*() const { return **s_; }
    pointer operator->() const { return s_->get(); }
    reference operator[](difference_type k) const { return *s_[k]; }
    const_iterator& operator++() {
      ++s_;
      return *this;
    }
    const_iterator operator++(int) {
      auto t = *this;
      ++s_;
      return t;
    }
    const_iterator& operator--() {
      --s_;
      return *this;
    }
    const_iterator operator--(int) {
      auto t = *this;
      --s_;
      return t;
    }
    const_iterator& operator+=(difference_type k) {
      s_ += k;
      return *this;
    }
    const_iterator& operator-=(difference_type k) {
      s_ -= k;
      return *this;
    }
    friend const_iterator operator+(const_iterator a, difference_type k) { return a += k; }
    friend const_iterator operator+(difference_type k, const_iterator a) { return a += k; }
    friend const_iterator operator-(const_iterator a, difference_type k) { return a -= k; }
    friend difference_type operator-(const_iterator a, const_iterator b) { return a.s_ - b.s_; }
    friend bool operator==(const_iterator a, const_iterator b) { return a.s_ == b.s_; }
    friend auto operator<=>(const_iterator a, const_iterator b) { return a.s_ <=> b.s_; }
    const Slot* slot() const { return s_; }

   private:
    const Slot* s_ = nullptr;
  };

  // Dereferencing makes the record the list's own (the list already is).
  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = NodeDef;
    using difference_type = std::ptrdiff_t;
    using pointer = NodeDef*;
    using reference = NodeDef&;
    iterator() = default;
    explicit iterator(Slot* s) : s_(s) {}
    reference operator*() const { return own(*s_); }
    pointer operator->() const { return &own(*s_); }
    reference operator[](difference_type k) const { return own(s_[k]); }
    iterator& operator++() {
      ++s_;
      return *this;
    }
    iterator operator++(int) {
      auto t = *this;
      ++s_;
      return t;
    }
    iterator& operator--() {
      --s_;
      return *this;
    }
    iterator operator--(int) {
      auto t = *this;
      --s_;
      return t;
    }
    iterator& operator+=(difference_type k) {
      s_ += k;
      return *this;
    }
    iterator& operator-=(difference_type k) {
      s_ -= k;
      return *this;
    }
    friend iterator operator+(iterator a, difference_type k) { return a += k; }
    friend iterator operator+(difference_type k, iterator a) { return a += k; }
    friend iterator operator-(iterator a, difference_type k) { return a -= k; }
    friend difference_type operator-(iterator a, iterator b) { return a.s_ - b.s_; }
    friend bool operator==(iterator a, iterator b) { return a.s_ == b.s_; }
    friend auto operator<=>(iterator a, iterator b) { return a.s_ <=> b.s_; }
    operator const_iterator() const { return const_iterator(s_); }

   private:
    Slot* s_ = nullptr;
  };

  NodeList() = default;
  NodeList(std::vector<NodeDef> nodes) { assign(std::move(nodes)); }
  NodeList(std::initializer_list<NodeDef> nodes) { assign(std::vector<NodeDef>(nodes)); }
  // A copy or an assignment shares the storage and counts as touching
  // everything (the list's content is another list's now).
  NodeList(const NodeList& o) : p_(o.p_), version_(o.version_), changed_(o.changed_) {}
  NodeList(NodeList&& o) noexcept : p_(std::move(o.p_)), version_(o.version_), changed_(o.changed_) {}
  NodeList& operator=(const NodeList& o) {
    p_ = o.p_;
    touched_ = NodeTouches{};
    version_ = o.version_, changed_ = o.changed_;
    return *this;
  }
  NodeList& operator=(NodeList&& o) noexcept {
    p_ = std::move(o.p_);
    touched_ = NodeTouches{};
    version_ = o.version_, changed_ = o.changed_;
    return *this;
  }
  NodeList& operator=(std::vector<NodeDef> nodes) {
    assign(std::move(nodes));
    return *this;
  }

  // What was handed out for change since the last takeTouched, left as it is.
  const NodeTouches& touched() const { return touched_; }
  // What was handed out for change since the last call; starts over empty.
  NodeTouches takeTouched() {
    NodeTouches t = touched_;
    touched_.all = false;
    touched_.count = 0;
    return t;
  }
  // The list's content named by its storage and a version: the same pair
  // seen twice means the same records with the same values. Every access
  // for change gives the list a new version at the next call, so a change
  // made through a reference or iterator taken for change before a call
  // counts only if it is made before that call.
  struct Version {
    const void* storage = nullptr;
    uint64_t number = 0;
    bool operator==(const Version&) const = default;
  };
  Version version() const {
    if (changed_) {
      version_ = NodeListVersion_Next();
      changed_ = false;
    }
    return {p_.get(), version_};
  }

  // The shared record behind index i (for comparisons by identity).
  const NodeBox* boxAt(size_t i) const { return (*p_)[i].box().get(); }

  // ---- reading (never copies) ----
  size_t size() const { return p_ ? p_->size() : 0; }
  bool empty() const { return size() == 0; }
  const NodeDef& operator[](size_t i) const { return *(*p_)[i]; }
  const NodeDef& at(size_t i) const { return *slots().at(i); }
  const NodeDef& front() const { return *p_->front(); }
  const NodeDef& back() const { return *p_->back(); }
  const_iterator begin() const { return const_iterator(slots().data()); }
  const_iterator end() const { return const_iterator(slots().data() + size()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // True when both lists use the same storage (and so are equal).
  bool sharesWith(const NodeList& o) const { return p_ == o.p_; }
  // True when record i of both lists is one shared record (and so equal).
  bool sharesNode(const NodeList& o, size_t i) const { return (*p_)[i] == (*o.p_)[i]; }
  // How many lists use this storage (0 for an empty list without storage).
  long useCount() const { return p_.use_count(); }

  // ---- changing (copies first what is shared) ----
  // The list made its own, for several changes in a row.
  NodeList& mut() {
    ownList();
    return *this;
  }
  NodeDef& operator[](size_t i) {
    touched_.add(i);
    return own(ownList()[i]);
  }
  NodeDef& at(size_t i) {
    NodeDef& n = own(ownList().at(i));
    touched_.add(i);
    return n;
  }
  NodeDef& front() { return (*this)[0]; }
  NodeDef& back() { return (*this)[size() - 1]; }
  iterator begin() {
    touched_.all = true;
    return iterator(ownList().data());
  }
  iterator end() {
    touched_.all = true;
    Slots& s = ownList();
    return iterator(s.data() + s.size());
  }
  // Sets a record's parent, copying the record only when the value changes.
  // A record held by no other list takes it in place: snapshots that share
  // the record keep its parent in their own array.
  void setParent(size_t i, int64_t parent) {
    if ((*(*p_)[i]).parent == parent) return;
    touched_.all = true;
    Slot& s = ownList()[i];
    if (s.soleList())
      (*s).parent = parent;
    else
      own(s).parent = parent;
  }
  void push_back(const NodeDef& n) { shaped().push_back(make(n)); }
  void push_back(NodeDef&& n) { shaped().push_back(make(std::move(n))); }
  template <class... A>
  NodeDef& emplace_back(A&&... a) {
    return *shaped().emplace_back(make(NodeDef(std::forward<A>(a)...)));
  }
  iterator insert(const_iterator pos, const NodeDef& n) { return insert(pos, NodeDef(n)); }
  iterator insert(const_iterator pos, NodeDef&& n) {
    size_t at = indexOf(pos);
    Slots& s = shaped();
    s.insert(s.begin() + std::ptrdiff_t(at), make(std::move(n)));
    return iterator(s.data() + at);
  }
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    size_t at = indexOf(pos);
    Slots made;
    for (; first != last; ++first) made.push_back(make(NodeDef(*first)));
    Slots& s = shaped();
    s.insert(s.begin() + std::ptrdiff_t(at), std::make_move_iterator(made.begin()),
             std::make_move_iterator(made.end()));
    return iterator(s.data() + at);
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    size_t a = indexOf(first), b = indexOf(last);
    Slots& s = shaped();
    s.erase(s.begin() + std::ptrdiff_t(a), s.begin() + std::ptrdiff_t(b));
    return iterator(s.data() + a);
  }
  void pop_back() { shaped().pop_back(); }
  void resize(size_t n) {
    Slots& s = shaped();
    size_t was = s.size();
    s.resize(n);
    for (size_t i = was; i < n; ++i) s[i] = make(NodeDef{});
  }
  void reserve(size_t n) { ownList().reserve(n); }
  void clear() {
    touched_.all = true;
    changed_ = true;
    p_.reset();
  }
  // Puts the records in a new order: record k becomes the one at order[k]
  // (distinct indices; those it leaves out are dropped). No record is copied.
  void reorder(const std::vector<int64_t>& order) {
    Slots& s = shaped();
    Slots out;
    out.reserve(s.size());
    for (int64_t o : order) out.push_back(std::move(s[size_t(o)]));
    s = std::move(out);
  }
  // Copies the records out and leaves the list empty.
  std::vector<NodeDef> take() {
    std::vector<NodeDef> out;
    out.reserve(size());
    for (const NodeDef& n : std::as_const(*this)) out.push_back(n);
    clear();
    return out;
  }

  // Equal lists: shared storage, or the same count and every pair one shared
  // record or equal (NodeDef equality: every field but the tree's open flag).
  friend bool operator==(const NodeList& a, const NodeList& b) {
    if (a.p_ == b.p_) return true;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!a.sharesNode(b, i) && !(a[i] == b[i])) return false;
    return true;
  }

 private:
  // A record the list takes in, with an identity of its own.
  static Slot make(const NodeDef& n) { return identified(Slot(NodeBoxPtr::make(n))); }
  static Slot make(NodeDef&& n) { return identified(Slot(NodeBoxPtr::make(std::move(n)))); }
  static Slot identified(Slot s) {
    (*s).id = NodeId_Next();
    return s;
  }
  // The record made the slot's own: in place when nobody else holds it
  // (nearly always: a record is copied only at its first change after a
  // copy or snapshot of the list), the copy out of line.
  static NodeDef& own(Slot& s) {
    if (!s.unique()) [[unlikely]]
      return ownCopy(s);
    return *s;
  }
  // The copy is the same node: it keeps the identity.
  [[gnu::noinline]] static NodeDef& ownCopy(Slot& s) {
    s = Slot(NodeBoxPtr::make(*s));
    return *s;
  }
  // The list made its own for a change of its shape.
  Slots& shaped() {
    touched_.all = true;
    return ownList();
  }
  Slots& ownList() {
    changed_ = true;
    if (!p_ || p_.use_count() > 1) [[unlikely]]
      return ownListCopy();
    return *p_;
  }
  // The list made anew, or copied from the storage it shares (out of line:
  // once per list after a copy).
  [[gnu::noinline]] Slots& ownListCopy() {
    if (!p_)
      p_ = std::make_shared<Slots>();
    else if (p_.use_count() > 1)
      p_ = std::make_shared<Slots>(*p_);
    return *p_;
  }
  const Slots& slots() const { return p_ ? *p_ : empty_(); }
  size_t indexOf(const_iterator pos) const { return p_ ? size_t(pos.slot() - p_->data()) : 0; }
  void assign(std::vector<NodeDef>&& nodes) {
    touched_.all = true;
    changed_ = true;
    if (nodes.empty()) {
      p_.reset();
      return;
    }
    auto s = std::make_shared<Slots>();
    s->reserve(nodes.size());
    for (NodeDef& n : nodes) s->push_back(make(std::move(n)));
    p_ = std::move(s);
  }
  static const Slots& empty_() {
    static const Slots none;
    return none;
  }
  std::shared_ptr<Slots> p_;
  NodeTouches touched_;
  mutable uint64_t version_ = 0;
  mutable bool changed_ = true;
};

// An undo snapshot of a node list: the records, shared with the list, and
// their parent indices, kept here because a list may renumber a shared
// record's parent in place. Made from a list and turned back into one;
// nothing reads a record's own `parent` through it.
class NodeListSnapshot {
 public:
  NodeListSnapshot() = default;
  explicit NodeListSnapshot(const NodeList& list) {
    boxes_.reserve(list.size());
    parents_.reserve(list.size());
    for (const NodeRef& r : list.slots()) {
      boxes_.push_back(r.box());
      parents_.push_back((*r).parent);
    }
  }
  size_t size() const { return boxes_.size(); }
  const NodeBox* boxAt(size_t i) const { return boxes_[i].get(); }
  const NodeDef& nodeAt(size_t i) const { return boxes_[i]->node; }
  int64_t parentAt(size_t i) const { return parents_[i]; }
  // The list again: each record whose parent differs from the snapshot's is
  // set in place when no other list holds it, else copied.
  NodeList list() const {
    NodeList out;
    if (boxes_.empty()) return out;
    NodeList::Slots& s = out.ownList();
    s.reserve(boxes_.size());
    for (size_t i = 0; i < boxes_.size(); ++i) {
      s.emplace_back(boxes_[i]);
      if ((*s[i]).parent == parents_[i]) continue;
      if (s[i].soleList())
        (*s[i]).parent = parents_[i];
      else
        NodeList::own(s[i]).parent = parents_[i];
    }
    return out;
  }
  // Equal to a list: the same parents and every record shared or equal.
  bool equals(const NodeList& b) const {
    if (size() != b.size()) return false;
    for (size_t i = 0; i < size(); ++i) {
      const NodeRef& r = b.slots()[i];
      if (parents_[i] != (*r).parent) return false;
      if (boxes_[i] != r.box() && !NodeDef_EqualExceptParent(boxes_[i]->node, *r)) return false;
    }
    return true;
  }
  friend bool operator==(const NodeListSnapshot& a, const NodeList& b) { return a.equals(b); }

 private:
  std::vector<NodeBoxPtr> boxes_;
  std::vector<int64_t> parents_;
};

}  // namespace ambervane_editor
