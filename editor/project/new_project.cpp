// New and demo projects, and the demo's pictures.
#include "editor/project/new_project.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "editor/project/project_paths.h"
#include "editor/project/node_list.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;
using ambervane::Key;

// --- the demo's nodes ---------------------------------------------------------

int64_t addNode(SceneDef& s, std::string_view name, K kind, int64_t parent, ambervane::Vec2 position) {
  // Nodes are stored in depth-first order, each with its parent's index, so a parent must be added
  // before its children and a subtree finished before the next sibling starts. A menu's item list
  // is emptied here so that it holds only what addItem appends.
  NodeDef n = NodeDef_Make(name, kind, parent);
  if (kind == K::Menu) n.itemsMut().clear();
  n.position = position;
  s.nodes.push_back(std::move(n));
  // The new node's index, which callers keep as a handle for the setters and as a parent. It stays
  // valid because the demo only ever appends nodes.
  return static_cast<int64_t>(s.nodes.size()) - 1;
}
void setText(SceneDef& s, int64_t i, std::string_view text, float size, uint8_t r, uint8_t g, uint8_t b) {
  NodeDef& n = s.nodes[static_cast<size_t>(i)];
  n.textMut() = std::string(text);
  n.fontSizeMut() = size;
  n.color = {r, g, b, 255};
  // The layer that the play scene's HUD and BackMenu nodes are also given by hand.
  n.layer = 7;
}
void setTexture(SceneDef& s, int64_t i, std::string_view path) { s.nodes[static_cast<size_t>(i)].texture = path; }
void setAnimation(SceneDef& s, int64_t i, std::string_view path, int64_t columns, float fps,
                  ambervane::AnimationPlayMode mode) {
  NodeDef& n = s.nodes[static_cast<size_t>(i)];
  n.texture = std::string(path);
  n.columnsMut() = columns;
  // The sheets drawn below are single rows of frames, so the column count is the frame count and
  // must match the picture: 4 for the balloons, 2 for the light.
  n.rowsMut() = 1;
  // Guarantees that the entry at index 0 exists before the lines below write to it.
  if (n.animations().empty()) n.animationsMut().push_back(AnimationDef_Default());
  n.animationsMut()[0].fps = fps;
  n.animationsMut()[0].loop = true;
  n.animationsMut()[0].playMode = mode;
}
void addItem(SceneDef& s, int64_t i, std::string_view label, std::string_view action) {
  s.nodes[static_cast<size_t>(i)].itemsMut().push_back({std::string(label), std::string(action)});
}

// --- pictures -------------------------------------------------------------------

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  // Four bytes a pixel, all zero, so whatever is not drawn stays fully transparent.
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height * 4), 0) {}
  void put(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    // Pixels outside the canvas are dropped, so shapes may reach over an edge without writing past
    // the buffer.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // Rows run from the top without padding: on a canvas 64 wide, pixel (2, 1) starts at byte (64
    // + 2) * 4 = 264.
    uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
  }
  void disc(float cx, float cy, float radius, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Distance is measured from the pixel's middle, so a disc centred on a whole number is
        // symmetrical: around 32, pixels 31 and 32 are both half a pixel away.
        float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        if (dx * dx + dy * dy <= radius * radius) put(x, y, r, g, b);
      }
  }
  std::string save(const std::string& path) const {
    std::error_code ec;
    // The error code only keeps this from throwing. A folder that could not be made shows up as
    // the failed write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) return "Couldn't write " + path;
    return {};
  }
};

// A ship pointing up: a hull triangle with a cockpit and two engine flames.
Canvas drawShip() {
  Canvas c(64, 64);
  for (int y = 4; y < 56; ++y) {
    // The hull widens by half a pixel on each side per row: none at y = 4, pixels 31 and 32 at y =
    // 5, and 6 to 57 at y = 55.
    float half = static_cast<float>(y - 4) * 0.5f;
    for (int x = 0; x < 64; ++x)
      if (std::fabs(static_cast<float>(x) + 0.5f - 32) <= half) c.put(x, y, 200, 210, 230);
  }
  // Drawn after the hull because put overwrites rather than blends.
  c.disc(32, 34, 6, 90, 170, 255);
  // Green fades from 210 at y = 56 to 120 at y = 62, turning the flames from yellow to orange. The
  // sum must stay within 255 to fit the byte.
  for (int y = 56; y < 63; ++y)
    for (int x : {20, 21, 22, 41, 42, 43}) c.put(x, y, 255, static_cast<uint8_t>(120 + (62 - y) * 15), 40);
  return c;
}

// Four frames of a balloon bobbing up and down, each a different colour.
Canvas drawBalloons() {
  const uint8_t colours[4][3] = {{235, 70, 80}, {250, 190, 60}, {80, 200, 120}, {90, 140, 250}};
  Canvas c(4 * 48, 64);
  for (int f = 0; f < 4; ++f) {
    // y grows downwards, so frame 1 is raised by 3 pixels and frame 3 lowered by 3. Frames 0 and 2
    // are at rest, which lets the loop close without a jump.
    float lift = f == 1 ? -3.0f : f == 3 ? 3.0f : 0.0f;
    // Centres fall at x = 24, 72, 120 and 168. A radius of 16 keeps each balloon inside its
    // 48-pixel frame, so nothing bleeds into the neighbour.
    c.disc(static_cast<float>(f * 48) + 24, 22 + lift, 16, colours[f][0], colours[f][1], colours[f][2]);
    // The string starts at the balloon's lower edge (22 + 16, plus the lift) and shifts sideways
    // by one pixel every four rows, which makes it wavy.
    for (int y = static_cast<int>(38 + lift); y < 62; ++y) c.put(f * 48 + 24 + ((y / 4) % 2), y, 230, 230, 230);
  }
  return c;
}

// Two frames of a warning light: off and on.
Canvas drawLight() {
  Canvas c(2 * 32, 32);
  c.disc(16, 16, 12, 90, 40, 30);
  // The lit frame covers x from 32 to 63, so radius 15 around 48 stays inside it. The bright core
  // has to come after this disc.
  c.disc(48, 16, 15, 255, 120, 40);
  c.disc(48, 16, 9, 255, 230, 150);
  return c;
}

}  // namespace

std::vector<ActionDef> DefaultActions() {
  using ambervane::GamepadAxis;
  using ambervane::GamepadAxisBinding;
  using ambervane::GamepadButton;
  using ambervane::GamepadButtonBinding;
  using ambervane::KeyBinding;
  std::vector<ActionDef> a;
  auto add = [&](const char* name, std::vector<ambervane::InputBinding> bindings) {
    a.push_back({name, 0.5f, std::move(bindings)});
  };
  // The opposite directions share a stick axis and differ in its sign: -1 for left and up, 1 for
  // right and down.
  add("ui_left", {KeyBinding{Key::Left}, KeyBinding{Key::A}, GamepadButtonBinding{GamepadButton::DpadLeft, -1},
                  GamepadAxisBinding{GamepadAxis::LeftX, -1, -1}});
  add("ui_right", {KeyBinding{Key::Right}, KeyBinding{Key::D}, GamepadButtonBinding{GamepadButton::DpadRight, -1},
                   GamepadAxisBinding{GamepadAxis::LeftX, 1, -1}});
  add("ui_up", {KeyBinding{Key::Up}, KeyBinding{Key::W}, GamepadButtonBinding{GamepadButton::DpadUp, -1},
                GamepadAxisBinding{GamepadAxis::LeftY, -1, -1}});
  add("ui_down", {KeyBinding{Key::Down}, KeyBinding{Key::S}, GamepadButtonBinding{GamepadButton::DpadDown, -1},
                  GamepadAxisBinding{GamepadAxis::LeftY, 1, -1}});
  add("ui_accept", {KeyBinding{Key::Enter}, KeyBinding{Key::Space}, GamepadButtonBinding{GamepadButton::South, -1}});
  add("ui_cancel", {KeyBinding{Key::Escape}, GamepadButtonBinding{GamepadButton::East, -1}});
  return a;
}

Project Project_CreateEmpty(std::string_view folder, std::string_view name) {
  Project p;
  p.name = std::string(name);
  p.folder = std::string(folder);
  p.background = {0x12, 0x14, 0x1c, 255};
  // Must equal the name given to the scene below.
  p.startScene = "Main";
  for (ExportTargetSettings& e : p.exports) e = ExportTargetSettings{};
  p.transition = {ambervane::TransitionKind::None, 0, {0, 0, 0, 0}};
  p.players = {4, true, {}};
  SceneDef main;
  main.name = "Main";
  Scene_InsertNode(main, "World", K::Node2D, -1);
  p.scenes.push_back(std::move(main));
  p.actions = DefaultActions();
  p.buses = Buses_FromData({});
  return p;
}

Project Project_CreateDemo(std::string_view folder) {
  // Actions, buses, players, export settings and the transition are kept from the empty project.
  // Its scene is dropped, so the start scene has to be renamed along with it.
  Project p = Project_CreateEmpty(folder, "Asteroids Demo");
  p.background = {0x0f, 0x12, 0x1e, 255};
  p.startScene = "MenuScene";
  p.scenes.clear();
  using M = ambervane::AnimationPlayMode;

  SceneDef menu;
  menu.name = "MenuScene";
  int64_t title = addNode(menu, "Title", K::Label, -1, {640, 180});
  setText(menu, title, "ASTEROIDS", 80, 0xeb, 0xf0, 0xff);
  int64_t mainMenu = addNode(menu, "MainMenu", K::Menu, -1, {640, 320});
  // Actions refer to scenes by name, so renaming a demo scene means changing these strings too.
  addItem(menu, mainMenu, "Play", "scene:PlayScene");
  addItem(menu, mainMenu, "Options", "scene:OptionsScene");
  addItem(menu, mainMenu, "Quit", "quit");

  SceneDef play;
  play.name = "PlayScene";
  int64_t world = addNode(play, "World", K::Node2D, -1, {0, 0});
  addNode(play, "Camera", K::Camera, world, {640, 360});
  int64_t ship = addNode(play, "Spaceship", K::Sprite, world, {640, 430});
  setTexture(play, ship, "assets/ship.png");
  int64_t shipLight = addNode(play, "ShipLight", K::AnimatedSprite, ship, {0, 60});
  setAnimation(play, shipLight, "assets/light.png", 2, 4, M::Forward);
  play.nodes[static_cast<size_t>(shipLight)].scale = {0.4f, 0.4f};
  int64_t props = addNode(play, "Props", K::Node2D, world, {640, 360});
  setAnimation(play, addNode(play, "Balloon", K::AnimatedSprite, props, {-340, -60}), "assets/balloons.png", 4, 3,
               M::Forward);
  setAnimation(play, addNode(play, "BalloonPingPong", K::AnimatedSprite, props, {340, -100}), "assets/balloons.png", 4,
               5, M::PingPong);
  setAnimation(play, addNode(play, "WarningLight", K::AnimatedSprite, props, {-480, 260}), "assets/light.png", 2, 2,
               M::Forward);
  setAnimation(play, addNode(play, "WarningLight2", K::AnimatedSprite, props, {480, 260}), "assets/light.png", 2, 3,
               M::Forward);
  // A second root node, added once everything under World is complete.
  int64_t hud = addNode(play, "HUD", K::Node2D, -1, {1240, 24});
  play.nodes[static_cast<size_t>(hud)].layer = 7;
  int64_t back = addNode(play, "BackMenu", K::Menu, hud, {-180, 0});
  play.nodes[static_cast<size_t>(back)].layer = 7;
  addItem(play, back, "Menu", "scene:MenuScene");

  SceneDef options;
  options.name = "OptionsScene";
  setText(options, addNode(options, "Title", K::Label, -1, {640, 120}), "Options", 64, 0xeb, 0xf0, 0xff);
  setText(options, addNode(options, "Info", K::Label, -1, {640, 260}), "Settings will live here.", 28, 0x96, 0xa0,
          0xb9);
  addItem(options, addNode(options, "OptionsMenu", K::Menu, -1, {640, 420}), "Back", "scene:MenuScene");

  p.scenes.push_back(std::move(menu));
  p.scenes.push_back(std::move(play));
  p.scenes.push_back(std::move(options));
  // The same three paths that Demo_WritePictures writes and the nodes above use. A new picture has
  // to be added in all these places.
  for (const char* path : {"assets/ship.png", "assets/balloons.png", "assets/light.png"})
    p.assets.push_back({path, AssetKind::Image, ambervane::TextureFilter::Default, false});
  return p;
}

std::string Demo_WritePictures(const std::string& folder) {
  // Stops at the first failure and returns its message, leaving pictures already written on disk.
  // An empty result means all three were written.
  if (std::string e = drawShip().save(ambervane::JoinPath(folder, "assets/ship.png")); !e.empty()) return e;
  if (std::string e = drawBalloons().save(ambervane::JoinPath(folder, "assets/balloons.png")); !e.empty()) return e;
  return drawLight().save(ambervane::JoinPath(folder, "assets/light.png"));
}

}  // namespace ambervane_editor
