// The zip reader: the end record search, directory checks, zip64 and
// encryption refusals, entry reading with its checks, the name rules, and
// archives made by Info-ZIP and Python's zipfile.
#include <gtest/gtest.h>

#include "editor/archive/zip_reader.h"
#include "archive_test_util.h"

using namespace ambervane_editor;
using namespace archive_test;

namespace {

// Opens and lists in one step and returns the listing problem, empty when there is none. The count
// is taken whatever Zip_List returned, so the table can also check that a refused listing leaves
// no entries behind.
std::string listProblem(const std::string& bytes, size_t* count = nullptr) {
  ZipArchive a;
  Zip_OpenBytes(bytes, a);
  std::string p = Zip_List(a);
  if (count) *count = a.items.size();
  return p;
}

// Goes one step past listProblem and reads the entry at index too. The "list: " prefix keeps a
// listing failure from passing for a read failure, and at() throws on an index past the listed
// items.
std::string readProblem(const std::string& bytes, size_t index, std::string* out = nullptr) {
  ZipArchive a;
  Zip_OpenBytes(bytes, a);
  std::string p = Zip_List(a);
  if (!p.empty()) return "list: " + p;
  std::string data;
  p = Zip_Read(a, a.items.at(index), data);
  if (out) *out = data;
  return p;
}

Entry plain(std::string name, std::string data, uint16_t method = 0) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.method = method;
  return e;
}

}  // namespace

TEST(ZipReader, ListCases) {
  Entry encrypted = plain("b", "x");
  encrypted.flags |= 1;
  Entry zip64Sizes = plain("big", "x");
  // 0xFFFFFFFF in a 32-bit size sends a reader to the zip64 extra block for the real one. The
  // block here has id 1 and length 16, then room for two 8-byte sizes; the explicit length 4 keeps
  // the NUL bytes of the literal.
  zip64Sizes.size = 0xFFFFFFFFu;
  zip64Sizes.compressedSize = 0xFFFFFFFFu;
  zip64Sizes.extra = std::string("\x01\x00\x10\x00", 4) + std::string(16, '\0');
  Entry ffNoZip64 = plain("odd", "x");
  ffNoZip64.offset = 0xFFFFFFFFu;  // literal value without a zip64 block: listed, fails when read
  // 65535 is the most a 16-bit comment length can state. It puts the end record 22 + 65535 = 65557
  // bytes before the end of the file, the farthest back the search has to look.
  std::string comment(65535, 'c');
  // The signature and 18 zero bytes make a whole 22-byte end record that closes the file exactly.
  // A search from the back meets it before the real one, and its zero count gives a listing with
  // no entries and no problem.
  std::string sigInComment = "xx" + std::string("PK\x05\x06", 4) + std::string(18, '\0');

  // Several rows turn on sizes. 21 bytes is one short of the smallest end record. A directory
  // record is 46 bytes plus its name, so losing 4 bytes cuts into the 8-letter name, while losing
  // 20 cuts the second record's fixed part. A directory offset of 0 lands on a local header, which
  // has a different signature.
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;
    size_t count;
  } cases[] = {
      {"21 bytes", std::string(21, '\0'), "not a zip file", 0},
      {"no end signature", std::string(70000, 'a'), "not a zip file", 0},
      {"empty archive", buildZip({}).bytes, "", 0},
      {"two entries", buildZip({plain("a", "1"), plain("b/", "")}).bytes, "", 2},
      {"longest comment", buildZip({plain("a", "1")}, {.comment = comment}).bytes, "", 1},
      {"signature inside the comment: nearest end wins", buildZip({plain("a", "1")}, {.comment = sigInComment}).bytes,
       "", 0},
      {"zip64 locator", buildZip({plain("a", "1")}, {.zip64Locator = true}).bytes, "zip64 archives aren't supported",
       0},
      {"zip64 sizes in an entry", buildZip({plain("a", "1"), zip64Sizes}).bytes, "zip64 archives aren't supported", 0},
      {"0xFFFFFFFF offset without zip64", buildZip({ffNoZip64}).bytes, "", 1},
      {"count 0xFFFF with fewer records", buildZip({plain("a", "1")}, {.count = 0xFFFF}).bytes,
       "the zip is damaged (its directory is cut short)", 0},
      {"directory past the end", buildZip({plain("a", "1")}, {.cdOffset = 1000}).bytes,
       "the zip is damaged (its directory is past its end)", 0},
      {"directory size past the end", buildZip({plain("a", "1")}, {.cdSize = 0x7FFFFFFF}).bytes,
       "the zip is damaged (its directory is past its end)", 0},
      {"truncated directory", buildZip({plain("a", "1"), plain("b", "2")}, {.truncateDirectory = 20}).bytes,
       "the zip is damaged (its directory is cut short)", 0},
      {"name cut short", buildZip({plain("abcdefgh", "1")}, {.truncateDirectory = 4}).bytes,
       "the zip is damaged (a name is cut short)", 0},
      {"bad directory signature", buildZip({plain("a", "1")}, {.cdOffset = 0}).bytes,
       "the zip is damaged (a bad directory entry)", 0},
      {"encrypted entry stops the listing", buildZip({plain("a", "1"), encrypted}).bytes,
       "encrypted zips aren't supported", 0},
  };
  for (const Case& c : cases) {
    // 99 is no row's count, so a count that was never written shows up.
    size_t count = 99;
    EXPECT_EQ(listProblem(c.bytes, &count), c.problem) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
}

// A directory record's length includes its entry's comment: the next record
// starts after it, so the second of two entries is found and read.
TEST(ZipReader, AnEntrysCommentIsSkippedToReachTheNext) {
  Entry first = plain("Game/a.txt", "first");
  first.comment = "made by a tool that comments its entries";
  Entry second = plain("Game/b.txt", "second", 8);
  second.comment = "x";
  const Built zip = buildZip({first, second});  // the archive reads these bytes in place
  ZipArchive a;
  Zip_OpenBytes(zip.bytes, a);
  ASSERT_EQ(Zip_List(a), "");
  ASSERT_EQ(a.items.size(), 2u);
  EXPECT_EQ(a.items[1].name, "Game/b.txt");
  std::string data;
  EXPECT_EQ(Zip_Read(a, a.items[1], data), "");
  EXPECT_EQ(data, "second");
}

TEST(ZipReader, ReadCases) {
  std::string text = "The quick brown fox jumps over the lazy dog. ";
  for (int i = 0; i < 12; i++) text += text;  // 180 KB, compresses well
  Entry badCrc = plain("Game/a.txt", "hello");
  badCrc.crc = 1234;
  // A stored entry's two sizes must agree. Here 5 bytes are stored and 4 are claimed, which is
  // reported in the same words as a wrong checksum.
  Entry sizesDiffer = plain("Game/b.txt", "hello");
  sizesDiffer.size = 4;
  Entry method12 = plain("Game/c.bz2", "hello");
  method12.method = 12;
  method12.stored = "hello";
  Entry garbage = plain("Game/d", "hello", 8);
  // The low three bits of the first 0xFF are all set: a final block of type 3, which DEFLATE
  // reserves, hence the invalid block type.
  garbage.stored = std::string("\xff\xff\xff\xff", 4);
  std::string noisy(20000, '\0');
  // Multiplied indexes give varied bytes, so the deflated form stays longer than 1000 bytes and
  // the cut below falls inside the stream.
  for (size_t i = 0; i < noisy.size(); i++) noisy[i] = char((i * 2654435761u) >> 11);
  Entry cutDeflate = plain("Game/e", noisy, 8);
  cutDeflate.stored = rawDeflate(noisy).substr(0, 1000);
  Entry claimsLess = plain("Game/f", text, 8);
  claimsLess.size = 1000;  // inflates to more than promised
  // The CRC fits the first 1000 bytes, so a reader that stopped at the claimed size would find the
  // checksum right. The case passes only if it notices that the stream goes on.
  claimsLess.crc = crcOf(text.substr(0, 1000));
  Entry bomb = plain("Game/g", "x", 8);
  // 0xF0000000 is 4026531840. DEFLATE gives at most about 1032 bytes for one, so 3 compressed
  // bytes can't hold much more than 3 KB, and the two sizes alone are enough to refuse it.
  bomb.size = 0xF0000000u;
  Entry badLocal = plain("Game/h", "x");
  // Points one byte into the first entry's local header, where the signature no longer lines up.
  badLocal.offset = 1;
  Entry pastEnd = plain("Game/i", "x");
  // Both sizes get the same value so that they agree, as stored data requires, and the bounds
  // check is what fails.
  pastEnd.compressedSize = 1000000;
  pastEnd.size = 1000000;

  struct Case {
    const char* what;
    Entry entry;
    std::string problem;
    // Expected bytes after the read, empty in each row that fails: a problem must not come with
    // partial data.
    std::string data;
  } cases[] = {
      {"stored", plain("Game/s.txt", "stored bytes"), "", "stored bytes"},
      {"empty stored", plain("Game/empty", ""), "", ""},
      {"deflated", plain("Game/t.txt", text, 8), "", text},
      {"empty deflated", plain("Game/z", "", 8), "", ""},
      {"changed CRC", badCrc, "Game/a.txt: the zip is damaged (its checksum doesn't match)", ""},
      {"stored sizes differ", sizesDiffer, "Game/b.txt: the zip is damaged (its checksum doesn't match)", ""},
      {"unsupported method", method12, "Game/c.bz2: compression method 12 isn't supported (only stored and deflated)",
       ""},
      {"garbage deflate", garbage, "Game/d: can't decompress it (invalid block type)", ""},
      {"deflate cut short", cutDeflate, "Game/e: can't decompress it (the data ends early)", ""},
      {"inflates past its size", claimsLess, "Game/f: the zip is damaged (its checksum doesn't match)", ""},
      {"bomb ratio", bomb, "Game/g: refused, it claims 4026531840 bytes from 3 compressed, more than DEFLATE can give",
       ""},
      {"bad local header", badLocal, "Game/h: the zip is damaged (a bad file header)", ""},
      {"data past the end", pastEnd, "Game/i: the zip is cut short", ""},
  };
  for (const Case& c : cases) {
    // If listing fails, readProblem returns before it writes data, so "unset" stays and the
    // comparison fails too.
    std::string data = "unset";
    Built b = buildZip({plain("Game/first", "1"), c.entry});
    EXPECT_EQ(readProblem(b.bytes, 1, &data), c.problem) << c.what;
    // EXPECT_TRUE rather than EXPECT_EQ, which would print the whole long text on a mismatch.
    EXPECT_TRUE(data == c.data) << c.what;
  }
  // A local header that does not fit before the end.
  Entry late = plain("Game/j", "x");
  Built b = buildZip({late});
  b.bytes = buildZip({plain("Game/j", "x")}).bytes;
  ZipArchive a;
  Zip_OpenBytes(b.bytes, a);
  ASSERT_EQ(Zip_List(a), "");
  ZipItem item = a.items[0];
  // Ten bytes before the end leaves no room for the 30 fixed bytes of a local header. Only the
  // copied item is changed, so listing has already succeeded and the fault is met by Zip_Read.
  item.offset = uint32_t(b.bytes.size() - 10);
  std::string out;
  EXPECT_EQ(Zip_Read(a, item, out), "Game/j: the zip is damaged");
}

// The rules work on the parts between slashes. A part that is exactly ".." is refused, while "..."
// and "..b" are ordinary names. An empty part is refused too, except after a single trailing
// slash, which marks a folder. Control characters and DEL are out, but UTF-8 bytes pass.
TEST(ZipReader, SafeNameCases) {
  struct Case {
    const char* what;
    std::string name;
    bool safe;
  } cases[] = {
      {"plain", "Game/a.png", true},
      {"folder entry", "Game/", true},
      {"dot part", "a/./b", true},
      {"three dots", "...", true},
      {"dots then more", "a/..b", true},
      {"dotdot part", "a/../b", false},
      {"dotdot alone", "..", false},
      {"dotdot at the end", "a/..", false},
      {"absolute", "/etc/x", false},
      {"drive letter", "C:x", false},
      {"backslash", "a\\b", false},
      {"empty", "", false},
      {"doubled slash", "Game//home/u/.bashrc", false},
      {"only a slash", "/", false},
      {"two trailing slashes", "Game//", false},
      {"NUL", std::string("a\0b", 3), false},
      {"newline", "a\nb", false},
      {"escape", "a\x1b[2Jb", false},
      {"DEL", "a\x7f", false},
      {"UTF-8", "Game/héros.png", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Zip_SafeName(c.name), c.safe) << c.what;
}

// The high byte of madeBy names the system, 3 for Unix, where the upper half of external is a file
// mode. Its top four bits give the type: 8 file, 4 folder, 10 link, 1 fifo. 0xA1FF0000 is thus a
// link under 0x0314 and nothing special under 0x0014. A mode of 0 has no type and counts as
// ordinary.
TEST(ZipReader, SpecialEntries) {
  struct Case {
    const char* what;
    uint16_t madeBy;
    uint32_t external;
    bool special;
  } cases[] = {
      {"unix file", 0x0314, 0x81A40000u, false}, {"unix folder", 0x0314, 0x41ED0010u, false},
      {"unix link", 0x0314, 0xA1FF0000u, true},  {"unix fifo", 0x031E, 0x11A40000u, true},
      {"unix without type", 0x0314, 0, false},   {"dos-made with link bits", 0x0014, 0xA1FF0000u, false},
  };
  for (const Case& c : cases) {
    ZipItem it;
    it.madeBy = c.madeBy;
    it.external = c.external;
    EXPECT_EQ(Zip_IsSpecial(it), c.special) << c.what;
  }
}

// Archives of other programs, made here from a small folder.
namespace {

struct Made {
  std::string path;
  std::string problem;  // of listing, or of reading the first file
  std::vector<std::string> names;
};

// Reads a whole archive and compares each file with its source under src beside the archive, so
// the archive must lie directly in the folder that makeSource filled. Only the first problem is
// kept, but the loop goes on, so names is complete even when entries can't be read.
Made openMade(const std::string& path) {
  Made m{path, "", {}};
  ZipArchive a;
  m.problem = Zip_OpenFile(path, a);
  if (m.problem.empty()) m.problem = Zip_List(a);
  for (const ZipItem& it : a.items) {
    m.names.push_back(std::string(it.name));
    std::string data;
    if (it.name.back() == '/') continue;
    std::string p = Zip_Read(a, it, data);
    if (!p.empty() && m.problem.empty()) m.problem = p;
    std::string want = readFile((fs::path(path).parent_path() / "src" / it.name).string());
    if (p.empty() && data != want && m.problem.empty()) m.problem = std::string(it.name) + " differs";
  }
  return m;
}

void makeSource(const Temp_Dir& t) {
  std::string text;
  for (int i = 0; i < 3000; i++) text += "line " + std::to_string(i) + " of the scene\n";
  writeFile(t / "src/Game/project.xml", "<project name=\"Game\"/>\n");
  writeFile(t / "src/Game/scenes/Main.scene.xml", text);
  writeFile(t / "src/Game/empty.txt", "");
}

}  // namespace

TEST(ZipReaderOracle, InfoZipArchives) {
  AMBERVANE_NEED_TOOL("/usr/bin/zip");
  Temp_Dir t;
  makeSource(t);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {"stored", {"-0", "-r", "-q"}, ""},
      {"deflated", {"-9", "-r", "-q"}, ""},
      {"zip64 forced", {"-fz", "-r", "-q"}, "zip64 archives aren't supported"},
      {"encrypted", {"-P", "secret", "-r", "-q"}, "encrypted zips aren't supported"},
  };
  int k = 0;
  for (const Case& c : cases) {
    // Each case gets its own archive name, because zip adds to an archive that already exists.
    std::string out, zip = t / ("made" + std::to_string(k++) + ".zip");
    std::vector<std::string> args{"/usr/bin/zip"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(zip);
    args.push_back("Game");
    // zip names entries relative to its working folder: run it from src.
    std::string cwd = fs::current_path().string();
    fs::current_path(t.path / "src");
    int rc = run(args, out);
    // The working folder belongs to the whole process. It's put back before the ASSERT, which
    // leaves the function on failure and would strand later tests in the temporary folder.
    fs::current_path(cwd);
    ASSERT_EQ(rc, 0) << c.what << out;
    Made m = openMade(zip);
    EXPECT_EQ(m.problem, c.problem) << c.what;
    if (c.problem.empty()) {
      EXPECT_EQ(m.names.size(), 5u) << c.what;  // two folder entries, three files
    }
  }
}

// Written to a pipe, zip cannot go back to fill in sizes: each entry is
// followed by a data descriptor and the local header says 0.
TEST(ZipReaderOracle, InfoZipDataDescriptors) {
  AMBERVANE_NEED_TOOL("/usr/bin/zip");
  AMBERVANE_NEED_TOOL("/usr/bin/python3");
  Temp_Dir t;
  makeSource(t);
  std::string out;
  const std::string zip = t / "streamed.zip";
  // python3 runs zip with its output on a pipe and saves what comes out.
  const char* script =
      "import subprocess, sys\n"
      "data = subprocess.run(['/usr/bin/zip', '-q', '-r', '-', 'Game'], cwd=sys.argv[1], check=True,\n"
      "                      stdout=subprocess.PIPE).stdout\n"
      "open(sys.argv[2], 'wb').write(data)\n"
      "import io, zipfile\n"
      "print(max(i.flag_bits & 8 for i in zipfile.ZipFile(io.BytesIO(data)).infolist()))\n";
  ASSERT_EQ(run({"/usr/bin/python3", "-c", script, t / "src", zip}, out), 0) << out;
  // Bit 3 of an entry's flags, value 8, announces a data descriptor. The script prints the highest
  // value it finds, so this makes sure the archive has what the test is about before the reader is
  // tried on it.
  EXPECT_EQ(out, "8\n") << "the first local header should announce a data descriptor";
  Made m = openMade(zip);
  // Reading succeeds only if sizes and checksums come from the directory, since the local headers
  // hold zeros.
  EXPECT_EQ(m.problem, "");
  EXPECT_EQ(m.names.size(), 5u);
}

TEST(ZipReaderOracle, PythonZipfileArchives) {
  AMBERVANE_NEED_TOOL("/usr/bin/python3");
  Temp_Dir t;
  makeSource(t);
  struct Case {
    const char* what;
    const char* method;
    std::string problem;
  } cases[] = {
      {"stored", "ZIP_STORED", ""},
      {"deflated", "ZIP_DEFLATED", ""},
      {"bzip2", "ZIP_BZIP2", "Game/project.xml: compression method 12 isn't supported (only stored and deflated)"},
      {"lzma", "ZIP_LZMA", "Game/project.xml: compression method 14 isn't supported (only stored and deflated)"},
  };
  for (const Case& c : cases) {
    std::string out, zip = t / (std::string(c.method) + ".zip");
    std::string script = std::string(
                             "import sys, zipfile\n"
                             "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.") +
                         c.method +
                         ") as z:\n"
                         "  for n in ['Game/project.xml', 'Game/scenes/Main.scene.xml', 'Game/empty.txt']:\n"
                         "    z.write(sys.argv[2] + '/' + n, n)\n";
    ASSERT_EQ(run({"/usr/bin/python3", "-c", script, zip, t / "src"}, out), 0) << c.what << out;
    Made m = openMade(zip);
    EXPECT_EQ(m.problem, c.problem) << c.what;
    // Listing doesn't depend on the method, so the names are there for bzip2 and lzma too. The
    // script adds files only, hence 3 and not the 5 of zip -r.
    EXPECT_EQ(m.names.size(), 3u) << c.what;
  }
}
