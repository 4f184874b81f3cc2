// Reading font files: the regular-file check before and after opening, the
// size limit, the "#N" member suffix and collection members.
#include "vexa/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <new>

#include "vexa/parse/collection.h"

namespace vexa {
namespace {

Font_File_Error kind_of(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return Font_File_Error::Is_Folder;
  if (!S_ISREG(st.st_mode)) return Font_File_Error::Not_Regular;
  return Font_File_Error::None;
}

Font_File_Error open_failure(int e) {
  if (e == ENOENT || e == ENOTDIR) return Font_File_Error::Not_Found;
  if (e == EACCES || e == EPERM) return Font_File_Error::No_Access;
  return Font_File_Error::Read_Failed;
}

// Whole regular file into `out`; devices and FIFOs are never opened for
// reading (the fstat after opening is the check that counts).
Font_File_Error read_regular(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return open_failure(errno);
  if (Font_File_Error k = kind_of(st); k != Font_File_Error::None) return k;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return open_failure(errno);
  Font_File_Error r = ::fstat(fd, &st) != 0 ? Font_File_Error::Read_Failed : kind_of(st);
  if (r == Font_File_Error::None && uint64_t(st.st_size) > kMaxFontFileBytes) r = Font_File_Error::Too_Large;
  if (r == Font_File_Error::None) {
    // One byte more than the size shows the end; a file still growing stops
    // at the limit.
    out.resize(size_t(st.st_size) + 1);
    size_t have = 0;
    while (r == Font_File_Error::None) {
      if (have == out.size()) {
        if (have > kMaxFontFileBytes) {
          r = Font_File_Error::Too_Large;
          break;
        }
        out.resize(out.size() + 65536);
      }
      ssize_t n = ::read(fd, out.data() + have, out.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) r = Font_File_Error::Read_Failed;
      if (n <= 0) break;
      have += size_t(n);
    }
    out.resize(have);
    if (have > kMaxFontFileBytes) r = Font_File_Error::Too_Large;
  }
  ::close(fd);
  if (r != Font_File_Error::None) out.clear();
  return r;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// "PATH#N" with N a decimal member number that fits 32 bits.
bool split_member(const std::string& spec, std::string& path, uint32_t& member, bool& out_of_range) {
  size_t hash = spec.rfind('#');
  if (hash == std::string::npos || hash + 1 == spec.size()) return false;
  const char* first = spec.data() + hash + 1;
  const char* last = spec.data() + spec.size();
  for (const char* p = first; p != last; p++)
    if (*p < '0' || *p > '9') return false;
  path = spec.substr(0, hash);
  auto r = std::from_chars(first, last, member);
  out_of_range = r.ec != std::errc();
  return true;
}

}  // namespace

Font_File_Error font_file_read(const std::string& spec, Font_File& out) {
  out = Font_File{};
  out.path = spec;
  bool out_of_range = false;
  if (!exists(spec)) {
    std::string path;
    uint32_t member = 0;
    if (split_member(spec, path, member, out_of_range) && exists(path)) {
      out.path = path;
      out.member = member;
      if (out_of_range) return Font_File_Error::Bad_Member_Number;
    }
  }
  Font_File_Error e = Font_File_Error::None;
  try {
    e = read_regular(out.path, out.bytes);
    if (e == Font_File_Error::None && parse::is_font_collection(out.bytes)) {
      std::vector<uint8_t> one;
      if (parse::collection_extract_font(out.bytes, out.member, one))
        out.bytes.swap(one);
      else
        e = Font_File_Error::No_Member;
    } else if (e == Font_File_Error::None && out.member != 0) {
      e = Font_File_Error::No_Member;
    }
  } catch (const std::bad_alloc&) { e = Font_File_Error::Too_Large; }
  if (e != Font_File_Error::None) out.bytes = {};
  return e;
}

std::string font_file_error_text(Font_File_Error e, const Font_File& f) {
  switch (e) {
    case Font_File_Error::None: return "read";
    case Font_File_Error::Not_Found: return "no such file";
    case Font_File_Error::Is_Folder: return "a folder, not a font file";
    case Font_File_Error::Not_Regular: return "not a regular file (a device, FIFO or socket)";
    case Font_File_Error::No_Access: return "permission denied";
    case Font_File_Error::Too_Large:
      return "larger than the " + std::to_string(kMaxFontFileBytes >> 20) + " MiB limit for a font file";
    case Font_File_Error::Read_Failed: return "the file could not be read";
    case Font_File_Error::Bad_Member_Number: return "the member number after \"#\" is out of range";
    case Font_File_Error::No_Member: break;
  }
  return "no usable font " + std::to_string(f.member) + " in the file (missing member, or a malformed collection)";
}

}  // namespace vexa
