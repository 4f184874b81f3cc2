// The vexa-font dump program: each command runs and prints what it should.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "../tool_run.h"
#include "font_test_util.h"

namespace {

using vexa_test::run_tool;

std::string tool() { return std::string(AMBERVANE_BINARY_DIR) + "/bin/vexa-font"; }
std::string font(const char* name) { return std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/" + name; }

TEST(VexaFontTool, Commands) {
  if (access(tool().c_str(), X_OK) != 0) GTEST_SKIP() << "vexa-font is not built";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string expect;
  };
  std::string pgm = (std::filesystem::temp_directory_path() / "vexa_font_tool_test.pgm").string();
  std::vector<Case> cases = {
      {{"tables", font("Inter-Regular.ttf")}, 0, "table glyf offset"},
      {{"cmap", font("Inter-Regular.ttf"), "U+0041", "0x1F600"}, 0, "U+1F600 0"},
      {{"outline", font("Inter-Regular.ttf"), "U+006F"}, 0, "contours 2"},
      {{"hints", font("OpenSans-Regular.ttf")}, 0, "valid 1"},
      {{"colr", font("TwemojiMozilla.ttf"), "U+1F600"}, 0, "layer glyph"},
      {{"render", font("Inter-Bold.ttf"), "U+0067", "24", "2", pgm}, 0, "phase 2 bitmap"},
      {{"render", font("Inter-Bold.ttf"), "U+0067", "24", "7", pgm}, 2, ""},
      {{"tables", font("missing.ttf")}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{tool()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(run_tool(args, out), c.exit_code) << c.args[0];
    EXPECT_NE(out.find(c.expect), std::string::npos) << c.args[0] << ": " << out.substr(0, 300);
  }
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  in >> magic;
  EXPECT_EQ(magic, "P5");
  std::filesystem::remove(pgm);
  // Variation coordinates move the points.
  std::string var = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  if (std::filesystem::exists(var)) {
    std::string regular, bold;
    ASSERT_EQ(run_tool({tool(), "outline", var, "U+0048"}, regular), 0);
    ASSERT_EQ(run_tool({tool(), "outline", var, "U+0048", "wght=900"}, bold), 0);
    EXPECT_NE(regular, bold);
  }
}

}  // namespace
