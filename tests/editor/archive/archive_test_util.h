// Shared by the archive tests: a byte builder for crafted zips, raw DEFLATE
// through zlib, file helpers and the outside programs used
// as oracles (skipped when missing, failing under CI=true).
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace archive_test {

namespace fs = std::filesystem;

inline std::string rawDeflate(const std::string& data, int level = 9) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline uint32_t crcOf(const std::string& s) {
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

// One entry of a crafted zip; unset fields take the honest value.
struct Entry {
  std::string name;
  std::string data;     // uncompressed bytes
  uint16_t method = 0;  // 8: data is deflated when written
  uint16_t flags = 0x0800;
  uint16_t madeBy = 0x0314;
  uint32_t external = 0x81A40000u;
  std::optional<uint32_t> crc, compressedSize, size, offset;
  std::string extra;                  // central directory extra field
  std::string comment;                // the entry's comment in the central directory
  std::optional<std::string> stored;  // bytes written as the entry's data (instead of data / deflated data)
};

struct Built {
  std::string bytes;
  std::vector<uint32_t> offsets;
};

inline void put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

struct ZipOptions {
  std::string comment{};
  bool zip64Locator = false;
  std::optional<uint32_t> count{}, cdOffset{}, cdSize{};
  size_t truncateDirectory = 0;  // bytes cut from the end of the directory
};

inline Built buildZip(const std::vector<Entry>& entries, const ZipOptions& o = {}) {
  Built b;
  std::string cd;
  for (const Entry& e : entries) {
    std::string payload = e.stored ? *e.stored : (e.method == 8 ? rawDeflate(e.data) : e.data);
    uint32_t crc = e.crc.value_or(crcOf(e.data));
    uint32_t csize = e.compressedSize.value_or(uint32_t(payload.size()));
    uint32_t usize = e.size.value_or(uint32_t(e.data.size()));
    uint32_t at = uint32_t(b.bytes.size());
    b.offsets.push_back(at);
    std::string& s = b.bytes;
    put32(s, 0x04034B50);
    put16(s, 20);
    put16(s, e.flags);
    put16(s, e.method);
    put16(s, 0);
    put16(s, 33);
    put32(s, crc);
    put32(s, csize);
    put32(s, usize);
    put16(s, uint32_t(e.name.size()));
    put16(s, 0);
    s += e.name;
    s += payload;
    put32(cd, 0x02014B50);
    put16(cd, e.madeBy);
    put16(cd, 20);
    put16(cd, e.flags);
    put16(cd, e.method);
    put16(cd, 0);
    put16(cd, 33);
    put32(cd, crc);
    put32(cd, csize);
    put32(cd, usize);
    put16(cd, uint32_t(e.name.size()));
    put16(cd, uint32_t(e.extra.size()));
    put16(cd, uint32_t(e.comment.size()));
    put16(cd, 0);
    put16(cd, 0);
    put32(cd, e.external);
    put32(cd, e.offset.value_or(at));
    cd += e.name;
    cd += e.extra;
    cd += e.comment;
  }
  uint32_t cdOffset = uint32_t(b.bytes.size());
  cd.resize(cd.size() - std::min(cd.size(), o.truncateDirectory));
  b.bytes += cd;
  if (o.zip64Locator) {
    put32(b.bytes, 0x07064B50);
    put32(b.bytes, 0);
    put32(b.bytes, 0);
    put32(b.bytes, 0);
    put32(b.bytes, 1);
  }
  put32(b.bytes, 0x06054B50);
  put16(b.bytes, 0);
  put16(b.bytes, 0);
  put16(b.bytes, o.count.value_or(uint32_t(entries.size())));
  put16(b.bytes, o.count.value_or(uint32_t(entries.size())));
  put32(b.bytes, o.cdSize.value_or(uint32_t(cd.size())));
  put32(b.bytes, o.cdOffset.value_or(cdOffset));
  put16(b.bytes, uint32_t(o.comment.size()));
  b.bytes += o.comment;
  return b;
}

using test_support::Temp_Dir;

inline void writeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Every file under a folder by relative path, with its bytes; links shown as "->target".
inline std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  if (!fs::exists(root, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink())
      out[rel] = "->" + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      out[rel] = readFile(it->path().string());
    else if (it->is_directory())
      out[rel + "/"] = "";
  }
  return out;
}

// True when the oracle program is there; when it is not, the test skips,
// except under CI=true, where a missing oracle is a failure.
inline bool haveOracle(const std::string& path) {
  if (::access(path.c_str(), X_OK) == 0) return true;
  if (test_support::under_ci()) ADD_FAILURE() << path << " is missing (needed under CI=true)";
  return false;
}

inline int run(const std::vector<std::string>& args, std::string& out) { return test_support::run_tool(args, out); }

}  // namespace archive_test
