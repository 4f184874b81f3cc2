// Outline tracing on real pictures with alpha: the demo's ship and balloons
// and sprites of the shared samples. Every piece is convex with at most 8
// corners, and Box2D's polygon hull (b2PolygonShape::Set, at the physics
// world's 100 pixels a metre) takes it unchanged; shapely's union of the
// pieces lies inside the filled opaque pixels up to the detail, misses at
// most what the simplification cuts off along the outline; potrace's outline
// of the same mask agrees in area.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/project/new_project.h"
#include "engine/importers/collision_trace.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;
using ambervane::Polygon;
using ambervane::Vec2;

struct Sprite {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

bool load(const std::string& path, const std::string& name, std::vector<Sprite>& out) {
  int w = 0, h = 0, n = 0;
  uint8_t* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) return false;
  out.push_back({name, w, h, std::vector<uint8_t>(px, px + size_t(w) * size_t(h) * 4)});
  stbi_image_free(px);
  return true;
}

bool convex(const Polygon& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
    if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-3f) return false;
  }
  return true;
}

// Whether Box2D's hull of the piece keeps every corner: the same count, and
// each corner found among its vertices.
bool box2dTakesUnchanged(const Polygon& piece) {
  constexpr float kPixelsPerMeter = 100;
  std::vector<b2Vec2> v;
  for (Vec2 p : piece) v.push_back({p.x / kPixelsPerMeter, p.y / kPixelsPerMeter});
  b2PolygonShape shape;
  shape.Set(v.data(), int32(v.size()));
  if (shape.m_count != int32(v.size())) return false;
  for (const b2Vec2& p : v) {
    bool found = false;
    for (int32 i = 0; i < shape.m_count; ++i)
      found =
          found || (std::fabs(shape.m_vertices[i].x - p.x) < 1e-6f && std::fabs(shape.m_vertices[i].y - p.y) < 1e-6f);
    if (!found) return false;
  }
  return true;
}

std::string pointsJson(const Polygon& p, float dx, float dy) {
  std::ostringstream os;
  os << "[";
  for (size_t i = 0; i < p.size(); ++i) os << (i ? "," : "") << "[" << p[i].x + dx << "," << p[i].y + dy << "]";
  os << "]";
  return os.str();
}

// The mask as rows of "0" and "1", and as a plain PBM for potrace.
std::vector<std::string> maskRows(const Sprite& s, int threshold) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.height; ++y) {
    std::string r;
    for (int x = 0; x < s.width; ++x)
      r += s.rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4 + 3] >= threshold ? '1' : '0';
    rows.push_back(r);
  }
  return rows;
}
std::string pbm(const Sprite& s, const std::vector<std::string>& rows) {
  std::string out = "P1\n" + std::to_string(s.width) + " " + std::to_string(s.height) + "\n";
  for (const std::string& r : rows) out += r + "\n";
  return out;
}

TEST(TraceSprites, PiecesAgreeWithShapelyBox2DAndPotrace) {
  std::string python = test_support::is_executable("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::string probe;
  bool shapely = test_support::run_tool({python, "-c", "import shapely"}, probe, true) == 0;
  AMBERVANE_NEED_ORACLE(shapely, "python3-shapely");
  bool potrace = test_support::run_tool({"potrace", "--version"}, probe, true) == 0;
  AMBERVANE_NEED_ORACLE(potrace, "potrace");
  // Sprites and sprite sheets with alpha (the samples' noise pictures are
  // left out: they are no sprites).
  const std::vector<std::string> samples = {"aseprite/big.png",
                                            "aseprite/basic-16x16.png",
                                            "aseprite/layers_and_tags.png",
                                            "aseprite/indexed_01.png",
                                            "aseprite/blend_saturation_bug.png",
                                            "aseprite/transparency_02.png",
                                            "aseprite/util_extrude.png",
                                            "ldtk/atlas/Cavernas_by_Adam_Saltsman.png",
                                            "ldtk/atlas/TopDown_by_deepnight.png",
                                            "ldtk/atlas/SunnyLand_by_Ansimuz-extended.png"};
  AMBERVANE_NEED_ORACLE(fs::exists(test_support::samples_path(samples[0])), "the shared samples");

  test_support::Temp_Dir d("ambervane_trace_sprites");
  ASSERT_EQ(ambervane_editor::Demo_WritePictures(d.path.string()), "");
  std::vector<Sprite> sprites;
  ASSERT_TRUE(load((d.path / "assets/ship.png").string(), "demo ship", sprites));
  ASSERT_TRUE(load((d.path / "assets/balloons.png").string(), "demo balloons", sprites));
  for (const std::string& s : samples) ASSERT_TRUE(load(test_support::samples_path(s), s, sprites)) << s;

  struct Traced {
    std::string name;
    float detail;
    size_t pieces;
  };
  std::vector<Traced> traced;
  std::ostringstream json;
  json << "[";
  constexpr int kThreshold = 128;
  for (const Sprite& s : sprites) {
    std::vector<std::string> rows = maskRows(s, kThreshold);
    std::string pbmPath = (d.path / (std::to_string(traced.size()) + ".pbm")).string();
    std::string geoPath = pbmPath + ".json";
    ASSERT_TRUE(test_support::write_file(pbmPath, pbm(s, rows)));
    std::string out;
    ASSERT_EQ(test_support::run_tool({"potrace", "-b", "geojson", "-t", "0", "-a", "0", "-o", geoPath, pbmPath}, out),
              0)
        << s.name << ": " << out;
    for (float detail : {0.0f, 1.5f, 4.0f}) {
      std::vector<Polygon> pieces = ambervane::Image_CollisionPolygons(s.rgba, s.width, s.height, kThreshold, detail);
      std::string what = s.name + " at detail " + std::to_string(detail);
      for (const Polygon& p : pieces) {
        EXPECT_GE(p.size(), 3u) << what;
        EXPECT_LE(p.size(), 8u) << what;
        EXPECT_TRUE(convex(p)) << what;
        EXPECT_TRUE(box2dTakesUnchanged(p)) << what << ": Box2D's hull changes a piece of " << p.size() << " corners";
      }
      // The pieces are centred on the picture's middle; shapely gets pixels.
      json << (traced.empty() ? "" : ",") << "{\"detail\":" << detail << ",\"potrace\":\"" << geoPath
           << "\",\"mask\":[";
      for (size_t y = 0; y < rows.size(); ++y) json << (y ? "," : "") << "\"" << rows[y] << "\"";
      json << "],\"pieces\":[";
      for (size_t i = 0; i < pieces.size(); ++i)
        json << (i ? "," : "") << pointsJson(pieces[i], float(s.width) / 2, float(s.height) / 2);
      json << "]}";
      traced.push_back({what, detail, pieces.size()});
    }
  }
  json << "]";
  std::string out;
  test_support::Run_Options o;
  o.input = json.str();
  ASSERT_EQ(test_support::run_program({python, test_support::source_path("tools/oracles/trace_check.py")}, &out, o), 0)
      << out;
  std::istringstream lines(out);
  for (const Traced& t : traced) {
    double filled = -1, outside = -1, beyond = -1, missing = -1, perimeter = -1, overlap = -1, potraced = -1;
    lines >> filled >> outside >> beyond >> missing >> perimeter >> overlap >> potraced;
    ASSERT_TRUE(lines) << t.name << ": " << out;
    // Small pictures may vanish at a coarse detail; not at the finer ones.
    if (t.detail <= 1.5f) { EXPECT_GT(t.pieces, 0u) << t.name; }
    // Inside the opaque pixels, but for what the simplification cuts across
    // (at most the detail from the outline) and, at a pinch where an outline
    // touches itself at a corner, an ear's sliver: at most 2 square pixels
    // and a hundredth of a percent of the area.
    const double pinch = 2 + 1e-4 * filled;
    EXPECT_LE(outside, pinch) << t.name;
    EXPECT_LE(beyond, t.detail * perimeter * 0.5 + pinch) << t.name;
    // Missing only what the trace drops: slivers the simplification cuts off
    // along the outline and pieces under a square pixel. (Pieces may
    // overlap: an island inside a hole is traced on its own, over the filled
    // outline around it.)
    EXPECT_LE(missing, (t.detail + 1) * perimeter * 0.5) << t.name << ", filled " << filled;
    // potrace's outline of the same mask: the areas agree within 3% of the
    // filled area plus a pixel's width along the outline.
    EXPECT_LE(std::fabs(potraced - filled), 0.03 * filled + perimeter * 0.5) << t.name << ", potrace " << potraced;
  }
}

}  // namespace
