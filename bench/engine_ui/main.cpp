// In-game UI speed:
//  1. Laying out 1,000 controls ten deep (100 chains of nested rows and
//     columns under one column). Goal: <= 2 ms. Peer: headless chromium
//     laying out the same boxes as flexbox, timed inside the page.
//  2. Laying out 10 KB of rich text (tags, wrapping) in the engine's font,
//     as a RichText control does every frame. Goal: <= 1 ms. Peer: measuring
//     the same text's words once each with no markup or wrapping.
//  3. A frame of 1,000 idle controls (no input): the update's cost per
//     control. Goal: nothing beyond the frame's one layout.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/canvas/frame_arena.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_manager.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_controls.h"

#include "../bench_best_of.h"
#include "../bench_report.h"

// Times three pieces of in-game UI work with BestOf, which keeps the fastest of many runs, and
// prints each beside its peer or goal. The first block of main builds one tree of panels, lays it
// out repeatedly, then runs whole scene updates on that same tree, so the idle figure can subtract
// the layout figure. The same boxes are written out as a web page, laid out by a headless chromium
// child process, and its answer is read back from the dumped page. The second block has its own
// game, scene and resource manager, and lays out one long rich text against measuring its words
// singly.
extern char** environ;
using namespace ambervane;
using Clock = std::chrono::steady_clock;

namespace {

using bench_support::BestOf;

// Builds one Panel control through the same scene data a loaded node would use. The padding of 2
// and spacing of 1 must match the padding and gap in page(), or the two layouts no longer compare.
// A null parent leaves the control as the top of its own tree.
UIControl* panel(Scene* s, UIControl* parent, UILayout layout, Vec2 size) {
  SceneNodeData d;
  d.kind = SceneNodeKind::Panel;
  d.uiMut().layout = layout;
  d.uiMut().size = size;
  d.uiMut().padding = 2;
  d.uiMut().spacing = 1;
  UIControl* c = Control_Of(uiBuildNode(s, d, nullptr));
  if (parent) Node_AddChild(&parent->node, &c->node);
  return c;
}

// The root column, and 100 chains of 10 nested panels below it.
UIControl* deepTree(Scene* s) {
  UIControl* root = panel(s, nullptr, UILayout::Column, {});
  for (int chain = 0; chain < 100; chain++) {
    UIControl* at = root;
    // Odd depths are rows and even ones columns, as in page(). Nine nested panels plus the leaf
    // give 10 controls a chain, so 100 chains and the root make the 1001 that main prints and
    // divides by.
    for (int depth = 1; depth < 10; depth++) at = panel(s, at, depth % 2 ? UILayout::Row : UILayout::Column, {});
    // The leaf is the only box with a size of its own; widths run from 10 to 16, so neighbouring
    // chains differ.
    panel(s, at, UILayout::None, {float(10 + chain % 7), 8});
  }
  return root;
}

// The same boxes as an HTML page that times its own layout.
std::string page() {
  std::ostringstream o;
  o << "<!DOCTYPE html><html><head><style>*{box-sizing:border-box;margin:0}div{padding:2px;gap:1px;flex:none}"
       ".r{display:flex;flex-direction:row}.c{display:flex;flex-direction:column}</style></head><body>"
       "<div id=root class=c style='position:absolute'>";
  for (int chain = 0; chain < 100; chain++) {
    for (int depth = 1; depth < 10; depth++) o << "<div class=" << (depth % 2 ? "r" : "c") << ">";
    o << "<div style='width:" << 10 + chain % 7 << "px;height:8px'></div>";
    for (int depth = 1; depth < 10; depth++) o << "</div>";
  }
  // Each pass switches the root's top padding between 3 and 2 px, which makes the old layout
  // stale, and getBoundingClientRect forces the new one at once, inside the timed span. The pre
  // element stands before the script because the reader takes the first "best " in the dump, and
  // the script's own source contains that text too.
  o << "</div><pre id=out></pre><script>var root=document.getElementById('root');var best=1e9;"
       "for(var i=0;i<50;i++){root.style.paddingTop=(i%2?2:3)+'px';var t=performance.now();"
       "root.getBoundingClientRect();var d=performance.now()-t;if(d<best)best=d;}"
       "document.getElementById('out').textContent='best '+best;</script></body></html>";
  return o.str();
}

// Returns milliseconds, or -1 when the directory can't be made, chromium can't be started or its
// output holds no result.
double chromiumLayoutMs() {
  char dir[] = "/tmp/ui_bench_XXXXXX";
  if (!mkdtemp(dir)) return -1;
  std::string file = std::string(dir) + "/page.html", outFile = std::string(dir) + "/out.txt";
  // The temporary stream closes at the end of this statement, so the page is complete on disk
  // before the browser starts.
  std::ofstream(file) << page();
  std::string profile = std::string("--user-data-dir=") + dir + "/profile", url = "file://" + file;
  const char* argv[] = {"chromium",      "--headless", "--no-sandbox", "--disable-gpu",
                        profile.c_str(), "--dump-dom", url.c_str(),    nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Standard output goes to a file because --dump-dom prints the finished page there; error output
  // is dropped.
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, "chromium", &fa, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  // The wait must come before the read, since the child is still writing the file until it exits.
  waitpid(pid, &status, 0);
  std::ifstream in(outFile);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  size_t at = text.find("best ");
  // Skips the five characters of "best "; atof then stops at the tag that follows the number.
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 5);
}

// Repeats twelve words, two of them tagged, with a line break after every 40th. The length is
// checked before a word is added, so the result can run past the requested bytes by up to one word
// and its separator.
std::string richSource(size_t bytes) {
  const char* words[] = {"The",  "[color=#ff8080]red[/color]",
                         "fox",  "[size=28]jumps[/size]",
                         "over", "the",
                         "lazy", "dog,",
                         "and",  "then",
                         "it",   "rests."};
  std::string s;
  for (size_t i = 0; s.size() < bytes; i++) {
    s += words[i % 12];
    s += i % 40 == 39 ? "\n" : " ";
  }
  return s;
}

}  // namespace

int main() {
  {
    Game game;
    game.size = {1280, 720};
    Scene scene;
    Scene_Init(&scene);
    scene.game = &game;
    UIControl* root = deepTree(&scene);
    Scene_ProcessQueues(&scene);
    double ours = BestOf(200, [&] {
      // A new stamp for each run, so no two timed layouts share one.
      scene.ui.stamp++;
      ensureLayout(root);
    });
    std::printf("layout: 1001 controls, 10 deep: %.3f ms (goal <= 2 ms)\n", ours * 1e3);
    // Already in milliseconds, while BestOf's results are in seconds and need the factor of 1e3.
    double peer = chromiumLayoutMs();
    if (peer >= 0)
      std::printf("  peer: chromium's flexbox layout of the same boxes %.3f ms\n", peer);
    else
      std::printf("  peer: chromium is missing (scripts/setup-deps installs it)\n");
    bench_support::AtMost(
        "layout: 1001 controls, 10 deep", ours * 1e3, 3, 2, " ms",
        peer >= 0 ? "chromium's flexbox layout " + bench_support::Num(peer, 3, " ms") : "chromium is missing");
    // Idle controls: a frame's update with no input.
    double frame = BestOf(200, [&] { Scene_Update(&scene, {}, 1.0 / 60); });
    // The layout's time is taken off first, and noise that makes the frame look faster than the
    // layout counts as zero. With a frame of 1.2 ms and a layout of 1.0 ms, 0.2 ms over 1001
    // controls is about 200 ns each.
    std::printf("idle: a frame of 1001 controls without input %.3f ms, %.1f ns a control beyond the layout's %.3f ms\n",
                frame * 1e3, std::max(0.0, frame - ours) * 1e9 / 1001, ours * 1e3);
    Scene_Destroy(&scene);
  }
  {
    RendererOptions o;
    o.width = 64;
    o.height = 64;
    // The resource manager is set up with a renderer, but no drawing is timed here, so a small
    // software one is enough.
    Renderer* r = CreateSoftwareRenderer(o);
    ResourceManager rm;
    ResourceManager_Init(&rm, r);
    Game game;
    game.resourceManager = &rm;
    Scene scene;
    Scene_Init(&scene);
    scene.game = &game;
    SceneNodeData d;
    d.kind = SceneNodeKind::RichText;
    d.textMut() = richSource(10 * 1024);
    UIControl* c = Control_Of(uiBuildNode(&scene, d, nullptr));
    RichLayout l;
    // This single run has to come before the 50 below: it is the one that meets the words
    // unmeasured, and its time is reported apart.
    double first = BestOf(1, [&] { richLayout(c, &rm, kDefaultFontName, 20, 600, &l); });
    double ours = BestOf(50, [&] { richLayout(c, &rm, kDefaultFontName, 20, 600, &l); });
    std::printf(
        "rich text: %zu bytes, %zu runs, %.0f px tall: %.3f ms a frame (goal <= 1 ms); the first frame, "
        "measuring every word, %.3f ms\n",
        d.text().size(), l.runs.size(), l.size.y, ours * 1e3, first * 1e3);
    // Peer: each word measured once, as plain text would need.
    std::vector<std::string> words;
    std::istringstream in(d.text());
    for (std::string w; in >> w;) words.push_back(w);
    double peer = BestOf(50, [&] {
      for (const std::string& w : words) MeasureText(&rm, w, kDefaultFontName, 20, FrameArena_ThisThread());
    });
    std::printf("  peer: measuring its %zu words once each %.3f ms\n", words.size(), peer * 1e3);
    bench_support::AtMost("rich text of 10 KB, a frame", ours * 1e3, 3, 1, " ms",
                          "measuring its words once each " + bench_support::Num(peer * 1e3, 3, " ms"));
    // Taken down in the reverse order of setup: the scene's game points to the manager, and the
    // manager was set up with the renderer.
    Scene_Destroy(&scene);
    ResourceManager_destroy(&rm);
    DestroyRenderer(r);
  }
  return 0;
}
