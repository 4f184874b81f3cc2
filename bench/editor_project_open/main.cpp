// Opening and saving a large project folder: 1,000 scenes of 200 nodes.
// Prints the time Project_Load takes (read, parse, convert, hash every
// scene) beside a bare pugixml parse of the same files, the time an
// unchanged project takes to save (known clean, and compared byte for byte),
// the time of a save that rewrites 10,000 resource files, and, when a
// display is there, the editor program's time from its start to the first
// drawn frame with that project open, and the open of a project that lists
// one scene 2,000 times under one name. `--rewrite` measures only the save of
// 10,000 files.
#include <fcntl.h>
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
#include "../bench_report.h"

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

// The first save after another tool wrote the resource files, valid but not
// in the editor's own form: 5,000 data resources and 5,000 animation sets,
// each rewritten once (every file flushed and replaced). Returns the time
// of each round's save, or nothing when a load or save fails.
constexpr int kRewritten = 5000;

static std::vector<double> saveRewriting(const fs::path& dir, int rounds) {
  auto rel = [](const char* folder, char letter, int i, const char* ext) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/%c%05d%s", folder, letter, i, ext);
    return std::string(name);
  };
  {
    ProjectLoadResult r = Project_Load(dir.string());
    if (!r.error.empty()) return {};
    for (int i = 0; i < kRewritten; ++i) {
      r.project.assets.push_back({rel("big_data", 'd', i, ".data.json"), AssetKind::Data});
      r.project.assets.push_back({rel("big_anim", 'a', i, ".anim.xml"), AssetKind::Animation});
    }
    if (!Project_Save(r.project).empty()) return {};
  }
  fs::create_directories(dir / "big_data");
  fs::create_directories(dir / "big_anim");
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < kRewritten; ++i) {
      std::ofstream(dir / rel("big_data", 'd', i, ".data.json"), std::ios::binary)
          << "{\n\t\"formatVersion\": 1,\n\t\"type\": \"Enemy\",\n\t\"values\": {\"hp\": " << i << "}\n}\n";
      std::ofstream(dir / rel("big_anim", 'a', i, ".anim.xml"), std::ios::binary)
          << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<animations formatVersion=\"13\" texture=\"art/tile0.png\" "
             "columns=\"1\" rows=\"1\">\n\t<animation name=\"a\" fps=\"12\"/>\n</animations>\n";
    }
    // The files written above are not the save's to flush.
    if (int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
    ProjectLoadResult r = Project_Load(dir.string());
    const size_t want = kRewritten;
    if (!r.error.empty() || r.project.data.size() != want || r.project.animationSets.size() != want) return {};
    auto a = Clock::now();
    if (!Project_Save(r.project).empty()) return {};
    times.push_back(ms(a));
  }
  return times;
}

// The common save: one scene edited, known by the edit version, so that
// only its file is written (project.xml compared and left). Returns each
// round's time, or nothing on a failure.
static std::vector<double> saveOneScene(const fs::path& dir, int rounds) {
  ProjectLoadResult r = Project_Load(dir.string());
  if (!r.error.empty() || !Project_Save(r.project, {.editVersion = 0}).empty()) return {};
  std::vector<double> times;
  for (int round = 1; round <= rounds; ++round) {
    r.project.scenes[0].nodes[0].position.x += 1;
    auto a = Clock::now();
    if (!Project_Save(r.project, {.editVersion = round}).empty()) return {};
    times.push_back(ms(a));
  }
  return times;
}

// A project that lists one small scene file 2,000 times, every entry under
// one name (each but the first is renamed as it joins) or each under a
// name of its own (the peer): Project_Load's median time of each.
static void repeatedNames(const fs::path& dir) {
  constexpr int kEntries = 2000;
  auto loadOf = [&](bool oneName) {
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/A.scene.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"A\">\n</scene>\n";
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"R\">\n";
    for (int i = 0; i < kEntries; ++i)
      body += "\t<scene name=\"" + (oneName ? std::string("A") : "A" + std::to_string(i + 2)) +
              "\" path=\"scenes/A.scene.xml\"/>\n";
    std::ofstream(dir / "project.xml") << body << "</project>\n";
    std::vector<double> t;
    for (int round = 0; round < 3; ++round) {
      auto a = Clock::now();
      ProjectLoadResult r = Project_Load(dir.string());
      t.push_back(ms(a));
      if (!r.error.empty() || r.project.scenes.size() != size_t(kEntries)) return -1.0;
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  };
  const double one = loadOf(true), own = loadOf(false);
  fs::remove_all(dir);
  std::printf(
      "Project_Load, %d entries of one name: %.1f ms (peer: each its own name %.1f ms; goal <= 2x the peer: "
      "%.2fx)\n",
      kEntries, one, own, one / own);
  bench_support::RatioAtMost("Project_Load, 2,000 entries of one name", one, own, 1, " ms", 2, "each its own name");
}

int main(int argc, char** argv) {
  const bool rewriteOnly = argc == 2 && std::string(argv[1]) == "--rewrite";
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

  auto best = [](std::vector<double> v) { return *std::min_element(v.begin(), v.end()); };
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  auto rewriting = [&] {
    if (std::vector<double> t = saveOneScene(dir, 9); !t.empty())
      std::printf("save of one edited scene:       %9.1f ms %9.1f ms\n", median(t), best(t));
    std::vector<double> t = saveRewriting(dir, 3);
    if (t.empty()) {
      std::printf("save rewriting %d files: FAILED\n", 2 * kRewritten);
      return false;
    }
    std::printf("save rewriting %d files:     %9.1f ms %9.1f ms (target < 2000 ms)\n", 2 * kRewritten, median(t),
                best(t));
    bench_support::AtMost("save rewriting " + std::to_string(2 * kRewritten) + " files, median", median(t), 1, 2000,
                          " ms", "", true);
    return true;
  };
  if (rewriteOnly) {
    const bool ok = rewriting();
    fs::remove_all(dir);
    return ok ? 0 : 1;
  }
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
  std::printf("                                    median      best\n");
  std::printf("Project_Load:                   %9.1f ms %9.1f ms (target < 1000 ms)\n", median(load), best(load));
  bench_support::AtMost("Project_Load, 1,000 scenes x 200 nodes, median", median(load), 1, 1000, " ms",
                        "bare pugixml read+parse " + bench_support::Num(median(bare), 1, " ms"), true);
  std::printf("bare pugixml read+parse:        %9.1f ms %9.1f ms\n", median(bare), best(bare));
  std::printf("save unchanged (known clean):   %9.1f ms %9.1f ms (target < 50 ms)\n", median(saveClean),
              best(saveClean));
  bench_support::AtMost("save unchanged (known clean), median", median(saveClean), 1, 50, " ms", "", true);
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
  bench_support::Result("files written by unchanged saves", newest() == before ? "none" : "some", "none", "",
                        newest() == before);
  repeatedNames(dir.string() + "-repeats");
  const std::string firstFrame = bench_support::EditorFirstFrame(dir.string());
  std::printf("editor start to first frame:    %s (target < 1000 ms)\n", firstFrame.c_str());
  bench_support::ReportFirstFrame("editor start to first frame, 1,000 scenes", firstFrame, 1000);
  if (!rewriting()) return 1;
  if (std::getenv("AMBERVANE_BENCH_KEEP"))
    std::printf("project kept in %s\n", dir.c_str());
  else
    fs::remove_all(dir);
  return 0;
}
