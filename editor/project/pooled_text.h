// PooledText: a text held once for all its holders. Equal texts share one
// immutable, counted entry of a process-wide pool, so a value that repeats
// across many records (a node's picture path) costs a pointer in each and one
// copy in all, copying it is a count and comparing two of them a pointer test.
// It reads as a const std::string& (or a std::string_view).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ambervane_editor {

class PooledText {
 public:
  // One pooled text and the number of handles to it.
  struct Entry {
    std::atomic<int32_t> refs{1};
    std::string text;
  };

  PooledText() = default;
  explicit PooledText(std::string_view s) : e_(acquire(s)) {}
  PooledText(const PooledText& o) : e_(o.e_) {
    if (e_) e_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  PooledText(PooledText&& o) noexcept : e_(std::exchange(o.e_, nullptr)) {}
  PooledText& operator=(const PooledText& o) {
    PooledText t(o);
    std::swap(e_, t.e_);
    return *this;
  }
  PooledText& operator=(PooledText&& o) noexcept {
    std::swap(e_, o.e_);
    return *this;
  }
  PooledText& operator=(std::string_view s) {
    if (str() != s) *this = PooledText(s);
    return *this;
  }
  PooledText& operator=(const std::string& s) { return *this = std::string_view(s); }
  PooledText& operator=(const char* s) { return *this = std::string_view(s); }
  ~PooledText() { release(e_); }

  const std::string& str() const { return e_ ? e_->text : emptyText(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return e_ == nullptr; }
  size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  const char* data() const { return str().data(); }
  void clear() { *this = PooledText(); }

  // Equal texts are one entry, so equality is identity.
  friend bool operator==(const PooledText& a, const PooledText& b) { return a.e_ == b.e_; }
  friend bool operator==(const PooledText& a, std::string_view b) { return std::string_view(a.str()) == b; }
  friend bool operator==(const PooledText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const PooledText& a, const char* b) { return std::string_view(a.str()) == b; }

 private:
  static const std::string& emptyText() {
    static const std::string none;
    return none;
  }
  // The pool's entry for a text (a new one if it has none), counted for the
  // caller; nothing for the empty text.
  static Entry* acquire(std::string_view s);
  // Lets go of a count; the last one removes the entry from the pool.
  static void release(Entry* e) {
    if (e && e->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) drop(e);
  }
  static void drop(Entry* e);
  Entry* e_ = nullptr;
};

}  // namespace ambervane_editor
