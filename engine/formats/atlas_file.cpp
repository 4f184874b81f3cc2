// The atlas file: written by hand (fixed attribute order, escapes), read
// through the engine's XML conventions; and the shelf packer.
#include "engine/formats/atlas_file.h"

#include <algorithm>
#include <numeric>

#include "engine/formats/xml_read.h"
#include "engine/records/enum_names.h"

namespace ambervane {

std::string atlasEscape(std::string_view text) { return Xml_EscapeAttribute(text, false); }

// Filter and padding are written only when they differ from the default, and ParseAtlas fills in a
// padding of 0 when it is absent. Regions keep their order, so equal data gives equal text.
std::string FormatAtlas(const AtlasData& a) {
  std::string s = "<atlas formatVersion=\"13\" image=\"" + atlasEscape(a.image) + "\"";
  if (a.filter != TextureFilter::Default) s += std::string(" filter=\"") + std::string(Enum_Name(a.filter)) + "\"";
  if (a.padding != 0) s += " padding=\"" + std::to_string(a.padding) + "\"";
  s += ">\n";
  for (const AtlasRegion& r : a.regions) {
    s += "\t<region name=\"" + atlasEscape(r.name) + "\" source=\"" + atlasEscape(r.source) + "\" x=\"" +
         std::to_string(r.rect[0]) + "\" y=\"" + std::to_string(r.rect[1]) + "\" w=\"" + std::to_string(r.rect[2]) +
         "\" h=\"" + std::to_string(r.rect[3]) + "\"/>\n";
  }
  s += "</atlas>\n";
  return s;
}

ProjectError ParseAtlas(std::string_view text, AtlasData* out) {
  *out = {};
  pugi::xml_document doc;
  if (Xml_Parse(text, doc) != ProjectError::None) return ProjectError::Invalid_XML;
  pugi::xml_node root = Xml_Root(doc);
  if (!root || std::string_view(root.name()) != "atlas") return ProjectError::Invalid_XML;
  if (Xml_CheckVersion(root) != ProjectError::None) return ProjectError::Unsupported_Version;
  // Filled apart from `out`, which is assigned only at the end; after an error the caller holds an
  // empty atlas, never half of one.
  AtlasData a;
  a.image = Xml_CloneAttr(root, "image");
  pugi::xml_attribute f = root.attribute("filter");
  TextureFilter filter;
  // An unknown filter name isn't an error; the atlas keeps its default filter.
  if (f && Enum_FromName(Xml_Value(f), filter)) a.filter = filter;
  a.padding = Xml_AttrInt(root, "padding", 0);
  for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element || std::string_view(e.name()) != "region") continue;
    AtlasRegion r;
    r.name = Xml_CloneAttr(e, "name");
    r.source = Xml_CloneAttr(e, "source");
    r.rect[0] = Xml_AttrInt(e, "x", 0), r.rect[1] = Xml_AttrInt(e, "y", 0);
    r.rect[2] = Xml_AttrInt(e, "w", 0), r.rect[3] = Xml_AttrInt(e, "h", 0);
    a.regions.push_back(std::move(r));
  }
  *out = std::move(a);
  return ProjectError::None;
}

// Empties the atlas but doesn't free the object itself, which stays the caller's. Null is allowed.
void AtlasData_Destroy(AtlasData* atlas) {
  if (atlas) *atlas = {};
}

// The first region wins if a name repeats. The pointer leads into the atlas and ends with its
// region list.
const AtlasRegion* Atlas_Find(const AtlasData* atlas, std::string_view name) {
  if (!atlas) return nullptr;
  for (const AtlasRegion& r : atlas->regions)
    if (r.name == name) return &r;
  return nullptr;
}

bool Atlas_IsFile(std::string_view path) {
  constexpr std::string_view suffix = ".atlas.xml";
  if (path.size() < suffix.size()) return false;
  path = path.substr(path.size() - suffix.size());
  // Compares the ending without regard to ASCII case, so "ui/Icons.ATLAS.XML" counts as an atlas.
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = path[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Places images on shelves, rows as high as their tallest image, and returns the first candidate
// size that holds them all. No images is a success with an empty result; false leaves `out` empty
// too.
bool Atlas_Pack(const std::vector<std::pair<int64_t, int64_t>>& sizes, int64_t padding, AtlasPacking* out) {
  *out = {};
  if (sizes.empty()) return true;
  padding = std::clamp<int64_t>(padding, 0, 1024);
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  // Tallest first, so the first image on a shelf sets its height and little is wasted below the
  // rest. Ties end at the index, which makes the layout the same on every run.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
    if (sizes[a].first != sizes[b].first) return sizes[a].first > sizes[b].first;
    return a < b;
  });
  // Sizes beyond the largest picture can't be packed; checking first keeps
  // the area sum from overflowing.
  int64_t area = 0, widest = 0;
  for (const auto& [w, h] : sizes) {
    if (w < 0 || h < 0 || w > kAtlasMaxSide || h > kAtlasMaxSide) return false;
    area += (w + padding) * (h + padding);
    widest = std::max(widest, w);
  }
  int64_t needed = area / 2;
  std::vector<std::pair<int64_t, int64_t>> pos(sizes.size());
  auto place = [&](int64_t W, int64_t H) {
    int64_t x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
      auto [w, h] = sizes[i];
      if (w > W) return false;
      // Padding lies between images, not at the borders, so an image may end flush with the right
      // edge.
      if (x > 0 && x + w > W) {
        y += shelf + padding;
        x = 0;
        shelf = 0;
      }
      if (y + h > H) return false;
      // Stored under the image's index in `sizes`, not its sorted place. A failed attempt leaves
      // some entries behind, but a successful one writes them all.
      pos[i] = {x, y};
      shelf = std::max(shelf, h);
      x += w + padding;
    }
    return true;
  };
  for (int64_t P = 1; P <= kAtlasMaxSide; P *= 2) {
    // Sides are powers of two. Two images of 10 by 10 with padding 2 have area 288, so `needed` is
    // 144: 16 by 8 is skipped, 16 by 16 fails as the second shelf would end at 22, and 32 by 16
    // holds them at x 0 and 12.
    const int64_t cand[3][2] = {{P, P / 2}, {P, P}, {P / 2, P}};
    for (const auto& c : cand) {
      int64_t W = c[0], H = c[1];
      if (W < 1 || H < 1 || W > kAtlasMaxSide || H > kAtlasMaxSide) continue;
      if (W * H < needed || W < widest) continue;
      if (place(W, H)) {
        out->positions = pos;
        out->width = W;
        out->height = H;
        return true;
      }
    }
  }
  return false;
}

}  // namespace ambervane
