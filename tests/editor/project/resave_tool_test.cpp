// The re-save tool on projects that must not lose data: two records that
// would be written to one file, a tile layer the reader reads whole or must
// refuse, files that are not regular, and links leading out of the project.
// Each row says what the tool must print and whether anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/oracle.h"
#include "support/run.h"
#include "engine/records/tile_layer.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// The path is built from a macro set at build time, so the test runs the binary of its own build
// tree whatever the current folder is.
std::string tool() { return std::string(AMBERVANE_BINARY_DIR) + "/bin/ambervane-resave"; }

// Parent folders are made first because an ofstream can't create them. The stream is a temporary,
// so it is flushed and closed at the end of its statement, before the tool starts reading.
void put(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that can't be opened gives an empty string, so a check that searches the result fails in
// the ordinary way instead of throwing.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string project(const std::string& entries) {
  return "<project formatVersion=\"13\" name=\"x\">" + entries + "</project>";
}

// The name goes into the scene file itself, and may differ from the one the project's entry gives:
// the first row lists Title.scene.xml under the name "Main".
std::string scene(const std::string& name, const std::string& body) {
  return "<scene formatVersion=\"13\" name=\"" + name + "\">" + body + "</scene>";
}

// A painted layer of columns x rows cells, every cell 3.
std::string tiles(int64_t columns, int64_t rows) {
  // The product is taken in 64 bits before the cast: 20000 x 12 gives 240000 cells.
  std::vector<uint32_t> cells(static_cast<size_t>(columns * rows), 3);
  return "<node kind=\"TileMap\" name=\"tm\"><tiles layer=\"Ground\" columns=\"" + std::to_string(columns) +
         "\" rows=\"" + std::to_string(rows) + "\" data=\"" + ambervane::TileLayer_Encode(cells) + "\"/></node>";
}

// One project and what the tool must do with it. make fills the input folder and may also put
// something in the output folder beforehand; check looks at the output after the run, and is null
// where the exit code, the texts and project.xml say enough.
struct Row {
  const char* what;
  std::function<void(const fs::path& in, const fs::path& out)> make;
  int exit_code;
  std::vector<std::string> says;  // texts the output holds
  bool writes;                    // whether OUT gets a project.xml
  std::function<void(const fs::path& out)> check;
};

}  // namespace

TEST(ResaveTool, RecordsNeverLoseData) {
  AMBERVANE_NEED_TOOL(tool());
  test_support::Temp_Dir tmp("ambervane_resave");
  // Everything a row creates, the files outside the project included, lies under this one folder,
  // so wiping it resets the test while the temporary folder itself stays.
  const fs::path base = tmp.path / "work";
  const fs::path outside = base / "outside.scene.xml";
  std::vector<Row> rows = {
      {"two scenes with one name",
       [](const fs::path& in, const fs::path&) {
         // The output path follows the entry's name, not the path it was read from: both entries
         // lead to scenes/Main.scene.xml, though neither input file is called that.
         put(in / "project.xml", project("<scene name=\"Main\" path=\"scenes/Title.scene.xml\"/>"
                                         "<scene name=\"Main\" path=\"scenes/Other.scene.xml\"/>"));
         put(in / "scenes/Title.scene.xml", scene("Title", "<node name=\"Fx\"/>"));
         put(in / "scenes/Other.scene.xml", scene("Other", "<node name=\"only_in_other\"/>"));
       },
       1,
       {"scenes/Title.scene.xml", "scenes/Other.scene.xml", "both be written to scenes/Main.scene.xml"},
       false,
       nullptr},
      {"a component whose path is a scene's output",
       [](const fs::path& in, const fs::path&) {
         // The scene moves from Level to scenes/Main.scene.xml because of its name, while the
         // component keeps its path, which is that same file.
         put(in / "project.xml", project("<scene name=\"Main\" path=\"scenes/Level.scene.xml\"/>"
                                         "<asset path=\"scenes/Main.scene.xml\" kind=\"Component\"/>"));
         put(in / "scenes/Level.scene.xml", scene("Main", "<node name=\"scene_node\"/>"));
         put(in / "scenes/Main.scene.xml", "<component formatVersion=\"13\"><node name=\"comp_root\"/></component>");
       },
       1,
       {"scene \"Main\" (scenes/Level.scene.xml)", "component scenes/Main.scene.xml"},
       false,
       nullptr},
      {"an animation set whose path, once cleaned, is a scene's output",
       [](const fs::path& in, const fs::path&) {
         // As text, scenes/./A.scene.xml differs from scenes/A.scene.xml, so a clash is found only
         // once the path is normalised. The message must quote the spelling in the project and the
         // cleaned target.
         put(in / "project.xml", project("<scene name=\"A\" path=\"scenes/Level.scene.xml\"/>"
                                         "<asset path=\"scenes/./A.scene.xml\" kind=\"Animation\"/>"));
         put(in / "scenes/Level.scene.xml", scene("A", "<node/>"));
         put(in / "scenes/A.scene.xml", "<animations formatVersion=\"13\"/>");
       },
       1,
       {"animation set scenes/./A.scene.xml", "both be written to scenes/A.scene.xml"},
       false,
       nullptr},
      {"a 20000 x 12 tile strip is written back whole",
       [](const fs::path& in, const fs::path&) {
         put(in / "project.xml", project("<scene name=\"Runner\" path=\"scenes/Runner.scene.xml\"/>"));
         put(in / "scenes/Runner.scene.xml", scene("Runner", tiles(20000, 12)));
       },
       0,
       {"wrote scenes/Runner.scene.xml"},
       true,
       [](const fs::path& out) {
         std::string text = slurp(out / "scenes/Runner.scene.xml");
         EXPECT_NE(text.find("columns=\"20000\" rows=\"12\""), std::string::npos);
         // The size attributes alone would also match a layer whose cells were emptied, so the
         // encoded data of all 240000 cells is looked for too.
         std::vector<uint32_t> cells(240000, 3);
         EXPECT_NE(text.find(ambervane::TileLayer_Encode(cells)), std::string::npos) << "cells lost";
       }},
      {"a tile layer over the file total is refused, not emptied",
       [](const fs::path& in, const fs::path&) {
         put(in / "project.xml", project("<scene name=\"Big\" path=\"scenes/Big.scene.xml\"/>"));
         // 100000 x 100000 is 10,000,000,000 cells, far over the 33554432 the message must name.
         // No data is needed: the declared size alone must bring the refusal.
         put(in / "scenes/Big.scene.xml",
             scene("Big", "<node kind=\"TileMap\" name=\"tm\"><tiles columns=\"100000\" rows=\"100000\"/></node>"));
       },
       1,
       {"Couldn't load scene scenes/Big.scene.xml: Too_Large", "33554432"},
       false,
       nullptr},
      {"a scene that is a FIFO",
       [](const fs::path& in, const fs::path&) {
         put(in / "project.xml", project("<scene name=\"F\" path=\"scenes/F.scene.xml\"/>"));
         fs::create_directories(in / "scenes");
         // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
         // the tool has to look at the file's type first or this row would hang.
         mkfifo((in / "scenes/F.scene.xml").c_str(), 0600);
       },
       1,
       {"scenes/F.scene.xml", "not a regular file"},
       false,
       nullptr},
      {"a scene that is a folder",
       [](const fs::path& in, const fs::path&) {
         put(in / "project.xml", project("<scene name=\"D\" path=\"scenes/D.scene.xml\"/>"));
         fs::create_directories(in / "scenes/D.scene.xml");
       },
       1,
       {"scenes/D.scene.xml", "a folder, not a file"},
       false,
       nullptr},
      {"a scene linked to a file outside the project",
       [&](const fs::path& in, const fs::path&) {
         put(in / "project.xml", project("<scene name=\"L\" path=\"scenes/L.scene.xml\"/>"));
         // The target is a well-formed scene, so the link leaving the project is the only reason
         // to refuse it.
         put(outside, scene("Secret", "<node name=\"secret\"/>"));
         fs::create_directories(in / "scenes");
         fs::create_symlink(outside, in / "scenes/L.scene.xml");
       },
       1,
       {"scenes/L.scene.xml", "leaves the project folder"},
       false,
       nullptr},
      {"a component reached through a linked folder outside the project",
       [&](const fs::path& in, const fs::path&) {
         // Here the link is a folder in the middle of the path, not the last part. Unlike the
         // refused scenes above, a refused component still lets project.xml be written, though the
         // exit code is 1.
         put(in / "project.xml", project("<asset path=\"parts/C.component.xml\" kind=\"Component\"/>"));
         put(base / "elsewhere/C.component.xml", "<component><node name=\"secret\"/></component>");
         fs::create_directories(in);
         fs::create_directory_symlink(base / "elsewhere", in / "parts");
       },
       1,
       {"parts/C.component.xml", "leaves the project folder"},
       true,
       [](const fs::path& out) { EXPECT_FALSE(fs::exists(out / "parts/C.component.xml")); }},
      {"an output folder that cannot be made",
       [](const fs::path& in, const fs::path& out) {
         put(in / "project.xml", project("<scene name=\"S\" path=\"scenes/S.scene.xml\"/>"));
         put(in / "scenes/S.scene.xml", scene("S", "<node/>"));
         // A regular file named scenes stands where the output folder must go, so creating that
         // folder fails. project.xml lies beside it and is still written.
         put(out / "scenes", "a file where the folder goes");
       },
       1,
       {"can't make its folder"},
       true,
       nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Rows reuse the same folders, so a project.xml left by an earlier row would spoil the check
    // on writes.
    fs::remove_all(base);
    // The output folder is only named here, not created; the tool has to make it unless the row's
    // make already did.
    const fs::path in = base / "in", out = base / "out";
    fs::create_directories(in);
    r.make(in, out);
    std::string said;
    EXPECT_EQ(test_support::run_tool({tool(), in.string(), out.string()}, said, true), r.exit_code) << said;
    for (const std::string& s : r.says) EXPECT_NE(said.find(s), std::string::npos) << s << " not in: " << said;
    EXPECT_EQ(fs::exists(out / "project.xml"), r.writes) << said;
    // An empty std::function tests false, and calling one would throw.
    if (r.check) r.check(out);
  }
}
