// The game pack: a pack appended to a copy of an executable is found by its
// trailer and serves files; truncated and hostile packs are refused.
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder with a small project under root and, beside it, game, a copy of
// the running test program for packs to go behind. A test either calls Pack_Append on that copy or
// builds a tail by hand from u32, u64 and trailer, then names the file to Pack_ResetForTest before
// it asks for anything. That order matters because the pack is state shared by the whole process.
class PackTest : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"pack_test"};
  // Taken from tmp, so it has to stay declared after it: members are initialised in the order they
  // are declared.
  fs::path dir = tmp.path;
  void SetUp() override {
    fs::create_directories(dir / "root/assets");
    write(dir / "root/assets/a.png", "PNGDATA");
    write(dir / "root/b.txt", "bee");
    // On Linux this link leads to the running program, and copy_file follows it, so game is a full
    // copy that a test may grow or overwrite.
    fs::copy_file("/proc/self/exe", dir / "game", fs::copy_options::overwrite_existing);
  }
  // Runs after a failed ASSERT too, so a test that stops early doesn't leave its own executable
  // selected for the next one.
  void TearDown() override { Pack_ResetForTest(""); }
  static void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::string bytes_of(const std::vector<uint8_t>* v) {
    return v ? std::string(v->begin(), v->end()) : "<none>";
  }
  // Raw little-endian builders for hand-made packs.
  static void u32(std::string* s, uint32_t v) {
    // The shift is by 8 * i, as multiplication binds tighter: 0x01020304 is pushed as 04 03 02 01.
    for (int i = 0; i < 4; ++i) s->push_back((char)(v >> 8 * i));
  }
  static void u64(std::string* s, uint64_t v) {
    for (int i = 0; i < 8; ++i) s->push_back((char)(v >> 8 * i));
  }
  // The last 32 bytes of a pack: the index's offset from the start of the file, its size, a third
  // number and the eight-byte magic. Pack_Append stores the executable's earlier size in the third
  // place, as the layout test checks; a zero there still opens.
  static std::string trailer(uint64_t index_at, uint64_t index_size) {
    std::string t;
    u64(&t, index_at);
    u64(&t, index_size);
    u64(&t, 0);
    return t + "ZENTPAK1";
  }
};

TEST_F(PackTest, AppendedPackServesItsFilesByEveryKeyForm) {
  // The project.xml named here has no file under root; its contents come from the replacement
  // given beside the list.
  ASSERT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(), {"assets/a.png", "b.txt", "project.xml"},
                        {{"project.xml", "<project/>"}}),
            "");
  Pack_ResetForTest((dir / "game").string());
  ASSERT_TRUE(Pack_Open());
  EXPECT_EQ(bytes_of(Pack_Bytes("assets/a.png")), "PNGDATA");
  EXPECT_EQ(bytes_of(Pack_Bytes("./assets/a.png")), "PNGDATA");
  EXPECT_EQ(bytes_of(Pack_Bytes("<pack>/assets/a.png")), "PNGDATA");
  EXPECT_EQ(bytes_of(Pack_Bytes("project.xml")), "<project/>");
  // An absolute path is no key, even when it ends in the name of a packed file.
  EXPECT_EQ(Pack_Bytes("/home/x/assets/a.png"), nullptr);
  const std::vector<uint8_t>* first = Pack_Bytes("b.txt");
  EXPECT_EQ(first, Pack_Bytes("b.txt")) << "the second request is served from the cache";
}

TEST_F(PackTest, AppendingTwiceKeepsOldBytesAndPointsAtTheNewIndex) {
  ASSERT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(), {"b.txt"}, {}), "");
  write(dir / "root/b.txt", "second");
  ASSERT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(), {"b.txt"}, {}), "");
  // No Pack_Open follows: the first lookup opens the pack by itself.
  Pack_ResetForTest((dir / "game").string());
  EXPECT_EQ(bytes_of(Pack_Bytes("b.txt")), "second");
  // The first pack's bytes are still in the file, but the reader starts from the trailer at the
  // very end, which belongs to the second.
  EXPECT_NE(read(dir / "game").find("bee"), std::string::npos);
}

TEST_F(PackTest, AppendReportsAMissingFile) {
  EXPECT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(), {"nope.txt"}, {}), "can't read nope.txt");
  // The list is empty, so nothing but the missing executable can be the cause.
  EXPECT_EQ(Pack_Append((dir / "absent").string(), (dir / "root").string(), {}, {}),
            "can't open the executable to write to it");
}

// One hand-made tail and what should come of it. The index and its entries are judged apart: an
// entry whose range leaves the file fails when it is looked up, while the pack itself still opens.
struct HostileCase {
  const char* what;
  bool opens;
  const char* key;       // looked up afterwards
  const char* expected;  // "<none>" when refused
};

TEST_F(PackTest, DamagedAndHostilePacksAreRefused) {
  std::string exe = read(dir / "game");
  // Offsets in a pack count from the start of the file, so whatever is put behind the executable
  // begins at E.
  uint64_t E = exe.size();
  struct Built {
    HostileCase c;
    std::string tail;
  };
  std::vector<Built> cases;
  {
    // The pattern for the cases below: 4 bytes of data at E, then one record of 4 + 1 + 8 + 8 = 21
    // bytes at E + 4, then the trailer.
    std::string t = "data";
    std::string idx;
    u32(&idx, 1);
    idx += "a";
    u64(&idx, E);
    u64(&idx, 4);
    cases.push_back({{"a sound pack", true, "a", "data"}, t + idx + trailer(E + 4, idx.size())});
  }
  {
    std::string idx;
    u32(&idx, 1);
    idx += "a";
    u64(&idx, E);
    u64(&idx, uint64_t(1) << 62);  // an entry claiming 4 EiB
    cases.push_back({{"entry size past the file", true, "a", "<none>"}, idx + trailer(E, idx.size())});
  }
  {
    std::string idx;
    u32(&idx, 1);
    idx += "a";
    // The offset is 2^64 - 3, so adding the size 8 wraps to 5. A check that only compared that sum
    // with the file's size would let it through.
    u64(&idx, ~uint64_t(0) - 2);  // offset + size wraps around
    u64(&idx, 8);
    cases.push_back({{"entry offset that overflows", true, "a", "<none>"}, idx + trailer(E, idx.size())});
  }
  cases.push_back({{"index offset past the file", false, "a", "<none>"}, trailer(E * 4, 10)});
  // E plus this size wraps to E - 1, which looks like an end inside the file.
  cases.push_back({{"index size past the file", false, "a", "<none>"}, trailer(E, ~uint64_t(0))});
  // Two bytes can't hold the 4-byte length a record starts with, so the index yields no entries,
  // yet the pack opens.
  cases.push_back({{"index shorter than a name length", true, "a", "<none>"}, std::string("ab") + trailer(E, 2)});
  {
    // The first record is whole and points at the executable's own first 3 bytes. The second
    // claims a name of almost 4 GiB with 2 bytes behind it, so reading stops there and k stays
    // available.
    std::string idx;
    u32(&idx, 1);
    idx += "k";
    u64(&idx, 0);
    u64(&idx, 3);
    u32(&idx, 0xFFFFFFF0u);  // a name longer than what remains
    idx += "zz";
    cases.push_back({{"damaged last record keeps the earlier ones", true, "k", exe.substr(0, 3).c_str()},
                     idx + trailer(E, idx.size())});
  }
  // The expected text is held as a plain pointer, so the row is aimed at a string that lives until
  // the loop has run. This has to come before the next push_back, while back() is still the
  // damaged record's row.
  std::string first3 = exe.substr(0, 3);
  cases.back().c.expected = first3.c_str();
  // As long as a trailer, so the magic is what decides and not the length.
  cases.push_back({{"no magic", false, "a", "<none>"}, std::string(32, 'x')});
  for (const Built& b : cases) {
    // The ofstream empties the file on opening, so no row sees the tail of the one before.
    write(dir / "hostile", exe + b.tail);
    Pack_ResetForTest((dir / "hostile").string());
    EXPECT_EQ(Pack_Open(), b.c.opens) << b.c.what;
    EXPECT_EQ(bytes_of(Pack_Bytes(b.c.key)), b.c.expected) << b.c.what;
  }
  // A file shorter than the trailer is no pack.
  write(dir / "tiny", "ZENTPAK1");
  Pack_ResetForTest((dir / "tiny").string());
  EXPECT_FALSE(Pack_Open());
}

// The reproducer's pack named one 64 MB region forty times, and each entry
// became a copy of it in memory. Entries that share bytes refuse the pack
// when its index is read; touching and empty entries are fine.
TEST_F(PackTest, EntriesThatShareBytesRefuseThePack) {
  std::string exe = read(dir / "game");
  const uint64_t E = exe.size();
  struct Entry {
    const char* name;
    uint64_t offset, size;  // offset from the end of the executable
  };
  // One index to build and its outcome. Ranges are half open: sizes 4 at offsets 0 and 4 only
  // touch, while 4 at 0 and 4 at 3 share byte 3. An entry of size 0 covers nothing, even at an
  // offset inside another.
  struct Row {
    const char* what;
    std::vector<Entry> entries;
    bool opens;
    const char* says;
  } rows[] = {
      {"forty names for one region", {}, false, "its entries img/t0.png and img/t1.png share bytes"},
      {"two entries overlapping by a byte", {{"a", 0, 4}, {"b", 3, 4}}, false, "its entries a and b share bytes"},
      {"the second inside the first", {{"a", 0, 8}, {"b", 2, 2}}, false, "its entries a and b share bytes"},
      {"the same bytes under two names", {{"x", 0, 8}, {"y", 0, 8}}, false, "its entries x and y share bytes"},
      {"entries that touch", {{"a", 0, 4}, {"b", 4, 4}}, true, ""},
      {"empty entries at one offset", {{"a", 4, 0}, {"b", 4, 0}, {"c", 0, 8}}, true, ""},
      {"listed out of order", {{"b", 4, 4}, {"a", 0, 4}}, true, ""},
  };
  rows[0].entries.clear();
  std::vector<std::string> names;
  // All the names are made before any pointer to one is taken, because a growing vector moves its
  // strings and would leave earlier c_str() pointers dangling.
  for (int i = 0; i < 40; ++i) names.push_back("img/t" + std::to_string(i) + ".png");
  for (const std::string& n : names) rows[0].entries.push_back({n.c_str(), 0, 64});
  for (const Row& r : rows) {
    // 64 bytes of data cover the largest range in the table, so no row is refused for reaching
    // past the end.
    std::string data(64, 'd'), idx;
    for (const Entry& e : r.entries) {
      u32(&idx, uint32_t(std::strlen(e.name)));
      idx += e.name;
      u64(&idx, E + e.offset);
      u64(&idx, e.size);
    }
    write(dir / "hostile", exe + data + idx + trailer(E + data.size(), idx.size()));
    Pack_ResetForTest((dir / "hostile").string());
    ambervane_test::LogCapture log;
    EXPECT_EQ(Pack_Open(), r.opens) << r.what;
    if (!r.opens) {
      EXPECT_EQ(log.count(std::string("can't be used: ") + r.says), 1) << r.what;
      // A refused pack lists nothing at all, not even the entries that shared no bytes.
      EXPECT_TRUE(Pack_Entries().empty()) << r.what;
    } else {
      EXPECT_EQ(Pack_Entries().size(), r.entries.size()) << r.what;
    }
  }
}

// The index is bounded before it is read: a trailer naming a huge index in
// a (sparse) file that large is refused without reading it.
TEST_F(PackTest, AnIndexOverItsLimitIsNotRead) {
  std::string exe = read(dir / "game");
  const uint64_t E = exe.size();
  write(dir / "hostile", exe);
  // Grows the file by a hole that takes no disk space. The index the trailer names then lies fully
  // inside the file, one byte over the limit, so the limit alone can refuse it.
  fs::resize_file(dir / "hostile", E + kMaxPackIndexBytes + 1);
  std::ofstream(dir / "hostile", std::ios::binary | std::ios::app) << trailer(E, kMaxPackIndexBytes + 1);
  Pack_ResetForTest((dir / "hostile").string());
  ambervane_test::LogCapture log;
  EXPECT_FALSE(Pack_Open());
  EXPECT_EQ(log.count("its index is larger than 64 MiB"), 1);
}

// What a load takes from the pack is let go once it is decoded, or once it
// failed: a pack of pictures that don't decode leaves nothing behind.
TEST_F(PackTest, FailedAndFinishedLoadsKeepNoBytes) {
  fs::create_directories(dir / "root/img");
  write(dir / "root/img/bad.png", std::string(4096, 'x'));
  write(dir / "root/img/bad.ttf", std::string(4096, 'y'));
  write(dir / "root/data.txt", "text");
  ASSERT_EQ(
      Pack_Append((dir / "game").string(), (dir / "root").string(), {"img/bad.png", "img/bad.ttf", "data.txt"}, {}),
      "");
  Pack_ResetForTest((dir / "game").string());
  ASSERT_TRUE(Pack_Open());
  RendererOptions o;
  Renderer* r = CreateSoftwareRenderer(o);
  ASSERT_NE(r, nullptr);
  ResourceManager m;
  ResourceManager_Init(&m, r);
  ambervane_test::LogCapture log;
  // The path is relative and the picture was written only under root, so its bytes come from the
  // pack.
  EXPECT_EQ(m.loadTexture(&m, "img/bad.png"), nullptr);
  EXPECT_EQ(log.count("Error loading texture: img/bad.png, not a PNG"), 1);
  EXPECT_EQ(m.loadFont(&m, "img/bad.ttf", 12), nullptr);
  std::string text;
  EXPECT_TRUE(Pack_ReadFile("data.txt", &text));
  EXPECT_EQ(text, "text");
  // Checked after a failed picture, a failed font and a finished read. Pack_Bytes is the one that
  // keeps what it returns, and none of these may leave an entry behind in that way.
  EXPECT_EQ(Pack_CachedBytes(), 0u) << "nothing stays in the pack's cache";
  ResourceManager_destroy(&m);
  DestroyRenderer(r);
}

TEST_F(PackTest, TheLayoutIsEntriesIndexAndTrailerBehindTheExecutable) {
  // Taken before the append, since game is larger afterwards.
  uint64_t exe = fs::file_size(dir / "game");
  write(dir / "root/empty.txt", "");
  ASSERT_EQ(
      Pack_Append((dir / "game").string(), (dir / "root").string(), {"empty.txt", "b.txt"}, {{"project.xml", "<p/>"}}),
      "");
  std::string all = read(dir / "game");
  // Reads a little-endian number from its highest byte down, the reverse of what u64 writes.
  auto at64 = [&](size_t i) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = v << 8 | (uint8_t)all[i + k];
    return v;
  };
  size_t t = all.size() - 32;
  // The sizes in the order written: empty.txt 0, b.txt 3 ("bee"), project.xml 4 ("<p/>"). The last
  // isn't in the list of names and is packed from the replacements.
  uint64_t entries = 0 + 3 + 4;
  EXPECT_EQ(at64(t), exe + entries) << "the index starts after the executable and every entry";
  EXPECT_EQ(all.size(), at64(t) + at64(t + 8) + 32);
  EXPECT_EQ(at64(t + 16), exe);
  // Each record takes 20 bytes besides its name (4 for the length, 8 for the offset, 8 for the
  // size), and the names take 9, 5 and 11: 85 in all.
  EXPECT_EQ(at64(t + 8), uint64_t(3 * 20 + 9 + 5 + 11));
  Pack_ResetForTest((dir / "game").string());
  EXPECT_EQ(Pack_Entries().at("empty.txt").offset, Pack_Entries().at("b.txt").offset)
      << "an empty entry's offset is the next entry's";
}

TEST_F(PackTest, OnlyProjectXmlMakesARecordOfThirtyOneBytes) {
  ASSERT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(), {"project.xml"}, {{"project.xml", "x"}}), "");
  std::string all = read(dir / "game");
  // The trailer starts 32 bytes before the end and its first 8 are the index's offset, so this is
  // the lowest byte of the size, enough for a value below 256.
  EXPECT_EQ((uint8_t)all[all.size() - 24], 31) << "index size 4 + 11 + 16";
}

TEST_F(PackTest, AppendRefusesLinksAndNamesLeavingTheFolder) {
  fs::create_symlink("/etc/passwd", dir / "root/link.txt");
  // The names "../game" and "assets" do exist, so they are turned down for where they lead or what
  // they are, with the same message as a missing file.
  const struct {
    const char* what;
    const char* name;
  } cases[] = {
      {"a link to a file outside", "link.txt"},
      {"a name leading up and out", "../game"},
      {"an absolute name", "/etc/passwd"},
      {"a folder", "assets"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(), {c.name}, {}),
              std::string("can't read ") + c.name)
        << c.what;
}

// A link anywhere on the way, not only in the file's own place, is refused:
// a project folder linked to one outside must not get its files packed.
TEST_F(PackTest, AppendRefusesAFileReachedThroughALinkedFolder) {
  fs::create_directories(dir / "outside");
  write(dir / "outside/id_rsa", "ssh-rsa PRIVATE");
  // The target is resolved from the link's own folder, root, and so means dir/outside. The file at
  // the end is a regular one and the name has no dot-dot, which leaves the linked folder as the
  // only reason to refuse.
  fs::create_directory_symlink("../outside", dir / "root/linked");
  uintmax_t before = fs::file_size(dir / "game");
  EXPECT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(), {"linked/id_rsa"}, {}),
            "can't read linked/id_rsa");
  EXPECT_EQ(fs::file_size(dir / "game"), before) << "nothing of it is appended";
}

// Names not in clean form are stored as the key the game asks for, so the
// writer and the reader agree on one name per file.
TEST_F(PackTest, AppendStoresTheCleanedNameTheReaderLooksUp) {
  write(dir / "root/assets/light.png", "LIGHT");
  // The third name matches the replacement only once its "./" is gone; otherwise project.xml would
  // be looked for on disk, where there is none.
  ASSERT_EQ(Pack_Append((dir / "game").string(), (dir / "root").string(),
                        {"assets//a.png", "./assets/light.png", "./project.xml"}, {{"project.xml", "<project/>"}}),
            "");
  Pack_ResetForTest((dir / "game").string());
  std::vector<std::string> names;
  for (const auto& [name, e] : Pack_Entries()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"assets/a.png", "assets/light.png", "project.xml"}))
      << "one project.xml, the replacement";
  EXPECT_EQ(bytes_of(Pack_Bytes("<pack>/assets/a.png")), "PNGDATA");
  EXPECT_EQ(bytes_of(Pack_Bytes("assets//a.png")), "PNGDATA");
  EXPECT_EQ(bytes_of(Pack_Bytes("<pack>/assets/light.png")), "LIGHT");
  EXPECT_EQ(bytes_of(Pack_Bytes("project.xml")), "<project/>");
}

// packKey works on the text alone and needs no pack. It fails only for the absolute row: "../a"
// comes back as a key, and it is Pack_Append that refuses a name leading out.
TEST(PackKey, Forms) {
  struct {
    const char* what;
    const char* path;
    bool ok;
    const char* key;
  } rows[] = {
      {"empty", "", true, ""},
      {"pack prefix and slashes", "<pack>//a/b", true, "a/b"},
      {"pack prefix alone", "<pack>/", true, ""},
      {"absolute", "/etc/passwd", false, ""},
      {"repeated dot-slash", "././a", true, "a"},
      {"dot then double slash", ".//a", true, "a"},
      {"a doubled slash inside", "assets//a.png", true, "assets/a.png"},
      {"a dot part inside", "assets/./a.png", true, "assets/a.png"},
      {"a part and its dot-dot", "x/../assets/a.png", true, "assets/a.png"},
      {"dot-dot stays", "../a", true, "../a"},
  };
  for (const auto& r : rows) {
    std::string key;
    EXPECT_EQ(packKey(r.path, &key), r.ok) << r.what;
    if (r.ok) { EXPECT_EQ(key, r.key) << r.what; }
  }
}

// Exactly one slash ends up between two parts that aren't empty. With an empty side the other
// comes back unchanged, so "/abs.png" keeps its leading slash.
TEST(JoinPathTest, Rows) {
  EXPECT_EQ(JoinPath("assets/", "/img/a.png"), "assets/img/a.png");
  EXPECT_EQ(JoinPath("", "/abs.png"), "/abs.png");
  EXPECT_EQ(JoinPath("a", ""), "a");
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
}

}  // namespace
