// Whole files and the paths of fixtures and built programs, for tests.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::string& path);
// Replaces the file's bytes (creating it); false when it cannot be written.
bool write_file(const std::string& path, std::string_view bytes);
// The same, its missing folders made first (a tree a test builds).
bool write_file_in_tree(const std::string& path, std::string_view bytes);

// <source>/tests/fixtures/<rel>
std::string fixture_path(std::string_view rel);
// <source>/<rel>
std::string source_path(std::string_view rel);
// A program of this build: <build>/bin/<name>
std::string built_program(std::string_view name);

// The real files of outside tools kept beside the repository
// (../shared/samples, see its README): $AMBERVANE_SAMPLES when set, else the
// folder the build found. samples_path("aseprite/x.aseprite") is a file in
// it; samples_present() says whether the folder is there at all (tests use
// it with AMBERVANE_NEED_ORACLE).
std::string samples_path(std::string_view rel);
bool samples_present();

// A fresh folder /tmp/<prefix>_XXXXXX, removed with everything in it when
// the object goes (its folders made writable first, so a test that takes
// rights away cannot leave it behind). path is empty when the folder could
// not be made.
struct Temp_Dir {
  std::filesystem::path path;
  explicit Temp_Dir(std::string_view prefix = "ambervane_test");
  ~Temp_Dir();
  Temp_Dir(const Temp_Dir&) = delete;
  Temp_Dir& operator=(const Temp_Dir&) = delete;

  std::string str() const { return path.string(); }
  // <path>/<rel> as text.
  std::string operator/(std::string_view rel) const { return (path / rel).string(); }
};

// A fresh folder made as Temp_Dir makes it, removed when the program ends:
// for helpers that hand out a path rather than an owner.
std::filesystem::path temp_dir_until_exit(std::string_view prefix);

}  // namespace test_support
