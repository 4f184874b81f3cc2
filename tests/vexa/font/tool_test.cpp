// The vexa-font dump program: each command runs and prints what it should.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "support/oracle.h"
#include "support/run.h"
#include "font_test_util.h"
#include "support/files.h"

namespace {

using test_support::run_tool;

std::string tool() { return std::string(AMBERVANE_BINARY_DIR) + "/bin/vexa-font"; }
std::string font(const char* name) { return std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/" + name; }

TEST(VexaFontTool, Commands) {
  AMBERVANE_NEED_TOOL(tool());
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string expect;
  };
  test_support::Temp_Dir tmp("vexa_font_tool");
  std::string pgm = tmp / "vexa_font_tool_test.pgm";
  // The phase 7 case expects exit 2, for a bad argument, and the missing font exit 1. Their empty
  // expected text is found in any output, so only the exit code counts there. A code point the
  // font lacks is no error: U+1F600 prints glyph 0 with exit 0.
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
  // The rejected render was given the same path after the good one, so this also shows that a
  // refused call leaves the earlier image in place.
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  in >> magic;
  // P5 is the signature of a binary greyscale PGM file.
  EXPECT_EQ(magic, "P5");
  // Variation coordinates move the points.
  std::string var = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  // The variable font comes from the system and may not be installed. Without it only this last
  // part is left out.
  if (std::filesystem::exists(var)) {
    std::string regular, bold;
    // Both runs must succeed before their outputs are compared, or an error message from one of
    // them would count as a difference.
    ASSERT_EQ(run_tool({tool(), "outline", var, "U+0048"}, regular), 0);
    ASSERT_EQ(run_tool({tool(), "outline", var, "U+0048", "wght=900"}, bold), 0);
    EXPECT_NE(regular, bold);
  }
}

// Inputs that once crashed or misled the two font tools: each gives a clear
// error (exit 1 for a file, 2 for an option) naming the file, or the right
// result; none aborts, hangs or prints nonsense with exit 0.
TEST(VexaFontTools, HostileInputsGiveClearErrors) {
  const std::string shape = std::string(AMBERVANE_BINARY_DIR) + "/bin/vexa-shape";
  AMBERVANE_NEED_TOOL(tool());
  AMBERVANE_NEED_TOOL(shape);
  namespace fs = std::filesystem;
  test_support::Temp_Dir tmp("vexa_tools_hostile");
  const fs::path& dir = tmp.path;
  // Both tools take a # and a number after a path as the member of a collection, so a # that
  // belongs to the file name must not be cut off.
  const std::string hashed = (dir / "my#font.ttf").string();
  fs::copy_file(font("Inter-Regular.ttf"), hashed);
  const std::string fifo = (dir / "pipe.ttf").string();
  // Nothing opens the write end of this pipe, so a plain blocking open for reading would hang the
  // test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A collection whose 4,096 table records each span the whole file.
  const std::string amp = (dir / "amp.ttc").string();
  {
    font_test::Bytes_Out o;
    // The size adds the collection header (12), one font offset (4), the font's own header (12)
    // and 16 bytes per record: 28 + 65,536 = 65,564.
    const uint32_t n = 4096, size = 12 + 4 + 12 + 16 * n;
    o.u32(0x74746366).u16(1).u16(0).u32(1).u32(16).u32(0x00010000).u16(n).u16(0).u16(0).u16(0);
    // Each record is within bounds by itself and has its own tag. Together they claim 4,096 times
    // 65,564 bytes, about 268 MB, from a 64 KB file, so checking records one at a time is not
    // enough.
    for (uint32_t i = 0; i < n; i++) o.u32(i).u32(0).u32(0).u32(size);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before a tool reads it.
    std::ofstream(amp, std::ios::binary).write(reinterpret_cast<const char*>(o.b.data()), std::streamsize(o.b.size()));
  }
  const std::string inter = font("Inter-Regular.ttf");
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after the program
    bool shape_tool;
    int exit_code;
    std::string says;
  };
  // Some values target a particular slip. 4294967296 is 2 to the power 32 and would wrap to member
  // 0, which exists. A nan compares false with both limits of a range, so a check written only as
  // too small or too large lets it through. 12px starts with a valid number and must fail for the
  // text after it.
  std::vector<Case> cases = {
      {"a folder as the font", {"tables", dir.string()}, false, 1, "a folder, not a font file"},
      {"a folder to the shaper", {dir.string(), "abc"}, true, 1, "a folder, not a font file"},
      {"a device", {"tables", "/dev/zero"}, false, 1, "/dev/zero: not a regular file"},
      {"a FIFO never blocks", {fifo, "abc"}, true, 1, "not a regular file"},
      {"a collection of overlapping whole-file records", {"tables", amp}, false, 1, "no usable font 0"},
      {"the same to the shaper", {amp, "abc"}, true, 1, "no usable font 0"},
      {"# in a font's own name", {"tables", hashed}, false, 0, "table glyf"},
      {"# in a font's own name, shaped", {hashed, "AV"}, true, 0, "]"},
      {"a member number past 32 bits", {"tables", inter + "#4294967296"}, false, 1, "out of range"},
      {"member 1 of a plain font", {"tables", inter + "#1"}, false, 1, "no usable font 1"},
      {"--size=inf", {inter, "AV", "--units=px", "--size=inf"}, true, 2, "--size must be"},
      {"--size=1e30", {inter, "AV", "--units=px", "--size=1e30"}, true, 2, "--size must be"},
      {"--size=nan", {inter, "AV", "--units=px", "--size=nan"}, true, 2, "--size must be"},
      {"--size=12px", {inter, "AV", "--units=px", "--size=12px"}, true, 2, "--size must be"},
      {"--size at the top of its range", {inter, "AV", "--units=px", "--size=65536"}, true, 0, "["},
      {"a render size of inf", {"render", inter, "U+0041", "inf", "0", (dir / "a.pgm").string()}, false, 2, "usage"},
      {"a render size of 1e30", {"render", inter, "U+0041", "1e30", "0", (dir / "a.pgm").string()}, false, 2, "usage"},
      {"an axis value of nan", {"outline", inter, "U+0041", "wght=nan"}, false, 2, "usage"},
  };
  for (const Case& c : cases) {
    // The trace adds the case's description to failures in this loop, since the arguments alone
    // don't say what is being tested.
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{c.shape_tool ? shape : tool()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(run_tool(args, out, true), c.exit_code) << out.substr(0, 300);
    EXPECT_NE(out.find(c.says), std::string::npos) << out.substr(0, 300);
  }
  // The largest size gives advances that fit their integers: no huge negative numbers.
  std::string out;
  ASSERT_EQ(run_tool({shape, inter, "AV", "--units=px", "--size=65536"}, out), 0);
  // The search covers the whole output, so a minus sign in any field fails it, not only one in an
  // advance. Other sample text could print a legitimate negative value.
  EXPECT_EQ(out.find('-'), std::string::npos) << out;
}

}  // namespace
