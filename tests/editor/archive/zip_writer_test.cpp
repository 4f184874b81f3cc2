// The zip writer: record layout, limits, the time stamp, atomic replacement,
// streaming of large files, and outside unpackers as oracles.
#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "editor/archive/zip_format.h"
#include "editor/archive/zip_reader.h"
#include "editor/archive/zip_writer.h"
#include "archive_test_util.h"

using namespace ambervane_editor;
using namespace archive_test;

namespace {

// A stamp in 2024: 2024-03-05 06:07:09 UTC.
constexpr int64_t kStamp = 1709618829;

// The position isn't bounds checked, so the two bytes read here, and the four in get32, must lie
// inside s.
uint16_t get16(const std::string& s, size_t at) { return zipGet16(reinterpret_cast<const uint8_t*>(s.data() + at)); }
uint32_t get32(const std::string& s, size_t at) { return zipGet32(reinterpret_cast<const uint8_t*>(s.data() + at)); }

}  // namespace

TEST(ZipWriter, EmptyListIsOnlyTheEndRecord) {
  Temp_Dir t;
  ASSERT_EQ(Zip_Write(t / "e.zip", {}, kStamp), "");
  std::string z = readFile(t / "e.zip");
  ASSERT_EQ(z.size(), 22u);
  EXPECT_EQ(get32(z, 0), kZipEndSig);
  // In the end record, offset 8 holds the entry count, 12 the directory's size and 16 its offset.
  // They are 0, as no directory comes before it.
  EXPECT_EQ(get16(z, 8), 0);
  EXPECT_EQ(get32(z, 12), 0u);
  EXPECT_EQ(get32(z, 16), 0u);
}

// The offsets are worked out by hand. A local header is 30 bytes plus the name: the first entry
// takes 30 + 10 + 5 = 45 bytes, the second 30 + 10 = 40 and the third, from 85, 30 + 12 + 10 = 52,
// so the directory begins at 137.
TEST(ZipWriter, RecordsAsLaidOut) {
  Temp_Dir t;
  writeFile(t / "src.txt", "file bytes");
  std::vector<ZipEntry> entries(3);
  entries[0].name = "Game/a.txt";
  // Data that isn't empty is enough without hasData. An empty entry needs the flag, as the next
  // one shows.
  entries[0].data = "hello";
  entries[1].name = "Game/empty";
  entries[1].hasData = true;
  entries[1].path = t / "does-not-exist";  // not read: hasData wins
  entries[2].name = "Game/src.txt";
  entries[2].path = t / "src.txt";
  ASSERT_EQ(Zip_Write(t / "a.zip", entries, kStamp), "");
  std::string z = readFile(t / "a.zip");
  const ZipDosStamp st = Zip_DosStamp(kStamp);
  // Five bits of hour, six of minute and five of seconds in steps of two: 9 seconds becomes 4. The
  // date below counts years from 1980, here 44, then month 3 and day 5.
  EXPECT_EQ(st.time, 6 * 2048 + 7 * 32 + 4);
  EXPECT_EQ(st.date, (2024 - 1980) * 512 + 3 * 32 + 5);
  // First local header.
  EXPECT_EQ(get32(z, 0), kZipLocalSig);
  EXPECT_EQ(get16(z, 4), 20);
  // Only the UTF-8 name bit is set. Bit 3 is clear, so no data descriptor follows, and the CRC and
  // sizes in the local header have to be right.
  EXPECT_EQ(get16(z, 6), 0x0800);
  EXPECT_EQ(get16(z, 8), 0);
  EXPECT_EQ(get16(z, 10), st.time);
  EXPECT_EQ(get16(z, 12), st.date);
  EXPECT_EQ(get32(z, 14), crcOf("hello"));
  EXPECT_EQ(get32(z, 18), 5u);
  EXPECT_EQ(get32(z, 22), 5u);
  EXPECT_EQ(get16(z, 26), 10);
  EXPECT_EQ(get16(z, 28), 0);
  EXPECT_EQ(z.substr(30, 10), "Game/a.txt");
  EXPECT_EQ(z.substr(40, 5), "hello");
  // The streamed entry's header was patched with its CRC and size.
  const size_t third = 45 + 30 + 10;
  EXPECT_EQ(get32(z, third + 14), crcOf("file bytes"));
  EXPECT_EQ(get32(z, third + 18), 10u);
  // Central directory and end record.
  const size_t cd = third + 30 + 12 + 10;
  EXPECT_EQ(get32(z, cd), kZipCentralSig);
  // Made by Unix, version 2.0. This is what gives the upper half of the attributes below its
  // meaning: 0x81A4 is octal 100644, a regular file that its owner may write.
  EXPECT_EQ(get16(z, cd + 4), 0x0314);
  EXPECT_EQ(get32(z, cd + 38), 0x81A40000u);
  EXPECT_EQ(get32(z, cd + 42), 0u);
  const size_t end = z.size() - 22;
  EXPECT_EQ(get32(z, end), kZipEndSig);
  EXPECT_EQ(get16(z, end + 8), 3);
  EXPECT_EQ(get16(z, end + 10), 3);
  EXPECT_EQ(get32(z, end + 16), uint32_t(cd));
  // Offset and size together must fill the space between the last entry and the end record
  // exactly.
  EXPECT_EQ(get32(z, end + 12), uint32_t(end - cd));

  ZipArchive a;
  ASSERT_EQ(Zip_OpenFile(t / "a.zip", a), "");
  ASSERT_EQ(Zip_List(a), "");
  ASSERT_EQ(a.items.size(), 3u);
  const char* want[] = {"hello", "", "file bytes"};
  for (size_t i = 0; i < 3; i++) {
    std::string bytes;
    EXPECT_EQ(Zip_Read(a, a.items[i], bytes), "");
    EXPECT_EQ(bytes, want[i]);
    EXPECT_EQ(a.items[i].method, 0);
    EXPECT_EQ(a.items[i].size, a.items[i].compressedSize);
  }
}

TEST(ZipWriter, StampCases) {
  struct Case {
    const char* what;
    int64_t seconds;
    // 33 is 1 * 32 + 1, the first of January in year 0 of the DOS calendar, 1980. Earlier times
    // are held at that date with time 0. The seconds field counts pairs, so 3 gives 1 and the 59
    // of the last row gives 29.
    uint16_t time, date;
  } cases[] = {
      {"epoch is before 1980", 0, 0, 33},
      {"last second of 1979", 315532799, 0, 33},
      {"first second of 1980", 315532800, 0, 33},
      {"odd seconds round down", 315532800 + 3, 1, 33},
      {"end of 2099", 4102444799, 23 * 2048 + 59 * 32 + 29, (2099 - 1980) * 512 + 12 * 32 + 31},
  };
  for (const Case& c : cases) {
    ZipDosStamp s = Zip_DosStamp(c.seconds);
    EXPECT_EQ(s.time, c.time) << c.what;
    EXPECT_EQ(s.date, c.date) << c.what;
  }
}

// 65,535 entries give an end record count of 0xFFFF: our own reader must
// take that as a count, not as a sign of zip64.
TEST(ZipWriter, EntryCountLimit) {
  Temp_Dir t;
  std::vector<ZipEntry> entries(65535);
  for (size_t i = 0; i < entries.size(); i++) {
    entries[i].name = "f" + std::to_string(i);
    entries[i].hasData = true;
  }
  ASSERT_EQ(Zip_Write(t / "max.zip", entries, kStamp), "");
  ZipArchive a;
  ASSERT_EQ(Zip_OpenFile(t / "max.zip", a), "");
  ASSERT_EQ(Zip_List(a), "");
  EXPECT_EQ(a.items.size(), 65535u);
  EXPECT_EQ(a.items.back().name, "f65534");

  // One more than the 16-bit count can hold. The copy repeats a name, but the count is what's
  // refused, and neither an archive nor a temporary file may be left.
  entries.push_back(entries.back());
  EXPECT_EQ(Zip_Write(t / "over.zip", entries, kStamp), "too many files for a zip (65536, at most 65535)");
  EXPECT_FALSE(exists(t / "over.zip"));
  EXPECT_FALSE(exists(t / "over.zip.partial"));
}

TEST(ZipWriter, FailureLeavesTheOldFile) {
  Temp_Dir t;
  writeFile(t / "a.zip", "old archive");
  std::vector<ZipEntry> entries(2);
  entries[0].name = "x";
  entries[0].data = "x";
  entries[1].name = "missing";
  entries[1].path = t / "missing.png";
  std::string problem = Zip_Write(t / "a.zip", entries, kStamp);
  // rfind with position 0 tests for a prefix. The rest is error text that the test doesn't pin
  // down.
  EXPECT_EQ(problem.rfind("can't read " + (t / "missing.png") + ": ", 0), 0u) << problem;
  EXPECT_EQ(readFile(t / "a.zip"), "old archive");
  EXPECT_FALSE(exists(t / "a.zip.partial"));

  // A pipe is refused at once, not waited on.
  ASSERT_EQ(::mkfifo((t / "pipe").c_str(), 0600), 0);
  entries[1].path = t / "pipe";
  EXPECT_EQ(Zip_Write(t / "a.zip", entries, kStamp), "can't read " + (t / "pipe") + ": not a regular file");
  EXPECT_EQ(readFile(t / "a.zip"), "old archive");
  ZipArchive pipe;
  EXPECT_EQ(Zip_OpenFile(t / "pipe", pipe), "can't read " + (t / "pipe") + ": not a regular file");

  // A folder that cannot be written to.
  problem = Zip_Write(t / "no/such/folder/a.zip", {}, kStamp);
  // The message names the temporary file, since that is the one the writer fails to create.
  EXPECT_EQ(problem.rfind("can't write " + (t / "no/such/folder/a.zip.partial") + ": ", 0), 0u) << problem;
}

// A full disk at the last moment: the old archive stays, nothing is left.
TEST(ZipWriter, FullDiskKeepsTheOldFile) {
  Temp_Dir t;
  writeFile(t / "a.zip", "old archive");
  // The hook makes the atomic file step fail with the errno it returns. It outlives this test
  // unless cleared, so no ASSERT may come between setting and clearing it: leaving early would
  // keep it installed for later tests.
  ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return ENOSPC; }, nullptr);
  std::vector<ZipEntry> entries(1);
  entries[0].name = "x";
  entries[0].data = "x";
  std::string problem = Zip_Write(t / "a.zip", entries, kStamp);
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(problem, "can't write " + (t / "a.zip") + ": " + Zip_ErrorText(ENOSPC));
  EXPECT_EQ(readFile(t / "a.zip"), "old archive");
  EXPECT_FALSE(exists(t / "a.zip.partial"));
}

// A link planted at the temporary name is refused, never written through.
TEST(ZipWriter, PartialLinkIsNotFollowed) {
  Temp_Dir t;
  writeFile(t / "victim", "keep me");
  ASSERT_EQ(::symlink((t / "victim").c_str(), (t / "a.zip.partial").c_str()), 0);
  // Any refusal will do. What matters is that the file behind the link keeps its bytes and that no
  // archive appears.
  EXPECT_NE(Zip_Write(t / "a.zip", {}, kStamp), "");
  EXPECT_EQ(readFile(t / "victim"), "keep me");
  EXPECT_FALSE(exists(t / "a.zip"));
}

// A file larger than the writer's buffer streams through it in pieces.
TEST(ZipWriter, LargeFileStreams) {
  Temp_Dir t;
  // An odd size, 3,158,073 bytes, can't be a multiple of an even buffer size, so the last piece
  // would be a short one.
  std::string big(3 * 1024 * 1024 + 12345, '\0');
  for (size_t i = 0; i < big.size(); i++) big[i] = char((i * 2654435761u) >> 13);
  writeFile(t / "big.bin", big);
  std::vector<ZipEntry> entries(3);
  entries[0].name = "small";
  entries[0].data = "abc";
  entries[1].name = "big.bin";
  entries[1].path = t / "big.bin";
  // An entry after the big one can't be read back if the writer's position is wrong once it has
  // gone back to patch the header.
  entries[2].name = "after";
  entries[2].data = "z";
  ASSERT_EQ(Zip_Write(t / "b.zip", entries, kStamp), "");
  ZipArchive a;
  ASSERT_EQ(Zip_OpenFile(t / "b.zip", a), "");
  ASSERT_EQ(Zip_List(a), "");
  std::string got;
  ASSERT_EQ(Zip_Read(a, a.items[1], got), "");
  EXPECT_TRUE(got == big);
  EXPECT_EQ(a.items[1].crc, crcOf(big));
  // got still holds the big file here: Zip_Read has to replace it, not append to it.
  ASSERT_EQ(Zip_Read(a, a.items[2], got), "");
  EXPECT_EQ(got, "z");
}

namespace {

// Builds the archive that the outside tools are tried on. Four entries come from memory, one of
// them empty, and the last is streamed from a file, so both ways of writing a header are covered.
// Names with a blank and with UTF-8 are in it too.
std::string oracleArchive(const Temp_Dir& t) {
  std::string big(1500000, 'q');
  writeFile(t / "big.bin", big);
  static std::vector<std::string> names = {"Rocket/project.xml", "Rocket/scenes/Level 1.scene.xml",
                                           "Rocket/assets/héro.png", "Rocket/empty.txt", "Rocket/big.bin"};
  std::vector<ZipEntry> entries(names.size());
  static const std::string texts[] = {"<project/>", "<scene/>", std::string("\x89PNG\r\n\x1a\n", 8), ""};
  for (size_t i = 0; i < names.size(); i++) {
    entries[i].name = names[i];
    if (i < 4) {
      entries[i].data = texts[i];
      entries[i].hasData = true;
    } else {
      entries[i].path = t / "big.bin";
    }
  }
  std::string path = t / "Rocket.zentari";
  // EXPECT, as ASSERT can't be used in a function that returns a value. No stamp is passed, so
  // callers can't rely on a fixed date.
  EXPECT_EQ(Zip_Write(path, entries), "");
  return path;
}

}  // namespace

TEST(ZipWriterOracle, UnzipTest) {
  AMBERVANE_NEED_TOOL("/usr/bin/unzip");
  Temp_Dir t;
  std::string out;
  EXPECT_EQ(run({"/usr/bin/unzip", "-t", oracleArchive(t)}, out), 0) << out;
  EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
}

TEST(ZipWriterOracle, ZipinfoVerbose) {
  AMBERVANE_NEED_TOOL("/usr/bin/zipinfo");
  Temp_Dir t;
  std::string out;
  EXPECT_EQ(run({"/usr/bin/zipinfo", "-v", oracleArchive(t)}, out), 0) << out;
  EXPECT_NE(out.find("Rocket/scenes/Level 1.scene.xml"), std::string::npos) << out;
  // The output is searched for these words anywhere, so no entry name in oracleArchive may hold
  // them.
  EXPECT_EQ(out.find("warning"), std::string::npos) << out;
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
}

TEST(ZipWriterOracle, PythonZipfile) {
  AMBERVANE_NEED_TOOL("/usr/bin/python3");
  Temp_Dir t;
  std::string path = oracleArchive(t), out;
  const char* script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "print('bad', bad)\n"
      "for i in z.infolist(): print(i.filename, i.compress_type, i.file_size, i.date_time)\n";
  EXPECT_EQ(run({"/usr/bin/python3", "-c", script, path}, out), 0) << out;
  // testzip returns the first entry with a wrong CRC, or None when there is none.
  EXPECT_EQ(out.substr(0, 9), "bad None\n") << out;
  // Names are UTF-8 (flag 0x0800), in the order written.
  EXPECT_NE(out.find("Rocket/project.xml 0 10"), std::string::npos) << out;
  EXPECT_LT(out.find("Rocket/project.xml"), out.find("Rocket/assets/héro.png")) << out;
  // The script prints method and size after the name: 0 is stored, then 1500000 bytes.
  EXPECT_NE(out.find("Rocket/big.bin 0 1500000"), std::string::npos) << out;
}

TEST(ZipWriterOracle, Bsdtar) {
  AMBERVANE_NEED_TOOL("/usr/bin/bsdtar");
  Temp_Dir t;
  std::string out;
  EXPECT_EQ(run({"/usr/bin/bsdtar", "-tf", oracleArchive(t)}, out), 0) << out;
  // Compared whole, so a missing, extra or reordered entry fails.
  EXPECT_EQ(out,
            "Rocket/project.xml\nRocket/scenes/Level 1.scene.xml\nRocket/assets/héro.png\nRocket/empty.txt\n"
            "Rocket/big.bin\n");
}

TEST(ZipWriterOracle, SevenZip) {
  AMBERVANE_NEED_TOOL("/usr/bin/7z");
  Temp_Dir t;
  std::string out;
  EXPECT_EQ(run({"/usr/bin/7z", "t", oracleArchive(t)}, out), 0) << out;
  EXPECT_NE(out.find("Everything is Ok"), std::string::npos) << out;
}
