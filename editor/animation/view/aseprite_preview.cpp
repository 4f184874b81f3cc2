// The browser's previews of Aseprite files and animation sets. The
// Aseprite preview shows frame 0 of the file with every visible layer, as
// large as the pane allows, above the file's name, the Open in Aseprite and
// Animations buttons and its description. One picture under one image key
// serves every Aseprite file: it is uploaded again only when the file, its
// modification time or its size changes.
#include "editor/animation/view/aseprite_preview.h"

#include <fmt/format.h>

#include "editor/animation/model/aseprite_files.h"
#include "editor/animation/update/asset_previews.h"
#include "editor/main_view/preview_pane.h"
#include "editor/project/aseprite_file_cache.h"
#include "editor/store/undo_class.h"
#include "editor/main_view/tool_views.h"
#include "engine/core/join_path.h"
#include "engine/resources/picture_decode.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

constexpr std::string_view kImageKey = "aseprite-preview";

// What the shared picture holds: "<full path>@<modification time>" and the
// canvas size last uploaded.
struct UploadedPicture {
  // Holds the modification time as well as the path, so a file saved again under the same name no
  // longer matches and is uploaded anew.
  std::string key;
  int64_t width = 0, height = 0;
  // Counts the uploads that succeeded. It must survive each replacement of the record, which is
  // why uploadFirstFrame carries it over.
  int64_t uploads = 0;
};
// Shared by every Aseprite preview. It only remembers the last upload. Whether the picture is
// still there is asked of the image cache each time.
UploadedPicture g_uploaded;

// Brings frame 0 of `ase` under kImageKey, or returns early when it is there already. Without a
// renderer or its device nothing happens and the record stays as it was.
void uploadFirstFrame(Ctx<Msg>* ctx, const ambervane::Aseprite& ase, const std::string& full, int64_t mtime) {
  Renderer* r = ctx->renderer;
  if (!r || !r->device) return;
  std::string key = fmt::format("{}@{}", full, mtime);
  // The cache is asked too, because the record alone would still match after the picture had left
  // the cache, and nothing would bring it back.
  if (key == g_uploaded.key && ase.width == g_uploaded.width && ase.height == g_uploaded.height &&
      image_cache_find(r, kImageKey))
    return;
  // AsepritePreview_Fits counts a negative side as 0 and so accepts it. The sides are therefore
  // tested on their own first, before the casts below could turn a negative one into a huge size.
  if (ase.width <= 0 || ase.height <= 0 || !AsepritePreview_Fits(ase)) return;
  // Four bytes per pixel: a 64 x 32 canvas takes 8192 bytes. A file without frames has no frame 0
  // to compose, so it gets a fully transparent canvas of its size.
  std::vector<uint8_t> pixels = ase.frames.empty() ? std::vector<uint8_t>(size_t(ase.width) * size_t(ase.height) * 4, 0)
                                                   : ambervane::Aseprite_FramePixels(ase, 0, std::nullopt);
  const uint32_t w = uint32_t(ase.width), h = uint32_t(ase.height);
  // A picture of the same size has its pixels replaced in place. Any other size drops the old
  // entry first and loads a new one under the same key. The comma expression yields the result of
  // the load.
  bool sameSize = ase.width == g_uploaded.width && ase.height == g_uploaded.height && image_cache_find(r, kImageKey);
  bool ok = sameSize ? image_update_pixels(r, kImageKey, w, h, pixels)
                     : (image_cache_drop(r, kImageKey), image_load_pixels(r, kImageKey, w, h, pixels, true));
  // The record changes only after success. After a failure the key or the cache lookup still
  // differs on the next call, so the upload is tried again.
  if (!ok) return;
  image_cache_pin(r, kImageKey, true);
  // The right side is built in full before the assignment, so the old count is read before it is
  // overwritten.
  g_uploaded = {key, ase.width, ase.height, g_uploaded.uploads + 1};
}

// Carries the answer of AsepriteEdit_Preview to imageBuilder, which also needs the size of the
// area and gets that as an argument.
struct ImageArea {
  bool shown = false;
};

// The size is noted in the preview's frame data before anything else, unclamped and even when no
// picture is shown. The picture itself gets sides of at least 1: an area of 0 x 0.4 gives 1 x 1.
View imageBuilder(Ctx<Msg>* ctx, ImageArea* a, orvel::Vec2 size) {
  Preview_Frame().imageArea = size;
  auto atLeastOne = [](float v) { return v >= 1 ? v : 1.0f; };  // NaN counts as 1 too
  orvel::Vec2 shown{atLeastOne(size.x), atLeastOne(size.y)};
  if (!a->shown) return View_Spacer{};
  View_Image img;
  img.path = kImageKey;
  img.size = shown;
  img.fit = Image_Fit::Contain;
  img.tint = {1, 1, 1, 1};
  return img;
}

// Stacks the children in a column that scrolls. Each preview passes its own `id`, which becomes
// the scroll widget's id and keeps the two apart.
View previewScroll(Ctx<Msg>* ctx, std::vector<View>& children, std::string_view id) {
  const Theme& th = *ctx->theme;
  View body =
      col(std::span<const View>(children), th.spacing_xs, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Start);
  return scroll(ctx, orvel::Vec2{}, body, widget_id_from_text(id), 40);
}

// A path's last element, "." for an empty path.
std::string titleOf(std::string_view path) { return path.empty() ? std::string(".") : Path_LastElement(path); }

}  // namespace

int64_t AsepritePreview_Uploads() { return g_uploaded.uploads; }

// Compares the canvas at 4 bytes per pixel with the budget of a scene's pictures: 1024 x 1024
// needs 4 MiB. A canvas of exactly the budget still fits.
bool AsepritePreview_Fits(const ambervane::Aseprite& ase) {
  return uint64_t(std::max<int64_t>(ase.width, 0)) * uint64_t(std::max<int64_t>(ase.height, 0)) * 4 <=
         ambervane::kScenePictureBytes;
}

// Collects the texts while it uploads the picture, then lays out the picture above the scrolling
// texts at 3 to 2. `index` serves only the Open in Aseprite message; Animations names the asset by
// its path.
View AsepriteEdit_Preview(Ctx<Msg>* ctx, const State& s, const AssetDef& asset, int64_t index) {
  const std::string full = ambervane::JoinPath(s.project.folder, asset.path);
  AsepriteRef file = AsepriteEdit_File(s.project.folder, asset.path);
  std::vector<View> texts{
      Preview_Title(ctx, titleOf(asset.path)),
      row({Preview_SmallButton(ctx, "\uF03E  Open in Aseprite", Msg_Make(Aseprite_Asset_Open_Requested{index}),
                               "browser-aseprite-open"),
           Preview_SmallButton(ctx, "\uF008  Animations", Msg_Make(Anim_Asset_Shown{asset.path}),
                               "browser-aseprite-animations")},
          ctx->theme->spacing_xs)};
  // Taken from the temp arena rather than the stack, because `sized` is handed just a pointer to
  // it for imageBuilder.
  auto* area = temp_new(ImageArea{});
  if (file) {
    // The upload comes before the cache lookup below, so a picture uploaded in this call is shown
    // at once.
    uploadFirstFrame(ctx, *file, full, AsepriteEdit_FileTime(s.project.folder, asset.path));
    area->shown = ctx->renderer && image_cache_find(ctx->renderer, kImageKey);
    texts.push_back(Preview_Detail(ctx, fmt::format("{} \u00b7 {}", AsepriteEdit_Summary(*file), fileInfo(full, ""))));
    for (const std::string& line : AsepriteEdit_PreviewLines(*file, Tool_ImageTilemaps(s, asset.path)))
      texts.push_back(Preview_Detail(ctx, line));
    // The shift by 20 turns bytes into MiB: 67108864 >> 20 is 64.
    if (!AsepritePreview_Fits(*file))
      texts.push_back(Preview_Text(ctx,
                                   fmt::format("Its {} x {} pixels would take more than {} MiB: no picture is shown.",
                                               file->width, file->height, ambervane::kScenePictureBytes >> 20),
                                   ctx->theme->warning, ctx->theme->font_xs, Preview_Frame().textWidth));
  } else {
    texts.push_back(Preview_Text(ctx, fmt::format("{} couldn't be read as an Aseprite file.", asset.path),
                                 ctx->theme->danger, ctx->theme->font_xs, Preview_Frame().textWidth));
  }
  // An unreadable file gets an empty spacer, so the title, the buttons and the error keep their
  // place in the lower part.
  View image = file ? sized(ctx, area, imageBuilder) : View(View_Spacer{});
  return col({flex(image, 3), flex(previewScroll(ctx, texts, "browser-aseprite-preview"), 2)}, 0, 0, 0, 0,
             Main_Align::Start, Cross_Align::Stretch);
}

// Title and button come first, then the set's lines. When the set isn't found, the same lines
// carry the reason and are drawn in the danger colour.
View AnimationSet_Preview(Ctx<Msg>* ctx, const State& s, std::string_view path) {
  std::vector<View> children{
      Preview_Title(ctx, titleOf(path)),
      Preview_SmallButton(ctx, "\uF008  Edit Animations", Msg_Make(Anim_Asset_Shown{std::string(path)}),
                          "browser-animations-edit")};
  SetPreviewLines lines = AnimationSet_PreviewLines(s, path);
  for (const std::string& line : lines.lines)
    children.push_back(
        lines.found ? Preview_Detail(ctx, line)
                    : Preview_Text(ctx, line, ctx->theme->danger, ctx->theme->font_xs, Preview_Frame().textWidth));
  return previewScroll(ctx, children, "browser-animations-preview");
}

}  // namespace ambervane_editor
