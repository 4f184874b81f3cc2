// Atlases: packing and writing the picture with its atlas file, new atlases
// and the atlas messages.
#include "editor/animation/atlas_edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "editor/animation/aseprite_files.h"
#include "editor/project/assets_file.h"
#include "editor/project/project_paths.h"
#include "editor/store/browser_rows.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/atlas_file.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// The picture's pixels are deflated by zlib at its default level rather than
// by the writer's own compressor, which is several times slower on a large
// atlas. The writer frees the result with free().
unsigned char* deflateWithZlib(unsigned char* data, int size, int* outSize, int /*quality*/) {
  uLongf bound = compressBound(uLong(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = int(bound);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS deflateWithZlib
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ambervane_editor {

namespace {

namespace fs = std::filesystem;

void appendBytes(void* user, void* data, int size) {
  auto* out = static_cast<std::string*>(user);
  out->append(static_cast<const char*>(data), size_t(size));
}

AtlasDef* edited(State& s) {
  int64_t i = Project_FindAtlas(s.project, s.atlas.path);
  return i < 0 ? nullptr : &s.project.atlases[size_t(i)];
}

void repack(State& s, AtlasDef& atlas) {
  s.changedOutsideHistory = true;
  if (std::string problem = Atlas_PackFiles(s.project, atlas); !problem.empty()) logLine(s, LogLevel::Error, problem);
}

std::string fileBase(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

void created(State& s) {
  const std::string path = Atlas_CandidatePath(s.project, "atlas");
  AtlasDef atlas;
  atlas.path = path;
  atlas.data.image = path.substr(0, path.size() - std::strlen(".atlas.xml")) + ".png";
  atlas.data.filter = ambervane::TextureFilter::Default;
  atlas.data.padding = 2;
  if (std::string problem = Atlas_PackFiles(s.project, atlas); !problem.empty()) {
    logLine(s, LogLevel::Error, problem);
    return;
  }
  s.project.assets.push_back({path, AssetKind::Atlas, ambervane::TextureFilter::Default, false});
  s.project.atlases.push_back(std::move(atlas));
  s.changedOutsideHistory = true;
  logLine(s, LogLevel::Info, fmt::format("Made {}: add images to it in the inspector", path));
  s.browser.selected =
      BrowserRow_Selection({BrowserRowKind::Asset, BrowserFolder::Atlases, int64_t(s.project.assets.size()) - 1});
  s.browser.expanded[size_t(BrowserFolder::Atlases)] = true;
  s.atlas.path = path;
  s.primaryNode = -1;
  s.selection.clear();
  if (std::string problem = Scripts_WriteAssetsFile(s.project); !problem.empty())
    logLine(s, LogLevel::Warning, problem);
}

}  // namespace

std::string Atlas_CandidatePath(const Project& p, std::string_view name) {
  std::string base(name);
  while (!base.empty() && base.front() == ' ') base.erase(base.begin());
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (base.empty()) base = "atlas";
  auto taken = [&](const std::string& path) { return Project_PathTaken(p, path); };
  std::string path = fmt::format("atlases/{}.atlas.xml", base);
  for (int64_t k = 2; taken(path) && k < 1000000; ++k) path = fmt::format("atlases/{}_{}.atlas.xml", base, k);
  return path;
}

std::string Atlas_PackFiles(const Project& p, AtlasDef& atlas) {
  ambervane::AtlasData& d = atlas.data;
  std::vector<ImagePixels> images(d.regions.size());
  std::vector<std::pair<int64_t, int64_t>> sizes;
  for (size_t i = 0; i < d.regions.size(); ++i) {
    std::string file = JoinPath_Inside(p.folder, d.regions[i].source);
    if (file.empty() || !Image_LoadRGBA(file, images[i]))
      return fmt::format("{}: couldn't read {}", atlas.path, d.regions[i].source);
    sizes.push_back({images[i].width, images[i].height});
  }
  ambervane::AtlasPacking packing;
  if (!ambervane::Atlas_Pack(sizes, d.padding, &packing))
    return fmt::format("{}: its images don't fit in {} x {} pixels", atlas.path, ambervane::kAtlasMaxSide,
                       ambervane::kAtlasMaxSide);
  const int64_t W = std::max<int64_t>(packing.width, 1), H = std::max<int64_t>(packing.height, 1);
  std::vector<uint8_t> picture(size_t(W * H * 4), 0);
  std::vector<ambervane::AtlasRegion> regions = d.regions;
  for (size_t i = 0; i < regions.size(); ++i) {
    auto [x, y] = packing.positions[i];
    const ImagePixels& img = images[i];
    for (int64_t r = 0; r < img.height; ++r)
      std::memcpy(&picture[size_t(((y + r) * W + x) * 4)], &img.pixels[size_t(r * img.width * 4)],
                  size_t(img.width * 4));
    regions[i].rect[0] = x, regions[i].rect[1] = y, regions[i].rect[2] = img.width, regions[i].rect[3] = img.height;
  }
  std::string png;
  // One filter for every row (Paeth, which suits pictures) instead of trying
  // all five on each row: most of the writer's time on a large atlas.
  stbi_write_force_png_filter = 4;
  if (!stbi_write_png_to_func(appendBytes, &png, int(W), int(H), 4, picture.data(), int(W * 4)))
    return fmt::format("Couldn't write {}", d.image);
  ambervane::AtlasData next = d;
  next.regions = std::move(regions);
  const std::string pictureFile = JoinPath_Inside(p.folder, d.image);
  const std::string atlasFile = JoinPath_Inside(p.folder, atlas.path);
  if (pictureFile.empty()) return fmt::format("Couldn't write {}", d.image);
  if (atlasFile.empty()) return fmt::format("Couldn't write {}: it would be outside the project folder", atlas.path);
  std::error_code ec;
  fs::create_directories(fs::path(pictureFile).parent_path(), ec);
  fs::create_directories(fs::path(atlasFile).parent_path(), ec);
  if (int err = ambervane::File_WriteAtomicPair(pictureFile, png, atlasFile, ambervane::FormatAtlas(next)))
    return fmt::format("Couldn't write {}: {}", atlas.path, std::strerror(err));
  d = std::move(next);
  atlas.notLoaded.clear();
  return {};
}

void AtlasEdit_Update(State& s, const AtlasEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Atlas_Created&) { created(s); },
                         [&](const Atlas_Image_Added& x) {
                           AtlasDef* a = edited(s);
                           if (!a || x.value.empty() || x.value == "Add an image...") return;
                           auto& regions = a->data.regions;
                           for (const ambervane::AtlasRegion& r : regions)
                             if (r.source == x.value) return;
                           const std::string base = fileBase(x.value);
                           auto nameTaken = [&](const std::string& n) {
                             return std::any_of(regions.begin(), regions.end(),
                                                [&](const ambervane::AtlasRegion& r) { return r.name == n; });
                           };
                           std::string name = base;
                           for (int64_t k = 2; nameTaken(name); ++k) name = fmt::format("{}_{}", base, k);
                           ambervane::AtlasRegion r;
                           r.name = name;
                           r.source = x.value;
                           regions.push_back(std::move(r));
                           repack(s, *a);
                         },
                         [&](const Atlas_Image_Removed& x) {
                           AtlasDef* a = edited(s);
                           if (!a || x.value < 0 || x.value >= int64_t(a->data.regions.size())) return;
                           a->data.regions.erase(a->data.regions.begin() + x.value);
                           repack(s, *a);
                         },
                         [&](const Atlas_Padding_Changed& x) {
                           AtlasDef* a = edited(s);
                           if (!a) return;
                           a->data.padding = std::clamp<int64_t>(x.value, 0, 32);
                           repack(s, *a);
                         },
                         [&](const Atlas_Filter_Changed& x) {
                           AtlasDef* a = edited(s);
                           if (!a) return;
                           a->data.filter = x.value;
                           repack(s, *a);
                         },
                         [&](const Atlas_Pack_Requested&) {
                           AtlasDef* a = edited(s);
                           if (!a) return;
                           repack(s, *a);
                           logLine(s, LogLevel::Info, fmt::format("Packed {}", a->path));
                         },
                     });
}

}  // namespace ambervane_editor
