// The pool of node boxes. Boxes are cut from blocks of 64 KB, each block
// mapped from the system on its own and aligned to its size so that a box
// finds its block from its address (the heap's aligned allocation would
// leave most of a block's size beside each block, unused). A
// thread cuts boxes from a block of its own without a lock; a returned box
// goes on its block's list of free boxes, taken again before a new block is
// made, and a block whose boxes have all been returned goes back to the
// heap (closing a project frees its memory as the heap would).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include "editor/project/node_storage.h"

namespace ambervane_editor {

namespace {

constexpr size_t kBoxBytes = sizeof(NodeBox);
static_assert(kBoxBytes % alignof(NodeBox) == 0 && alignof(NodeBox) <= alignof(std::max_align_t));

}  // namespace

// Under the address sanitizer every box is a heap allocation of its own, so
// that a box used after its return is still caught.
#if defined(__SANITIZE_ADDRESS__)
void* NodeBox_Allocate() {
  if (void* box = std::malloc(kBoxBytes)) return box;
  throw std::bad_alloc();
}
void NodeBox_Free(void* box) { std::free(box); }
#else

namespace {

constexpr size_t kBlockBytes = 65536;

// A returned box holds the link to the next returned one of its block.
struct FreeBox {
  FreeBox* next;
};

// The block's header takes the room of its first box; the boxes follow.
// Everything but `live` is read and written under g_lock.
struct Block {
  Block* prev = nullptr;  // in the list of blocks with returned boxes
  Block* next = nullptr;
  FreeBox* free = nullptr;        // returned boxes
  std::atomic<uint32_t> live{0};  // boxes handed out and not returned
  bool cutting = false;           // a thread still cuts boxes from it
  bool listed = false;            // in the list of blocks with returned boxes
};
constexpr size_t kHeaderBytes = (sizeof(Block) + kBoxBytes - 1) / kBoxBytes * kBoxBytes;
static_assert(kHeaderBytes + kBoxBytes <= kBlockBytes);

std::mutex g_lock;
Block* g_withFree = nullptr;  // blocks with returned boxes

Block* blockOf(void* box) { return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(box) & ~(kBlockBytes - 1)); }

void unlist(Block* b) {
  if (b->prev) b->prev->next = b->next;
  if (b->next) b->next->prev = b->prev;
  if (g_withFree == b) g_withFree = b->next;
  b->prev = b->next = nullptr;
  b->listed = false;
}

// A block's memory: twice its size mapped, then the parts before and after
// the aligned block unmapped.
void* mapBlock() {
  const size_t span = 2 * kBlockBytes;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  const uintptr_t at = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
  if (at > start) munmap(p, at - start);
  if (const size_t tail = start + span - (at + kBlockBytes)) munmap(reinterpret_cast<void*>(at + kBlockBytes), tail);
  return reinterpret_cast<void*>(at);
}

void release(Block* b) {
  if (b->listed) unlist(b);
  b->~Block();
  munmap(b, kBlockBytes);
}

// A block a thread has cut to its end, or leaves at its exit, is the
// thread's no longer; it goes back to the heap once no box of it is out.
void stopCutting(Block* b) {
  b->cutting = false;
  if (b->live.load(std::memory_order_acquire) == 0) release(b);
}

// The block this thread cuts from and the rest of it.
struct Cutting {
  Block* block = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  ~Cutting() {
    if (!block) return;
    std::lock_guard<std::mutex> hold(g_lock);
    stopCutting(block);
  }
};
thread_local Cutting t_cut;

}  // namespace

void* NodeBox_Allocate() {
  Cutting& c = t_cut;
  if (c.next == c.end) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (Block* done = c.block) {
      c.block = nullptr;
      c.next = c.end = nullptr;
      stopCutting(done);
    }
    // A box returned earlier first.
    if (Block* b = g_withFree) {
      FreeBox* f = b->free;
      b->free = f->next;
      if (!b->free) unlist(b);
      b->live.fetch_add(1, std::memory_order_relaxed);
      return f;
    }
    void* raw = mapBlock();
    if (!raw) throw std::bad_alloc();
    Block* b = new (raw) Block;
    b->cutting = true;
    c.block = b;
    c.next = static_cast<char*>(raw) + kHeaderBytes;
    c.end = c.next + (kBlockBytes - kHeaderBytes) / kBoxBytes * kBoxBytes;
  }
  void* box = c.next;
  c.next += kBoxBytes;
  c.block->live.fetch_add(1, std::memory_order_relaxed);
  return box;
}

void NodeBox_Free(void* box) {
  if (!box) return;
  Block* b = blockOf(box);
  std::lock_guard<std::mutex> hold(g_lock);
  if (b->live.fetch_sub(1, std::memory_order_acq_rel) == 1 && !b->cutting) {
    release(b);
    return;
  }
  FreeBox* f = static_cast<FreeBox*>(box);
  f->next = b->free;
  b->free = f;
  if (!b->listed) {
    b->listed = true;
    b->next = g_withFree;
    if (g_withFree) g_withFree->prev = b;
    g_withFree = b;
  }
}

#endif

}  // namespace ambervane_editor
