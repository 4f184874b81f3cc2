// The LDtk preview: the project's levels drawn by the engine (clicking a
// level shows it in the level node), a summary of the file with a line per
// level, and Open in LDtk.
#include "editor/ldtk/view/preview_ldtk.h"

#include <fmt/format.h>

#include "editor/ldtk/view/ldtk_thumbnail_view.h"
#include "editor/ldtk/model/ldtk_project.h"
#include "editor/main_view/preview_pane.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/scroll.h"

namespace ambervane_editor {

using namespace orvel;

// Looks the project up once and lets that result decide both halves of the pane: the picture
// above, and below it a scrolling column of title, details or errors, and the button. The button
// is added in either case, so a file that fails to read can still be opened from here.
View ldtkPreview(Ctx<Msg>* ctx, const State& s, std::string_view path) {
  const Theme& th = *ctx->theme;
  LDtkRef project = LDtkEdit_Project(s.project.folder, path);
  // A path without a slash is shown whole; "maps/world.ldtk" is titled "world.ldtk".
  size_t slash = path.find_last_of('/');
  std::vector<View> rows{
      Preview_Title(ctx, fmt::format("\uF279  {}", slash == std::string_view::npos ? path : path.substr(slash + 1)))};
  if (project) {
    for (const std::string& line : LDtkEdit_PreviewLines(*project)) rows.push_back(Preview_Detail(ctx, line));
    // A project that was read can still carry refused entries, so these errors appear beneath its
    // normal summary.
    for (const std::string& refused : project->refused) rows.push_back(Preview_Error(ctx, refused));
    rows.push_back(Preview_Detail(ctx, "Drag it into the viewport to add a level, or add an LDtkLevel node."));
  } else {
    rows.push_back(Preview_Error(ctx, "This file can't be read as an LDtk project."));
    if (std::string why = LDtkEdit_Error(s.project.folder, path); !why.empty()) rows.push_back(Preview_Error(ctx, why));
  }
  // Stays -1 when no asset has this path, and the button's message then carries -1. The message
  // holds an index into the asset list, not the path.
  int64_t asset = -1;
  for (size_t i = 0; i < s.project.assets.size(); ++i)
    if (s.project.assets[i].path == path) asset = int64_t(i);
  rows.push_back(Preview_SmallButton(ctx, "\uF279  Open in LDtk", Msg_Make(LDtk_Asset_Open_Requested{asset}),
                                     "browser-ldtk-open"));
  View list = col(std::span<const View>(rows), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Start);
  View text = scroll(ctx, {0, 0}, list, widget_id_from_text("browser-ldtk-preview"), 40);
  // Height 0 makes the thumbnail take its size from the layout, which is why it is wrapped in flex
  // below. Without a project a spacer takes its place, keeping the 3 to 2 split and the text where
  // it was.
  View picture =
      project ? ldtkThumbnailView(ctx, s, LDtkThumbnailSlot::Browser, path, 0, 0, {}, true) : View(View_Spacer{});
  return col({flex(picture, 3), flex(text, 2)}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
