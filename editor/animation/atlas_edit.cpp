// Atlases: packing and writing the picture with its atlas file, new atlases
// and the atlas messages.
#include "editor/animation/atlas_edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "editor/animation/aseprite_files.h"
#include "editor/project/assets_file.h"
#include "editor/project/disk_stamps.h"
#include "editor/project/project_save.h"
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
  // compressBound gives the largest size the deflated data can reach, so compress2 doesn't run out
  // of room. On success compress2 overwrites bound with the length it really used, and that length
  // is what goes into outSize.
  uLongf bound = compressBound(uLong(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  // A null result tells the writer that compression failed, and its PNG call then fails too, which
  // packAndWrite reports.
  if (!out) return nullptr;
  if (compress2(out, &bound, data, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = int(bound);
  return out;
}

}  // namespace

// This must stand before the include, because the header falls back to its own compressor when the
// macro isn't defined by then.
#define STBIW_ZLIB_COMPRESS deflateWithZlib
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ambervane_editor {

namespace {

namespace fs = std::filesystem;

// The user pointer is the std::string handed to stbi_write_png_to_func. Appending keeps the result
// right however many pieces the writer delivers.
void appendBytes(void* user, void* data, int size) {
  auto* out = static_cast<std::string*>(user);
  out->append(static_cast<const char*>(data), size_t(size));
}

// Null when the path in s.atlas names no atlas of the project. The pointer goes into
// s.project.atlases, so it must not be kept across anything that adds or removes atlases.
AtlasDef* edited(State& s) {
  int64_t i = Project_FindAtlas(s.project, s.atlas.path);
  return i < 0 ? nullptr : &s.project.atlases[size_t(i)];
}

// Callers change the atlas record first and then come here, so the change is flagged whether or
// not the packing succeeds. A logged problem doesn't always mean that nothing was written: sources
// that couldn't be read are reported the same way.
void repack(State& s, AtlasDef& atlas) {
  s.changedOutsideHistory = true;
  if (std::string problem = Atlas_PackFiles(s.project, atlas); !problem.empty()) logLine(s, LogLevel::Error, problem);
}

// Drops the folders and the last extension only: "art/hero.idle.png" gives "hero.idle".
std::string fileBase(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// The files are written from a local record first, and the project gets the atlas only if that
// worked, so a failed attempt leaves no asset or record behind. With no regions there are no
// sources to miss, so a problem here means the write itself failed.
void created(State& s) {
  const std::string path = Atlas_CandidatePath(s.project, "atlas");
  AtlasDef atlas;
  atlas.path = path;
  // The candidate path ends in ".atlas.xml" in every case, so the subtraction can't wrap:
  // "atlases/atlas_2.atlas.xml" gives "atlases/atlas_2.png".
  atlas.data.image = path.substr(0, path.size() - std::strlen(".atlas.xml")) + ".png";
  atlas.data.filter = ambervane::TextureFilter::Default;
  atlas.data.padding = 2;
  if (std::string problem = Atlas_PackFiles(s.project, atlas); !problem.empty()) {
    logLine(s, LogLevel::Error, problem);
    return;
  }
  // The new asset has to be the last one when the selection below is built, since that takes its
  // index from the size of the list.
  s.project.assets.push_back({path, AssetKind::Atlas, ambervane::TextureFilter::Default, false});
  s.project.atlases.push_back(std::move(atlas));
  s.changedOutsideHistory = true;
  logLine(s, LogLevel::Info, fmt::format("Made {}: add images to it in the inspector", path));
  s.browser.selected =
      BrowserRow_Selection({BrowserRowKind::Asset, BrowserFolder::Atlases, int64_t(s.project.assets.size()) - 1});
  s.browser.expanded[size_t(BrowserFolder::Atlases)] = true;
  // The later atlas messages find their atlas through this path, so from here on they edit the new
  // one.
  s.atlas.path = path;
  s.primaryNode = -1;
  s.selection.clear();
  // A failure here is only a warning: the atlas files are already written and the records stay in
  // the project.
  if (std::string problem = Scripts_WriteAssetsFile(s.project); !problem.empty())
    logLine(s, LogLevel::Warning, problem);
}

}  // namespace

// Only spaces are trimmed from the ends, and a name with nothing else in it becomes "atlas". "
// Hero " gives "atlases/hero.atlas.xml", or "atlases/hero_2.atlas.xml" when that is taken.
std::string Atlas_CandidatePath(const Project& p, std::string_view name) {
  std::string base(name);
  while (!base.empty() && base.front() == ' ') base.erase(base.begin());
  while (!base.empty() && base.back() == ' ') base.pop_back();
  // tolower is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII bytes, hence the cast.
  for (char& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (base.empty()) base = "atlas";
  auto taken = [&](const std::string& path) { return Project_PathTaken(p, path); };
  std::string path = fmt::format("atlases/{}.atlas.xml", base);
  for (int64_t k = 2; taken(path) && k < 1000000; ++k) path = fmt::format("atlases/{}_{}.atlas.xml", base, k);
  return path;
}

namespace {

// Where each region's pixels come from in a packing: its source, or, when
// that can't be read, the pixels its last packing left in the picture, or
// nothing (it stays listed, with an empty rectangle, until it can be read).
struct PackSources {
  // images and packed run parallel to the atlas's regions, index for index. An entry of images
  // counts only where packed is true.
  std::vector<ImagePixels> images;
  std::vector<bool> packed;
  std::vector<std::string> kept, missing;  // sources by name, for the problem
};

// The region's rectangle cut out of the picture it was last packed into,
// when it has one that lies inside it.
bool lastPacked(const ImagePixels& picture, const ambervane::AtlasRegion& r, ImagePixels& out) {
  // The rectangle is widened to 64 bits and compared by subtraction, so large numbers can't
  // overflow a sum. In a picture 64 wide, a region 16 wide may start at 48 at most. An empty
  // picture fails for every rectangle with an area, so the copy below never reads from it.
  const int64_t x = r.rect[0], y = r.rect[1], w = r.rect[2], h = r.rect[3];
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > picture.width - w || y > picture.height - h) return false;
  out.width = w, out.height = h;
  out.pixels.resize(size_t(w * h * 4));
  // Rows are copied one at a time because the two images have different row lengths: picture.width
  // * 4 bytes in the source and w * 4 in the result.
  for (int64_t row = 0; row < h; ++row)
    std::memcpy(&out.pixels[size_t(row * w * 4)], &picture.pixels[size_t(((y + row) * picture.width + x) * 4)],
                size_t(w * 4));
  return true;
}

PackSources loadSources(const Project& p, const ambervane::AtlasData& d) {
  PackSources out;
  out.images.resize(d.regions.size());
  out.packed.resize(d.regions.size(), false);
  // Filled at the first source that can't be read, so a packing that reads them all never decodes
  // the old picture, and one with several failures decodes it once.
  std::optional<ImagePixels> picture;
  for (size_t i = 0; i < d.regions.size(); ++i) {
    const ambervane::AtlasRegion& r = d.regions[i];
    std::string file = JoinPath_Inside(p.folder, r.source);
    // An empty path from JoinPath_Inside is handled like an unreadable file, so such a region also
    // falls back to its last pixels.
    if (!file.empty() && Image_LoadRGBA(file, out.images[i])) {
      out.packed[i] = true;
      continue;
    }
    if (!picture) {
      picture.emplace();
      std::string pictureFile = JoinPath_Inside(p.folder, d.image);
      if (pictureFile.empty() || !Image_LoadRGBA(pictureFile, *picture)) *picture = ImagePixels{};
    }
    // Clears whatever a failed load may have left before the old pixels are cut out into the same
    // slot.
    out.images[i] = ImagePixels{};
    out.packed[i] = lastPacked(*picture, r, out.images[i]);
    (out.packed[i] ? out.kept : out.missing).push_back(r.source);
  }
  return out;
}

// What a packing says of the sources it couldn't read; empty when it read
// them all.
std::string unreadProblem(const AtlasDef& atlas, const PackSources& src) {
  // Holds at most two parts, the kept sources before the missing ones, and the atlas path is put
  // once in front of both.
  std::vector<std::string> parts;
  auto one = [](const std::vector<std::string>& v) { return v.size() == 1; };
  if (!src.kept.empty())
    parts.push_back(fmt::format("couldn't read {}: {} the pixels of {} last packing until {} can be read",
                                DiskChanged_Names(src.kept), one(src.kept) ? "it keeps" : "they keep",
                                one(src.kept) ? "its" : "their", one(src.kept) ? "it" : "they"));
  if (!src.missing.empty())
    parts.push_back(fmt::format(
        "couldn't read {}: the other images are packed, and {} in the atlas, unpacked, until "
        "{} can be read",
        DiskChanged_Names(src.missing), one(src.missing) ? "it stays" : "they stay", one(src.missing) ? "it" : "they"));
  if (parts.empty()) return {};
  std::string out = atlas.path + ": " + parts[0];
  for (size_t i = 1; i < parts.size(); ++i) out += "; " + parts[i];
  return out;
}

// The packing of the readable images and the writing of both files; the
// problem when nothing was written, else empty.
std::string packAndWrite(const Project& p, AtlasDef& atlas, const PackSources& src) {
  // d refers to the caller's data and isn't touched until both files are written, so every early
  // return leaves the old rectangles in place.
  ambervane::AtlasData& d = atlas.data;
  std::vector<std::pair<int64_t, int64_t>> sizes;
  // Unreadable regions are left out of the packing, so its indices differ from those of the
  // regions. If region 1 of three is skipped, order is {0, 2} and positions[1] belongs to region
  // 2.
  std::vector<size_t> order;  // the region of each packed size
  for (size_t i = 0; i < d.regions.size(); ++i)
    if (src.packed[i]) {
      sizes.push_back({src.images[i].width, src.images[i].height});
      order.push_back(i);
    }
  ambervane::AtlasPacking packing;
  if (!ambervane::Atlas_Pack(sizes, d.padding, &packing))
    return fmt::format("{}: its images don't fit in {} x {} pixels", atlas.path, ambervane::kAtlasMaxSide,
                       ambervane::kAtlasMaxSide);
  // A PNG can't have a side of zero, so an atlas with nothing to pack still gets a picture of one
  // transparent pixel.
  const int64_t W = std::max<int64_t>(packing.width, 1), H = std::max<int64_t>(packing.height, 1);
  std::vector<uint8_t> picture(size_t(W * H * 4), 0);
  std::vector<ambervane::AtlasRegion> regions = d.regions;
  // Every rectangle is emptied first and only packed regions get a new one, so a skipped region
  // can't keep coordinates that point into the old layout.
  for (ambervane::AtlasRegion& r : regions) r.rect[0] = r.rect[1] = r.rect[2] = r.rect[3] = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    auto [x, y] = packing.positions[k];
    const ImagePixels& img = src.images[order[k]];
    for (int64_t r = 0; r < img.height; ++r)
      std::memcpy(&picture[size_t(((y + r) * W + x) * 4)], &img.pixels[size_t(r * img.width * 4)],
                  size_t(img.width * 4));
    ambervane::AtlasRegion& to = regions[order[k]];
    to.rect[0] = x, to.rect[1] = y, to.rect[2] = img.width, to.rect[3] = img.height;
  }
  std::string png;
  // One filter for every row (Paeth, which suits pictures) instead of trying
  // all five on each row: most of the writer's time on a large atlas.
  stbi_write_force_png_filter = 4;
  // The PNG is built in memory, so a failed encoding returns before any file or folder is touched.
  if (!stbi_write_png_to_func(appendBytes, &png, int(W), int(H), 4, picture.data(), int(W * 4)))
    return fmt::format("Couldn't write {}", d.image);
  ambervane::AtlasData next = d;
  next.regions = std::move(regions);
  const std::string pictureFile = JoinPath_Inside(p.folder, d.image);
  const std::string atlasFile = JoinPath_Inside(p.folder, atlas.path);
  if (pictureFile.empty()) return fmt::format("Couldn't write {}", d.image);
  if (atlasFile.empty()) return fmt::format("Couldn't write {}: it would be outside the project folder", atlas.path);
  // The error code isn't looked at: if a folder can't be made, the write below fails and gives the
  // reason.
  std::error_code ec;
  fs::create_directories(fs::path(pictureFile).parent_path(), ec);
  fs::create_directories(fs::path(atlasFile).parent_path(), ec);
  if (int err = ambervane::File_WriteAtomicPair(pictureFile, png, atlasFile, ambervane::FormatAtlas(next)))
    return fmt::format("Couldn't write {}: {}", atlas.path, std::strerror(err));
  // The editor wrote the atlas file itself: a save that writes it later
  // (after a packing that wrote nothing) does not take this for a change
  // made by another program.
  Project_StampFile(p, atlas.path);
  // The new rectangles reach the record only now, when the picture they describe is on disk.
  d = std::move(next);
  return {};
}

}  // namespace

// All sources are loaded before anything is written. The order matters because regions without a
// readable source take their pixels from the very picture that packAndWrite replaces. A returned
// problem alone doesn't tell whether the files were written; notWritten does, as it is set only
// when they weren't.
std::string Atlas_PackFiles(const Project& p, AtlasDef& atlas) {
  PackSources src = loadSources(p, atlas.data);
  if (std::string problem = packAndWrite(p, atlas, src); !problem.empty()) {
    atlas.notWritten = problem;
    return problem;
  }
  atlas.notLoaded.clear();
  atlas.notWritten.clear();
  return unreadProblem(atlas, src);
}

// Regions that a packing had to skip have zero width and height, so they are listed but not
// counted.
int64_t Atlas_PackedCount(const ambervane::AtlasData& d) {
  return int64_t(std::count_if(d.regions.begin(), d.regions.end(),
                               [](const ambervane::AtlasRegion& r) { return r.rect[2] > 0 && r.rect[3] > 0; }));
}

void AtlasEdit_Update(State& s, const AtlasEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Atlas_Created&) { created(s); },
                         [&](const Atlas_Image_Added& x) {
                           AtlasDef* a = edited(s);
                           // The text "Add an image..." is refused like an empty value, so it
                           // never becomes a source.
                           if (!a || x.value.empty() || x.value == "Add an image...") return;
                           auto& regions = a->data.regions;
                           // A source can be in the atlas once; adding it again changes nothing
                           // and starts no packing.
                           for (const ambervane::AtlasRegion& r : regions)
                             if (r.source == x.value) return;
                           const std::string base = fileBase(x.value);
                           auto nameTaken = [&](const std::string& n) {
                             return std::any_of(regions.begin(), regions.end(),
                                                [&](const ambervane::AtlasRegion& r) { return r.name == n; });
                           };
                           // Region names are kept unique although file names may repeat:
                           // "a/hero.png" and then "b/hero.png" give "hero" and "hero_2".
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
                           // The index comes with the message and may not fit the current list, so
                           // it is checked before the erase.
                           if (!a || x.value < 0 || x.value >= int64_t(a->data.regions.size())) return;
                           a->data.regions.erase(a->data.regions.begin() + x.value);
                           repack(s, *a);
                         },
                         [&](const Atlas_Padding_Changed& x) {
                           AtlasDef* a = edited(s);
                           if (!a) return;
                           // The gap is held to 0 to 32 pixels: -5 becomes 0 and 100 becomes 32.
                           a->data.padding = std::clamp<int64_t>(x.value, 0, 32);
                           repack(s, *a);
                         },
                         [&](const Atlas_Filter_Changed& x) {
                           AtlasDef* a = edited(s);
                           if (!a) return;
                           a->data.filter = x.value;
                           // The filter doesn't move any image, but repacking is how these
                           // handlers get a changed record written to the atlas file.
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
