// What a preview learns from a file, kept while the file stays the same: a
// slot keyed by the path and the file's modification time and size, so the
// pane never reads a file every frame and a file changed outside the editor
// is read again.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace ambervane_editor {

struct FileStamp {
  bool exists = false;
  int64_t mtimeNs = 0;
  uint64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

inline FileStamp FileStamp_Of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, uint64_t(st.st_size)};
}

// One remembered value per preview kind (one asset is previewed at a time).
template <class T>
struct PreviewSlot {
  std::string path;
  FileStamp stamp;
  bool filled = false;
  int64_t loads = 0;  // how often the value was made (tests, benchmarks)
  T value{};

  // The value for the file as it is now: `make(path)` runs only when the
  // path, its modification time or its size changed.
  template <class Make>
  const T& get(const std::string& p, const FileStamp& now, Make make) {
    if (!holds(p, now)) put(p, now, make(p));
    return value;
  }
  // Whether the value is that of the file as it is now.
  bool holds(const std::string& p, const FileStamp& now) const { return filled && p == path && now == stamp; }
  // A value made elsewhere (on a worker thread) for the file as it was then.
  void put(const std::string& p, const FileStamp& at, T v) {
    value = std::move(v);
    path = p;
    stamp = at;
    filled = true;
    ++loads;
  }
};

// Whether an outside program is there, asked at most once a second: the
// lookup walks folders, and the pane is built every frame.
struct ThrottledLookup {
  std::chrono::steady_clock::time_point checked{};
  bool asked = false, value = false;

  template <class Lookup>
  bool get(Lookup lookup) {
    auto now = std::chrono::steady_clock::now();
    if (!asked || now - checked > std::chrono::seconds(1)) {
      value = lookup();
      checked = now;
      asked = true;
    }
    return value;
  }
};

}  // namespace ambervane_editor
