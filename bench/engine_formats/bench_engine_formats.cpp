// Reading speed of the engine formats.
//  1. A synthetic 2,000-node scene: our whole read (well-formedness pass,
//     parse and records; into the records of the previous read, and into
//     new ones) against a bare pugixml parse of the same text and
//     against `xmllint --noout` (which includes starting the process).
//     Target: whole read no slower than 2x the bare parse, the two timed
//     in alternating runs. Also printed:
//     the quick pass alone with every attribute kept in the compact
//     document (the read itself takes node attributes straight from the
//     text as its pass meets them), and making and releasing as many empty
//     node records, the part of a read into new records that no reader can
//     avoid.
//  2. JSON5 on a 10 MB document against /usr/bin/python3's json.loads
//     (timed inside Python). Target: faster than json.loads.
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/node_reader.h"
#include "engine/formats/scene_reader.h"
#include "engine/formats/xml_doc.h"
#include "engine/json5/json5.h"
#include "../bench_report.h"

extern char** environ;
using namespace ambervane;
using Clock = std::chrono::steady_clock;

template <class Fn>
double BestOf(int runs, Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto t0 = Clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

std::string SyntheticScene(int nodes) {
  static const char* kinds[] = {"Sprite",        "AnimatedSprite", "Label",  "DynamicBody", "CollisionShape",
                                "AudioPlayer2D", "Panel",          "Button", "Light2D",     "Line2D"};
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"Bench\" "
      "background=\"#203040\">\n";
  int open = 0;
  for (int i = 0; i < nodes; i++) {
    const char* kind = kinds[i % 10];
    s += std::string(static_cast<size_t>(open + 1), '\t');
    s += "<node kind=\"" + std::string(kind) + "\" name=\"" + kind + std::to_string(i) + "\" x=\"" +
         std::to_string(i * 3 % 1280) + ".5\" y=\"" + std::to_string(i * 7 % 720) + "\" rotation=\"" +
         std::to_string(i % 360) + "\" zIndex=\"" + std::to_string(i % 5) +
         "\" groups=\"enemies,flying\" texture=\"images/tile" + std::to_string(i % 40) +
         ".png\" color=\"#ff8040\" friction=\"0.4\" points=\"0,0 16,0 16,16\" lineWidth=\"2\" width=\"48\" "
         "height=\"24\"";
    if (i % 4 == 0) {
      s += ">\n" + std::string(static_cast<size_t>(open + 2), '\t') +
           "<script name=\"Mover\"><prop name=\"speed\" value=\"120\"/></script>\n";
      if (i % 8 == 0) {
        s += std::string(static_cast<size_t>(open + 2), '\t') +
             "<animation name=\"walk\" start=\"0\" end=\"7\" fps=\"12\" loop=\"true\"/>\n";
      }
      // Nest a few levels, then close them.
      if (open < 4) {
        open++;
        continue;
      }
      s += std::string(static_cast<size_t>(open + 1), '\t') + "</node>\n";
      continue;
    }
    s += "/>\n";
    if (i % 4 == 3 && open > 0) {
      s += std::string(static_cast<size_t>(open), '\t') + "</node>\n";
      open--;
    }
  }
  while (open-- > 0) s += "</node>\n";
  s += "</scene>\n";
  return s;
}

std::string SyntheticJson(size_t bytes) {
  std::string s = "{\"items\": [";
  for (int i = 0; s.size() < bytes; i++) {
    if (i) s += ",";
    s += "{\"id\": " + std::to_string(i) + ", \"name\": \"item number " + std::to_string(i) +
         " with \\\"quotes\\\" and \\u00e9\", \"price\": " + std::to_string(i * 0.37) +
         ", \"tags\": [\"a\", \"bb\", \"ccc\"], \"active\": " + (i % 2 ? "true" : "false") + ", \"parent\": null}";
  }
  s += "]}";
  return s;
}

// Runs argv and returns its wall time and stdout.
double RunTimed(const std::vector<std::string>& argv, std::string* out) {
  char path[] = "/tmp/bench_engine_formats_XXXXXX";
  int fd = mkstemp(path);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fd, 1);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) {
    close(fd);
    unlink(path);
    return -1;
  }
  int status;
  waitpid(pid, &status, 0);
  double t = std::chrono::duration<double>(Clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&fa);
  close(fd);
  if (out) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
  }
  unlink(path);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}

int main() {
  // Keep freed memory in the process: on virtual machines a fresh page costs
  // far more than the parsing done on it, and whichever reader ran after a
  // large free would be charged for it. This measures the readers' own work.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  // --- scene ---
  std::string scene = SyntheticScene(2000);
  std::string scenePath = "/tmp/bench_engine_formats_scene.xml";
  std::ofstream(scenePath, std::ios::binary) << scene;
  SceneData check;
  if (SceneData_Parse(scene, check) != ProjectError::None || check.nodes.size() != 2000) {
    std::fprintf(stderr, "synthetic scene did not read (%zu nodes)\n", check.nodes.size());
    return 1;
  }
  const int runs = 40;
  // Reading into the same record each time, as a game does from scene to
  // scene: the previous records are released inside the timing, and the
  // heap is warm (fresh pages are very costly on virtual machines).
  SceneData result;
  // Our read and the bare parse in alternating runs, so that both meet the
  // machine in the same states (a virtual machine's speed can change within
  // a run); the fastest of each.
  double ours = 1e30, bare = 1e30;
  for (int i = 0; i < runs; i++) {
    ours = std::min(ours, BestOf(1, [&] { SceneData_Parse(scene, result); }));
    bare = std::min(bare, BestOf(1, [&] {
                      pugi::xml_document doc;
                      doc.load_buffer(scene.data(), scene.size(), pugi::parse_escapes | pugi::parse_eol,
                                      pugi::encoding_utf8);
                    }));
  }
  // The quick pass alone, every attribute kept in the document; and whether
  // the read went its quick way (node attributes read in that pass).
  XmlDoc quickDoc;
  size_t quickNodes = 0;
  SceneData onePass;
  bool quickTaken =
      SceneDocument_ParseOneWay(scene, onePass, nullptr, false, SceneReadWay::OnePass) == ProjectError::None;
  double quick = BestOf(runs, [&] { quickTaken &= XmlDoc_ParseQuick(scene, quickDoc, "node", &quickNodes); });
  // The same into a new record each time (first scene of a game): every
  // node record is made and, at the end, released.
  double fresh = BestOf(runs, [&] {
    SceneData first;
    SceneData_Parse(scene, first);
  });
  // What the records alone cost, filled with nothing: as many default node
  // records as the scene has, made and released. Part of every read into new
  // records, whatever the reader does.
  double emptyRecords = BestOf(runs, [&] {
    std::vector<SceneNodeData> nodes;
    nodes.reserve(check.nodes.size());
    for (size_t i = 0; i < check.nodes.size(); i++) nodes.emplace_back();
  });
  double lint = -1;
  if (access("/usr/bin/xmllint", X_OK) == 0) {
    lint = 1e30;
    for (int i = 0; i < 5; i++) lint = std::min(lint, RunTimed({"/usr/bin/xmllint", "--noout", scenePath}, nullptr));
  }
  std::printf("scene: %zu bytes, %zu nodes\n", scene.size(), check.nodes.size());
  std::printf("  our whole read      %8.3f ms   (into the previous scene's records)\n", ours * 1e3);
  std::printf(
      "  ... its quick pass  %8.3f ms   (text check and compact document of every attribute%s; the read takes node "
      "attributes in the pass)\n",
      quick * 1e3, quickTaken ? "" : ", NOT TAKEN: the read went the full way");
  std::printf("  ... into new ones   %8.3f ms   (records made and released)\n", fresh * 1e3);
  std::printf("  bare pugixml parse  %8.3f ms   ratio ours/bare %.2f (target <= 2), new records/bare %.2f\n",
              bare * 1e3, ours / bare, fresh / bare);
  bench_support::RatioAtMost("scene read, 2,000 nodes", ours * 1e3, bare * 1e3, 3, " ms", 2, "bare pugixml parse");
  std::printf(
      "  empty node records  %8.3f ms   (%zu default records of %zu bytes made and released: the records' own "
      "share of \"into new ones\")\n",
      emptyRecords * 1e3, check.nodes.size(), sizeof(SceneNodeData));
  if (lint > 0)
    std::printf("  xmllint --noout     %8.3f ms   ratio ours/xmllint %.2f (xmllint includes process start)\n",
                lint * 1e3, ours / lint);

  // --- JSON5 ---
  std::string json = SyntheticJson(10 * 1024 * 1024);
  std::string jsonPath = "/tmp/bench_engine_formats.json";
  std::ofstream(jsonPath, std::ios::binary) << json;
  Json5Doc doc;
  double j5 = BestOf(5, [&] { Json5_Parse(json, doc); });
  std::printf("json5: %zu bytes, %zu values\n", json.size(), doc.nodes.size());
  std::printf("  our JSON5 read      %8.3f ms\n", j5 * 1e3);
  double py = -1;
  if (access("/usr/bin/python3", X_OK) == 0) {
    std::string out;
    const char* script =
        "import json,sys,time\nt=open(sys.argv[1],encoding='utf-8').read()\nb=1e9\nfor _ in range(5):\n"
        " s=time.perf_counter(); json.loads(t); b=min(b,time.perf_counter()-s)\nprint(b)\n";
    if (RunTimed({"/usr/bin/python3", "-c", script, jsonPath}, &out) > 0) {
      py = std::stod(out);
      std::printf("  python json.loads   %8.3f ms   ratio ours/python %.2f (target < 1)\n", py * 1e3, j5 / py);
    }
  }
  bench_support::Result("JSON5 read of 10 MB", bench_support::Num(j5 * 1e3, 3, " ms"), "< 1x python json.loads",
                        py > 0 ? "python json.loads " + bench_support::Num(py * 1e3, 3, " ms") + " (" +
                                     bench_support::Num(j5 / py, 2, "x") + ")"
                               : "python json.loads did not run",
                        py > 0 && j5 / py < 1);
  if (!std::getenv("AMBERVANE_BENCH_KEEP")) unlink(scenePath.c_str());
  unlink(jsonPath.c_str());
  return 0;
}
