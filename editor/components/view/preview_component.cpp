// The component preview: the component drawn by the engine (rendered again
// only when its text or the picture's size changed), its name, node count,
// root kind and instance count, and Edit / Add to Scene.
#include "editor/components/view/preview_component.h"

#include <fmt/format.h>

#include "editor/main_view/preview_pane.h"
#include "editor/viewport/component_thumbnail.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Builds the browser's preview of a component: a picture above a title, a detail line and two
// buttons. componentPreview finds the component's scene and hands its index to pictureBuilder,
// which runs once the free area's size is known. The builder has the engine render at that size
// and keeps the result in the image cache under this one key, so a new picture replaces the
// previous one. The file-level variables below remember which picture was uploaded last.
constexpr std::string_view kThumbnailKey = "component-thumbnail";

// What the framework holds under kThumbnailKey.
uint64_t thumbnailKey = 0;
// Compared together with the key, and both are set only after a successful upload, so a failed one
// is tried again on the next build.
int thumbnailSize[2] = {0, 0};

struct ComponentData {
  const State* s;
  int64_t scene;
};

View pictureBuilder(Ctx<Msg>* ctx, ComponentData* d, orvel::Vec2 size) {
  Preview_Frame().imageArea = size;
  // Fractions are cut off: 240.7 gives 240, while 1.5, 0 and negative sizes give 1, so no side is
  // ever zero.
  auto side = [](float v) { return v >= 2 ? int(v) : 1; };  // NaN counts as 1 too
  int W = side(size.x), H = side(size.y);
  const ComponentPicture* p = Preview_RenderComponent(d->s->project, d->scene, W, H);
  Renderer* r = ctx->renderer;
  if (p && r && r->device && (p->key != thumbnailKey || W != thumbnailSize[0] || H != thumbnailSize[1])) {
    // Pixels can be replaced in place only while the size is unchanged and the cache still holds
    // the image; otherwise the entry is dropped and loaded anew.
    bool sameSize = W == thumbnailSize[0] && H == thumbnailSize[1] && image_cache_find(r, kThumbnailKey);
    bool ok = sameSize ? image_update_pixels(r, kThumbnailKey, uint32_t(W), uint32_t(H), p->pixels)
                       : (image_cache_drop(r, kThumbnailKey),
                          image_load_pixels(r, kThumbnailKey, uint32_t(W), uint32_t(H), p->pixels, true));
    if (ok) {
      // Pinned because a matching key and size skip the upload: an image the cache let go would
      // not come back by itself.
      image_cache_pin(r, kThumbnailKey, true);
      thumbnailKey = p->key;
      thumbnailSize[0] = W;
      thumbnailSize[1] = H;
    }
  }
  if (!r || !image_cache_find(r, kThumbnailKey)) return View_Spacer{};
  View_Image img;
  img.path = kThumbnailKey;
  // The view takes the exact fractional area, at least 1 by 1, and Fill stretches the whole-pixel
  // picture over it.
  img.size = {size.x >= 1 ? size.x : 1, size.y >= 1 ? size.y : 1};
  img.fit = Image_Fit::Fill;
  img.tint = {1, 1, 1, 1};
  return img;
}

}  // namespace

View componentPreview(Ctx<Msg>* ctx, const State& s, const AssetDef& asset, int64_t assetIndex) {
  const Theme& th = *ctx->theme;
  int64_t sceneIndex = -1;
  // The first scene with this path wins; the loop condition ends the search once an index is set.
  for (size_t i = 0; i < s.project.scenes.size() && sceneIndex < 0; ++i)
    if (s.project.scenes[i].component == asset.path) sceneIndex = int64_t(i);
  if (sceneIndex < 0 || s.project.scenes[size_t(sceneIndex)].unread)
    return Preview_Error(ctx, fmt::format("{} couldn't be read.", asset.path));
  const SceneDef& scene = s.project.scenes[size_t(sceneIndex)];
  int64_t instances = 0;
  // Counts over every scene, component scenes included, so instances nested in other components
  // count too.
  for (const SceneDef& other : s.project.scenes)
    for (const NodeDef& n : other.nodes)
      instances += n.kind == ambervane::SceneNodeKind::Component && n.component() == asset.path;
  std::string root = scene.nodes.empty() ? "empty" : std::string(ambervane::Enum_Name(scene.nodes[0].kind));
  size_t count = scene.nodes.size();
  // The builder receives this by pointer, so it goes into temporary memory rather than a local
  // that ends with this function.
  auto* data = temp_new(ComponentData{&s, sceneIndex});
  View picture = flex(sized(ctx, data, pictureBuilder));
  View title = Preview_Title(ctx, fmt::format("\uF1B3  {}", scene.name));
  View detail = Preview_Detail(ctx, fmt::format("{} node{} ({} root) \u00B7 {} instance{}", count,
                                                count == 1 ? "" : "s", root, instances, instances == 1 ? "" : "s"));
  // The two messages index different lists: Edit sends the scene's index, Add to Scene the
  // asset's.
  View buttons =
      row({Preview_SmallButton(ctx, "\uF1B3  Edit", Msg_Make(Component_Opened{sceneIndex}), "preview-component-edit"),
           Preview_SmallButton(ctx, "\uF067  Add to Scene", Msg_Make(Component_Instance_Added{assetIndex}),
                               "preview-component-add")},
          th.spacing_xs);
  return col({picture, title, detail, buttons}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
