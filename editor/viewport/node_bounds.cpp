// Editor-side node bounds: sizes from picture headers, text and settings.
#include "editor/viewport/node_bounds.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "base/utf8.h"
#include "editor/project/node_list.h"
#include "base/whole_file.h"
#include "engine/core/join_path.h"
#include "engine/resources/picture_header.h"

namespace ambervane_editor {

namespace {

using ambervane::SceneNodeKind;

// Enough of a picture file to reach its size: a JPEG's frame header may sit
// behind metadata segments.
constexpr size_t kPictureHeaderBytes = 256 << 10;

struct CachedSize {
  int32_t w = 0, h = 0;
  bool ok = false;
};

// Code points of a UTF-8 text (a malformed byte counts as one).
size_t codePoints(std::string_view t) {
  size_t n = 0;
  for (size_t i = 0; i < t.size(); i = ambervane::utf8_next(t, i)) n++;
  return n;
}

bool pictureSize(const Project& p, const std::string& texture, float* w, float* h) {
  if (texture.empty()) return false;
  int32_t iw = 0, ih = 0;
  if (!NodeBounds_ImageSize(ambervane::JoinPath(p.folder, texture), &iw, &ih)) return false;
  *w = float(iw);
  *h = float(ih);
  return iw > 0 && ih > 0;
}

const SceneDef* componentScene(const Project& p, const std::string& path) {
  if (path.empty()) return nullptr;
  for (const SceneDef& s : p.scenes)
    if (s.component == path) return &s;
  return nullptr;
}

// Union of the component scene's node bounds, in the instance's space.
bool componentBounds(const Project& p, const NodeDef& n, LocalRect* out, int depth) {
  const SceneDef* sc = depth > 0 ? componentScene(p, n.component()) : nullptr;
  if (!sc || sc->nodes.empty()) return false;
  std::vector<Transform2D> world = Scene_WorldTransforms(*sc);
  float lox = 3.4028235e38f, loy = 3.4028235e38f, hix = -3.4028235e38f, hiy = -3.4028235e38f;
  for (size_t i = 0; i < sc->nodes.size(); ++i) {
    LocalRect r;
    if (!NodeBounds_Local(p, *sc, int64_t(i), &r, depth - 1)) continue;
    const Transform2D& t = world[i];
    const float xs[4] = {r.x, r.x + r.w, r.x + r.w, r.x}, ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
    for (int k = 0; k < 4; ++k) {
      float px = t.x.x * xs[k] + t.y.x * ys[k] + t.origin.x, py = t.x.y * xs[k] + t.y.y * ys[k] + t.origin.y;
      lox = std::isnan(lox) || px < lox ? px : lox;
      loy = std::isnan(loy) || py < loy ? py : loy;
      hix = std::isnan(hix) || px > hix ? px : hix;
      hiy = std::isnan(hiy) || py > hiy ? py : hiy;
    }
  }
  if (!(lox <= hix && loy <= hiy)) return false;
  *out = {lox, loy, hix - lox, hiy - loy};
  return true;
}

}  // namespace

bool NodeBounds_ImageSize(const std::string& path, int32_t* w, int32_t* h) {
  // Pictures are measured once per run: the header is read on the first
  // frame that needs it, never again per frame.
  static std::mutex lock;
  static std::unordered_map<std::string, CachedSize> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(path);
  if (it == cache.end()) {
    CachedSize c;
    // Only a regular file's first bytes are read: a FIFO or device named as
    // a picture is refused without blocking the frame.
    std::vector<uint8_t> b;
    ambervane::PictureHeader header;
    if (ambervane::File_ReadStart(path, b, kPictureHeaderBytes) && ambervane::Picture_ReadHeader(b, &header) &&
        header.width > 0 && header.height > 0 && header.width <= 0x7fffffffu && header.height <= 0x7fffffffu)
      c = {int32_t(header.width), int32_t(header.height), true};
    it = cache.emplace(path, c).first;
  }
  *w = it->second.w;
  *h = it->second.h;
  return it->second.ok;
}

bool NodeBounds_Local(const Project& p, const SceneDef& scene, int64_t index, LocalRect* out, int depth) {
  if (index < 0 || index >= int64_t(scene.nodes.size())) return false;
  const NodeDef& n = scene.nodes[size_t(index)];
  float w = 0, h = 0;
  switch (n.kind) {
    case SceneNodeKind::Sprite:
      if (!n.nineSlice().empty() && n.nineSize().x > 0 && n.nineSize().y > 0) {
        *out = {-n.nineSize().x / 2, -n.nineSize().y / 2, n.nineSize().x, n.nineSize().y};
        return true;
      }
      if (!pictureSize(p, n.texture, &w, &h)) return false;
      *out = {-w / 2, -h / 2, w, h};
      return true;
    case SceneNodeKind::AnimatedSprite: {
      if (!pictureSize(p, n.texture, &w, &h)) return false;
      float cols = float(std::max<int64_t>(n.columns(), 1)), rows = float(std::max<int64_t>(n.rows(), 1));
      float fw = (w - 2 * n.margin() - (cols - 1) * n.spacing()) / cols;
      float fh = (h - 2 * n.margin() - (rows - 1) * n.spacing()) / rows;
      if (!(fw > 0 && fh > 0)) return false;
      *out = {-fw / 2, -fh / 2, fw, fh};
      return true;
    }
    case SceneNodeKind::Label: {
      // The text's advance is not known without the font: a typical face
      // advances about 0.55 em a character and a line is 1.2 em high.
      size_t chars = codePoints(n.text());
      if (chars == 0) return false;
      w = 0.55f * n.fontSize() * float(chars);
      h = 1.2f * n.fontSize();
      *out = n.centered() ? LocalRect{-w / 2, -h / 2, w, h} : LocalRect{0, 0, w, h};
      return w > 0 && h > 0;
    }
    case SceneNodeKind::Menu: {
      size_t longest = 0;
      for (const auto& item : n.items()) longest = std::max(longest, codePoints(item.label));
      if (n.items().empty() || longest == 0) return false;
      w = 0.55f * 24 * float(longest);
      h = 36.0f * float(n.items().size());
      *out = {-w / 2, -h / 2, w, h};
      return true;
    }
    case SceneNodeKind::CameraZone:
    case SceneNodeKind::CameraView:
      if (!(n.shapeSize().x > 0 && n.shapeSize().y > 0)) return false;
      *out = {0, 0, n.shapeSize().x, n.shapeSize().y};
      return true;
    case SceneNodeKind::Panel:
    case SceneNodeKind::Button:
    case SceneNodeKind::ProgressBar:
    case SceneNodeKind::TextField:
    case SceneNodeKind::ScrollBox:
    case SceneNodeKind::RichText:
      if (!(n.ui().size.x > 0 && n.ui().size.y > 0)) return false;
      *out = {0, 0, n.ui().size.x, n.ui().size.y};
      return true;
    case SceneNodeKind::Component: return componentBounds(p, n, out, depth);
    default: return false;
  }
}

}  // namespace ambervane_editor
