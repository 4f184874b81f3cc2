// Opening and saving a large project folder: 1,000 scenes of 200 nodes.
// Prints the time Project_Load takes (read, parse, convert, hash every
// scene) beside a bare pugixml parse of the same files, the time an
// unchanged project takes to save (known clean, and compared byte for byte),
// and, when a display is there, the editor program's time from its start to
// the first drawn frame with that project open.
#include <pugixml.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../editor_first_frame.h"
#include "base/parallel_for.h"
#include "editor/project/new_project.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

static double ms(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

static Project makeProject(const std::string& folder, int scenes, int nodes) {
  Project p = Project_CreateEmpty(folder, "Bench");
  p.scenes.clear();
  const K kinds[] = {K::Node2D, K::Sprite, K::AnimatedSprite, K::StaticBody, K::CollisionShape, K::Label};
  for (int s = 0; s < scenes; ++s) {
    SceneDef scene;
    scene.name = "Level" + std::to_string(s);
    for (int i = 0; i < nodes; ++i) {
      int64_t parent = (i % 5 == 0) ? -1 : static_cast<int64_t>(i - i % 5);
      NodeDef n = NodeDef_Make("Node" + std::to_string(i), kinds[(i * 7 + s) % 6], parent);
      n.position = {static_cast<float>(i * 3 % 1024), static_cast<float>(i * 5 % 768)};
      if (n.kind == K::Sprite) n.texture = "art/tile" + std::to_string(i % 40) + ".png";
      scene.nodes.push_back(std::move(n));
    }
    p.scenes.push_back(std::move(scene));
  }
  p.startScene = "Level0";
  return p;
}

constexpr int kScenes = 1000;
constexpr int kNodes = 200;

int main() {
  const fs::path dir = fs::temp_directory_path() / ("ambervane_bench_open_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    Project p = makeProject(dir.string(), kScenes, kNodes);
    if (std::string e = Project_Save(p); !e.empty()) {
      std::fprintf(stderr, "%s\n", e.c_str());
      return 1;
    }
  }
  size_t bytes = 0;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) bytes += static_cast<size_t>(e.file_size());
  std::printf("project: %d scenes x %d nodes, %zu bytes of files; %u CPUs to run on\n", kScenes, kNodes, bytes,
              ambervane::Cpu_Available());

  std::vector<double> load, bare, saveClean, saveCompare;
  for (int round = 0; round < 5; ++round) {
    auto a = Clock::now();
    ProjectLoadResult r = Project_Load(dir.string());
    load.push_back(ms(a));
    if (!r.error.empty()) {
      std::fprintf(stderr, "%s\n", r.error.c_str());
      return 1;
    }
    a = Clock::now();
    size_t nodesSeen = 0;
    for (auto& e : fs::directory_iterator(dir / "scenes")) {
      std::ifstream f(e.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      pugi::xml_document doc;
      doc.load_buffer(text.data(), text.size());
      nodesSeen += doc.first_child() ? 1 : 0;
    }
    bare.push_back(ms(a));
    a = Clock::now();
    std::string e1 = Project_Save(r.project, {.editVersion = 0});
    saveClean.push_back(ms(a));
    a = Clock::now();
    std::string e2 = Project_Save(r.project);
    saveCompare.push_back(ms(a));
    if (!e1.empty() || !e2.empty() || nodesSeen != static_cast<size_t>(kScenes)) {
      std::fprintf(stderr, "save failed: %s%s\n", e1.c_str(), e2.c_str());
      return 1;
    }
  }
  auto best = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("                                    median      best\n");
  std::printf("Project_Load:                   %9.1f ms %9.1f ms (target < 1000 ms)\n", median(load), best(load));
  std::printf("bare pugixml read+parse:        %9.1f ms %9.1f ms\n", median(bare), best(bare));
  std::printf("save unchanged (known clean):   %9.1f ms %9.1f ms (target < 50 ms)\n", median(saveClean),
              best(saveClean));
  std::printf("save unchanged (text compared): %9.1f ms %9.1f ms\n", median(saveCompare), best(saveCompare));
  // Nothing may be written by an unchanged save: every file keeps its time.
  auto newest = [&] {
    fs::file_time_type t{};
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) t = std::max(t, e.last_write_time());
    return t;
  };
  fs::file_time_type before = newest();
  ProjectLoadResult again = Project_Load(dir.string());
  Project_Save(again.project, {.editVersion = 0});
  Project_Save(again.project);
  std::printf("files written by unchanged saves: %s\n", newest() == before ? "none" : "SOME (fault)");
  std::printf("editor start to first frame:    %s (target < 1000 ms)\n",
              bench_support::EditorFirstFrame(dir.string()).c_str());
  if (std::getenv("AMBERVANE_BENCH_KEEP"))
    std::printf("project kept in %s\n", dir.c_str());
  else
    fs::remove_all(dir);
  return 0;
}
