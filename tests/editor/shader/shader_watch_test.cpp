// The periodic compile the code tabs' tick drives: a pass at most once a
// second, the first tick compiling at once, and a source that failed left
// alone by the periodic passes until it changes (saving still repeats its
// errors).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <filesystem>

#include "editor/shader/update/shader_compile_pass.h"
#include "editor/shader/update/shader_edit.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

bool toolsHere() { return fs::exists("/usr/bin/glslangValidator") && fs::exists("/usr/bin/spirv-cross"); }

int64_t rawNow() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC_RAW, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Writes the source and gives it a modification time after its bundle's
// and after every earlier edit's (file times are coarser than a compile).
void edit(const std::string& path, const std::string& text) {
  static int64_t last = 0;
  test_support::write_file(path, text);
  struct stat st;
  int64_t t = last;
  if (stat((path + ".shader").c_str(), &st) == 0)
    t = std::max(t, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
  last = t + 10000000;
  struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(last / 1000000000), long(last % 1000000000)}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

size_t countLines(const State& s, std::string_view start) {
  size_t n = 0;
  for (const auto& l : s.log) n += l.text.rfind(start, 0) == 0;
  return n;
}

}  // namespace

TEST(ShaderWatch, TheCodeTabsTickCompilesOnceASecond) {
  AMBERVANE_NEED_ORACLE(toolsHere(), "glslangValidator and spirv-cross");
  test_support::Temp_Dir d("ambervane-shader-watch");
  // The compile's scratch folder lies under the working folder; the test's
  // own keeps it apart from other tests compiling a shader of the same name.
  const fs::path before = fs::current_path();
  fs::current_path(d.path);
  struct Back {
    fs::path to;
    ~Back() { fs::current_path(to); }
  } back{before};
  State s = makeState(1);
  s.project.folder = d.str();
  fs::create_directories(d.path / "assets/shaders");
  send(s, Shader_New_Requested{false});
  const std::string source = d / "assets/shaders/shader.frag";
  ASSERT_TRUE(fs::exists(source + ".shader")) << lastLog(s);
  ASSERT_EQ(countLines(s, "Compiled assets/shaders/shader.frag"), 1u);

  // The first tick of the run compiles at once: a source edited on disk
  // (as a code tab saves it) is compiled by the tick itself.
  edit(source, std::string(kShaderTemplate) + "// edited\n");
  // Read before the tick: the pass it runs starts a little after t0.
  const int64_t t0 = rawNow();
  send(s, Code_Tick{});
  EXPECT_EQ(countLines(s, "Compiled assets/shaders/shader.frag"), 2u) << lastLog(s);

  struct Row {
    const char* what;
    int64_t afterMs;    // since t0
    const char* write;  // the source's new text, or null to leave it
    bool pass;          // a pass runs
    size_t compiled;    // "Compiled …" lines so far
  } rows[] = {
      {"half a second later: no pass, even for an edit", 500, "// two\n", false, 2},
      {"a second after the last pass: the edit compiles", 1500, nullptr, true, 3},
      {"at once again: nothing", 1700, "// three\n", false, 3},
      {"another second: compiled", 2600, nullptr, true, 4},
      {"a second more with nothing stale: a pass that runs nothing", 3700, nullptr, true, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.write) edit(source, std::string(kShaderTemplate) + r.write);
    EXPECT_EQ(Shaders_Watch(s, t0 + r.afterMs * 1000000), r.pass);
    EXPECT_EQ(countLines(s, "Compiled assets/shaders/shader.frag"), r.compiled);
  }

  // A source with an error: the periodic pass says so once, then leaves it
  // while it stays as it is; a save repeats the errors; an edit is
  // compiled (and reported) again.
  edit(source, std::string(kShaderTemplate) + "nope\n");
  const std::string error = "assets/shaders/shader.frag:21: ";
  EXPECT_TRUE(Shaders_Watch(s, t0 + 4800'000000));
  EXPECT_EQ(countLines(s, error), 1u);
  EXPECT_TRUE(Shaders_Watch(s, t0 + 5900'000000));
  EXPECT_TRUE(Shaders_Watch(s, t0 + 7000'000000));
  EXPECT_EQ(countLines(s, error), 1u) << "not every second";
  Shaders_Compile(s);
  EXPECT_EQ(countLines(s, error), 2u) << "saving compiles it and says so again";
  EXPECT_TRUE(Shaders_Watch(s, t0 + 8100'000000));
  EXPECT_EQ(countLines(s, error), 2u);
  edit(source, std::string(kShaderTemplate) + "nope again\n");
  EXPECT_TRUE(Shaders_Watch(s, t0 + 9200'000000));
  EXPECT_EQ(countLines(s, error), 3u) << "a changed source is compiled again";
  edit(source, std::string(kShaderTemplate));
  EXPECT_TRUE(Shaders_Watch(s, t0 + 10300'000000));
  EXPECT_EQ(countLines(s, "Compiled assets/shaders/shader.frag"), 5u) << "mended, it compiles";
}
