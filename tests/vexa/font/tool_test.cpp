// The vexa-font dump program: each command runs and prints what it should.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "font_test_util.h"

extern char** environ;

namespace {

int run(const std::vector<std::string>& args, std::string& out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    EXPECT_EQ(run(args, out), c.exit_code) << c.args[0];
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
    ASSERT_EQ(run({tool(), "outline", var, "U+0048"}, regular), 0);
    ASSERT_EQ(run({tool(), "outline", var, "U+0048", "wght=900"}, bold), 0);
    EXPECT_NE(regular, bold);
  }
}

}  // namespace
