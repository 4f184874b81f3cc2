// The renderer's two back-ends against each other and against pixel values
// worked out here from the blend equations and geometry.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "support/engine/render_fixture.h"

using namespace ambervane;
using ambervane_test::Px;
using ambervane_test::px_near;

namespace {

// Makes a texture that the caller must destroy. Its four texels all differ, so a flip, a turn or a
// wrong source rectangle shows up as a wrong colour at the checked pixel.
Texture* checker(Renderer* r) {
  // 2 x 2: red, green / blue, white.
  uint32_t px[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  Texture* t = CreateTexture(r, TextureAccess::Static, 2, 2);
  // The pitch of 8 is in bytes: two texels of 4 bytes to a row.
  UpdateTexture(t, nullptr, px, 8);
  // With nearest sampling each texel scales up to a flat block; linear filtering would mix
  // neighbours and spoil the exact colours expected below.
  SetTextureScaleMode(t, TextureScaleMode::Nearest);
  return t;
}

// Leaves grey as the draw colour, so callers set their own colour after this and before a fill.
void grey_background(Renderer* r) {
  SetRenderDrawColor(r, 128, 128, 128, 255);
  RenderClear(r);
}

struct BlendCase {
  const char* what;
  SDL_BlendMode mode;
  // Blend, for example: red is 255 * 128/255 + 128 * 127/255 = 191.7, and green and blue are 63.7.
  // Add gives 128 + 128 = 256 in red, which clamps to 255.
  Px want;  // red at alpha 128 over opaque grey 128
};

// dst = 128, src = (255, 0, 0) with a = 128/255.
const BlendCase kBlend[] = {
    {"blend mixes by alpha", SDL_BLENDMODE_BLEND, {191, 64, 64, 255}},
    {"add adds src times alpha", SDL_BLENDMODE_ADD, {255, 128, 128, 255}},
    {"mod multiplies, alpha kept", SDL_BLENDMODE_MOD, {128, 0, 0, 255}},
    {"mul multiplies plus dst times 1 - alpha", SDL_BLENDMODE_MUL, {191, 64, 64, 255}},
    {"none replaces", SDL_BLENDMODE_NONE, {255, 0, 0, 128}},
};

// Adds nothing to its base; it gives the tests their suite name and the pair of renderers they
// draw with.
class RendererTest : public ambervane_test::TwoBackends {};

TEST_F(RendererTest, BlendModesMatchTheirEquationsOnBothBackends) {
  for (const BlendCase& c : kBlend) {
    SDL_Surface *a = nullptr, *b = nullptr;
    // Runs the same painting on each back-end: the software picture lands in a and the Vulkan one
    // in b, and both are freed at the end of the round.
    both(
        [&](Renderer* r) {
          grey_background(r);
          SetRenderDrawBlendMode(r, c.mode);
          SetRenderDrawColor(r, 255, 0, 0, 128);
          SDL_FRect rect{8, 8, 16, 16};
          RenderFillRect(r, &rect);
        },
        &a, &b);
    // The tolerance of 3 absorbs rounding, as 191.7 may be stored as 191 or 192.
    EXPECT_TRUE(px_near(a, 12, 12, c.want, 3)) << "software: " << c.what;
    EXPECT_TRUE(px_near(b, 12, 12, c.want, 3)) << "vulkan: " << c.what;
    // The fill covers 8 to 23 on both axes, so (30, 30) must still hold the cleared grey exactly.
    EXPECT_TRUE(px_near(b, 30, 30, {128, 128, 128, 255}, 0)) << "outside the rectangle: " << c.what;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
}

struct DrawCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table can't capture anything; all they need
  // comes through the renderer.
  void (*paint)(Renderer*);
  int x, y;
  Px want;
};

// A case that changes the clip, viewport, logical size or target puts it back before it returns.
// Draw colour and blend mode may be left changed, since the test sets them before each case.
const DrawCase kDraws[] = {
    {"nearest texture scaled 8x keeps its texels",
     [](Renderer* r) {
       grey_background(r);
       Texture* t = checker(r);
       SDL_FRect d{0, 0, 16, 16};
       // Each texel covers 8 x 8 pixels, so (12, 3) falls in the top-right one, green.
       RenderTexture(r, t, nullptr, &d);
       DestroyTexture(t);
     },
     12,
     3,
     {0, 255, 0, 255}},
    {"source rectangle picks one texel",
     [](Renderer* r) {
       Texture* t = checker(r);
       SDL_FRect s{0, 1, 1, 1}, d{20, 20, 10, 10};
       // The source starts at column 0, row 1, the blue texel, and fills 20 to 29 on both axes.
       RenderTexture(r, t, &s, &d);
       DestroyTexture(t);
     },
     25,
     25,
     {0, 0, 255, 255}},
    {"colour and alpha modulation",
     [](Renderer* r) {
       grey_background(r);
       Texture* t = checker(r);
       // The modulation multiplies the white texel chosen below: (255, 255, 255) times (255, 255,
       // 0) over 255 gives yellow.
       SetTextureColorMod(t, 255, 255, 0);
       SetTextureAlphaMod(t, 255);
       SDL_FRect s{1, 1, 1, 1}, d{0, 0, 8, 8};
       RenderTexture(r, t, &s, &d);
       DestroyTexture(t);
     },
     4,
     4,
     {255, 255, 0, 255}},
    {"clip keeps a fill inside it",
     [](Renderer* r) {
       SDL_Rect clip{10, 10, 5, 5};
       SetRenderClipRect(r, &clip);
       SetRenderDrawColor(r, 0, 255, 0, 255);
       // A null rectangle fills everything, so only the clip, which spans 10 to 14, keeps (16, 16)
       // at the transparent clear colour.
       RenderFillRect(r, nullptr);
       SetRenderClipRect(r, nullptr);
     },
     16,
     16,
     {0, 0, 0, 0}},
    {"clip lets its own pixels through",
     [](Renderer* r) {
       SDL_Rect clip{10, 10, 5, 5};
       SetRenderClipRect(r, &clip);
       SetRenderDrawColor(r, 0, 255, 0, 255);
       // Pixel 14 is the last one inside, 10 + 5 - 1, so a clip that is one short fails here.
       RenderFillRect(r, nullptr);
       SetRenderClipRect(r, nullptr);
     },
     14,
     14,
     {0, 255, 0, 255}},
    {"viewport moves the origin",
     [](Renderer* r) {
       SDL_Rect vp{32, 16, 20, 20};
       SetRenderViewport(r, &vp);
       SetRenderDrawColor(r, 0, 0, 255, 255);
       SDL_FRect f{0, 0, 4, 4};
       // The rectangle is relative to the viewport, so it lands at x 32 to 35 and y 16 to 19.
       RenderFillRect(r, &f);
       SetRenderViewport(r, nullptr);
     },
     33,
     17,
     {0, 0, 255, 255}},
    {"letterboxed logical size scales and centres",
     [](Renderer* r) {
       // 32 x 32 over 64 x 48: scale 1.5, 8 pixels of border left and right.
       SetRenderLogicalPresentation(r, 32, 32, LogicalPresentation::Letterbox);
       SetRenderDrawColor(r, 255, 255, 0, 255);
       SDL_FRect f{0, 0, 2, 2};
       // The 2 x 2 square becomes 3 x 3 and starts after the left border, covering x 8 to 10 and y
       // 0 to 2.
       RenderFillRect(r, &f);
       SetRenderLogicalPresentation(r, 0, 0, LogicalPresentation::Disabled);
     },
     9,
     1,
     {255, 255, 0, 255}},
    {"render target drawn back to the output",
     [](Renderer* r) {
       Texture* t = CreateTexture(r, TextureAccess::Target, 8, 8);
       SetRenderTarget(r, t);
       SetRenderDrawColor(r, 255, 0, 255, 255);
       RenderClear(r);
       // The target must be released before the texture is drawn; otherwise the draw below would
       // go into the texture itself and not to the output.
       SetRenderTarget(r, nullptr);
       SDL_FRect d{40, 0, 8, 8};
       RenderTexture(r, t, nullptr, &d);
       DestroyTexture(t);
     },
     44,
     4,
     {255, 0, 255, 255}},
    {"texture turned 90 degrees clockwise",
     [](Renderer* r) {
       Texture* t = checker(r);
       SDL_FRect d{16, 16, 16, 16};
       // The null centre turns the texture about the middle of its rectangle, (24, 24), so it
       // still covers the same square and red moves to x 24 to 31, y 16 to 23.
       RenderTextureRotated(r, t, nullptr, &d, 90, nullptr, FLIP_NONE);
       DestroyTexture(t);
     },
     // After a clockwise quarter turn the top-left texel (red) is top-right.
     28,
     20,
     {255, 0, 0, 255}},
    {"horizontal flip",
     [](Renderer* r) {
       Texture* t = checker(r);
       SDL_FRect d{0, 0, 16, 16};
       // Mirroring swaps the columns, so the top-left block shows green where red was.
       RenderTextureRotated(r, t, nullptr, &d, 0, nullptr, FLIP_HORIZONTAL);
       DestroyTexture(t);
     },
     3,
     3,
     {0, 255, 0, 255}},
    {"one-pixel line covers both ends",
     [](Renderer* r) {
       SetRenderDrawColor(r, 255, 255, 255, 255);
       RenderLine(r, 5, 40, 30, 40);
     },
     30,
     40,
     {255, 255, 255, 255}},
    {"outline leaves the inside alone",
     [](Renderer* r) {
       SetRenderDrawColor(r, 255, 255, 255, 255);
       SDL_FRect f{10, 10, 10, 10};
       // The outline lies on pixels 10 and 19 of each axis, since 10 + 10 - 1 = 19. The inside
       // must keep the clear colour.
       RenderRect(r, &f);
     },
     15,
     15,
     {0, 0, 0, 0}},
    {"outline's right column",
     [](Renderer* r) {
       SetRenderDrawColor(r, 255, 255, 255, 255);
       SDL_FRect f{10, 10, 10, 10};
       RenderRect(r, &f);
     },
     19,
     15,
     {255, 255, 255, 255}},
};

TEST_F(RendererTest, DrawsLandOnTheExpectedPixelsOnBothBackends) {
  for (const DrawCase& c : kDraws) {
    SDL_Surface *a = nullptr, *b = nullptr;
    both(
        [&](Renderer* r) {
          SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
          // Clearing to transparent black makes an untouched pixel read as all zeros, which the
          // clip and outline cases expect.
          SetRenderDrawColor(r, 0, 0, 0, 0);
          RenderClear(r);
          c.paint(r);
        },
        &a, &b);
    ASSERT_TRUE(a && b) << c.what;
    EXPECT_TRUE(px_near(a, c.x, c.y, c.want, 3)) << "software: " << c.what;
    EXPECT_TRUE(px_near(b, c.x, c.y, c.want, 3)) << "vulkan: " << c.what;
    // The single pixel checked above can't reveal stray drawing elsewhere, so the whole pictures
    // are compared too, with a small allowance for differences.
    test_support::Pixel_Diff d = ambervane_test::compare(a, b, 8);
    EXPECT_LE(d.over, 24) << c.what << ": the back-ends disagree: " << d;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
}

TEST_F(RendererTest, GeometryInterpolatesVertexColours) {
  SDL_Surface *a = nullptr, *b = nullptr;
  both(
      [](Renderer* r) {
        Vertex v[3] = {
            {{0, 0}, {1, 0, 0, 1}, {0, 0}}, {{64, 0}, {0, 1, 0, 1}, {0, 0}}, {{0, 48}, {0, 0, 1, 1}, {0, 0}}};
        // Without indices the three vertices are taken in order, and without a texture their
        // colours alone paint the triangle.
        RenderGeometry(r, nullptr, v, 3, nullptr, 0);
      },
      &a, &b);
  test_support::Pixel_Diff d = ambervane_test::compare(a, b, 4);
  EXPECT_LE(d.over, 64) << d;
  // The centre of pixel (1, 1) is (1.5, 1.5): green weighs 1.5/64 and gives 6, blue weighs 1.5/48
  // and gives 8, and red takes the remaining 0.945, which gives 241.
  EXPECT_TRUE(px_near(b, 1, 1, {241, 6, 8, 255}, 3));
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

TEST_F(RendererTest, ReadBackOfARectangleAndBadIndicesAreRefused) {
  SetRenderDrawColor(vk, 10, 20, 30, 255);
  RenderClear(vk);
  SDL_Rect part{60, 40, 10, 10};  // runs past the corner: cut to 4 x 8
  SDL_Surface* s = RenderReadPixels(vk, &part);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 4);
  EXPECT_EQ(s->h, 8);
  // (3, 7) is the last pixel of the cut surface, so the whole 4 x 8 was filled.
  EXPECT_TRUE(px_near(s, 3, 7, {10, 20, 30, 255}, 0));
  SDL_FreeSurface(s);
  Vertex v[3] = {};
  // Index 3 is one past the last of three vertices.
  int bad[3] = {0, 1, 3};
  EXPECT_FALSE(RenderGeometry(vk, nullptr, v, 3, bad, 3));
  EXPECT_FALSE(RenderGeometry(soft, nullptr, v, 3, bad, 3));
}

// Repeated reads into the caller's rows: the same pixels as a new surface,
// in either byte order, at any pitch, and a refusal leaves the rows alone.
TEST_F(RendererTest, ReadBackIntoRowsMatchesTheSurfaceOnBothBackends) {
  for (Renderer* r : {soft, vk}) {
    const char* which = r == soft ? "software" : "vulkan";
    grey_background(r);
    Texture* t = checker(r);
    SDL_FRect dst{4, 4, 16, 16};
    RenderTexture(r, t, nullptr, &dst);
    // Spans x 2 to 21 and y 3 to 20, so it takes in the whole checker and a rim of grey; a shifted
    // read can't match by chance.
    SDL_Rect part{2, 3, 20, 18};
    SDL_Surface* want = RenderReadPixels(r, &part);
    ASSERT_NE(want, nullptr) << which;
    const int pitch = part.w * 4 + 12;  // rows with a gap after each
    for (bool rgba : {false, true}) {
      for (int round = 0; round < 2; ++round) {  // the second read reuses what the first kept
        // The filler byte makes any write into the gap between rows visible.
        std::vector<uint8_t> rows((size_t)pitch * part.h, 0xAB);
        ASSERT_TRUE(RenderReadPixelsInto(r, part, rgba, rows.data(), pitch)) << which;
        for (int y = 0; y < part.h; ++y) {
          for (int x = 0; x < part.w; ++x) {
            uint32_t argb;
            // Steps by the surface's own pitch, which need not equal the pitch of the caller's
            // rows.
            std::memcpy(&argb, static_cast<const uint8_t*>(want->pixels) + y * want->pitch + x * 4, 4);
            const uint8_t* got = rows.data() + (size_t)y * pitch + x * 4;
            uint8_t a = argb >> 24, red = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
            // On a little-endian machine an ARGB word lies in memory as blue, green, red, alpha;
            // the rgba order only swaps red and blue.
            uint8_t expect[4] = {b, g, red, a};
            if (rgba) expect[0] = red, expect[2] = b;
            ASSERT_EQ(std::memcmp(got, expect, 4), 0) << which << (rgba ? " rgba" : " argb") << " at " << x << "," << y;
          }
          // The gap after each row, the last one included, must still hold the filler.
          for (int k = part.w * 4; k < pitch; ++k) ASSERT_EQ(rows[(size_t)y * pitch + k], 0xAB) << "past the row";
        }
      }
    }
    SDL_FreeSurface(want);
    DestroyTexture(t);
    // Unlike RenderReadPixels, which cuts a rectangle that runs past the corner, this call refuses
    // it. The last case needs 8 * 4 = 32 bytes a row and offers 28.
    struct Refused {
      const char* what;
      SDL_Rect rect;
      int pitch;
    } refused[] = {
        {"runs past the target", {60, 40, 10, 10}, 40},
        {"starts before it", {-1, 0, 4, 4}, 16},
        {"is empty", {0, 0, 0, 4}, 16},
        {"rows shorter than the rectangle", {0, 0, 8, 4}, 28},
    };
    for (const Refused& c : refused) {
      std::vector<uint8_t> rows(4096, 0x5A);
      EXPECT_FALSE(RenderReadPixelsInto(r, c.rect, true, rows.data(), c.pitch)) << which << ": " << c.what;
      // A refused read must not have written a single byte before it failed.
      EXPECT_EQ(std::count(rows.begin(), rows.end(), 0x5A), 4096) << which << ": " << c.what;
    }
  }
}

TEST_F(RendererTest, CapabilitiesSayWhatEachBackendDoesWell) {
  struct Row {
    const char* what;
    Renderer* renderer;
    RendererCapability capability;
    bool want;
  } rows[] = {
      {"the software rasteriser draws every triangle on the CPU", soft, RendererCapability::BatchedGeometry, false},
      {"Vulkan sends large batches cheaply", vk, RendererCapability::BatchedGeometry, true},
      {"no renderer has no capability", nullptr, RendererCapability::BatchedGeometry, false},
  };
  // The null renderer must answer false, so callers can ask without checking first.
  for (const Row& r : rows) EXPECT_EQ(RendererHasCapability(r.renderer, r.capability), r.want) << r.what;
}

TEST_F(RendererTest, CustomBlendModeRunsOnVulkan) {
  // dst = src * 1 + dst * 1, alpha kept: an additive mode without alpha.
  SDL_BlendMode m = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                               SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  SetRenderDrawColor(vk, 100, 0, 0, 255);
  RenderClear(vk);
  SetRenderDrawBlendMode(vk, m);
  // Alpha 10 must not scale the colour: 100 + 50 gives red 150, where the standard add mode would
  // give about 102. The target's alpha of 255 stays, as the source's alpha has factor zero.
  SetRenderDrawColor(vk, 50, 60, 0, 10);
  RenderFillRect(vk, nullptr);
  SDL_Surface* s = RenderReadPixels(vk, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(px_near(s, 5, 5, {150, 60, 0, 255}, 1));
  SDL_FreeSurface(s);
}

}  // namespace
