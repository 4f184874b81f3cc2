// Feeds arbitrary bytes to project archive unpacking, as a file, into a
// fresh folder of a private sandbox. Whatever the archive holds, nothing may
// appear in the sandbox except the archive and the folder unpacked into, and
// nothing under that folder may be a link.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/archive/project_archive.h"

namespace fs = std::filesystem;

namespace {

fs::path& sandboxPath() {
  static fs::path p;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path sandbox = [] {
    std::string tmpl = (fs::temp_directory_path() / "ambervane-extract-fuzz-XXXXXX").string();
    fs::path p(mkdtemp(tmpl.data()));
    sandboxPath() = p;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(sandboxPath(), ec);
    });
    return p;
  }();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(sandbox, ec)) fs::remove_all(e.path(), ec);
  const fs::path zip = sandbox / "input.zip", into = sandbox / "into";
  {
    std::ofstream f(zip, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  fs::create_directories(into);
  // A small total keeps every run quick; the limit is checked before writing.
  ambervane_editor::ExtractLimits limits{.maxTotalBytes = 16u << 20};
  ambervane_editor::ProjectArchive_Extract(zip.string(), into.string(), limits);
  for (const auto& e : fs::directory_iterator(sandbox, ec))
    if (e.path() != zip && e.path() != into) {
      std::fprintf(stderr, "wrote outside the target: %s\n", e.path().c_str());
      std::abort();
    }
  for (auto it = fs::recursive_directory_iterator(into, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_symlink()) {
      std::fprintf(stderr, "made a link: %s\n", it->path().c_str());
      std::abort();
    }
  return 0;
}
