// Per-thread scratch memory that lives for one pass of the run loop.
//
// Views, command payloads, typed text and dropped paths are built here and
// never freed one by one: the run loop calls temp_reset() once per pass and
// everything allocated since is gone. Objects made with temp_new/temp_array
// whose type has a destructor get it run at the reset (newest first), so
// commands carrying messages that own strings do not leak.
#pragma once
#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace orvel {

// The calling thread's arena as a polymorphic resource (for std::pmr containers).
std::pmr::memory_resource* temp_resource();

// Raw bytes from the calling thread's arena. Never returns null for bytes > 0
// (throws std::bad_alloc only when the system is out of memory).
void* temp_alloc(size_t bytes, size_t align = alignof(std::max_align_t));

// Releases everything allocated in the calling thread's arena since the last reset.
void temp_reset();

// Bytes handed out since the last reset (for tests and the benchmark figures).
size_t temp_bytes_used();

// Runs fn(p) at the next temp_reset() of the calling thread, newest first.
void temp_on_reset(void (*fn)(void*), void* p);

// n value-initialised elements of T in the arena (n = 0 gives nullptr).
template <class T>
T* temp_array(size_t n) {
  if (n == 0) return nullptr;
  void* p = temp_alloc(sizeof(T) * n, alignof(T));
  T* out = static_cast<T*>(p);
  for (size_t i = 0; i < n; ++i) ::new (static_cast<void*>(out + i)) T();
  if constexpr (!std::is_trivially_destructible_v<T>) {
    for (size_t i = 0; i < n; ++i) temp_on_reset([](void* q) { static_cast<T*>(q)->~T(); }, out + i);
  }
  return out;
}

// One T in the arena, copy- or move-constructed from v.
template <class T>
T* temp_new(T&& v) {
  using U = std::remove_cvref_t<T>;
  void* p = temp_alloc(sizeof(U), alignof(U));
  U* out = ::new (p) U(std::forward<T>(v));
  if constexpr (!std::is_trivially_destructible_v<U>) {
    temp_on_reset([](void* q) { static_cast<U*>(q)->~U(); }, out);
  }
  return out;
}

// A copy of s in the arena with a trailing NUL (so it can go to C interfaces);
// the view does not include the NUL.
std::string_view temp_string(std::string_view s);

}  // namespace orvel
