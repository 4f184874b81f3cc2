// The asset preview pane under the browser's tree: its frame and header, the
// body chosen by the selected row (one case per asset kind, each a preview
// function of its own file), the short previews, the file size line, and
// the pane's module state that the browser and the UI test driver read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/asset_names.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// What the pane keeps between the browser and the test driver: the wrap
// width of its texts (the browser sets it before each build), the size the
// last picture preview of the current frame was laid out at ((0, 0) when
// the frame showed none), and the texts the last build showed.
struct PreviewFrame {
  float textWidth = 240;
  orvel::Vec2 imageArea;
  std::vector<std::string> texts;
  std::vector<std::string> hovered;  // of those, the rows drawn in the pointer-over colour
};
PreviewFrame& Preview_Frame();

// The whole pane: header with the toggle button, a rule, the body.
orvel::View previewPanel(orvel::Ctx<Msg>* ctx, const State& s);

// The body alone, by the selected row.
orvel::View Preview_Body(orvel::Ctx<Msg>* ctx, const State& s);

// The size line of a file: "12.1 KB", or extra, two blanks, a middle dot,
// two blanks and the size; empty when the file cannot be examined and extra
// is empty.
std::string fileInfo(std::string_view path, std::string_view extra);
// The size text alone for a byte count (powers of two).
std::string FileInfo_SizeText(uint64_t bytes);
// "%d:%04.1f" of minutes and seconds: 83500 gives 1:23.5.
std::string FormatDuration(int64_t ms);

// The pane's text styles (each remembers its text in Preview_Frame): title
// (Fg, 13), detail (Fg_Muted, 11), error (Danger, 13), all wrapped at the
// pane's text width; and the small button (Surface, Fg at 11).
orvel::View Preview_Title(orvel::Ctx<Msg>* ctx, std::string_view text);
orvel::View Preview_Detail(orvel::Ctx<Msg>* ctx, std::string_view text);
orvel::View Preview_Error(orvel::Ctx<Msg>* ctx, std::string_view text);
orvel::View Preview_Text(orvel::Ctx<Msg>* ctx, std::string_view text, orvel::Color color, float size, float wrap);
orvel::View Preview_SmallButton(orvel::Ctx<Msg>* ctx, std::string_view label, const Msg& msg, std::string_view key,
                                bool disabled = false);

// A short preview: the asset's display name, then the lines `rest()` gives
// (built after the title, so the pane's texts read in order).
template <class Rest>
orvel::View Preview_Short(orvel::Ctx<Msg>* ctx, const AssetDef& a, Rest rest) {
  std::vector<orvel::View> children{Preview_Title(ctx, Asset_DisplayName(a.path))};
  for (const orvel::View& v : rest()) children.push_back(v);
  return orvel::col(std::span<const orvel::View>(children), ctx->theme->spacing_xs, 0, 0, 0, orvel::Main_Align::Start,
                    orvel::Cross_Align::Start);
}

// The previews by kind, each in its own file.
orvel::View imagePreview(orvel::Ctx<Msg>* ctx, const AssetDef& asset, const std::string& joined);
orvel::View imageImportRows(orvel::Ctx<Msg>* ctx, const State& s, int64_t index);
orvel::View textureFilterSelect(orvel::Ctx<Msg>* ctx, ambervane::TextureFilter current, std::string_view id,
                                bool projectWide, Msg (*makeMsg)(ambervane::TextureFilter));
// The picture of an atlas (a font's MSDF atlas, a texture atlas), filling the
// height left; nothing when the file isn't there.
orvel::View Preview_AtlasPicture(orvel::Ctx<Msg>* ctx, const std::string& atlasImage);
orvel::View fontPreview(orvel::Ctx<Msg>* ctx, const State& s, int64_t index);
orvel::View translationPreview(orvel::Ctx<Msg>* ctx, const AssetDef& asset, const std::string& joined);
orvel::View audioPreview(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& asset, int64_t index,
                         const std::string& joined);
orvel::View scriptInfoPreview(orvel::Ctx<Msg>* ctx, const State& s, const std::string& relative);
orvel::View scenePreview(orvel::Ctx<Msg>* ctx, const State& s, int64_t scene);

// The scene pane's summary lines: "5 nodes: 3 Sprite, 1 Node2D, 1 Camera"
// (kinds by count, ties in kind order; "No nodes"), the scripts its nodes
// run and the components they instance, each once in node order.
std::string ScenePane_NodeLine(const SceneDef& scene);
std::vector<std::string> ScenePane_Scripts(const SceneDef& scene);
std::vector<std::string> ScenePane_Components(const SceneDef& scene);

}  // namespace ambervane_editor
