// The per-thread scratch arena: a monotonic buffer over a fixed first block,
// growing from the heap when a pass needs more and shrinking back on reset.
#include "orvel/core/temp_arena.h"

#include <memory>

namespace orvel {
namespace {

constexpr size_t FIRST_BLOCK = 256 * 1024;

// Counts the bytes handed out so tests and the benchmark can see arena use.
struct Arena {
  std::unique_ptr<std::byte[]> first{new std::byte[FIRST_BLOCK]};
  std::pmr::monotonic_buffer_resource res{first.get(), FIRST_BLOCK, std::pmr::new_delete_resource()};
  size_t used = 0;
  struct Finalizer {
    void (*fn)(void*);
    void* p;
    Finalizer* next;
  };
  Finalizer* finalizers = nullptr;
};

Arena& arena() {
  thread_local Arena a;
  return a;
}

}  // namespace

std::pmr::memory_resource* temp_resource() { return &arena().res; }

void* temp_alloc(size_t bytes, size_t align) {
  Arena& a = arena();
  if (bytes == 0) bytes = 1;
  a.used += bytes;
  return a.res.allocate(bytes, align);
}

void temp_on_reset(void (*fn)(void*), void* p) {
  Arena& a = arena();
  void* mem = a.res.allocate(sizeof(Arena::Finalizer), alignof(Arena::Finalizer));
  a.finalizers = ::new (mem) Arena::Finalizer{fn, p, a.finalizers};
}

void temp_reset() {
  Arena& a = arena();
  // Destructors may themselves allocate or register more; drain until empty.
  while (a.finalizers) {
    Arena::Finalizer* f = a.finalizers;
    a.finalizers = f->next;
    f->fn(f->p);
  }
  a.res.release();
  a.used = 0;
}

size_t temp_bytes_used() { return arena().used; }

std::string_view temp_string(std::string_view s) {
  char* p = static_cast<char*>(temp_alloc(s.size() + 1, 1));
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return {p, s.size()};
}

}  // namespace orvel
