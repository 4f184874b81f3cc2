// Scene building: a 10,000-node scene file of mixed kinds read into records,
// then built into a live scene and destroyed again, many times over. Prints
// the fastest and the median time of each; the goal for build + destroy is
// under 15 ms. The peer is the same build + destroy with every node's arena
// block taken at once, as it was when each node's arena made its first block
// with the node.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/builder/scene_builder.h"
#include "engine/formats/scene_reader.h"
#include "../bench_report.h"

using namespace ambervane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kNodes = 10000;

// Groups of ten: a parent and nine children of the kinds a level is made of.
std::string SceneText() {
  static const char* kinds[] = {"Sprite",  "Label",  "StaticBody", "CollisionShape", "Area",
                                "Light2D", "Line2D", "Node2D",     "Camera"};
  std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"Big\">\n";
  for (int g = 0; g < kNodes / 10; ++g) {
    t += "<node kind=\"Node2D\" name=\"Group" + std::to_string(g) + "\" x=\"" + std::to_string(g * 3) +
         "\" y=\"7\" groups=\"level\">\n";
    for (int k = 0; k < 9; ++k)
      t += std::string("  <node kind=\"") + kinds[k] + "\" name=\"N" + std::to_string(g * 10 + k) + "\" x=\"" +
           std::to_string(k) + "\" y=\"2\" text=\"hi\" points=\"0,0 10,0\" zIndex=\"" + std::to_string(k % 3) +
           "\"/>\n";
    t += "</node>\n";
  }
  return t + "</scene>\n";
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The line of a figure; its median.
double Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s fastest %7.2f ms   median %7.2f ms\n", what, ms.front(), ms[ms.size() / 2]);
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  Log_SetSink([](LogLevel, std::string_view, void*) {}, nullptr);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "bench_scene_build.scene.xml";
  std::ofstream(file, std::ios::binary) << SceneText();
  std::vector<double> read, build;
  SceneData data;
  for (int i = 0; i < 20; ++i) {
    SceneData d;
    auto t0 = Clock::now();
    if (LoadSceneFile(file.string(), d) != ProjectError::None) {
      std::fprintf(stderr, "can't read %s\n", file.c_str());
      return 1;
    }
    read.push_back(Ms(Clock::now() - t0));
    if (i == 0) data = std::move(d);
  }
  Game game;
  size_t built = 0, withBlock = 0;
  std::vector<double> peer;
  for (int i = 0; i < 80; ++i) {
    const bool takeBlocks = i % 2 == 1;  // interleaved, so load hits both alike
    auto t0 = Clock::now();
    Scene scene;
    Scene_Init(&scene);
    scene.game = &game;
    built = Scene_Build(&scene, data, "", false).size();
    Scene_ProcessQueues(&scene);
    if (takeBlocks) {
      for (Node* n : scene.nodes) (void)n->arena->allocate(1, 1);
    } else if (i == 0) {
      for (Node* n : scene.nodes) withBlock += n->arena->hasBlock() ? 1 : 0;
    }
    Scene_Destroy(&scene);
    (takeBlocks ? peer : build).push_back(Ms(Clock::now() - t0));
  }
  Game_ReleaseBuildCaches(&game);
  std::filesystem::remove(file);
  std::printf("scene of %zu nodes, %zu of them with an arena block\n", built, withBlock);
  Report("read the scene file", read);
  const double buildMs = Report("build + destroy (goal < 15 ms)", build);
  std::vector<double> peerSorted = peer;
  std::sort(peerSorted.begin(), peerSorted.end());
  bench_support::AtMost("build + destroy of 10,000 nodes, median", buildMs, 2, 15, " ms",
                        "every node with its block " + bench_support::Num(peerSorted[peerSorted.size() / 2], 2, " ms"),
                        true);
  Report("peer: every node with its block", peer);
  return 0;
}
