// Scene text and modified mark of a 10,000-node scene: SceneToXML + FNV-1a
// (run after every recorded edit, so about once a frame during a drag),
// against pugixml saving an equivalent DOM of the same text; and Save as
// Component of a group as large as a component file holds, with the check
// of the reader's bounds every save makes.
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/component_edit.h"
#include "editor/project/modified_mark.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/scene_reader.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;
using Clock = std::chrono::steady_clock;

static SceneDef makeScene(int count) {
  SceneDef s;
  s.name = "Bench";
  const K kinds[] = {K::Node2D, K::Sprite, K::AnimatedSprite, K::StaticBody, K::CollisionShape,
                     K::Label,  K::Sprite, K::Sprite,         K::Node2D,     K::DynamicBody};
  uint32_t seed = 7;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int i = 0; i < count; ++i) {
    // Groups of a parent with a few children, as level scenes have.
    int64_t parent = (i % 5 == 0) ? -1 : static_cast<int64_t>(i - i % 5);
    K kind = kinds[rnd() % 10];
    NodeDef n = NodeDef_Make("Node" + std::to_string(i), kind, parent);
    n.position = {static_cast<float>(rnd() % 4096) * 0.25f, static_cast<float>(rnd() % 4096) * 0.5f};
    if (rnd() % 3 == 0) n.rotation = static_cast<float>(rnd() % 3600) / 10.0f;
    if (kind == K::Sprite) n.texture = "art/tiles/tile" + std::to_string(rnd() % 50) + ".png";
    if (kind == K::Label) n.textMut() = "Score: & more";
    if (rnd() % 4 == 0) n.scriptMut() = "enemy";
    if (rnd() % 8 == 0) n.propsMut() = {{"speed", std::to_string(rnd() % 100)}};
    s.nodes.push_back(std::move(n));
  }
  return s;
}

// One group holding as many sprites as a component file may (with the group
// itself), saved as a component into a fresh folder: best of three, in ms.
static void benchLargeBranch() {
  const int64_t children = int64_t(ambervane::kMaxSceneNodes) - 1;
  double best = 1e300, check = 1e300;
  for (int round = 0; round < 3; ++round) {
    std::string folder = (std::filesystem::temp_directory_path() / "ambervane_bench_branchXXXXXX").string();
    if (!mkdtemp(folder.data())) return;
    Project p;
    p.folder = folder;
    SceneDef s;
    s.name = "Crowd";
    std::vector<NodeDef> nodes;
    nodes.reserve(size_t(children) + 1);
    nodes.push_back(NodeDef_Make("Forest", K::Node2D, -1));
    for (int64_t i = 0; i < children; ++i) {
      NodeDef n = NodeDef_Make("Tree" + std::to_string(i), K::Sprite, 0);
      n.position = {float(i % 1000), float(i / 1000)};
      nodes.push_back(std::move(n));
    }
    s.nodes = std::move(nodes);
    p.scenes.push_back(std::move(s));
    auto t0 = Clock::now();
    const bool fits = Scene_FileBoundProblem(p.scenes[0]).empty();
    auto t1 = Clock::now();
    ComponentResult r = Scene_SaveBranchAsComponent(p, 0, 0);
    auto t2 = Clock::now();
    if (!fits || !r.error.empty()) std::printf("Save as Component failed: %s\n", r.error.c_str());
    check = std::min(check, std::chrono::duration<double, std::milli>(t1 - t0).count());
    best = std::min(best, std::chrono::duration<double, std::milli>(t2 - t1).count());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::printf("Save as Component, %lld-node branch: %.1f ms (best of 3; target < 1000 ms)\n",
              static_cast<long long>(children + 1), best);
  bench_support::AtMost("Save as Component, " + std::to_string(children + 1) + "-node branch, best of 3", best, 1, 1000,
                        " ms", "", true);
  std::printf("  bound check of that scene:  %.2f ms (target < 20 ms)\n", check);
  bench_support::AtMost("bound check of that scene", check, 2, 20, " ms", "", true);
}

// The same document as a pugixml DOM, built once from our text.
static void buildDom(const std::string& text, pugi::xml_document& doc) {
  doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The four measurements alternate within each round, so that a change of
// machine load or clock (the machine may be shared) affects all of them
// alike; the ratios are taken per round and their median printed.
struct Series {
  std::vector<double> t;
  double median() const {
    std::vector<double> c = t;
    std::sort(c.begin(), c.end());
    return c[c.size() / 2];
  }
  double best() const { return *std::min_element(t.begin(), t.end()); }
};

// One untimed run first, so that each figure is taken with the workload's own
// data in the caches (as in a loop of edits) rather than after the others'.
template <class F>
static double timeMs(F&& f) {
  f();
  auto a = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

static double medianRatio(const Series& a, const Series& b) {
  Series r;
  for (size_t i = 0; i < a.t.size(); ++i) r.t.push_back(a.t[i] / b.t[i]);
  return r.median();
}

int main(int argc, char** argv) {
  const SceneDef scene = makeScene(10000);
  std::string text;
  SceneToXML_Append(scene, text);
  pugi::xml_document doc;
  buildDom(text, doc);
  StringWriter sw;
  std::string buf;
  uint64_t sink = 0;

  auto withHash = [&] { sink ^= Scene_Hash(scene); };
  auto writeOnly = [&] {
    buf.clear();
    SceneToXML_Append(scene, buf);
    sink ^= buf.size();
  };
  auto hashOnly = [&] { sink ^= Hash_Fnv1a64(text); };
  auto pugiSave = [&] {
    sw.out.clear();
    doc.save(sw, "\t", pugi::format_indent, pugi::encoding_utf8);
    sink ^= sw.out.size();
  };
  // `--profile write|hash|pugixml [times]` repeats one workload alone (2000
  // times unless told), for a profiler.
  if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "--profile") {
    const std::string_view which = argv[2];
    const int times = argc == 4 ? std::atoi(argv[3]) : 2000;
    for (int i = 0; i < times; ++i) {
      if (which == "write")
        writeOnly();
      else if (which == "text")
        std::fwrite(text.data(), 1, text.size(), stdout);
      else if (which == "hash")
        withHash();
      else
        pugiSave();
    }
    std::printf("checksum %llx\n", static_cast<unsigned long long>(sink));
    return 0;
  }
  for (int i = 0; i < 5; ++i) {  // warm up (storage sizes, caches, clock)
    withHash();
    writeOnly();
    hashOnly();
    pugiSave();
  }
  constexpr int kRounds = 101;
  Series ours, write, hash, pugi;
  for (int i = 0; i < kRounds; ++i) {
    ours.t.push_back(timeMs(withHash));
    write.t.push_back(timeMs(writeOnly));
    hash.t.push_back(timeMs(hashOnly));
    pugi.t.push_back(timeMs(pugiSave));
  }

  std::printf("scene: %zu nodes, %zu bytes of text\n", scene.nodes.size(), text.size());
  std::printf("                              median     best\n");
  std::printf("SceneToXML + FNV-1a:          %.3f ms  %.3f ms (target < 4 ms)\n", ours.median(), ours.best());
  bench_support::AtMost("SceneToXML + FNV-1a, median", ours.median(), 3, 4, " ms", "", true);
  std::printf("  SceneToXML alone:           %.3f ms  %.3f ms\n", write.median(), write.best());
  std::printf("  FNV-1a alone:               %.3f ms  %.3f ms\n", hash.median(), hash.best());
  std::printf("pugixml save of same DOM:     %.3f ms  %.3f ms (%zu bytes)\n", pugi.median(), pugi.best(),
              sw.out.size());
  std::printf("ratio SceneToXML / pugixml:   %.2f (median of per-round ratios; target <= 1)\n",
              medianRatio(write, pugi));
  bench_support::Result("SceneToXML alone, median", bench_support::Num(write.median(), 3, " ms"), "<= 1x pugixml",
                        "pugixml save " + bench_support::Num(pugi.median(), 3, " ms") + " (" +
                            bench_support::Num(medianRatio(write, pugi), 2, "x") + ")",
                        medianRatio(write, pugi) <= 1);
  std::printf("ratio with hash / pugixml:    %.2f\n", medianRatio(ours, pugi));
  std::printf("(%d rounds, the four alternating; checksum %llx)\n", kRounds, static_cast<unsigned long long>(sink));
  benchLargeBranch();
  return 0;
}
