// Dialogue speed:
//  1. Reading a 1,000-node dialogue file (ParseDialogue) against
//     /usr/bin/python3's xml.etree.ElementTree.fromstring of the same text
//     (timed inside Python). Goal: ours no slower than ElementTree.
//  2. Converting a 1 MB Yarn script. Goal: <= 50 ms.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/dialogue/dialogue_data.h"
#include "engine/dialogue/yarn_convert.h"

#include "../bench_best_of.h"
#include "../bench_report.h"

// Builds two synthetic inputs in memory, times their conversion with BestOf and reports each
// figure against its goal. bigDialogue goes through FormatDialogue to give the XML text that
// ParseDialogue reads, and the same text goes to a temporary file so that a Python child can time
// ElementTree on it. runTimed starts that child and collects what it prints, which main turns into
// the peer's seconds. bigYarn supplies the script for the Yarn figure, which has a fixed limit and
// no peer.
extern char** environ;
using namespace ambervane;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::BestOf;

DialogueData bigDialogue(int nodes) {
  DialogueData d;
  d.start = "N0";
  for (int i = 0; i < nodes; i++) {
    // Nodes lie on a grid 40 wide: i = 85 is column 5, row 2, so its position is 800, 120.
    DialogueNode n{"N" + std::to_string(i), {float(i % 40) * 160, float(i / 40) * 60}, {}};
    for (int k = 0; k < 4; k++) {
      DialogueStep line;
      line.speaker = k % 2 ? "Guide" : "Player";
      line.text = "Line " + std::to_string(k) + " of node " + std::to_string(i) + ": {$gold} coins & \"quotes\"";
      n.steps.push_back(line);
    }
    DialogueStep set;
    set.kind = DialogueStepKind::Set;
    set.variable = "$gold";
    set.expression = "$gold + 1";
    n.steps.push_back(set);
    DialogueStep opts;
    opts.kind = DialogueStepKind::Options;
    // The options link the nodes in a ring. Adding nodes before the modulo keeps the Back index
    // from going negative: with 1,000 nodes, N0 leads back to 999 % 1000, N999.
    opts.options = {{"Go on", "N" + std::to_string((i + 1) % nodes), ""},
                    {"Back", "N" + std::to_string((i + nodes - 1) % nodes), "$gold > 2"}};
    n.steps.push_back(opts);
    d.nodes.push_back(std::move(n));
  }
  return d;
}

std::string bigYarn(size_t bytes) {
  std::string s;
  // Whole nodes are appended, so the text passes the requested size by less than one node.
  for (int i = 0; s.size() < bytes; i++) {
    s += "title: Node" + std::to_string(i) + "\nposition: " + std::to_string(i % 20 * 200) + "," +
         std::to_string(i / 20 * 150) + "\n---\n";
    s += "Guide: Welcome, traveller number {$count}. #line:a" + std::to_string(i) + "\n";
    s += "<<set $count to $count + 1>>\n";
    s += "<<if $count > 3>>\n    Player: I have been here before.\n<<else>>\n    Player: First time.\n<<endif>>\n";
    s += "-> Ask about the shop\n    Guide: It opens at dawn.\n    <<jump Node" + std::to_string(i + 1) + ">>\n";
    s += "-> Leave <<if $count > 1>>\n    <<stop>>\n";
    s += "<<shake 2>>\n===\n";
  }
  return s;
}

// Returns 1 if the child exits with status 0 and -1 otherwise, not a duration: the time is in the
// text appended to out. argv[0] must be a path, since posix_spawn does not search PATH.
int runTimed(const std::vector<std::string>& argv, std::string* out) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write end before reading, or read would never see end of file.
  // Reading to the end before waitpid keeps a child with much output from blocking on a full pipe.
  close(pipefd[1]);
  if (rc != 0) {
    close(pipefd[0]);
    return -1;
  }
  char buf[256];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out->append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : -1;
}

}  // namespace

int main() {
  std::string text = FormatDialogue(bigDialogue(1000));
  double ours = BestOf(10, [&] {
    DialogueData d;
    ParseDialogue(text, &d);
  });
  std::printf("dialogue: 1000 nodes, %zu bytes\n", text.size());
  std::printf("  ParseDialogue          %8.3f ms\n", ours * 1e3);
  std::string path = "/tmp/ambervane_bench_dialogue_" + std::to_string(getpid()) + ".dialogue.xml";
  // The temporary stream is destroyed at the end of this statement, so the file is flushed and
  // closed before Python opens it.
  std::ofstream(path, std::ios::binary) << text;
  double py = -1;
  if (access("/usr/bin/python3", X_OK) == 0) {
    std::string out;
    const char* script =
        "import sys,time\nimport xml.etree.ElementTree as ET\nt=open(sys.argv[1],'rb').read()\nb=1e9\n"
        "for _ in range(10):\n s=time.perf_counter(); ET.fromstring(t); b=min(b,time.perf_counter()-s)\nprint(b)\n";
    if (runTimed({"/usr/bin/python3", "-c", script, path}, &out) > 0) {
      py = std::stod(out);
      std::printf("  python ElementTree     %8.3f ms   ratio ours/python %.2f (goal <= 1)\n", py * 1e3, ours / py);
    }
  }
  bench_support::RatioAtMost("ParseDialogue, 1000 nodes", ours * 1e3, py * 1e3, 3, " ms", 1, "python ElementTree");
  unlink(path.c_str());
  std::string yarn = bigYarn(1 << 20);
  size_t nodes = 0;
  double conv = BestOf(5, [&] { nodes = Yarn_Convert(yarn).data.nodes.size(); });
  std::printf("yarn: %zu bytes -> %zu dialogue nodes: %.3f ms (goal <= 50 ms)\n", yarn.size(), nodes, conv * 1e3);
  bench_support::AtMost("yarn conversion of 1 MB", conv * 1e3, 3, 50, " ms");
  return 0;
}
