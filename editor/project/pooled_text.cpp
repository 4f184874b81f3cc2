// The pool behind PooledText: one entry per distinct text, found by its
// characters under one lock.
#include "editor/project/pooled_text.h"

#include <mutex>
#include <unordered_map>

namespace ambervane_editor {

namespace {

struct Pool {
  std::mutex lock;
  // Keyed by the entry's own characters.
  std::unordered_map<std::string_view, PooledText::Entry*> entries;
};

Pool& pool() {
  // Never destroyed: handles in static records may outlive any order of exit.
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

PooledText::Entry* PooledText::acquire(std::string_view s) {
  if (s.empty()) return nullptr;
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  auto it = p.entries.find(s);
  if (it != p.entries.end()) {
    // An entry whose count already fell to zero is on its way out (its last
    // holder waits for the lock to remove it): it is replaced, never revived.
    Entry* e = it->second;
    int32_t n = e->refs.load(std::memory_order_relaxed);
    while (n > 0 && !e->refs.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) {}
    if (n > 0) return e;
  }
  // The key of a replaced entry points into that entry's characters, so it
  // goes with it.
  if (it != p.entries.end()) p.entries.erase(it);
  Entry* e = new Entry;
  e->text = std::string(s);
  p.entries.emplace(std::string_view(e->text), e);
  return e;
}

void PooledText::drop(Entry* e) {
  Pool& p = pool();
  {
    std::lock_guard<std::mutex> hold(p.lock);
    auto it = p.entries.find(std::string_view(e->text));
    if (it != p.entries.end() && it->second == e) p.entries.erase(it);
  }
  delete e;
}

}  // namespace ambervane_editor
