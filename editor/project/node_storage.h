// NodeList: a scene's node records in shared, copy-on-write storage. Copying
// a list (a scene copy, an undo snapshot) shares the records; the first
// change through a list whose storage is shared copies them. So the undo
// history can keep every scene of a project for the price of a pointer per
// scene, and two lists that still share their storage are equal without a
// look at a single node.
//
// It offers the std::vector interface the editor uses. Reading through a
// const list never copies; every non-const access (operator[], begin, ...)
// makes the storage the list's own first, so take a const reference for
// reading while a snapshot may share it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "editor/project/node_def.h"

namespace ambervane_editor {

class NodeList {
 public:
  using value_type = NodeDef;
  using iterator = std::vector<NodeDef>::iterator;
  using const_iterator = std::vector<NodeDef>::const_iterator;
  using size_type = size_t;

  NodeList() = default;
  NodeList(std::vector<NodeDef> nodes) { assign(std::move(nodes)); }
  NodeList(std::initializer_list<NodeDef> nodes) { assign(std::vector<NodeDef>(nodes)); }
  NodeList& operator=(std::vector<NodeDef> nodes) {
    assign(std::move(nodes));
    return *this;
  }

  // ---- reading (never copies) ----
  const std::vector<NodeDef>& vec() const { return p_ ? *p_ : empty_(); }
  size_t size() const { return p_ ? p_->size() : 0; }
  bool empty() const { return size() == 0; }
  const NodeDef& operator[](size_t i) const { return (*p_)[i]; }
  const NodeDef& at(size_t i) const { return vec().at(i); }
  const NodeDef& front() const { return p_->front(); }
  const NodeDef& back() const { return p_->back(); }
  const_iterator begin() const { return vec().begin(); }
  const_iterator end() const { return vec().end(); }
  const_iterator cbegin() const { return vec().begin(); }
  const_iterator cend() const { return vec().end(); }

  // True when both lists use the same storage (and so are equal).
  bool sharesWith(const NodeList& o) const { return p_ == o.p_; }
  // How many lists use this storage (0 for an empty list without storage).
  long useCount() const { return p_.use_count(); }

  // ---- changing (copies first when the storage is shared) ----
  std::vector<NodeDef>& mut() {
    if (!p_)
      p_ = std::make_shared<std::vector<NodeDef>>();
    else if (p_.use_count() > 1)
      p_ = std::make_shared<std::vector<NodeDef>>(*p_);
    return *p_;
  }
  NodeDef& operator[](size_t i) { return mut()[i]; }
  NodeDef& at(size_t i) { return mut().at(i); }
  NodeDef& front() { return mut().front(); }
  NodeDef& back() { return mut().back(); }
  iterator begin() { return mut().begin(); }
  iterator end() { return mut().end(); }
  void push_back(const NodeDef& n) { mut().push_back(n); }
  void push_back(NodeDef&& n) { mut().push_back(std::move(n)); }
  template <class... A>
  NodeDef& emplace_back(A&&... a) {
    return mut().emplace_back(std::forward<A>(a)...);
  }
  iterator insert(const_iterator pos, const NodeDef& n) { return mut().insert(pos, n); }
  iterator insert(const_iterator pos, NodeDef&& n) { return mut().insert(pos, std::move(n)); }
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    return mut().insert(pos, first, last);
  }
  iterator erase(const_iterator pos) { return mut().erase(pos); }
  iterator erase(const_iterator first, const_iterator last) { return mut().erase(first, last); }
  void pop_back() { mut().pop_back(); }
  void resize(size_t n) { mut().resize(n); }
  void reserve(size_t n) { mut().reserve(n); }
  void clear() { p_.reset(); }
  // Moves the records out (copying them when shared) and leaves the list empty.
  std::vector<NodeDef> take() {
    std::vector<NodeDef> out = p_ && p_.use_count() == 1 ? std::move(*p_) : vec();
    p_.reset();
    return out;
  }

  // Equal lists: shared storage, or the same count and every pair equal
  // (NodeDef equality: every field but the tree's open flag).
  friend bool operator==(const NodeList& a, const NodeList& b) {
    if (a.p_ == b.p_) return true;
    return a.vec() == b.vec();
  }

 private:
  void assign(std::vector<NodeDef>&& nodes) {
    if (nodes.empty())
      p_.reset();
    else
      p_ = std::make_shared<std::vector<NodeDef>>(std::move(nodes));
  }
  static const std::vector<NodeDef>& empty_() {
    static const std::vector<NodeDef> none;
    return none;
  }
  std::shared_ptr<std::vector<NodeDef>> p_;
};

}  // namespace ambervane_editor
