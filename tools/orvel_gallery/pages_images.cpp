// Gallery page of images: every fit mode, rounded and bordered images, and
// an image that cannot be found.
#include "gallery.h"

namespace gallery {
namespace {

// Lays the image in a 160 by 110 column inside a clip of the same size, so a fit mode that draws
// past its box is cut there and does not run over the caption or the next tile. The surface colour
// shows wherever the image leaves the box uncovered. The size has to match the one set in image().
View framed(Ctx<Gallery_Msg>* ctx, std::string_view caption, View image) {
  const Theme& th = *ctx->theme;
  return col({clip(Vec2{160, 110}, col({image}, 0, 0, 160, 110, Main_Align::Start, Cross_Align::Start, th.surface)),
              gallery_text(ctx, caption, th.font_sm, th.fg_muted)},
             th.spacing_xs);
}

View image(std::string_view path, Image_Fit fit, float radius = 0, float border = 0, Color border_color = {}) {
  View_Image v;
  v.path = path;
  v.size = Vec2{160, 110};
  v.fit = fit;
  // Opaque white rather than a theme colour, so the tiles differ in fit, radius and border alone.
  v.tint = Color{1, 1, 1, 1};
  v.radius = radius;
  v.border = border;
  v.border_color = border_color;
  return v;
}

View images_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  // Paths must outlive painting: keep them in the pass's arena.
  std::string_view wide = temp_string(gallery_asset("landscape.png"));
  std::string_view tall = temp_string(gallery_asset("portrait.png"));
  // The name is meant to match no asset, so the last tile shows how a failed lookup looks.
  std::string_view missing = temp_string(gallery_asset("no-such-image.png"));
  View row1 =
      row({framed(ctx, "Fill", image(wide, Image_Fit::Fill)), framed(ctx, "Contain", image(wide, Image_Fit::Contain)),
           framed(ctx, "Cover", image(wide, Image_Fit::Cover)), framed(ctx, "None", image(wide, Image_Fit::None))},
          th.spacing_lg);
  View row2 = row({framed(ctx, "Fill (portrait)", image(tall, Image_Fit::Fill)),
                   framed(ctx, "Contain (portrait)", image(tall, Image_Fit::Contain)),
                   framed(ctx, "Cover (portrait)", image(tall, Image_Fit::Cover)),
                   framed(ctx, "None (portrait)", image(tall, Image_Fit::None))},
                  th.spacing_lg);
  View row3 = row({framed(ctx, "Rounded, bordered", image(wide, Image_Fit::Cover, 24, 3, th.primary)),
                   framed(ctx, "Missing image", image(missing, Image_Fit::Contain))},
                  th.spacing_lg);
  return col({gallery_text(ctx, "PNG images from the image cache in every fit mode."), row1, row2, row3},
             th.spacing_md);
}

}  // namespace

// images_page has internal linkage, so it has to be handed to the gallery from this file.
GALLERY_PAGE("Images", 20, images_page);

}  // namespace gallery
