// The renderer's test scene: sprites and sheet frames, blend modes,
// primitives, TrueType and BMFont text, a localised "@key" text, a lit area
// with occluders, lines with every joint and cap, a trail, a parallax layer,
// a camera view and (optionally) a screen effect, built for one renderer.
#pragma once
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/camera_nodes.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/canvas/draw_state.h"
#include "engine/draw/lighting.h"
#include "engine/draw/lines.h"
#include "engine/canvas/primitives.h"
#include "engine/draw/scene_draw.h"
#include "engine/canvas/texture_draw.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"
#include "engine/text/localization.h"
#include "engine/text/text_draw.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane_test {

using namespace ambervane;

// A node that draws through a procedure of the test (sprites, shapes, text).
struct Painter {
  // Must stay the first member: the draw callback in AddPainter casts a Node* straight to a
  // Painter*, which needs both to share one address.
  Node node;
  // A plain function pointer, so the lambdas passed in cannot capture. Whatever they need travels
  // in the fields below or is reached through node.scene.
  void (*paint)(Painter*, Renderer*) = nullptr;
  Texture* texture = nullptr;
  SDL_FRect region{0, 0, 0, 0};
  // Its meaning is up to the paint procedure: the words to show, an "@key" to translate, or the
  // path of a font file.
  std::string text;
  static const TypeInfo Type;
};
inline const FieldInfo kPainterFields[] = {{"node", &Node::Type, offsetof(Painter, node), true, {}, {}}};
// The destructor is recorded along with size and alignment because text is a std::string, whose
// memory is released only if the destructor runs.
inline const TypeInfo Painter::Type{"Painter",         sizeof(Painter), alignof(Painter),
                                    TypeShape::Struct, kPainterFields,  TypeInfo_Destruct<Painter>};

inline Painter* AddPainter(Scene* s, Vec2 pos, void (*paint)(Painter*, Renderer*)) {
  Painter* p = CreateNode<Painter>(s);
  p->node.position = pos;
  p->paint = paint;
  // Adapter from the engine's node callback to paint. It recovers the Painter from its node, and a
  // null paint draws nothing.
  p->node.draw = [](Node* n, Renderer* r) {
    Painter* p = reinterpret_cast<Painter*>(n);
    if (p->paint) p->paint(p, r);
  };
  return p;
}

// A picture made here: quadrants red, green, blue, white with a dark frame.
inline SDL_Surface* SpriteSurface(int w, int h, uint32_t tint_xor) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The XOR is applied to the finished colour. A mask with a zero top byte keeps the pixel
      // opaque: 0xFFE04030 ^ 0x00FFFF00 is 0xFF1FBF30.
      uint32_t c = y < h / 2 ? (x < w / 2 ? 0xFFE04030u : 0xFF40C050u) : (x < w / 2 ? 0xFF3060E0u : 0xFFF0F0F0u);
      // Replaces the quadrant colour on the outermost pixels, so the frame is one pixel wide at
      // any size.
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) c = 0xFF202020u;
      ((uint32_t*)s->pixels)[y * (s->pitch / 4) + x] = c ^ tint_xor;
    }
  // The caller owns the surface and must free it.
  return s;
}

// A BMFont of block glyphs for "ABC" with its page picture, in `dir`.
inline void WriteBlockFont(const std::filesystem::path& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  // Each glyph is a hollow 6x8 box in a cell 8 pixels wide. The second gets a bar across at y 4
  // and the third a bar down at x 3, so the letters can be told apart. The cell width must match
  // the x=g*8 written to the .fnt file below.
  for (int g = 0; g < 3; ++g)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x)
        if (x == 0 || y == 0 || x == 5 || y == 7 || (g == 1 && y == 4) || (g == 2 && x == 3))
          ((uint32_t*)s->pixels)[y * (s->pitch / 4) + g * 8 + x] = 0xFFFFFFFFu;
  IMG_SavePNG(s, (dir / "blocks.png").c_str());
  SDL_FreeSurface(s);
  std::ofstream f(dir / "blocks.fnt");
  f << "info face=\"Blocks\" size=8\ncommon lineHeight=10 base=8\npage id=0 file=\"blocks.png\"\n";
  // Ids 65 to 67 are A to C. An advance of 7 for a width of 6 leaves one pixel between letters.
  for (int g = 0; g < 3; ++g)
    f << "char id=" << 65 + g << " x=" << g * 8 << " y=0 width=6 height=8 xoffset=0 yoffset=1 xadvance=7 page=0\n";
  // The space has no pixels and only moves the pen by 4. The text "ABC CAB" needs it.
  f << "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0\n";
}

// One scene with everything it depends on, ready to render once constructed. The members point at
// each other (scene to game, game to rm and loc), so an object must not be copied or moved.
struct RenderTestScene {
  Game game;
  Scene scene;
  ResourceManager rm;
  Localization loc;
  // Borrowed, and it must outlive this object, because the destructor still frees textures made on
  // it.
  Renderer* r = nullptr;
  std::filesystem::path dir;

  RenderTestScene(Renderer* renderer, const std::filesystem::path& folder, bool with_effect)
      : r(renderer), dir(folder) {
    Scene_Init(&scene);
    scene.game = &game;
    game.renderer = r;
    game.size = Vec2{320, 180};
    game.backgroundColor = Color{24, 28, 40, 255};
    // Has to come before build, because make_texture stores its textures in rm.
    ResourceManager_Init(&rm, r);
    game.resourceManager = &rm;
    Locale_LoadCSV("texts.csv", "key,en,fr\ngreeting,Hello,Bonjour\n", &loc);
    loc.current = 1;
    game.localization = &loc;
    build(with_effect);
    // Runs after the last node is made, since render() draws without processing the queues itself.
    Scene_ProcessQueues(&scene);
  }
  ~RenderTestScene() {
    // The nodes go first because they still refer to the shaders and textures that the next two
    // calls release.
    Scene_Destroy(&scene);
    Game_ReleaseShaders(&game);
    ResourceManager_destroy(&rm);
  }

  // Uploads a quadrant picture and hands the texture to the resource manager, so callers use the
  // pointer but must not destroy it. The surface is only needed for the upload.
  Texture* make_texture(int w, int h, uint32_t x) {
    SDL_Surface* s = SpriteSurface(w, h, x);
    Texture* t = CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    SetTextureScaleMode(t, TextureScaleMode::Nearest);
    // The growing map size keeps the keys apart. A repeated key would overwrite the older entry,
    // and the manager would then no longer free that texture.
    std::string key = "test:" + std::to_string(rm.textures.size());
    rm.textures[key] = t;  // owned by the manager, freed with it
    return t;
  }

  // Nodes with the same zIndex draw in tree order, so the order of creation here is part of the
  // picture. Moving a block or changing a number can alter the result compared with the reference
  // pictures.
  void build(bool with_effect) {
    Scene* s = &scene;
    Texture* sprite = make_texture(16, 16, 0);
    // Four frames of 16 pixels side by side. The mask inverts red and green and leaves blue and
    // alpha alone.
    Texture* sheet = make_texture(64, 16, 0x00FFFF00u);
    // Parallax layer behind everything, repeating along x.
    ParallaxLayer* px = CreateParallaxLayer(s);
    px->texture = make_texture(40, 12, 0x00101010u);
    px->settings.repeatX = true;
    px->node.position = Vec2{0, 164};
    // Sprites: plain, scaled, turned, mirrored, and two sheet frames.
    struct {
      Vec2 pos;
      float rot;
      Vec2 scale;
    } sprites[] = {{{8, 8}, 0, {1, 1}}, {{32, 8}, 0, {2, 2}}, {{80, 16}, 30, {1, 1}}, {{112, 8}, 0, {-1, 1}}};
    for (auto& sp : sprites) {
      // Always draws a 16x16 square at the local origin. Place, turn and scale come from the node:
      // the mirrored sprite at x 112 covers 96..112.
      Painter* p = AddPainter(s, sp.pos, [](Painter* p, Renderer* r) {
        DrawTexture(r, p->texture, nullptr, {255, 255, 255, 255}, FLIP_NONE, FrameArena_ThisThread(), {0, 0}, {16, 16},
                    0);
      });
      p->texture = sprite;
      p->node.rotation = sp.rot;
      p->node.scale = sp.scale;
    }
    for (int f = 0; f < 2; ++f) {
      Painter* p = AddPainter(s, {128.0f + 20 * f, 8}, [](Painter* p, Renderer* r) {
        DrawTexture(r, p->texture, &p->region, {255, 255, 255, 255}, FLIP_NONE, FrameArena_ThisThread(), {0, 0},
                    {16, 16}, 0);
      });
      p->texture = sheet;
      // Takes the frames at x 16 and x 32. They lie on either side of the sheet's middle, so they
      // show different colours.
      p->region = SDL_FRect{16.0f * (f + 1), 0, 16, 16};
    }
    // Blend modes over a band.
    AddPainter(s, {8, 40}, [](Painter*, Renderer* r) {
      DrawRectangle(r, {0, 0, 150, 20}, {200, 120, 60, 255}, FrameArena_ThisThread());
    });
    const BlendMode modes[] = {BlendMode::Blend, BlendMode::Add, BlendMode::Multiply, BlendMode::Modulate,
                               BlendMode::None};
    // The patches start at x 12, 42, 72, 102 and 132. The last one ends at 152, still inside the
    // band, which ends at 158.
    for (int i = 0; i < 5; ++i) {
      Painter* p = AddPainter(s, {12.0f + 30 * i, 44}, [](Painter*, Renderer* r) {
        DrawRectangle(r, {0, 0, 20, 12}, {60, 140, 220, 160}, FrameArena_ThisThread());
      });
      p->node.blendMode = modes[i];
      // Draws the patch after the band, whose colour the blend modes need underneath.
      p->node.zIndex = 1;
    }
    // Primitives.
    AddPainter(s, {170, 8}, [](Painter*, Renderer* r) {
      FrameArena& a = FrameArena_ThisThread();
      DrawRoundedRectangle(r, {0, 0, 40, 24}, {90, 200, 140, 255}, 8, a);
      DrawRoundedRectangleOutline(r, {44, 0, 40, 24}, {250, 250, 120, 255}, 6);
      int n = 0;
      SDL_FPoint* e = ellipsePoints(a, {110, 12}, 18, 10, &n);
      fillScreenPolygon(r, e, n, {220, 90, 200, 255}, a);
      DrawLineThick(r, {0, 32}, {60, 44}, 3, {255, 255, 255, 255}, a);
      DrawLine(r, {70, 32}, {130, 44}, {255, 200, 0, 255});
      DrawRectangleOutline(r, {136, 28, 10, 16}, {0, 255, 255, 255});
    });
    // Text: TrueType, BMFont, localised.
    WriteBlockFont(dir);
    Painter* ttf = AddPainter(s, {8, 64}, [](Painter* p, Renderer*) {
      DrawTextWrapped(p->node.scene->game->resourceManager, p->text, "engine:default_font", {255, 255, 255, 255},
                      {0, 0}, 16, 0, FrameArena_ThisThread());
    });
    ttf->text = "Ambervane";
    Painter* loc_text = AddPainter(s, {100, 64}, [](Painter* p, Renderer*) {
      // Translated at each draw, so the text follows the language that is current then.
      std::string t = Tr_Text(p->text, p->node.scene->game);
      DrawTextWrapped(p->node.scene->game->resourceManager, t, "engine:default_font", {255, 220, 120, 255}, {0, 0}, 16,
                      0, FrameArena_ThisThread());
    });
    loc_text->text = "@greeting";
    Painter* bm = AddPainter(s, {190, 68}, [](Painter* p, Renderer*) {
      DrawTextWrapped(p->node.scene->game->resourceManager, "ABC CAB", p->text, {120, 255, 160, 255}, {0, 0}, 16, 0,
                      FrameArena_ThisThread());
    });
    bm->text = (dir / "blocks.fnt").string();
    // Lines with every joint and cap, and a trail.
    LineSettings ls;
    ls.width = 6;
    ls.color = Color{255, 120, 80, 255};
    ls.endColor = Color{80, 160, 255, 255};
    struct {
      LineJoint joint;
      bool caps, closed;
      float x;
    } lines[] = {{LineJoint::Sharp, false, false, 10},
                 {LineJoint::Round, true, false, 70},
                 {LineJoint::Sharp, false, true, 130},
                 {LineJoint::Round, false, true, 190}};
    // The settings object is reused, so each pass must set all three varying fields or it would
    // inherit them from the line before.
    for (auto& l : lines) {
      ls.joint = l.joint;
      ls.roundCaps = l.caps;
      ls.closed = l.closed;
      Line2D* line = CreateLine2D(s, ls);
      line->node.position = Vec2{l.x, 96};
      Vec2 pts[] = {{0, 20}, {15, 0}, {30, 18}, {45, 4}};
      Line2D_SetPoints(line, pts);
    }
    LineSettings ts;
    ts.width = 8;
    ts.endWidth = 1;
    ts.color = Color{255, 255, 255, 255};
    ts.endColor = Color{255, 255, 255, 0};
    ts.lifetime = 1;
    Trail2D* trail = CreateTrail2D(s, ts);
    // Emitting is off and the clock and points are set by hand, so the trail does not depend on
    // real time. The stamps run from 0 to 1.0 in steps of 0.2, which spans the lifetime of 1.
    trail->settings.emitting = false;
    trail->clock = 1;
    for (int i = 0; i < 6; ++i)
      trail->points.push_back(TrailPoint{Vec2{250.0f + 10 * i, 100.0f + 6 * (i % 2)}, 0.2f * i});
    // A camera view of the sprite corner.
    Camera2D* cam = CreateCamera2D(s);
    // Must match the cameraPath "/cam" below, which is how the view finds this camera.
    cam->node.name = "cam";
    cam->node.position = Vec2{30, 20};
    CameraView* view = CreateCameraView(s);
    view->node.position = Vec2{260, 8};
    view->size = Vec2{48, 36};
    view->settings.zoom = 0.5f;
    view->settings.border = 1;
    view->cameraPath = "/cam";
    view->node.layer = RenderLayer::Layer3;
    // Lighting: ambient dims everything but a lit area with occluders.
    scene.lighting.enabled = true;
    scene.lighting.ambient = Color{150, 150, 170, 255};
    Light2D* light = CreateLight2D(s);
    light->settings.color = Color{255, 230, 180, 255};
    light->settings.energy = 1;
    light->settings.radius = 60;
    light->settings.shadows = true;
    light->node.position = Vec2{270, 140};
    // Both occluders stand within the light's radius of 60, at distances of 20 and about 23, so
    // each can cast a shadow.
    LightOccluder* o1 = CreateLightOccluder(s, Vec2{6, 20});
    o1->node.position = Vec2{290, 140};
    LightOccluder* o2 = CreateLightOccluder(s, Vec2{20, 6});
    o2->node.position = Vec2{255, 122};
    if (with_effect) {
      ScreenEffect* fx = CreateScreenEffect(s);
      // Saturation 0 turns the picture grey. The test of both back-ends relies on it when it
      // expects nearly equal channels at pixel (12, 12).
      Node_SetShader(&fx->node, "builtin:color_grade", {{"saturation", "0"}, {"vignette", "0.5"}});
    }
  }

  // Clears the renderer's own target, draws the scene and reads it back. The caller frees the
  // returned surface.
  SDL_Surface* render() {
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, game.backgroundColor.r, game.backgroundColor.g, game.backgroundColor.b, 255);
    RenderClear(r);
    Scene_DrawWithView(&scene, r, Transform2D{}, false, 1);
    return RenderReadPixels(r, nullptr);
  }
};

}  // namespace ambervane_test
