// Outline tracing: outlines of opaque pixels, holes, corner contacts,
// simplification, and convex pieces whose union matches the outline (shapely
// measures it) with at most eight corners each.
#include "engine/importers/collision_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;

namespace {

// A picture from rows of text: '#' opaque, '.' clear, '+' alpha 100.
struct Picture {
  // Sides are in pixels; rgba holds four bytes a pixel, row after row from the top.
  int64_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
// The width comes from the first row alone, so rows must be equally long: otherwise rgba no longer
// holds width x height x 4 bytes. An empty list gives a 0 x 0 picture.
Picture picture(const std::vector<std::string>& rows) {
  Picture p;
  p.height = (int64_t)rows.size();
  p.width = rows.empty() ? 0 : (int64_t)rows[0].size();
  for (const std::string& r : rows)
    for (char c : r) p.rgba.insert(p.rgba.end(), {255, 255, 255, (uint8_t)(c == '#' ? 255 : c == '+' ? 100 : 0)});
  return p;
}

// With the default threshold of 128 a '+' pixel, alpha 100, counts as clear.
std::vector<Polygon> trace(const Picture& p, int threshold = 128, float detail = 0) {
  return Image_TraceOutlines(p.rgba, p.width, p.height, threshold, detail);
}

// Takes the cross product of the two edges at each corner. With y pointing down, the order (0,0),
// (1,0), (1,1) gives +1, so a piece wound the other way fails as well as a dented one. Corners on
// a straight line give 0 and pass; the small tolerance absorbs float rounding.
bool convex(const Polygon& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    // Adding n before subtracting 1 keeps the unsigned index from wrapping: for i = 0 and n = 4
    // the corner before is 3.
    Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
    if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-3f) return false;
  }
  return true;
}

std::string pointsJson(const Polygon& p) {
  std::ostringstream os;
  os << "[";
  for (size_t i = 0; i < p.size(); ++i) os << (i ? "," : "") << "[" << p[i].x << "," << p[i].y << "]";
  os << "]";
  return os.str();
}

// A blob: a filled circle with bites taken out and a notch, like a sprite.
Picture blob(int size, unsigned seed) {
  // The generator's sequence is fixed by the C++ standard, so a seed gives the same blob with
  // every standard library.
  std::mt19937 rng(seed);
  std::vector<std::string> rows((size_t)size, std::string((size_t)size, '.'));
  double c = size / 2.0, r = size * 0.42;
  std::vector<std::pair<double, double>> bites;
  for (int i = 0; i < 4; ++i) {
    // Angles run from 0 to 6.27 radians, just short of a full turn; each bite is centred on the
    // circle's rim.
    double a = (rng() % 628) / 100.0;
    bites.push_back({c + r * std::cos(a), c + r * std::sin(a)});
  }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c;
      bool in = dx * dx + dy * dy < r * r;
      // A bite's radius is the square root of 0.15, about 0.39, times r: for size 30, r is 12.6
      // and a bite reaches about 4.9 pixels.
      for (auto [bx, by] : bites) in = in && (x - bx) * (x - bx) + (y - by) * (y - by) > r * r * 0.15;
      // For an even size c is a whole number and dx takes -1.5, -0.5, 0.5 and 1.5 here, so the
      // notch is four columns wide. It makes the outline concave whatever the bites do.
      if (y > c && std::abs(dx) < 2) in = false;  // a notch from the bottom
      if (in) rows[(size_t)y][(size_t)x] = '#';
    }
  return picture(rows);
}

}  // namespace

TEST(OutlineTracing, Outlines) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int threshold;
    float detail;
    // Compared point by point, so the order of the outlines, the corner each starts at and its
    // direction matter, not just the shape.
    std::vector<Polygon> want;
  } cases[] = {
      {"a single pixel", {"#"}, 128, 0, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
      {"two pixels touching at a corner stay apart",
       {"#.", ".#"},
       128,
       0,
       {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
      {"a ring keeps its outer outline only", {"###", "#.#", "###"}, 128, 0, {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}}},
      {"a straight 10-pixel edge keeps its ends", {"##########"}, 128, 0, {{{0, 0}, {10, 0}, {10, 1}, {0, 1}}}},
      {"below the threshold everywhere", {"++", "++"}, 128, 0, {}},
      {"the threshold is clamped to 1..255", {"+"}, 0, 0, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
  };
  for (const Case& c : cases) {
    std::vector<Polygon> got = trace(picture(c.rows), c.threshold, c.detail);
    // The loop below indexes want by got's size, so a differing count has to end the test here.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.want[i]) << c.what;
  }
  // A staircase of one-pixel steps: with detail 1.5 its inner corners go.
  std::vector<std::string> stairs;
  // Row i has i + 1 opaque pixels, which gives 18 corners: nine on the diagonal, eight step tips
  // and (0, 8). A tip lies about 0.71 pixels off the diagonal, within the detail of 1.5, so only
  // the triangle's three corners are left.
  for (int i = 0; i < 8; ++i) stairs.push_back(std::string((size_t)(i + 1), '#') + std::string((size_t)(7 - i), '.'));
  std::vector<Polygon> fine = trace(picture(stairs), 128, 0), coarse = trace(picture(stairs), 128, 1.5f);
  ASSERT_EQ(fine.size(), 1u);
  ASSERT_EQ(coarse.size(), 1u);
  EXPECT_GT(fine[0].size(), 10u);
  EXPECT_EQ(coarse[0].size(), 3u) << "the triangle of the staircase";
  // A 2 x 2 picture needs 16 bytes and gets 8; the tracer must return nothing rather than read
  // past the end.
  EXPECT_TRUE(trace(Picture{2, 2, std::vector<uint8_t>(8, 255)}).empty()) << "too few pixel bytes";
}

TEST(OutlineTracing, ConvexPieces) {
  Polygon l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::vector<Polygon> pieces = Polygon_ConvexPieces(l);
  EXPECT_GE(pieces.size(), 2u) << "an L is cut";
  // The L's area is 2 x 1 + 1 x 1 = 3. The areas are signed, so a missing piece, an overlap or a
  // piece wound backwards all change the sum.
  float area = 0;
  for (const Polygon& p : pieces) area += Polygon_SignedArea(p);
  EXPECT_FLOAT_EQ(area, 3);
  // A comb of many corners: every piece convex with at most eight.
  Polygon comb = {{0, 0}};
  // Each tooth starts on the point where the one before ended, so 10 of the outline's 33 points
  // repeat their predecessor and the cutter meets edges of length 0.
  for (int i = 0; i < 10; ++i)
    comb.insert(comb.end(), {{(float)(2 * i), 0}, {(float)(2 * i + 1), 3}, {(float)(2 * i + 2), 0}});
  comb.insert(comb.end(), {{20, 5}, {0, 5}});
  for (const Polygon& p : Polygon_ConvexPieces(comb)) {
    EXPECT_LE(p.size(), 8u);
    EXPECT_GE(p.size(), 3u);
    EXPECT_TRUE(convex(p));
  }
  // This triangle's area is 0.125 and the next one's 0.5; the limit under which pieces are dropped
  // has to fall between the two.
  EXPECT_TRUE(Polygon_ConvexPieces({{0, 0}, {0.5f, 0}, {0.5f, 0.5f}}).empty()) << "slivers go";
  EXPECT_EQ(Polygon_ConvexPieces({{0, 0}, {1, 0}, {1, 1}}).size(), 1u) << "half a pixel of a staircase stays";
  // The centre of a 1 x 1 image is (0.5, 0.5), so corner (0, 0) moves to (-0.5, -0.5).
  std::vector<Polygon> centred = Image_CollisionPolygons(picture({"#"}).rgba, 1, 1, 128, 0);
  ASSERT_EQ(centred.size(), 1u);
  for (Vec2 v : centred[0]) {
    EXPECT_EQ(std::fabs(v.x), 0.5f) << "pieces are relative to the image centre";
    EXPECT_EQ(std::fabs(v.y), 0.5f) << "pieces are relative to the image centre";
  }
  // The loop above ignores signs and would accept four equal points; an area of +1 shows that they
  // form the whole square, still wound the same way.
  EXPECT_FLOAT_EQ(Polygon_SignedArea(centred[0]), 1);
}

// Every outline's pieces cover it: shapely's union of the pieces against the
// outline differs by at most 1 square pixel, and the pieces do not overlap.
TEST(OutlineTracing, PiecesCoverTheOutline) {
  std::string python = test_support::is_executable("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::string probe;
  // The import is tried with the same interpreter that later runs the script, so the answer holds
  // for that run.
  bool shapely = test_support::run_tool({python, "-c", "import shapely"}, probe, true) == 0;
  AMBERVANE_NEED_ORACLE(shapely, "python3-shapely");
  std::ostringstream json;
  json << "[";
  int cases = 0;
  std::vector<std::string> names;
  for (unsigned seed = 1; seed <= 6; ++seed)
    for (float detail : {0.0f, 1.0f, 2.5f}) {
      Picture p = blob(24 + 6 * (int)seed, seed);
      for (const Polygon& outline : trace(p, 128, detail)) {
        std::vector<Polygon> pieces = Polygon_ConvexPieces(outline);
        for (const Polygon& piece : pieces) {
          EXPECT_LE(piece.size(), 8u);
          EXPECT_TRUE(convex(piece)) << "seed " << seed;
        }
        // The counter is 0 for the first case, which gets no comma; afterwards it is also the
        // number of entries in names.
        json << (cases++ ? "," : "") << "{\"outline\":" << pointsJson(outline) << ",\"pieces\":[";
        for (size_t i = 0; i < pieces.size(); ++i) json << (i ? "," : "") << pointsJson(pieces[i]);
        json << "]}";
        names.push_back("blob " + std::to_string(seed) + " detail " + std::to_string(detail) + ", " +
                        std::to_string(outline.size()) + " corners, " + std::to_string(pieces.size()) + " pieces");
      }
    }
  json << "]";
  // Without outlines the loops would check nothing and pass; 18 pictures are traced, so more than
  // 10 cases are expected.
  ASSERT_GT(cases, 10);
  std::string out;
  test_support::Run_Options o;
  o.input = json.str();
  ASSERT_EQ(test_support::run_program({python, test_support::source_path("tools/oracles/polygon_union.py")}, &out, o),
            0)
      << out;
  std::istringstream lines(out);
  for (int i = 0; i < cases; ++i) {
    // The script's answer is read as two numbers a case, the difference first, in the order the
    // cases were sent.
    double difference = -1, overlap = -1;
    lines >> difference >> overlap;
    EXPECT_LE(difference, 1.0) << names[(size_t)i];
    EXPECT_LE(overlap, 1e-3) << names[(size_t)i];
  }
}
