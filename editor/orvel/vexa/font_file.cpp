// Reading font files: the size limit, the "#N" member suffix and collection
// members (the reading itself, regular files only, is base's).
#include "vexa/font_file.h"

#include <sys/stat.h>

#include <charconv>
#include <new>

#include "base/whole_file.h"
#include "vexa/parse/collection.h"

namespace vexa {
namespace {

// The reasons of the shared whole-file read, as this module names them.
Font_File_Error from_read(ambervane::FileReadError e) {
  using R = ambervane::FileReadError;
  switch (e) {
    case R::None: return Font_File_Error::None;
    case R::Not_Found: return Font_File_Error::Not_Found;
    case R::Is_Folder: return Font_File_Error::Is_Folder;
    case R::Not_Regular: return Font_File_Error::Not_Regular;
    case R::No_Access: return Font_File_Error::No_Access;
    case R::Too_Large: return Font_File_Error::Too_Large;
    case R::Read_Failed: break;
  }
  // Read_Failed and any value not listed above end here.
  return Font_File_Error::Read_Failed;
}

// Any stat failure counts as absent, a forbidden folder included, and a directory counts as
// present. The precise reason comes from the read that follows.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// "PATH#N" with N a decimal member number that fits 32 bits.
bool split_member(const std::string& file_name, std::string& path, uint32_t& member, bool& out_of_range) {
  // The last '#' counts, so "a#b.ttc#2" splits into "a#b.ttc" and member 2.
  size_t hash = file_name.rfind('#');
  if (hash == std::string::npos || hash + 1 == file_name.size()) return false;
  const char* first = file_name.data() + hash + 1;
  const char* last = file_name.data() + file_name.size();
  // Checked first because from_chars alone would accept "2x" as 2. After this it can only fail by
  // overflow: "#4294967296" still returns true, with out_of_range set and `member` unchanged.
  for (const char* p = first; p != last; p++)
    if (*p < '0' || *p > '9') return false;
  path = file_name.substr(0, hash);
  auto r = std::from_chars(first, last, member);
  out_of_range = r.ec != std::errc();
  return true;
}

}  // namespace

Font_File_Error font_file_read(const std::string& file_name, Font_File& out) {
  out = Font_File{};
  out.path = file_name;
  bool out_of_range = false;
  if (!exists(file_name)) {
    std::string path;
    uint32_t member = 0;
    // The suffix is honoured only if the file before it exists. Otherwise out.path keeps the full
    // name, and the read reports its error for that.
    if (split_member(file_name, path, member, out_of_range) && exists(path)) {
      out.path = path;
      out.member = member;
      if (out_of_range) return Font_File_Error::Bad_Member_Number;
    }
  }
  Font_File_Error e = Font_File_Error::None;
  try {
    e = from_read(ambervane::File_ReadWhole(out.path, out.bytes, kMaxFontFileBytes).error);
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
  // No error leaves bytes behind, not even a collection that was read in full but lacks the
  // member.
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
  // Serves No_Member, the one reason that needs the number from `f`.
  return "no usable font " + std::to_string(f.member) + " in the file (missing member, or a malformed collection)";
}

}  // namespace vexa
