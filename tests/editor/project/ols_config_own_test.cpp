// A project that brings its own scripts/ols.json is told apart from one with
// the editor's file, so opening it can say that the language server follows
// the project's settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "editor/project/ols_config.h"
#include "support/files.h"

namespace fs = std::filesystem;
using namespace ambervane_editor;

namespace {

TEST(OlsConfig, ProjectOwnFileIsToldApart) {
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    bool own;
  };
  const Case cases[] = {
      {"no file", nullptr, false},
      {"the editor's file", "{\"_generated_by\": \"Ambervane Editor\"}", false},
      {"the project's own file", "{\"collections\": [{\"name\": \"x\", \"path\": \"/\"}]}", true},
      {"not JSON: the project's", "garbage", true},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane_ols_own");
    fs::create_directories(d.path / "scripts");
    if (c.text) test_support::write_file(d / "scripts/ols.json", c.text);
    EXPECT_EQ(OlsConfig_ProjectOwn(d.str()), c.own) << c.what;
  }
  test_support::Temp_Dir d("ambervane_ols_link");
  fs::create_directories(d.path / "scripts");
  test_support::write_file(d / "elsewhere.json", "{\"_generated_by\": \"x\"}");
  ASSERT_EQ(::symlink((d / "elsewhere.json").c_str(), (d / "scripts/ols.json").c_str()), 0);
  EXPECT_TRUE(OlsConfig_ProjectOwn(d.str())) << "a link is not the editor's file";
}

}  // namespace
