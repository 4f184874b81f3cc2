// The asset preview pane: frame and header, the body by the selected row
// and by asset kind (a tool's assets by its record), the three short
// previews (data resource, UI theme, physics material), the file size line
// and the pane's styles.
#include "editor/main_view/preview_pane.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>

#include "editor/assets/asset_paths.h"
#include "editor/inspector/inspector_lookups.h"
#include "editor/project/asset_usage.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/preview_cache.h"
#include "editor/main_view/tool_views.h"
#include "editor/project/data_resources.h"
#include "editor/store/project_reveal.h"
#include "editor/store/undo_class.h"
#include "engine/core/join_path.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Builds the preview pane anew on each call of previewPanel, which empties the shared
// PreviewFrame, makes the header and hands over to Preview_Body. That one picks by the kind of the
// selected row, and assetBody then picks by tool record or asset kind. The text and button helpers
// append what they show to PreviewFrame::texts, so the order in which views are built is the order
// of that list. The helpers also take their wrap width from the frame, so textWidth has to be set
// before a build starts. The lookups by path go through the project in the State, and a path
// without a record still gives a view, with a fallback text or an error line.
View rule(const Theme& th) {
  View_Rect r;
  r.size = {0, 1};
  r.color = th.border;
  return r;
}

// Forwards to Preview_Short, which calls `rest` before it returns. That is why the callers'
// lambdas may capture locals by reference.
template <class Rest>
View shortPreview(Ctx<Msg>* ctx, const AssetDef& a, Rest rest) {
  return Preview_Short(ctx, a, rest);
}

View dataPreview(Ctx<Msg>* ctx, const State& s, const AssetDef& a) {
  int64_t d = Project_FindData(s.project, a.path);
  // A negative index means that the project has no data record for this path; the line then reads
  // "? data resource; ...". Otherwise `type` is a view into the project's own record, with no copy
  // made.
  std::string_view type = d >= 0 ? std::string_view(s.project.data[size_t(d)].type) : std::string_view("?");
  return shortPreview(ctx, a, [&] {
    return std::vector<View>{Preview_Detail(ctx, fmt::format("{} data resource; edit it in the inspector", type))};
  });
}

View themePreview(Ctx<Msg>* ctx, const State& s, const AssetDef& a) {
  return shortPreview(ctx, a, [&] {
    return std::vector<View>{Preview_Detail(ctx, a.path == s.project.uiTheme
                                                     ? "The project's UI theme; edit it in the inspector"
                                                     : "A UI theme; edit it in the inspector")};
  });
}

View materialPreview(Ctx<Msg>* ctx, const State& s, const AssetDef& a) {
  // Materials are matched by path, and the first match returns, so the line after the loop is
  // reached only when no record has this path.
  for (const MaterialDef& m : s.project.materials)
    if (m.path == a.path) {
      // The usage count picks the ending of the word: 1 gives "Used by 1 body", while 0 and 2 give
      // "0 bodies" and "2 bodies".
      int64_t users = AssetUsage(s.project, a.path);
      std::string line =
          fmt::format("Friction {:.2f}, bounce {:.2f}, density {:.2f}. Used by {} bod{}; edit it in the inspector.",
                      m.material.friction, m.material.restitution, m.material.density, users, users == 1 ? "y" : "ies");
      return shortPreview(ctx, a, [&] { return std::vector<View>{Preview_Detail(ctx, line)}; });
    }
  return shortPreview(
      ctx, a, [&] { return std::vector<View>{Preview_Detail(ctx, "A physics material; edit it in the inspector")}; });
}

// A texture atlas: its packed picture (once it has images and the picture
// is there), its file name and what it is for.
View atlasPreview(Ctx<Msg>* ctx, const State& s, const AssetDef& a) {
  const int64_t i = Project_FindAtlas(s.project, a.path);
  // The asset row can exist without a loaded atlas record. This return also keeps the negative
  // index away from the array access below.
  if (i < 0) return Preview_Error(ctx, fmt::format("{} couldn't be read.", a.path));
  const AtlasDef& atlas = s.project.atlases[size_t(i)];
  const size_t n = atlas.data.regions.size();
  std::vector<View> children;
  if (n > 0) {
    // The image is named in the atlas record and joined to the project folder. The file is checked
    // on each build, so the picture turns up or goes away with the file, and the title and detail
    // lines stay in either case.
    const std::string picture = ambervane::JoinPath(s.project.folder, atlas.data.image);
    if (FileStamp_Of(picture).exists) children.push_back(flex(Preview_AtlasPicture(ctx, picture)));
  }
  children.push_back(Preview_Title(ctx, Path_LastElement(a.path)));
  children.push_back(Preview_Detail(
      ctx, fmt::format("A texture atlas of {} image{}; edit it in the inspector. A Sprite draws one of them: Texture "
                       "this atlas, then its Region.",
                       n, n == 1 ? "" : "s")));
  return col(std::span<const View>(children), ctx->theme->spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

// The picture of an image asset with its import rows below.
View imageBody(Ctx<Msg>* ctx, const State& s, const AssetDef& a, int64_t index, const std::string& joined) {
  // A tool's image file (an Aseprite file) shows the tool's picture.
  const ToolAsset* tool = Tool_AssetViewOf(a);
  // The tool is looked up by the asset itself here, not by its kind, since such a file still has
  // the kind Image. A tool without a preview function falls back to the plain picture. The picture
  // is in flex and takes the height that the import rows leave.
  View picture = tool && tool->preview ? tool->preview(ctx, s, index) : imagePreview(ctx, a, joined);
  return col({flex(picture), imageImportRows(ctx, s, index)}, ctx->theme->spacing_sm, 0, 0, 0, Main_Align::Start,
             Cross_Align::Stretch);
}

// One case per kind: a preview built elsewhere plugs in here.
View assetBody(Ctx<Msg>* ctx, const State& s, int64_t index) {
  // The index is not checked here: Preview_Body has already compared it with the size of the asset
  // list.
  const AssetDef& a = s.project.assets[size_t(index)];
  const std::string joined = ambervane::JoinPath(s.project.folder, a.path);
  // A kind a tool edits (dialogues, shaders, LDtk projects, animation sets):
  // the tool's preview.
  if (const ToolAsset* tool = Tool_AssetView(a.kind); tool && tool->preview) return tool->preview(ctx, s, index);
  // Reached only when no tool with a preview claimed the kind above, so a case here has no effect
  // for a kind whose tool draws its own.
  switch (a.kind) {
    case AssetKind::Image: return imageBody(ctx, s, a, index, joined);
    case AssetKind::Audio:
    case AssetKind::Music: return audioPreview(ctx, s, a, index, joined);
    case AssetKind::Font: return fontPreview(ctx, s, index);
    case AssetKind::Data: return dataPreview(ctx, s, a);
    case AssetKind::Translation: return translationPreview(ctx, a, joined);
    case AssetKind::Theme: return themePreview(ctx, s, a);
    case AssetKind::PhysicsMaterial: return materialPreview(ctx, s, a);
    case AssetKind::Atlas: return atlasPreview(ctx, s, a);
    default: break;
  }
  // A kind without a preview of its own: its name and file size.
  return shortPreview(ctx, a, [&] { return std::vector<View>{Preview_Detail(ctx, fileInfo(joined, ""))}; });
}

}  // namespace

// The frame is made on the first call and lives as long as the program. Callers get a reference to
// the one object, so what one helper writes is seen by the others and by later readers.
PreviewFrame& Preview_Frame() {
  static PreviewFrame frame;
  return frame;
}

// The unit is chosen before rounding: 1023 gives "1023 B", 12390 gives "12.1 KB", and 1048575, one
// byte short of a megabyte, gives "1024.0 KB".
std::string FileInfo_SizeText(uint64_t bytes) {
  double size = double(bytes);
  if (size >= 1048576.0) return fmt::format("{:.1f} MB", size / 1048576.0);
  if (size >= 1024.0) return fmt::format("{:.1f} KB", size / 1024.0);
  return fmt::format("{:.0f} B", size);
}

std::string fileInfo(std::string_view path, std::string_view extra) {
  struct stat st {};
  // stat needs a null-terminated string, which a string_view doesn't promise, hence the
  // std::string. A failed call leaves the size text empty.
  std::string size = ::stat(std::string(path).c_str(), &st) == 0 ? FileInfo_SizeText(uint64_t(st.st_size)) : "";
  if (extra.empty()) return size;
  return fmt::format("{}  \u00B7  {}", extra, size);
}

// The text is recorded first, then put into the view through temp_string. Callers often pass the
// result of fmt::format, which ends with the calling expression, so the view must not point at the
// caller's characters.
View Preview_Text(Ctx<Msg>* ctx, std::string_view text, orvel::Color color, float size, float wrap) {
  Preview_Frame().texts.emplace_back(text);
  View_Text t;
  t.str = temp_string(text);
  t.color = color;
  t.size = size;
  t.max_width = wrap;
  return t;
}

View Preview_Title(Ctx<Msg>* ctx, std::string_view text) {
  return Preview_Text(ctx, text, ctx->theme->fg, ctx->theme->font_sm, Preview_Frame().textWidth);
}

View Preview_Detail(Ctx<Msg>* ctx, std::string_view text) {
  return Preview_Text(ctx, text, ctx->theme->fg_muted, ctx->theme->font_xs, Preview_Frame().textWidth);
}

View Preview_Error(Ctx<Msg>* ctx, std::string_view text) {
  return Preview_Text(ctx, text, ctx->theme->danger, ctx->theme->font_sm, Preview_Frame().textWidth);
}

// The widget id comes from `key` and not from the label, so a label can change its wording without
// the button becoming another widget. The label is recorded in the frame's texts like any other
// text of the pane.
View Preview_SmallButton(Ctx<Msg>* ctx, std::string_view label, const Msg& msg, std::string_view key, bool disabled) {
  const Theme& th = *ctx->theme;
  Preview_Frame().texts.emplace_back(label);
  Button_Options o;
  o.id = widget_id_from_text(key);
  o.bg = th.surface;
  o.fg = th.fg;
  o.font_size = th.font_xs;
  o.radius = th.radius_sm;
  o.padding = {th.spacing_sm, 2};
  o.disabled = disabled;
  return button(ctx, label, msg, o);
}

View Preview_Body(Ctx<Msg>* ctx, const State& s) {
  const ProjectItem& sel = s.chosenItem;
  // The chosen row keeps only a kind and an index, which can lie outside a list. Each case checks
  // its range before passing the index on, because assetBody and scenePreview use it unchecked. A
  // bad index leaves the switch and ends at the same hint as no selection.
  switch (sel.kind) {
    case ProjectItemKind::Scene:
      if (sel.index >= 0 && sel.index < int64_t(s.project.scenes.size())) return scenePreview(ctx, s, sel.index);
      break;
    case ProjectItemKind::Asset:
      if (sel.index >= 0 && sel.index < int64_t(s.project.assets.size())) return assetBody(ctx, s, sel.index);
      break;
    case ProjectItemKind::Script:
      if (sel.index >= 0 && sel.index < int64_t(s.scriptFiles.size()))
        return scriptInfoPreview(ctx, s, s.scriptFiles[size_t(sel.index)]);
      break;
    default: break;
  }
  return Preview_Text(ctx, "Select a scene, image, sound or script to preview it.", ctx->theme->fg_muted,
                      ctx->theme->font_sm, Preview_Frame().textWidth);
}

View previewPanel(Ctx<Msg>* ctx, const State& s) {
  const Theme& th = *ctx->theme;
  PreviewFrame& f = Preview_Frame();
  // The reset has to come before Preview_Body runs: the body's helpers append to these lists, and
  // without it the texts of earlier builds would pile up. textWidth is left alone, as it is an
  // input to the build.
  f.imageArea = {0, 0};
  f.texts.clear();
  f.hovered.clear();
  // Only the header's arrow and its tooltip depend on this flag; the body below is built either
  // way.
  const bool open = s.layout.previewPanelOpen;
  View header = panelHeader(
      ctx, "\uF03E", "Preview",
      {panelButton(ctx, "toggle-preview", open ? "\uF078" : "\uF077", open ? "Collapse preview" : "Expand preview",
                   Msg_Make(Action_Msg{Action::Toggle_Preview_Panel}), false)});
  View body = col({flex(Preview_Body(ctx, s))}, 0, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  // The body's rectangle is kept under "preview-body", so that checks read
  // what the frame painted there.
  return col({header, rule(th), flex(zone(widget_id_from_text("preview-body"), body))}, 0, 0, 0, 0, Main_Align::Start,
             Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
