// The game pack: trailer and index reading, positioned entry reads with a
// cache, and the appender the exporter uses. Every offset and size read
// from the file is checked against the file's size before it is used.
#include "engine/resources/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/open_below.h"
#include "engine/core/log.h"
#include "engine/formats/file_read.h"

namespace ambervane {

namespace {

struct PackState {
  bool tried = false;
  int fd = -1;
  uint64_t file_size = 0;
  std::map<std::string, PackEntry> entries;
  std::map<std::string, std::vector<uint8_t>> cache;
  std::string override_path;
};

PackState& state() {
  static PackState s;
  return s;
}

uint64_t le64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
uint32_t le32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
void put64(std::string* out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out->push_back((char)(v >> (8 * i) & 0xFF));
}
void put32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back((char)(v >> (8 * i) & 0xFF));
}

bool readAt(int fd, uint8_t* dst, uint64_t n, uint64_t at) {
  while (n > 0) {
    ssize_t got = pread(fd, dst, n > (1u << 30) ? (1u << 30) : (size_t)n, (off_t)at);
    if (got <= 0) return false;
    dst += got, n -= (uint64_t)got, at += (uint64_t)got;
  }
  return true;
}

std::string selfPath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, (size_t)n);
}

// Reads an entry that lies inside the file (checked without overflow
// before its buffer is made, so a damaged index never sizes an allocation).
bool read_entry(const PackState& s, const PackEntry& pe, std::vector<uint8_t>* out) {
  out->clear();
  if (pe.offset > s.file_size || pe.size > s.file_size - pe.offset) return false;
  out->resize((size_t)pe.size);
  if (pe.size > 0 && !readAt(s.fd, out->data(), pe.size, pe.offset)) {
    out->clear();
    return false;
  }
  return true;
}

// Opens the pack appended to the program (or the override file): the trailer's
// magic, the index's place inside the file, then the index's entries. False
// when there is no (usable) pack.
bool openPack(PackState& s) {
  std::string path = s.override_path.empty() ? selfPath() : s.override_path;
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  uint8_t tr[32];
  if (fstat(fd, &st) != 0 || st.st_size < 32 || !readAt(fd, tr, 32, (uint64_t)st.st_size - 32) ||
      std::memcmp(tr + 24, kPackMagic, 8) != 0) {
    close(fd);
    return false;
  }
  uint64_t size = (uint64_t)st.st_size, index_at = le64(tr), index_size = le64(tr + 8);
  // The index must lie inside the file; checked without overflow before the
  // buffer for it is made.
  if (index_at > size || index_size > size - index_at) {
    close(fd);
    return false;
  }
  // Each record takes 20 bytes and a name; an index over this is no index
  // the appender wrote (it lists about a million files), and is never read.
  if (index_size > kMaxPackIndexBytes) {
    Log_Error("The game pack in {} can't be used: its index is larger than {} MiB", path, kMaxPackIndexBytes >> 20);
    close(fd);
    return false;
  }
  std::vector<uint8_t> index((size_t)index_size);
  if (index_size > 0 && !readAt(fd, index.data(), index_size, index_at)) {
    close(fd);
    return false;
  }
  std::string error;
  if (!Pack_ParseIndex(index, size, &s.entries, &error)) {
    Log_Error("The game pack in {} can't be used: {}", path, error);
    close(fd);
    return false;
  }
  s.fd = fd;
  s.file_size = size;
  return true;
}

}  // namespace

bool Pack_ParseIndex(std::span<const uint8_t> index, uint64_t fileSize, std::map<std::string, PackEntry>* out,
                     std::string* error) {
  out->clear();
  std::map<std::string, PackEntry> entries;
  size_t at = 0;
  while (index.size() - at >= 4) {
    uint32_t name_len = le32(&index[at]);
    if ((uint64_t)name_len + 16 > index.size() - at - 4) break;  // a record past the end of the index
    std::string name((const char*)&index[at + 4], name_len);
    PackEntry e{le64(&index[at + 4 + name_len]), le64(&index[at + 12 + name_len])};
    at += 4 + (size_t)name_len + 16;
    if (e.offset > fileSize || e.size > fileSize - e.offset) continue;  // never read: see read_entry
    entries[std::move(name)] = e;
  }
  // In offset order, each entry must start at or after the end of the one
  // before it; empty entries share no bytes with anything.
  std::vector<std::pair<const std::string*, const PackEntry*>> order;
  order.reserve(entries.size());
  for (const auto& [name, e] : entries)
    if (e.size > 0) order.push_back({&name, &e});
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second->offset < b.second->offset; });
  for (size_t i = 1; i < order.size(); ++i) {
    const PackEntry& before = *order[i - 1].second;
    if (order[i].second->offset < before.offset + before.size) {
      *error = "its entries " + *order[i - 1].first + " and " + *order[i].first + " share bytes";
      return false;
    }
  }
  *out = std::move(entries);
  return true;
}

bool Pack_Open() {
  PackState& s = state();
  if (s.tried) return s.fd >= 0;
  s.tried = true;
  return openPack(s);
}

namespace {

// The one form of a name inside the pack, for the names the appender stores
// and the keys the reader looks up alike: cleaned ("./a", "a//b" and
// "x/../a/b" are "a" and "a/b"), "" for the pack's root.
std::string packName(std::string_view relative) {
  std::string clean = Path_Clean(relative);
  return clean == "." ? std::string() : clean;
}

}  // namespace

bool packKey(std::string_view path, std::string* key) {
  key->clear();
  if (path.empty()) return true;
  if (path.size() >= 6 && path.substr(0, 6) == "<pack>") {
    path.remove_prefix(6);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return true;
  } else if (path.front() == '/') {
    return false;
  }
  *key = packName(path);
  return true;
}

bool Pack_ReadFile(const std::string& path, std::string* out) {
  if (Pack_Has(path)) {
    std::vector<uint8_t> bytes;
    if (!Pack_ReadEntry(path, &bytes)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
  }
  return ReadWholeFile(path, *out);
}

static const PackEntry* find_entry(std::string_view path) {
  std::string key;
  if (!Pack_Open() || !packKey(path, &key)) return nullptr;
  PackState& s = state();
  auto e = s.entries.find(key);
  return e == s.entries.end() ? nullptr : &e->second;
}

bool Pack_Has(std::string_view path) { return find_entry(path) != nullptr; }

const std::vector<uint8_t>* Pack_Bytes(std::string_view path) {
  const PackEntry* pe = find_entry(path);
  if (!pe) return nullptr;
  std::string key;
  packKey(path, &key);
  PackState& s = state();
  auto c = s.cache.find(key);
  if (c != s.cache.end()) return &c->second;
  std::vector<uint8_t> bytes;
  if (!read_entry(s, *pe, &bytes)) return nullptr;
  return &s.cache.emplace(key, std::move(bytes)).first->second;
}

void Pack_Forget(std::string_view path) {
  std::string key;
  if (packKey(path, &key)) state().cache.erase(key);
}

bool Pack_ReadEntry(std::string_view path, std::vector<uint8_t>* out) {
  out->clear();
  const PackEntry* pe = find_entry(path);
  return pe && read_entry(state(), *pe, out);
}

const std::map<std::string, PackEntry>& Pack_Entries() {
  Pack_Open();
  return state().entries;
}

uint64_t Pack_CachedBytes() {
  uint64_t n = 0;
  for (const auto& [key, bytes] : state().cache) n += bytes.size();
  return n;
}

void Pack_ResetForTest(const std::string& path) {
  PackState& s = state();
  if (s.fd >= 0) close(s.fd);
  s = PackState{};
  s.override_path = path;
}

std::string Pack_Append(const std::string& executable, const std::string& root, const std::vector<std::string>& names,
                        const std::map<std::string, std::string>& replacements) {
  // A link in the executable's place is not appended to: it could point anywhere.
  int fd = open(executable.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return "can't open the executable to write to it";
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return "can't size the executable";
  }
  uint64_t exe_size = (uint64_t)st.st_size, offset = exe_size;
  if (lseek(fd, 0, SEEK_END) < 0) {
    close(fd);
    return "can't seek in the executable";
  }
  auto write_all = [&](const char* p, size_t n) {
    while (n > 0) {
      ssize_t w = write(fd, p, n);
      if (w <= 0) return false;
      p += w, n -= (size_t)w;
    }
    return true;
  };
  std::string index;
  auto record = [&](const std::string& name, uint64_t size) {
    put32(&index, (uint32_t)name.size());
    index += name;
    put64(&index, offset);
    put64(&index, size);
    offset += size;
  };
  auto add = [&](const std::string& name, const std::string& bytes) {
    if (!write_all(bytes.data(), bytes.size())) return false;
    record(name, bytes.size());
    return true;
  };
  // Streams a file into the pack (in the kernel where it can), never
  // holding it in memory; the size is the one the open file had.
  auto addFile = [&](int in, uint64_t size) {
    uint64_t left = size;
    while (left > 0) {
      ssize_t n = copy_file_range(in, nullptr, fd, nullptr, left > (1u << 30) ? (1u << 30) : (size_t)left, 0);
      if (n <= 0) break;
      left -= (uint64_t)n;
    }
    std::vector<char> buf(left > 0 ? 1 << 20 : 0);
    while (left > 0) {
      ssize_t n = read(in, buf.data(), left < buf.size() ? (size_t)left : buf.size());
      if (n <= 0 || !write_all(buf.data(), (size_t)n)) return false;
      left -= (uint64_t)n;
    }
    return true;
  };
  // Without the folder every name is unreadable, as it would be opened alone.
  int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  auto fail = [&](std::string why) {
    if (rootFd >= 0) close(rootFd);
    close(fd);
    return why;
  };
  for (const std::string& name : names) {
    // Stored under the name the reader's key takes, so "assets//a.png" is
    // found when the game asks for "assets/a.png".
    std::string key = packName(name);
    if (replacements.count(key)) continue;
    // Names are relative paths inside the root, and what they name is a
    // regular file reached without a link anywhere on the way (a link could
    // point anywhere): never a folder or a device either.
    size_t failedEnd = 0;
    int in = rootFd < 0 || name.empty() || name.front() == '/' || key.size() > UINT32_MAX ||
                     !Path_IsInside(root, JoinPath(root, key))
                 ? -1
                 : File_OpenBelow(rootFd, key, &failedEnd);
    struct stat fst;
    if (in < 0 || fstat(in, &fst) != 0 || !S_ISREG(fst.st_mode)) {
      if (in >= 0) close(in);
      return fail("can't read " + name);
    }
    bool ok = addFile(in, (uint64_t)fst.st_size);
    close(in);
    if (!ok) return fail("can't write the pack");
    record(key, (uint64_t)fst.st_size);
  }
  if (rootFd >= 0) close(rootFd);
  for (const auto& [name, bytes] : replacements)
    if (!add(name, bytes)) {
      close(fd);
      return "can't write the pack";
    }
  if (!write_all(index.data(), index.size())) {
    close(fd);
    return "can't write the pack's index";
  }
  std::string trailer;
  put64(&trailer, offset);
  put64(&trailer, index.size());
  put64(&trailer, exe_size);
  trailer.append(kPackMagic, 8);
  bool ok = write_all(trailer.data(), trailer.size());
  if (close(fd) != 0) ok = false;
  return ok ? "" : "can't write the pack's footer";
}

}  // namespace ambervane
