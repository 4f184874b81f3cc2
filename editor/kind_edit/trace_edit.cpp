// Collision from sprite: the settings' update, the sprite lookup, loading
// the picture (or one frame of its sheet), tracing it with a bounded number
// of corners, and replacing the body's traced shapes in one step.
#include "editor/kind_edit/trace_edit.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/whole_file.h"
#include "editor/project/node_list.h"
#include "editor/project/project_paths.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/scene_queries.h"
#include "editor/store/tool_handlers.h"
#include "engine/resources/picture_decode.h"

namespace ambervane_editor {

namespace {

using ambervane::Polygon;
using ambervane::Vec2;
using K = ambervane::SceneNodeKind;

// Picture files read for tracing are bounded like the scene's pictures.
constexpr uint64_t kTraceFileBytes = uint64_t{256} << 20;

// Tightly packed RGBA, 4 bytes a pixel with no padding between rows, so pixel (x, y) starts at (y
// * width + x) * 4. sheetFrame cuts its frame by that formula.
struct Pixels {
  std::vector<uint8_t> rgba;
  int64_t width = 0, height = 0;
};

// Reads, decodes and converts the picture to RGBA bytes. Each step that fails returns false before
// `out` is touched, and both surfaces are freed on the way.
bool loadPicture(const std::string& path, Pixels& out, std::string& why) {
  std::vector<uint8_t> bytes;
  if (!ambervane::File_ReadWhole(path, bytes, kTraceFileBytes)) return false;
  SDL_Surface* surface = ambervane::Picture_Decode(bytes, ambervane::kScenePictureBytes, &why);
  if (!surface) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return false;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
  // Rows are copied one by one because a surface's pitch can be larger than width * 4; a single
  // copy would carry the padding along and shift the later rows.
  for (int64_t y = 0; y < out.height; ++y)
    std::memcpy(out.rgba.data() + size_t(y * out.width * 4), static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                size_t(out.width) * 4);
  SDL_FreeSurface(rgba);
  return true;
}

// One frame of an animated sprite's sheet grid; an error text when the grid
// or the frame does not fit the picture.
std::string sheetFrame(const NodeDef& sprite, Pixels& px) {
  // Without a grid the whole picture counts as the frame, so px stays as loaded and no error is
  // given.
  if (sprite.columns() < 1 || sprite.rows() < 1) return {};
  // Written as a negated >= so that a value that is not a number is refused too.
  if (!(sprite.margin() >= 0) || !(sprite.spacing() >= 0)) return "The sheet's margin and spacing can't be negative";
  // The caps come before the casts and products. Even the largest spacing times the largest column
  // count stays near 1e15, well inside int64_t.
  int64_t m = int64_t(std::min(sprite.margin(), 1e9f)), sp = int64_t(std::min(sprite.spacing(), 1e9f));
  int64_t cols = std::min<int64_t>(sprite.columns(), 1 << 20), rows = std::min<int64_t>(sprite.rows(), 1 << 20);
  // What is left after both margins and the gaps is shared out, rounding down. A 100 x 50 picture
  // with margin 2, spacing 1 and 4 x 2 cells gives (100 - 4 - 3) / 4 = 23 by (50 - 4 - 1) / 2 =
  // 22.
  int64_t fw = (px.width - 2 * m - sp * (cols - 1)) / cols;
  int64_t fh = (px.height - 2 * m - sp * (rows - 1)) / rows;
  if (fw < 1 || fh < 1) return "The sheet's grid doesn't fit the image";
  // The frame traced is the one the first animation starts on, or frame 0 when there are no
  // animations.
  int64_t r = sprite.animations().empty() ? 0 : std::max<int64_t>(sprite.animations()[0].start, 0);
  if (r >= cols * rows)
    return "Frame " + std::to_string(r) + " is outside the sheet's " + std::to_string(cols) + " x " +
           std::to_string(rows) + " grid";
  // Frames count along the rows. In the 4 x 2 example frame 5 is column 1, row 1, so it starts at
  // x = 2 + 24 = 26 and y = 2 + 23 = 25.
  int64_t x0 = m + (r % cols) * (fw + sp), y0 = m + (r / cols) * (fh + sp);
  if (x0 + fw > px.width || y0 + fh > px.height) return "The sheet's grid doesn't fit the image";
  std::vector<uint8_t> frame(size_t(fw * fh * 4));
  for (int64_t y = 0; y < fh; ++y)
    std::memcpy(frame.data() + size_t(y * fw * 4), px.rgba.data() + size_t(((y0 + y) * px.width + x0) * 4),
                size_t(fw * 4));
  px.rgba = std::move(frame);
  px.width = fw;
  px.height = fh;
  return {};
}

// Maps a point by the transform: x and y are the images of the two axes, and origin is added last.
Vec2 apply(const Transform2D& t, Vec2 p) {
  return {t.x.x * p.x + t.y.x * p.y + t.origin.x, t.x.y * p.x + t.y.y * p.y + t.origin.y};
}

// B^-1(p), or p itself when B's linear part cannot be inverted.
Vec2 applyInverse(const Transform2D& b, Vec2 p) {
  double det = double(b.x.x) * b.y.y - double(b.y.x) * b.x.y;
  if (std::fabs(det) < 1e-12) return p;
  double dx = p.x - b.origin.x, dy = p.y - b.origin.y;
  return {float((b.y.y * dx - b.y.x * dy) / det), float((-b.x.y * dx + b.x.x * dy) / det)};
}

// A resolution below 1 marks a record that was never set. It is replaced by a fresh one before the
// first edit, so that the fields not being edited start from their defaults.
void applyTraceSetting(TraceEditState& t, const Trace_Setting_Changed& m) {
  if (t.resolution < 1) t = TraceEditState{};
  if (m.field == TraceNumber::Threshold) {
    // std::clamp passes NaN through and casting that to an integer is undefined, so NaN is
    // replaced first. The cast drops the fraction: 127.9 becomes 127.
    float v = std::isnan(m.value) ? 1.0f : m.value;
    t.resolution = int64_t(std::clamp(v, 1.0f, 255.0f));
  } else if (m.field == TraceNumber::Detail) {
    t.tolerance = std::isnan(m.value) ? 0.0f : std::clamp(m.value, 0.0f, 32.0f);
  }
}

void traceCollision(State& s) {
  TraceResult r = Trace_Pieces(s);
  if (!r.error.empty()) {
    logLine(s, LogLevel::Warning, "Collision from sprite: " + r.error);
    return;
  }
  // An empty error means Trace_Pieces found both a scene and a body, so the pointer and r.body can
  // be used unchecked. All failures return above, before the old shapes are removed.
  SceneDef* scene = State_CurrentScene(s);
  Trace_MakeShapes(*scene, r.body, r.pieces);
  if (!r.note.empty()) logLine(s, LogLevel::Warning, "Collision from sprite: " + r.note);
  size_t n = r.pieces.size();
  logLine(s, LogLevel::Info,
          "Collision from sprite: " + std::to_string(n) + " shape" + (n == 1 ? "" : "s") + " under " +
              scene->nodes[size_t(r.body)].name);
}

}  // namespace

TraceShown Trace_Shown(const TraceEditState& t) {
  if (t.resolution < 1) return {};
  return {t.sprite, t.resolution, t.tolerance};
}

std::vector<int64_t> Trace_Sprites(const SceneDef& scene, int64_t body) {
  std::vector<int64_t> out;
  if (body < 0 || body >= int64_t(scene.nodes.size())) return out;
  // A node's descendants follow it directly in the list: body 3 with 4 descendants covers 4 to 7,
  // and end is 8.
  int64_t end = body + 1 + Scene_DescendantCount(scene, body);
  for (int64_t i = body + 1; i < end && i < int64_t(scene.nodes.size()); ++i) {
    const NodeDef& n = scene.nodes[size_t(i)];
    if ((n.kind == K::Sprite || n.kind == K::AnimatedSprite) && !n.texture.empty()) out.push_back(i);
  }
  return out;
}

std::vector<Polygon> Trace_ImagePieces(std::span<const uint8_t> rgba, int64_t width, int64_t height, int threshold,
                                       float detail, float* usedDetail) {
  std::vector<Polygon> outlines;
  // Each round traces the original pixels again with a coarser tolerance. Starting at 1.5 it goes
  // 3, 6, 12, 24, 48, 96 and then stops, even if the corners are still too many.
  for (;;) {
    outlines = ambervane::Image_TraceOutlines(rgba, width, height, threshold, detail);
    size_t corners = 0;
    for (const Polygon& p : outlines) corners += p.size();
    // Past 64 pixels of tolerance nothing small is left to simplify.
    if (corners <= kTraceCornerLimit || detail >= 64) break;
    // The floor of 0.5 gets a detail of 0 moving, since doubling 0 would loop forever.
    detail = std::max(detail * 2, 0.5f);
  }
  if (usedDetail) *usedDetail = detail;
  std::vector<Polygon> out;
  for (const Polygon& outline : outlines) {
    // Needed when the loop gave up over the limit: an outline that is too large by itself is left
    // out, so ear clipping never runs on it.
    if (outline.size() > kTraceCornerLimit) continue;
    for (Polygon piece : ambervane::Polygon_ConvexPieces(outline)) {
      // Moves the origin from the picture's top left corner to its middle: in a 32 x 32 image, (0,
      // 0) becomes (-16, -16).
      for (Vec2& v : piece) v.x -= float(width) / 2, v.y -= float(height) / 2;
      out.push_back(std::move(piece));
    }
  }
  return out;
}

TraceResult Trace_Pieces(const State& s) {
  TraceResult r;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size()) ||
      !NodeKind_IsBody(scene->nodes[size_t(s.primaryNode)].kind)) {
    r.error = "Select a body";
    return r;
  }
  int64_t body = s.primaryNode;
  std::vector<int64_t> sprites = Trace_Sprites(*scene, body);
  if (sprites.empty()) {
    r.error = "Put a Sprite (or AnimatedSprite) with an image under the body";
    return r;
  }
  TraceShown shown = Trace_Shown(s.trace);
  // The stored sprite is a node index, so it is used only while it still names a textured sprite
  // under this body. Otherwise the first one in the list is traced.
  int64_t si = std::find(sprites.begin(), sprites.end(), shown.sprite) != sprites.end() ? shown.sprite : sprites[0];
  const NodeDef& sprite = scene->nodes[size_t(si)];
  Pixels px;
  std::string why;
  std::string path = JoinPath_Inside(s.project.folder, sprite.texture);
  if (path.empty() || !loadPicture(path, px, why)) {
    r.error = "Couldn't read " + sprite.texture.str();
    return r;
  }
  if (sprite.kind == K::AnimatedSprite) {
    r.error = sheetFrame(sprite, px);
    if (!r.error.empty()) return r;
  }
  int threshold = int(std::clamp<int64_t>(shown.threshold, 1, 255));
  float detail = std::max(shown.detail, 0.0f), used = detail;
  std::vector<Polygon> pieces = Trace_ImagePieces(px.rgba, px.width, px.height, threshold, detail, &used);
  if (pieces.empty()) {
    r.error = sprite.texture.str() + " has no pixels at least " + std::to_string(shown.threshold) + " opaque";
    return r;
  }
  // An exact comparison is enough, because `used` differs only when the trace loop raised it.
  if (used != detail) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "the outline had more than %zu corners, so it was traced with detail %g",
                  kTraceCornerLimit, double(used));
    r.note = buf;
  }
  std::vector<Transform2D> world = Scene_WorldTransforms(*scene);
  const Transform2D& S = world[size_t(si)];
  const Transform2D& B = world[size_t(body)];
  // Points go from the sprite's space to the world and then into the body's. With no rotation or
  // scale, a sprite at (10, 0) and a body at (4, 0), point (1, 2) becomes (11, 2) and then (7, 2).
  for (Polygon& piece : pieces)
    for (Vec2& p : piece) p = applyInverse(B, apply(S, p));
  r.pieces = std::move(pieces);
  r.body = body;
  return r;
}

void Trace_MakeShapes(SceneDef& scene, int64_t body, const std::vector<Polygon>& pieces) {
  int64_t end = body + Scene_DescendantCount(scene, body);
  // Walks backwards so that a removal doesn't shift the indices still to visit. Only direct
  // children go, and the name prefix alone decides, so a shape renamed to start with "Traced" is
  // replaced as well.
  for (int64_t i = end; i > body; --i) {
    const NodeDef& n = scene.nodes[size_t(i)];
    if (n.parent == body && n.kind == K::CollisionShape && n.name.starts_with("Traced")) Scene_RemoveNode(scene, i);
  }
  for (size_t k = 0; k < pieces.size(); ++k) {
    // Names run Traced, Traced2, Traced3, all with the prefix the removal above looks for on the
    // next trace.
    std::string name = k == 0 ? std::string("Traced") : "Traced" + std::to_string(k + 1);
    int64_t i = Scene_InsertNode(scene, name, K::CollisionShape, body);
    if (i < 0) continue;
    // The node is looked up again by index for each piece, as an insertion can move the list's
    // storage.
    NodeDef& n = scene.nodes[size_t(i)];
    n.shapeMut() = ambervane::CollisionShapeKind::Polygon;
    n.pointsMut() = pieces[k];
  }
}

void TraceEdit_Update(State& s, const TraceEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Trace_Setting_Changed& x) { applyTraceSetting(s.trace, x); },
                         [&](const Trace_Sprite_Chosen& x) {
                           // Same fresh start as in applyTraceSetting, done before the sprite is
                           // stored because it would wipe the choice.
                           if (s.trace.resolution < 1) s.trace = TraceEditState{};
                           s.trace.sprite = x.value;
                         },
                         [&](const Collision_Traced&) { traceCollision(s); },
                     });
}

ChangeClass TraceEdit_Classify(const UndoFrame& f, const TraceEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Collision_Traced&) {
                      // With nothing selected there is no name to put in the label, so an empty
                      // class is returned.
                      return f.primary < 0 ? ChangeClass{}
                                           : f.sceneKind(labelf("Make collision for %s from its sprite", f.n()));
                    }});
}

}  // namespace ambervane_editor
