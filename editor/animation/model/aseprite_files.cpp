// Aseprite files for the editor's tools: the one RGBA image loader, the
// node's source file, the summary line and the set a file's tags make
// (parsed files come from the project's shared cache).
#include "editor/animation/model/aseprite_files.h"

#include <fmt/format.h>

#include <memory>

#include "editor/project/asset_names.h"
#include "editor/project/aseprite_file_cache.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/resources/picture_decode.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace ambervane_editor {

namespace {

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = s[s.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// The largest side a loaded picture may have: the largest texture side.
constexpr int64_t kMaxSide = 16384;

}  // namespace

bool AsepriteEdit_IsFile(std::string_view path) {
  return endsWithNoCase(path, ".aseprite") || endsWithNoCase(path, ".ase");
}

bool Image_LoadRGBA(const std::string& path, ImagePixels& out) {
  out = ImagePixels{};
  std::string_view base = path;
  bool sheet = false;
  if (path.size() >= 6 && path.compare(path.size() - 6, 6, "#sheet") == 0) {
    base = std::string_view(path).substr(0, path.size() - 6);
    sheet = true;
  }
  if (AsepriteEdit_IsFile(base)) {
    // Weighed from the header before anything is decoded, like the pictures
    // of a scene: one picture may take what a scene's pictures may.
    std::string why;
    std::string key = sheet ? std::string(base) + "#sheet" : std::string(base);
    ambervane::AsepritePartPixels px = ambervane::Aseprite_KeyPixels(key, ambervane::kScenePictureBytes, &why);
    if (px.rgba.empty()) return false;
    out.pixels = std::move(px.rgba);
    out.width = px.width;
    out.height = px.height;
    return out.pixels.size() == size_t(out.width * out.height * 4);
  }
  int w = 0, h = 0, n = 0;
  // The header first: a picture larger than a texture may be is refused
  // before any pixel is allocated.
  if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
  if (uint64_t(w) * uint64_t(h) * 4 > ambervane::kScenePictureBytes) return false;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) return false;
  out.width = w;
  out.height = h;
  out.pixels.assign(px, px + size_t(w) * size_t(h) * 4);
  stbi_image_free(px);
  return true;
}

std::string AsepriteEdit_NodeSource(const NodeDef& n) {
  using K = ambervane::SceneNodeKind;
  if (n.kind == K::AnimatedSprite && !n.animationSet().empty())
    return AsepriteEdit_IsFile(n.animationSet()) ? n.animationSet() : std::string();
  if (n.kind == K::Sprite || n.kind == K::AnimatedSprite)
    return AsepriteEdit_IsFile(n.texture) ? n.texture : std::string();
  return {};
}

std::string AsepriteEdit_AnimatableFile(std::string_view folder, const NodeDef& n) {
  if (n.kind != ambervane::SceneNodeKind::Sprite || !AsepriteEdit_IsFile(n.texture)) return {};
  AsepriteRef file = AsepriteEdit_File(folder, n.texture);
  return file && file->frames.size() > 1 ? n.texture : std::string();
}

std::string AsepriteEdit_AnimateHint(std::string_view file) {
  return fmt::format("To play the tags of {}, use an AnimatedSprite whose Animations field names it.",
                     Asset_FileName(file));
}

std::string AsepriteEdit_Plural(int64_t count, std::string_view word) {
  return fmt::format("{} {}{}", count, word, count == 1 ? "" : "s");
}

std::string AsepriteEdit_Summary(const ambervane::Aseprite& ase) {
  int64_t layers = 0;
  for (const ambervane::AsepriteLayer& l : ase.layers)
    if (l.type != ambervane::AsepriteLayerType::Group) ++layers;
  std::string out = fmt::format("{} x {}", ase.width, ase.height);
  auto part = [&](int64_t n, std::string_view word, bool always) {
    if (always || n > 0) out += " \u00b7 " + AsepriteEdit_Plural(n, word);
  };
  part(int64_t(ase.frames.size()), "frame", true);
  part(layers, "layer", true);
  part(int64_t(ase.tags.size()), "tag", false);
  part(int64_t(ase.tilesets.size()), "tileset", false);
  part(int64_t(ase.slices.size()), "slice", false);
  return out;
}

bool AsepriteEdit_LayerVisible(const ambervane::Aseprite& ase, int64_t layer) {
  // Walk up through the groups; the depth is bounded by the layer count.
  for (size_t steps = 0; layer >= 0 && layer < int64_t(ase.layers.size()) && steps <= ase.layers.size(); ++steps) {
    const ambervane::AsepriteLayer& l = ase.layers[size_t(layer)];
    if (!l.visible || l.reference) return false;
    layer = l.parent;
  }
  return true;
}

}  // namespace ambervane_editor
