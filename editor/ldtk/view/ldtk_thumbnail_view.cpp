// LDtk thumbnail views: the picture of Preview_RenderLDtk uploaded under
// the slot's image name when its key or size changed, a canvas that draws
// it, and in the browser's slot the level under the pointer outlined and
// picked by a click.
#include "editor/ldtk/view/ldtk_thumbnail_view.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// What the framework holds under each slot's image name.
uint64_t g_imageKeys[kLDtkThumbnailSlots] = {};
int g_imageSizes[kLDtkThumbnailSlots][2] = {};
int64_t g_uploads = 0;

struct Paint {
  LDtkThumbnailSlot slot = LDtkThumbnailSlot::Browser;
  orvel::Rect hover;  // relative to the canvas
  bool hovering = false;
  orvel::Color primary;
};

struct Deferred {
  const State* s;
  Paint* paint;
  Widget_ID id;
  std::string_view file, level;
  bool allLevels;
  Cursor_Shape cursor;
};

Widget_ID canvasId(LDtkThumbnailSlot slot) {
  return widget_id_from_text(slot == LDtkThumbnailSlot::Browser ? "ldtk-map-Browser" : "ldtk-map-Inspector");
}

void drawThumbnail(Paint* p, const Canvas_Painter& painter) {
  Renderer* r = painter.r;
  if (!r) return;
  const char* name = LDTK_IMAGES[int(p->slot)];
  if (!image_cache_find(r, name)) return;
  Image_Entry* e = image_cache_get(r, name);
  if (!e) return;
  const float uv0[2] = {0, 0}, uv1[2] = {1, 1}, white[4] = {1, 1, 1, 1};
  const Rect& b = painter.bounds;
  batch_push_image(r, e->dset, b, uv0, uv1, white, 0);
  if (p->hovering) {
    const float c[4] = {p->primary.r, p->primary.g, p->primary.b, p->primary.a};
    draw_rect_outline(r, {b.x + p->hover.x, b.y + p->hover.y, p->hover.w, p->hover.h}, 2, c, 0);
  }
}

void upload(Ctx<Msg>* ctx, LDtkThumbnailSlot slot, const LDtkPicture& pic) {
  Renderer* r = ctx->renderer;
  if (!r || !r->device) return;
  const int i = int(slot);
  const char* name = LDTK_IMAGES[i];
  const bool sameSize = g_imageSizes[i][0] == pic.width && g_imageSizes[i][1] == pic.height;
  if (pic.key == g_imageKeys[i] && sameSize && image_cache_find(r, name)) return;
  bool ok = sameSize && image_cache_find(r, name)
                ? image_update_pixels(r, name, uint32_t(pic.width), uint32_t(pic.height), pic.pixels)
                : (image_cache_drop(r, name),
                   image_load_pixels(r, name, uint32_t(pic.width), uint32_t(pic.height), pic.pixels, true));
  if (!ok) return;
  image_cache_pin(r, name, true);
  g_imageKeys[i] = pic.key;
  g_imageSizes[i][0] = pic.width;
  g_imageSizes[i][1] = pic.height;
  ++g_uploads;
}

// The picture for the laid-out size and the canvas that draws it.
View build(Ctx<Msg>* ctx, Deferred* d, orvel::Vec2 size) {
  auto side = [](float v) { return v >= 1 ? int(v) : 1; };  // NaN counts as 1 too
  const int W = side(size.x), H = side(size.y);
  const LDtkPicture* pic = Preview_RenderLDtk(d->s->project, d->paint->slot, d->file, d->level, d->allLevels, W, H);
  if (pic) upload(ctx, d->paint->slot, *pic);
  return canvas(ctx, d->paint, &drawThumbnail, d->id, float(W), float(H), 0, 0, d->cursor);
}

}  // namespace

View ldtkThumbnailView(Ctx<Msg>* ctx, const State& s, LDtkThumbnailSlot slot, std::string_view file, float width,
                       float height, std::string_view level, bool allLevels) {
  auto* p = temp_new(Paint{});
  p->slot = slot;
  p->primary = ctx->theme->primary;
  auto* d = temp_new(
      Deferred{&s, p, canvasId(slot), temp_string(file), temp_string(level), allLevels, Cursor_Shape::Default});
  // The level under the pointer, judged on the canvas's rectangle of the
  // last frame and the level rectangles of the picture it showed.
  if (slot == LDtkThumbnailSlot::Browser && ctx->widgets && ctx->input && widget_hovered(ctx, d->id)) {
    auto it = ctx->widgets->states.find(d->id);
    if (it != ctx->widgets->states.end()) {
      const Rect& R = it->second.last_rect;
      const float x = ctx->input->mouse_pos[0] - R.x, y = ctx->input->mouse_pos[1] - R.y;
      if (const LDtkLevelRect* hit = LDtkThumbnail_LevelAt(slot, x, y)) {
        p->hovering = true;
        p->hover = {hit->x, hit->y, hit->width, hit->height};
        d->cursor = Cursor_Shape::Pointer;
        if (ctx->input->pressed(Mouse_Button::Left))
          send(ctx, Msg_Make(LDtk_Level_Picked{std::string(file), hit->level}));
      }
    }
  }
  if (height > 0) return build(ctx, d, {width, height});
  return sized(ctx, d, build);
}

int64_t LDtkThumbnail_Uploads() { return g_uploads; }

}  // namespace ambervane_editor
