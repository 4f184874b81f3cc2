// Memory a large project costs: 20 scenes of 10,000 plain sprites (200,000
// nodes). Prints
// the resident memory Project_Load adds in this process and, when a display
// is there, how much larger the editor program is with the project open than
// with the demo project, each against the size of the project's files
// (target: at most 4 times) and per node (target: at most 400 bytes for a
// plain sprite).
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../editor_first_frame.h"
#include "editor/project/new_project.h"
#include "editor/project/node_storage.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
namespace fs = std::filesystem;

namespace {

// Together with kScenes this fixes the divisor of the per-sprite figures: 20 * 10,000 = 200,000
// nodes.
constexpr int kSpritesPerScene = 10000;
constexpr int kScenes = 20;

// Resident memory of this process in bytes.
long long residentBytes() {
  // statm counts in pages, total size first and resident second, so the second number times the
  // page size gives bytes. If the read fails, both stay 0 and so does the result.
  std::ifstream f("/proc/self/statm");
  long long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Returns the save's error text, empty on success, which is what main tests for.
std::string writeProject(const fs::path& dir) {
  Project p = Project_CreateEmpty(dir.string(), "Sprites");
  p.scenes.clear();
  for (int s = 0; s < kScenes; ++s) {
    SceneDef scene;
    scene.name = "Level" + std::to_string(s);
    std::vector<NodeDef> nodes;
    nodes.reserve(kSpritesPerScene);
    for (int i = 0; i < kSpritesPerScene; ++i) {
      NodeDef n = NodeDef_Make("Sprite" + std::to_string(i), K::Sprite, -1);
      // The two strides wrap at different widths, which spreads the sprites out: sprite 1000 lands
      // at 3000 % 2048 = 952 and 7000 % 1536 = 856.
      n.position = {static_cast<float>(i * 3 % 2048), static_cast<float>(i * 7 % 1536)};
      n.texture = "art/tile" + std::to_string(i % 40) + ".png";
      nodes.push_back(std::move(n));
    }
    scene.nodes = std::move(nodes);
    p.scenes.push_back(std::move(scene));
  }
  // The project's initial scenes were cleared above, so the start scene has to name one of the
  // generated ones.
  p.startScene = "Level0";
  return Project_Save(p);
}

// The pictures are written only once the save has succeeded; the first error met is the one
// returned.
std::string writeDemo(const fs::path& dir) {
  Project demo = Project_CreateDemo(dir.string());
  std::string e = Project_Save(demo);
  return e.empty() ? Demo_WritePictures(dir.string()) : e;
}

// Sums file lengths, not disk blocks; directories themselves add nothing.
size_t filesBytes(const fs::path& dir) {
  size_t bytes = 0;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) bytes += static_cast<size_t>(e.file_size());
  return bytes;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("ambervane_bench_memory_" + std::to_string(::getpid()));
  const fs::path dir = root / "sprites", demoDir = root / "demo";
  // A folder left under the same process id would otherwise add its stale files to the sizes
  // measured below.
  fs::remove_all(root);
  if (std::string e = writeProject(dir); !e.empty()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  if (std::string e = writeDemo(demoDir); !e.empty()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  const size_t files = filesBytes(dir), demoFiles = filesBytes(demoDir);
  const long long nodes = static_cast<long long>(kScenes) * kSpritesPerScene;
  std::printf("project: %d scenes x %d sprites, %zu bytes of files (demo: %zu)\n", kScenes, kSpritesPerScene, files,
              demoFiles);
  std::printf("node record: %zu bytes, %zu with its shared box\n", sizeof(NodeDef), sizeof(NodeBox));

  // Building and saving the two projects leaves freed heap behind. Handing it back to the system
  // first matters, because a load that reused pages still resident would seem to add less than it
  // does.
  malloc_trim(0);
  const long long before = residentBytes();
  ProjectLoadResult r = Project_Load(dir.string());
  // Read while `r` still holds the loaded project, so its memory is part of the growth.
  const long long after = residentBytes();
  if (!r.error.empty()) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  const long long grown = after - before;
  std::printf(
      "Project_Load adds:      %8.1f MB = %5.1fx the files (target <= 4x), %6lld bytes a sprite (target <= 400)\n",
      grown / 1e6, double(grown) / double(files), grown / nodes);
  bench_support::AtMost("Project_Load adds, times the files", double(grown) / double(files), 1, 4, "x");
  // The division is between integers and drops the fraction: growth of 80,100,000 bytes over
  // 200,000 sprites is reported as 400, not 400.5.
  bench_support::AtMost("Project_Load adds, a sprite", double(grown / nodes), 0, 400, " bytes");

  std::string why;
  long long demoKb = bench_support::EditorResidentKb(demoDir.string(), why);
  // `why` doubles as the failure flag: the second editor run happens only if the first left it
  // empty, and the -1 never reaches the figures since they are skipped whenever `why` is set.
  long long bigKb = why.empty() ? bench_support::EditorResidentKb(dir.string(), why) : -1;
  if (!why.empty()) {
    std::printf("editor above the demo:  %s\n", why.c_str());
  } else {
    // Subtracting the demo run cancels what the editor needs with any project open. With 100,000
    // KB and 150,000 KB, the extra is 51,200,000 bytes, or 256 a sprite.
    const long long extra = (bigKb - demoKb) * 1024;
    std::printf(
        "editor above the demo:  %8.1f MB = %5.1fx the files (target <= 4x), %6lld bytes a sprite (target <= 400)\n",
        extra / 1e6, double(extra) / double(files), extra / nodes);
    bench_support::AtMost("editor above the demo, times the files", double(extra) / double(files), 1, 4, "x");
    bench_support::AtMost("editor above the demo, a sprite", double(extra / nodes), 0, 400, " bytes");
    std::printf("  (editor resident: %.1f MB with the demo, %.1f MB with the project)\n", demoKb / 1024.0,
                bigKb / 1024.0);
  }
  // Only the variable's presence counts, so even an empty value keeps the projects.
  if (std::getenv("AMBERVANE_BENCH_KEEP"))
    std::printf("projects kept in %s\n", root.c_str());
  else
    fs::remove_all(root);
  return 0;
}
