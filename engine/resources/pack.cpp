// The game pack: trailer and index reading, positioned entry reads with a
// cache, and the appender the exporter uses. Every offset and size read
// from the file is checked against the file's size before it is used.
#include "engine/resources/pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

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

bool read_at(int fd, uint8_t* dst, uint64_t n, uint64_t at) {
  while (n > 0) {
    ssize_t got = pread(fd, dst, n > (1u << 30) ? (1u << 30) : (size_t)n, (off_t)at);
    if (got <= 0) return false;
    dst += got, n -= (uint64_t)got, at += (uint64_t)got;
  }
  return true;
}

std::string self_path() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, (size_t)n);
}

// Opens the pack appended to the program (or the override file): the trailer's
// magic, the index's place inside the file, then the index's entries. False
// when there is no (usable) pack.
bool open_pack(PackState& s) {
  std::string path = s.override_path.empty() ? self_path() : s.override_path;
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  uint8_t tr[32];
  if (fstat(fd, &st) != 0 || st.st_size < 32 || !read_at(fd, tr, 32, (uint64_t)st.st_size - 32) ||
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
  std::vector<uint8_t> index((size_t)index_size);
  if (index_size > 0 && !read_at(fd, index.data(), index_size, index_at)) {
    close(fd);
    return false;
  }
  size_t at = 0;
  while (index.size() - at >= 4) {
    uint32_t name_len = le32(&index[at]);
    if ((uint64_t)name_len + 16 > index.size() - at - 4) break;  // a record past the end of the index
    std::string name((const char*)&index[at + 4], name_len);
    PackEntry e{le64(&index[at + 4 + name_len]), le64(&index[at + 12 + name_len])};
    at += 4 + (size_t)name_len + 16;
    s.entries[std::move(name)] = e;
  }
  s.fd = fd;
  s.file_size = size;
  return true;
}

}  // namespace

bool Pack_Open() {
  PackState& s = state();
  if (s.tried) return s.fd >= 0;
  s.tried = true;
  return open_pack(s);
}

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
  while (path.size() >= 2 && path.substr(0, 2) == "./") path.remove_prefix(2);
  key->assign(path);
  return true;
}

bool Pack_ReadFile(const std::string& path, std::string* out) {
  if (const std::vector<uint8_t>* b = Pack_Bytes(path)) {
    out->assign(b->begin(), b->end());
    return true;
  }
  return ReadWholeFile(path, *out);
}

const std::vector<uint8_t>* Pack_Bytes(std::string_view path) {
  std::string key;
  if (!Pack_Open() || !packKey(path, &key)) return nullptr;
  PackState& s = state();
  auto c = s.cache.find(key);
  if (c != s.cache.end()) return &c->second;
  auto e = s.entries.find(key);
  if (e == s.entries.end()) return nullptr;
  // A damaged index never sizes an allocation: the entry must lie inside
  // the file (checked without overflow) before its buffer is made.
  const PackEntry& pe = e->second;
  if (pe.offset > s.file_size || pe.size > s.file_size - pe.offset) return nullptr;
  std::vector<uint8_t> bytes((size_t)pe.size);
  if (pe.size > 0 && !read_at(s.fd, bytes.data(), pe.size, pe.offset)) return nullptr;
  return &s.cache.emplace(key, std::move(bytes)).first->second;
}

const std::map<std::string, PackEntry>& Pack_Entries() {
  Pack_Open();
  return state().entries;
}

void Pack_ResetForTest(const std::string& path) {
  PackState& s = state();
  if (s.fd >= 0) close(s.fd);
  s = PackState{};
  s.override_path = path;
}

std::string Pack_Append(const std::string& executable, const std::string& root, const std::vector<std::string>& names,
                        const std::map<std::string, std::string>& replacements) {
  int fd = open(executable.c_str(), O_WRONLY | O_CLOEXEC);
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
  auto add = [&](const std::string& name, const std::string& bytes) {
    if (!write_all(bytes.data(), bytes.size())) return false;
    put32(&index, (uint32_t)name.size());
    index += name;
    put64(&index, offset);
    put64(&index, bytes.size());
    offset += bytes.size();
    return true;
  };
  for (const std::string& name : names) {
    if (replacements.count(name)) continue;
    std::ifstream in(JoinPath(root, name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      close(fd);
      return "can't read " + name;
    }
    if (!in.is_open()) {
      close(fd);
      return "can't read " + name;
    }
    if (!add(name, bytes)) {
      close(fd);
      return "can't write the pack";
    }
  }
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
