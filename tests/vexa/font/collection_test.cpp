// Font collections and font files from disk: a member is copied out only
// when its table records lie inside the file without overlapping (so it is
// never larger than the file), and a path that is no regular file, or names
// no member, is an error value with its reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "font_test_util.h"
#include "vexa/font_file.h"
#include "support/files.h"

namespace {

using font_test::Bytes_Out;

// Builds font collections byte by byte from chosen table records and hands them to
// collection_extract_font, then checks either the copied font or an emptied output. The same
// builder supplies a two-member file for the second test, which lays out real fonts, a FIFO and a
// device link in a temporary folder. There font_file_read must give the expected error, path,
// message and bytes for each name.
struct Record {
  uint32_t offset, length;
};

// A collection with one member whose table records are given as written.
// The file is the header, the directory, then `payload` zero bytes.
std::vector<uint8_t> collection(const std::vector<Record>& records, size_t payload, uint32_t members = 1) {
  Bytes_Out o;
  o.u32(0x74746366).u16(1).u16(0).u32(members);
  // The 12-byte header and one 4-byte offset per member come first, so the directory starts at 16
  // for one member and at 20 for two. All members share this one directory.
  uint32_t dir = 12 + 4 * members;
  for (uint32_t m = 0; m < members; m++) o.u32(dir);
  o.u32(0x00010000).u16(uint32_t(records.size())).u16(0).u16(0).u16(0);
  // Each record is 16 bytes: tag, checksum, offset, length. Adding the index to the tag keeps the
  // tags distinct and ascending, even for 1,000 records.
  for (size_t i = 0; i < records.size(); i++)
    o.u32(0x61616100u + uint32_t(i)).u32(0).u32(records[i].offset).u32(records[i].length);
  o.zeros(payload);
  return o.b;
}

}  // namespace

TEST(Collection, MemberRecordsInsideTheFileWithoutOverlap) {
  // Comes to 76, so 20 payload bytes end the file at 96: a table at base + 16 fits with length 4
  // and runs one byte over with 5. The sums hold only while a row has three records. At base + 8,
  // a length of 0xFFFFFFFF would wrap to an end of 83 in 32-bit arithmetic and seem to fit.
  const uint32_t base = 12 + 4 + 12 + 16 * 3;  // past the directory of three records
  struct Row {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t member;
    bool ok;
  } rows[] = {
      {"three disjoint tables", collection({{base, 8}, {base + 8, 5}, {base + 16, 4}}, 20), 0, true},
      {"a table ending exactly at the end", collection({{base, 8}, {base + 8, 8}, {base + 16, 4}}, 20), 0, true},
      {"an empty table inside another", collection({{base, 8}, {base + 4, 0}, {base + 16, 4}}, 20), 0, true},
      {"a table past the end", collection({{base, 8}, {base + 8, 8}, {base + 16, 5}}, 20), 0, false},
      {"an offset past 32 bits of length", collection({{base, 8}, {base + 8, 0xFFFFFFFF}, {base + 16, 4}}, 20), 0,
       false},
      {"two tables overlapping by one byte", collection({{base, 9}, {base + 8, 4}, {base + 16, 4}}, 20), 0, false},
      {"the same table twice", collection({{base, 8}, {base, 8}, {base + 16, 4}}, 20), 0, false},
      {"a member past the count", collection({{base, 8}, {base + 8, 4}, {base + 16, 4}}, 20), 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Starts non-empty, so the refused rows show that the output is cleared and not merely left
    // alone.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(vexa::parse::collection_extract_font(r.file, r.member, out), r.ok);
    if (r.ok) {
      EXPECT_LE(out.size(), r.file.size());
      EXPECT_EQ(out[4], 0);
      EXPECT_EQ(out[5], 3);  // the table count, copied
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
  // Records of the file's whole size each: refused, not grown to their sum
  // (1,000 x 16 KB here; 65,535 of them once asked for 68 GB).
  std::vector<Record> many(1000, Record{0, 0});
  std::vector<uint8_t> file = collection(many, 0);
  for (size_t i = 0; i < many.size(); i++) {
    // The length field sits 12 bytes into record i, after tag, checksum and offset. It is patched
    // in here because the file's size, 28 + 16 * 1000 = 16,028, is known only once the file is
    // built.
    size_t at = 12 + 4 + 12 + 16 * i + 12;
    file[at] = uint8_t(file.size() >> 24), file[at + 1] = uint8_t(file.size() >> 16);
    file[at + 2] = uint8_t(file.size() >> 8), file[at + 3] = uint8_t(file.size());
  }
  std::vector<uint8_t> out;
  EXPECT_FALSE(vexa::parse::collection_extract_font(file, 0, out));
  EXPECT_TRUE(out.empty());
}

TEST(FontFile, ReadsRegularFilesAndNamedMembers) {
  namespace fs = std::filesystem;
  test_support::Temp_Dir tmp("vexa_font_file");
  const fs::path& dir = tmp.path;
  const std::string inter = std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/Inter-Regular.ttf";
  fs::copy_file(inter, dir / "my#font.ttf");
  fs::copy_file(inter, dir / "plain.ttf");
  const std::string fifo = (dir / "fifo.ttf").string();
  // Nothing opens this FIFO for writing, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Reading through this link would never reach an end, so the type that counts is that of the
  // link's target.
  fs::create_symlink("/dev/zero", dir / "zero.ttf");
  {
    // The one record is an empty table at 32, inside the 48-byte file, so both members can be
    // extracted.
    std::vector<uint8_t> two = collection({{12 + 8 + 12, 0}}, 0, 2);
    std::ofstream((dir / "empty.ttc").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(two.data()), std::streamsize(two.size()));
  }
  using E = vexa::Font_File_Error;
  // An existing file's whole name wins over splitting at the #. The number 4294967296 is 2^32,
  // which cut to 32 bits would turn into the valid member 0.
  struct Row {
    const char* what;
    std::string file_name;
    E want;
    std::string path;  // the file read
    const char* says;
  } rows[] = {
      {"a plain font", (dir / "plain.ttf").string(), E::None, (dir / "plain.ttf").string(), "read"},
      {"a name with # that exists", (dir / "my#font.ttf").string(), E::None, (dir / "my#font.ttf").string(), "read"},
      {"member 0 of a plain font", (dir / "plain.ttf#0").string(), E::None, (dir / "plain.ttf").string(), "read"},
      {"member 1 of a plain font", (dir / "plain.ttf#1").string(), E::No_Member, (dir / "plain.ttf").string(),
       "no usable font 1"},
      {"a member number past 32 bits", (dir / "plain.ttf#4294967296").string(), E::Bad_Member_Number,
       (dir / "plain.ttf").string(), "out of range"},
      {"# with no such file either way", (dir / "none.ttf#2").string(), E::Not_Found, (dir / "none.ttf#2").string(),
       "no such file"},
      {"# followed by text", (dir / "plain.ttf#x").string(), E::Not_Found, (dir / "plain.ttf#x").string(),
       "no such file"},
      {"member 1 of a collection", (dir / "empty.ttc#1").string(), E::None, (dir / "empty.ttc").string(), "read"},
      {"member 2 of a two-member collection", (dir / "empty.ttc#2").string(), E::No_Member,
       (dir / "empty.ttc").string(), "no usable font 2"},
      {"a folder", dir.string(), E::Is_Folder, dir.string(), "a folder"},
      {"a device", "/dev/zero", E::Not_Regular, "/dev/zero", "not a regular file"},
      {"a link to a device", (dir / "zero.ttf").string(), E::Not_Regular, (dir / "zero.ttf").string(),
       "not a regular file"},
      {"a FIFO (never blocks)", fifo, E::Not_Regular, fifo, "not a regular file"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    vexa::Font_File f;
    E got = vexa::font_file_read(r.file_name, f);
    EXPECT_EQ(int(got), int(r.want));
    EXPECT_EQ(f.path, r.path);
    EXPECT_NE(vexa::font_file_error_text(got, f).find(r.says), std::string::npos) << vexa::font_file_error_text(got, f);
    if (got == E::None) {
      EXPECT_FALSE(f.bytes.empty());
    } else {
      EXPECT_TRUE(f.bytes.empty());
    }
  }
}
