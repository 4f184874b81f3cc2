// The animation tools' costs, each with its goal and its peer:
//   a cache hit of a parsed Aseprite file (goal <= 2x a bare stat of the
//   file and a probe of a map keyed by its path),
//   packing 200 icons of 64 x 64 into an atlas, reading the pictures and
//   writing the packed picture and its atlas file (goal <= 1.5x python3-pil
//   reading the same icons, pasting them at the same places and saving the
//   picture),
//   the frame an animation shows when the frame rule runs into its step cap
//   (goal <= 0.5 ms; peer: a plain loop over as many durations).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/animation/model/anim_sets.h"
#include "editor/animation/update/atlas_edit.h"
#include "editor/project/aseprite_file_cache.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double nsSince(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

// The best of `rounds` timings of `body`, in milliseconds.
template <class F>
double bestMs(int rounds, F body) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    body();
    best = std::min(best, nsSince(t0) / 1e6);
  }
  return best;
}

// The per-call time of `body` over `calls` calls, best of five runs, in ns.
template <class F>
double perCallNs(int calls, F body) {
  double best = 1e300;
  for (int run = 0; run < 5; ++run) {
    auto t0 = Clock::now();
    for (int i = 0; i < calls; ++i) body(i);
    best = std::min(best, nsSince(t0) / calls);
  }
  return best;
}

int cacheHits(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir / "art");
  fs::copy_file(fs::path(AMBERVANE_SAMPLES_DIR) / "aseprite/layers_and_tags.aseprite", dir / "art/hero.aseprite", ec);
  if (ec) {
    std::printf("Aseprite cache hit: the sample layers_and_tags.aseprite is missing (%s)\n", AMBERVANE_SAMPLES_DIR);
    return 1;
  }
  const std::string folder = dir.string();
  if (!AsepriteEdit_File(folder, "art/hero.aseprite")) {
    std::printf("Aseprite cache hit: the sample can't be read\n");
    return 1;
  }
  volatile uintptr_t sink = 0;
  double hit =
      perCallNs(200000, [&](int) { sink = sink + uintptr_t(AsepriteEdit_File(folder, "art/hero.aseprite").get()); });
  // The peer: what a hit can't do without, a stat of the joined path and a
  // probe of a map under it.
  std::unordered_map<std::string, int> map{{folder + "/art/hero.aseprite", 1}, {folder + "/art/other.aseprite", 2}};
  double bare = perCallNs(200000, [&](int) {
    std::string key = folder + "/art/hero.aseprite";
    struct stat st {};
    ::stat(key.c_str(), &st);
    auto it = map.find(key);
    sink = sink + uintptr_t(st.st_mtim.tv_nsec) + uintptr_t(it == map.end() ? 0 : it->second);
  });
  std::printf("Aseprite cache hit: %.0f ns | goal <= 2x the peer | peer: stat + map probe %.0f ns (%.2fx)\n", hit, bare,
              hit / bare);
  bench_support::RatioAtMost("Aseprite cache hit", hit, bare, 0, " ns", 2, "stat + map probe");
  return 0;
}

int packing(const fs::path& dir) {
  // 200 icons of 64 x 64, each a gradient with a disc, written by PIL.
  const char* make =
      "import sys\n"
      "from PIL import Image, ImageDraw\n"
      "for i in range(200):\n"
      "    im = Image.new('RGBA', (64, 64))\n"
      "    im.putdata([((x * 4 + i) % 256, (y * 4) % 256, (i * 37) % 256, 255) for y in range(64) for x in "
      "range(64)])\n"
      "    ImageDraw.Draw(im).ellipse((8 + i % 8, 8, 56, 56 - i % 8), fill=(255 - i, i, 128, 200))\n"
      "    im.save('%s/icons/i%03d.png' % (sys.argv[1], i))\n";
  fs::create_directories(dir / "icons");
  std::string cmd = "/usr/bin/python3 -c \"" + std::string(make) + "\" " + dir.string() + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) {
    std::printf("atlas of 200 icons: python3-pil is missing, no peer to compare with\n");
    return 1;
  }
  Project p;
  p.folder = dir.string();
  AtlasDef atlas;
  atlas.path = "atlases/icons.atlas.xml";
  atlas.data.image = "atlases/icons.png";
  atlas.data.padding = 2;
  for (int i = 0; i < 200; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "icons/i%03d.png", i);
    ambervane::AtlasRegion r;
    r.name = name;
    r.source = name;
    atlas.data.regions.push_back(r);
  }
  std::string problem;
  double ours = bestMs(5, [&] { problem = Atlas_PackFiles(p, atlas); });
  if (!problem.empty()) {
    std::printf("atlas of 200 icons: %s\n", problem.c_str());
    return 1;
  }
  // The peer lays the icons out where the packer put them.
  std::string places;
  for (const ambervane::AtlasRegion& r : atlas.data.regions)
    places += r.source + ":" + std::to_string(r.rect[0]) + ":" + std::to_string(r.rect[1]) + "\n";
  std::string placesFile = (dir / "places.txt").string();
  if (FILE* f = std::fopen(placesFile.c_str(), "w")) {
    std::fputs(places.c_str(), f);
    std::fclose(f);
  }
  fs::path sheet = dir / atlas.data.image;
  int width = 0, height = 0;
  {
    std::string size = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + sheet.string() +
                       "'); print(im.size[0], im.size[1])\"";
    if (FILE* f = popen(size.c_str(), "r")) {
      if (std::fscanf(f, "%d %d", &width, &height) != 2) width = height = 0;
      pclose(f);
    }
  }
  const char* peer =
      "import sys, time\n"
      "from PIL import Image\n"
      "d, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
      "places = [l.split(':') for l in open(d + '/places.txt').read().split()]\n"
      "best = 1e9\n"
      "for k in range(5):\n"
      "    t = time.perf_counter()\n"
      "    out = Image.new('RGBA', (w, h))\n"
      "    for name, x, y in places:\n"
      "        with Image.open(d + '/' + name) as im:\n"
      "            out.paste(im.convert('RGBA'), (int(x), int(y)))\n"
      "    out.save(d + '/peer.png')\n"
      "    best = min(best, time.perf_counter() - t)\n"
      "print(best * 1000)\n";
  double pil = -1;
  std::string run = "/usr/bin/python3 -c \"" + std::string(peer) + "\" " + dir.string() + " " + std::to_string(width) +
                    " " + std::to_string(height);
  if (FILE* f = popen(run.c_str(), "r")) {
    if (std::fscanf(f, "%lf", &pil) != 1) pil = -1;
    pclose(f);
  }
  std::printf(
      "atlas of 200 icons of 64 x 64 (%d x %d): %.2f ms | goal <= 1.5x the peer | peer: python3-pil %.2f ms "
      "(%.2fx)\n",
      width, height, ours, pil, pil > 0 ? ours / pil : 0.0);
  bench_support::RatioAtMost("atlas of 200 icons of 64 x 64", ours, pil, 2, " ms", 1.5, "python3-pil");
  return pil > 0 ? 0 : 1;
}

int frameAtTheCap() {
  // Durations so short that the rule counts its whole step budget.
  AnimationDef a = AnimationDef_Default();
  a.start = 0;
  a.end = 7;
  a.loop = true;
  a.durations.assign(8, 1e-9f);
  volatile int64_t sink = 0;
  double rule = bestMs(200, [&] { sink = sink + AnimationDef_FrameAt(a, 8, 1e6); });
  std::vector<float> d = a.durations;
  double loop = bestMs(200, [&] {
    double t = 0;
    for (int64_t i = 0; i < kAnimStepCap; ++i) t += double(d[size_t(i % 8)]);
    sink = sink + int64_t(t * 1e9);
  });
  std::printf(
      "frame at the step cap (%lld steps): %.3f ms | goal <= 0.5 ms | peer: a plain loop over as many "
      "durations %.3f ms\n",
      (long long)kAnimStepCap, rule, loop);
  bench_support::AtMost("frame at the step cap", rule, 3, 0.5, " ms",
                        "a plain loop over as many durations " + bench_support::Num(loop, 3, " ms"));
  return 0;
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("bench_editor_animation_" + std::to_string(::getpid()));
  int failed = 0;
  failed += cacheHits(dir);
  failed += packing(dir);
  failed += frameAtTheCap();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return failed == 0 ? 0 : 1;
}
