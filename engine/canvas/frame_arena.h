// The per-frame temporary allocator drawing code takes its scratch arrays
// from: a bump allocator over blocks that the frame loop resets once a pass.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

namespace ambervane {

class FrameArena {
 public:
  // Room for n values of T (uninitialised, trivially destructible types only).
  template <class T>
  T* alloc(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (n > (SIZE_MAX / 2) / sizeof(T)) {
      // Engine rule: failing to reserve drawing memory stops the program.
      std::fputs("fatal: frame arena request too large\n", stderr);
      std::abort();
    }
    return static_cast<T*>(raw(n * sizeof(T), alignof(T)));
  }
  void reset() {
    used_ = 0;
    block_ = 0;
  }

 private:
  void* raw(size_t bytes, size_t align) {
    for (;; ++block_, used_ = 0) {
      if (block_ == blocks_.size()) {
        size_t size = std::max<size_t>(bytes + align, 64 * 1024);
        blocks_.push_back({std::unique_ptr<std::byte[]>(new std::byte[size]), size});
      }
      Block& b = blocks_[block_];
      size_t at = (used_ + align - 1) / align * align;
      if (at <= b.size && bytes <= b.size - at) {
        used_ = at + bytes;
        return b.data.get() + at;
      }
    }
  }
  struct Block {
    std::unique_ptr<std::byte[]> data;
    size_t size;
  };
  std::vector<Block> blocks_;
  size_t block_ = 0, used_ = 0;
};

// This thread's arena for drawing code called through node procedures; scene
// drawing resets it once a frame.
FrameArena& FrameArena_ThisThread();

}  // namespace ambervane
