// Hostile inputs to the engine's readers: files whose size in memory would
// be hundreds of times their size on disk, and paths that are not regular
// files. The memory table runs in a child process under an address-space
// limit, so a blow-up fails the row instead of exhausting the machine.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/formats/animation_set_reader.h"
#include "engine/formats/data_resource.h"
#include "engine/formats/scene_reader.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

std::string Repeat(std::string_view piece, size_t n) {
  std::string s;
  s.reserve(piece.size() * n);
  for (size_t i = 0; i < n; i++) s += piece;
  return s;
}

std::string Siblings(size_t n) { return "<scene formatVersion=\"13\">" + Repeat("<node/>", n) + "</scene>"; }

constexpr size_t kBomb = 50u << 20;  // 50 MiB of separators

struct MemoryRow {
  const char* what;
  std::function<std::string()> text;  // built inside the limited child
  bool animationSet;                  // read as an animation set, else as a scene
  ProjectError want;
  size_t nodes;            // nodes read when the reader succeeds
  std::string limitNamed;  // text the last warning holds when refused
};

// Runs every row; returns the number of failed rows, each described on stderr.
int RunMemoryRows(const std::vector<MemoryRow>& rows) {
  int failed = 0;
  for (const MemoryRow& r : rows) {
    std::string text = r.text();
    ProjectError e;
    size_t nodes = 0;
    ReadWarnings w;
    if (r.animationSet) {
      AnimationSetData a;
      e = ParseAnimationSet(text, a);
    } else {
      SceneData s;
      e = SceneData_Parse(text, s, &w);
      nodes = s.nodes.size();
    }
    std::string why;
    if (e != r.want)
      why = "returned " + std::string(Enum_Name(e)) + ", expected " + std::string(Enum_Name(r.want));
    else if (e == ProjectError::None && nodes != r.nodes)
      why = "read " + std::to_string(nodes) + " nodes, expected " + std::to_string(r.nodes);
    else if (e == ProjectError::Too_Large && !r.animationSet &&
             (w.empty() || w.back().find(r.limitNamed) == std::string::npos))
      why = "the refusal does not name the limit " + r.limitNamed;
    if (!why.empty()) {
      std::fprintf(stderr, "row \"%s\": %s\n", r.what, why.c_str());
      failed++;
    }
  }
  return failed;
}

// The child's exit status: 0 when every row held.
[[noreturn]] void RunUnderOneGiB(const std::vector<MemoryRow>& rows) {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  std::_Exit(RunMemoryRows(rows) == 0 ? 0 : 1);
}

}  // namespace

// Each row would have asked for gigabytes: 2.8 KB of node record per 7-byte
// element, a reservation per "<node" in a comment, a 32-byte string per list
// separator. Under a 1 GiB address space they must end in a value.
TEST(HostileInput, MemoryStaysBoundedUnderAnAddressSpaceLimit) {
  const std::string nodeLimit = std::to_string(kMaxSceneNodes);
  const std::string listLimit = std::to_string(kMaxListItems);
  const std::string tileLimit = std::to_string(kMaxSceneTileCells);
  std::vector<MemoryRow> rows = {
      {"1,000,000 empty node elements (7 MB)", [] { return Siblings(1000000); }, false, ProjectError::Too_Large, 0,
       nodeLimit},
      {"exactly the node limit", [] { return Siblings(kMaxSceneNodes); }, false, ProjectError::None, kMaxSceneNodes,
       ""},
      {"one node past the limit", [] { return Siblings(kMaxSceneNodes + 1); }, false, ProjectError::Too_Large, 0,
       nodeLimit},
      {"nested node elements past the limit",
       [] { return "<scene>" + Repeat("<node><node/></node>", kMaxSceneNodes / 2 + 1) + "</scene>"; }, false,
       ProjectError::Too_Large, 0, nodeLimit},
      {"one node and \"<node\" 10 million times in a comment",
       [] {
         return "<scene formatVersion=\"13\"><node name=\"only\"/><!--" + Repeat("<node", 10000000) + "--></scene>";
       },
       false, ProjectError::None, 1, ""},
      {"\"<node\" in a CDATA section and an attribute value",
       [] {
         return "<scene formatVersion=\"13\" name=\"" + Repeat("&lt;node", 1000000) + "\"><node/><![CDATA[" +
                Repeat("<node", 5000000) + "]]></scene>";
       },
       false, ProjectError::None, 1, ""},
      {"bones: 50 MB of commas",
       [] {
         return "<scene><node kind=\"SkinnedMesh\"><mesh bones=\"" + std::string(kBomb, ',') + "\"/></node></scene>";
       },
       false, ProjectError::Too_Large, 0, listLimit},
      {"weights: 50 MB of semicolons",
       [] {
         return "<scene><node kind=\"SkinnedMesh\"><mesh bones=\"a\" weights=\"0:1" + std::string(kBomb, ';') +
                "\"/></node></scene>";
       },
       false, ProjectError::Too_Large, 0, listLimit},
      {"groups: 25 million names", [] { return "<scene><node groups=\"" + Repeat("a,", kBomb / 2) + "\"/></scene>"; },
       false, ProjectError::Too_Large, 0, listLimit},
      {"groups spread over many nodes",
       [] { return "<scene>" + Repeat("<node groups=\"" + Repeat("a,", 1000) + "\"/>", 2000) + "</scene>"; }, false,
       ProjectError::Too_Large, 0, listLimit},
      {"a node's animation events: 50 MB of semicolons",
       [] {
         return "<scene><node kind=\"AnimatedSprite\"><animation events=\"" + std::string(kBomb, ';') +
                "\"/></node></scene>";
       },
       false, ProjectError::Too_Large, 0, listLimit},
      {"animator keys: 2 million empty key elements",
       [] {
         return "<scene><node kind=\"Animator\"><clip><track>" + Repeat("<key/>", 2000000) +
                "</track></clip></node></scene>";
       },
       false, ProjectError::Too_Large, 0, listLimit},
      {"animator clips: 2 million empty clip elements",
       [] { return "<scene><node kind=\"Animator\">" + Repeat("<clip/>", 2000000) + "</node></scene>"; }, false,
       ProjectError::Too_Large, 0, listLimit},
      {"animator tracks spread over many clips",
       [] {
         return "<scene><node kind=\"Animator\">" + Repeat("<clip>" + Repeat("<track/>", 1000) + "</clip>", 1100) +
                "</node></scene>";
       },
       false, ProjectError::Too_Large, 0, listLimit},
      {"a million groups is still read",
       [] { return "<scene><node groups=\"" + Repeat("g,", 1000000) + "\"/></scene>"; }, false, ProjectError::None, 1,
       ""},
      {"animation set events: 50 MB of semicolons",
       [] {
         return "<animations formatVersion=\"13\"><animation name=\"a\" events=\"" + std::string(kBomb, ';') +
                "\"/></animations>";
       },
       true, ProjectError::Too_Large, 0, ""},
      {"painted cells far over the file total with no data",
       [] {
         return "<scene><node kind=\"TileMap\">" + Repeat("<tiles columns=\"16384\" rows=\"16384\"/>", 100) +
                "</node></scene>";
       },
       false, ProjectError::Too_Large, 0, tileLimit},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunUnderOneGiB(rows), ::testing::ExitedWithCode(0), "");
}

// Folders, devices, FIFOs (and links to them) are refused without reading or
// blocking; files over the size limit are refused before their bytes are
// read; every failure says what happened.
TEST(HostileInput, OnlyRegularFilesWithinTheirLimitAreRead) {
  test_support::Temp_Dir tmp("ambervane_hostile");
  const fs::path& dir = tmp.path;
  const std::string fifo = (dir / "fifo.scene.xml").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.scene.xml");
  fs::create_symlink(fifo, dir / "fifo_link.scene.xml");
  const std::string big = (dir / "big.scene.xml").string();
  { std::ofstream f(big); }
  fs::resize_file(big, kMaxSceneFileBytes + 1);  // sparse: no disk used
  const std::string atLimit = (dir / "at_limit.anim.xml").string();
  { std::ofstream f(atLimit); }
  fs::resize_file(atLimit, kMaxAnimationFileBytes);
  const std::string ok = (dir / "ok.scene.xml").string();
  {
    std::ofstream f(ok);
    f << "<scene/>";
  }
  const std::string locked = (dir / "locked.scene.xml").string();
  {
    std::ofstream f(locked);
    f << "<scene/>";
  }

  struct Row {
    const char* what;
    std::string path;
    uint64_t limit;
    FileReadError want;
    const char* says;
  } rows[] = {
      {"a regular file", ok, kMaxSceneFileBytes, FileReadError::None, "read"},
      {"no such file", (dir / "missing.xml").string(), kMaxSceneFileBytes, FileReadError::Not_Found, "no such file"},
      {"a folder", dir.string(), kMaxSceneFileBytes, FileReadError::Is_Folder, "folder"},
      {"a device", "/dev/zero", kMaxSceneFileBytes, FileReadError::Not_Regular, "not a regular file"},
      {"a link to a device", (dir / "zero.scene.xml").string(), kMaxSceneFileBytes, FileReadError::Not_Regular,
       "not a regular file"},
      {"a FIFO with no writer", fifo, kMaxSceneFileBytes, FileReadError::Not_Regular, "not a regular file"},
      {"a link to a FIFO", (dir / "fifo_link.scene.xml").string(), kMaxSceneFileBytes, FileReadError::Not_Regular,
       "not a regular file"},
      {"one byte over the scene limit", big, kMaxSceneFileBytes, FileReadError::Too_Large, "256 MiB"},
      {"exactly the animation limit", atLimit, kMaxAnimationFileBytes, FileReadError::None, "read"},
      {"over the smaller limit of another kind", big, kMaxAnimationFileBytes, FileReadError::Too_Large, "64 MiB"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string text = "stale";
    auto start = std::chrono::steady_clock::now();
    FileReadResult got = File_ReadWhole(r.path, text, r.limit);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the read blocked";
    EXPECT_EQ(got.error, r.want) << FileRead_Name(got.error);
    EXPECT_NE(FileRead_Describe(got).find(r.says), std::string::npos) << FileRead_Describe(got);
    if (!got) { EXPECT_TRUE(text.empty()); }
  }
  // The scene loader reports every one of them as File_Not_Found, as its
  // callers expect, and never blocks on the FIFO.
  SceneData s;
  for (const std::string& p : {dir.string(), fifo, std::string("/dev/zero"), big})
    EXPECT_EQ(LoadSceneFile(p, s), ProjectError::File_Not_Found) << p;
  EXPECT_EQ(LoadSceneFile(ok, s), ProjectError::None);
  // A file without read permission, read as a user its modes bind (root
  // reads it anyway).
  ASSERT_TRUE(test_support::hand_to_unprivileged(dir));
  fs::permissions(locked, fs::perms::none);
  std::optional<std::string> locked_read = test_support::run_unprivileged([&] {
    std::string text = "stale";
    FileReadResult got = File_ReadWhole(locked, text, kMaxSceneFileBytes);
    return std::string(FileRead_Name(got.error)) + ": " + FileRead_Describe(got) + (text.empty() ? "" : " (text kept)");
  });
  fs::permissions(locked, fs::perms::owner_all);
  AMBERVANE_NEED_ORACLE(locked_read, "a user the file's modes bind");
  EXPECT_EQ(locked_read->rfind(FileRead_Name(FileReadError::No_Access), 0), 0u) << *locked_read;
  EXPECT_NE(locked_read->find("permission denied"), std::string::npos) << *locked_read;
  EXPECT_EQ(locked_read->find("(text kept)"), std::string::npos) << "a failed read leaves no text";
}
