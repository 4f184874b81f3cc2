// The dump tool says what went wrong: why a path could not be read, where
// the XML is broken, which limit a file went over. Exit 1 for each, never a
// crash, a hang or a partial read reported as success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/oracle.h"
#include "support/run.h"
#include "support/files.h"

namespace fs = std::filesystem;

// Runs the built dump tool as a separate process on a table of paths and compares its exit code
// and its printed text with what each row expects. The input files are written into a temporary
// folder while the table is being filled, so they exist before the loop starts the tool.
TEST(DumpTool, ErrorsSayWhatHappened) {
  const std::string tool = std::string(AMBERVANE_BINARY_DIR) + "/bin/ambervane-dump";
  AMBERVANE_NEED_TOOL(tool);
  test_support::Temp_Dir tmp("ambervane_dump");
  const fs::path& dir = tmp.path;
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned.
  auto file = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  std::string many = "<scene>";
  // 100001 nodes is the smallest count past the limit of 100000.
  for (int i = 0; i < 100001; i++) many += "<node/>";
  many += "</scene>";
  const std::string fifo = (dir / "fifo.scene.xml").string();
  // The pipe has no writer, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    const char* what;
    std::string path;
    int exit_code;
    std::string says;
  } rows[] = {
      {"a scene", file("ok.scene.xml", "<scene><node name=\"n\"/></scene>"), 0, "\"n\""},
      {"a folder", dir.string(), 1, "File_Not_Found (a folder, not a file)"},
      {"a device", "/dev/zero", 1, "File_Not_Found (not a regular file"},
      {"a FIFO", fifo, 1, "File_Not_Found (not a regular file"},
      {"no such file", (dir / "missing.scene.xml").string(), 1, "File_Not_Found (no such file)"},
      {"a repeated attribute", file("dup.scene.xml", "<scene><node a=\"1\" a=\"2\"/></scene>"), 1,
       "Invalid_XML (byte 20: "},
      {"text after the root", file("tail.anim.xml", "<animations/>x"), 1, "Invalid_XML (byte 13: "},
      {"one node past the limit", file("many.scene.xml", many), 1, "Too_Large (the file holds more than 100000 nodes)"},
      {"an event list past the limit",
       file("events.anim.xml", "<animations><animation events=\"" + std::string(2000000, ';') + "\"/></animations>"), 1,
       "Too_Large (a list holds more than 1048576 entries)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string said;
    // Only the first 300 characters go into a failure message, since a dump can be long.
    EXPECT_EQ(test_support::run_tool({tool, r.path}, said, true), r.exit_code) << said.substr(0, 300);
    EXPECT_NE(said.find(r.says), std::string::npos) << said.substr(0, 300);
  }
}
