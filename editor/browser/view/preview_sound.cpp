// The sound preview: the sound's name, Play or Stop with the position
// against the length and a progress bar while the audio preview player has
// it loaded, the file's size, and for any file that is not Ogg Vorbis the
// offer to convert it with ffmpeg.
#include <fmt/format.h>

#include "base/case_fold.h"
#include "editor/assets/asset_paths.h"
#include "editor/store/audio_preview.h"
#include "editor/main_view/preview_cache.h"
#include "editor/main_view/preview_pane.h"
#include "editor/project/outside_editor.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/shapes.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Shows a sound as a player block above an offer to convert it. The playback state lives in the
// audio preview player: playerBlock reads its status at each build, draws time and progress from
// it, and sends Play or Stop as action messages instead of touching the player. The progress bar
// is a small record that paintBar draws later from the canvas. conversionOffer depends on the
// file's extension and on whether ffmpeg was found, not on the player.
struct Bar {
  float fraction = 0;
  orvel::Color fill, track;
};

// The fraction is clamped to 0..1, and NaN fails the first comparison and counts as 0. In a bar
// 200 wide, 0.25 fills 50; at 0 no fill is drawn over the track.
void paintBar(Bar* b, const Canvas_Painter& p) {
  Rect r = p.bounds;
  const float track[4] = {b->track.r, b->track.g, b->track.b, b->track.a};
  const float fill[4] = {b->fill.r, b->fill.g, b->fill.b, b->fill.a};
  draw_rect(p.r, r, track, 3);
  float f = b->fraction > 0 ? (b->fraction < 1 ? b->fraction : 1) : 0;
  if (f > 0) draw_rect(p.r, Rect{r.x, r.y, r.w * f, r.h}, fill, 3);
}

// Both a found program and a non-empty path are required. The static lookup keeps its state
// between builds of the pane.
bool converterHere() {
  static ThrottledLookup ffmpeg;
  return ffmpeg.get([] {
    ProgramLookup p = Script_FindEditorProgram("ffmpeg");
    return p.found && !p.path.empty();
  });
}

// Returns the extension with its dot, ASCII letters lowered: "sounds/Boom.OGG" gives ".ogg". A dot
// before the last slash belongs to a folder, so "my.pack/boom" gives an empty string.
std::string extensionOf(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string e(path.substr(dot));
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return e;
}

View playerBlock(Ctx<Msg>* ctx, const AssetDef& a, const std::string& joined) {
  const Theme& th = *ctx->theme;
  AudioPreviewStatus st = AudioPreview_Status();
  // While the sound plays, each build asks for another tick, so the time and the bar keep moving
  // without input.
  if (st.playing) send(ctx, Msg_Make(Preview_Tick{}));
  // The player may hold a different sound, whose position and length would be wrong here. The
  // paths are compared as plain text, so `joined` must be spelled just as the player reports it.
  if (!st.loaded || st.path != joined)
    return col({Preview_Title(ctx, Asset_DisplayName(a.path)),
                Preview_Detail(ctx, "Couldn't load this sound (see the Console).")},
               th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Start);
  // A stopped sound shows 0, whatever position the player still reports.
  int64_t position = st.playing ? st.positionMs : 0;
  Button_Options o;
  o.id = widget_id_from_text("preview-sound-play");
  o.width = 90;
  const std::string_view label = st.playing ? "\uF04D  Stop" : "\uF04B  Play";
  Preview_Frame().texts.emplace_back(label);
  View play =
      button(ctx, label, Msg_Make(Action_Msg{st.playing ? Action::Stop_Audio_Preview : Action::Play_Audio_Preview}), o);
  View times = Preview_Text(ctx, fmt::format("{} / {}", FormatDuration(position), FormatDuration(st.lengthMs)),
                            th.fg_muted, th.font_sm, Preview_Frame().textWidth);
  // 1500 ms of 6000 gives 0.25; a length below 1 ms gives 0 instead of dividing by zero. The bar
  // is in the temp arena because the canvas keeps a pointer to it after this function returns.
  auto* bar =
      temp_new(Bar{st.lengthMs >= 1 ? float(double(position) / double(st.lengthMs)) : 0.0f, th.primary, th.surface});
  return col({Preview_Title(ctx, Asset_DisplayName(a.path)),
              row({play, times}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center),
              canvas(ctx, bar, paintBar, 0, 0, 6, 0, 6), Preview_Detail(ctx, fileInfo(joined, ""))},
             th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

View conversionOffer(Ctx<Msg>* ctx, const AssetDef& a, int64_t index) {
  const Theme& th = *ctx->theme;
  // Decided by the name, not the content: any file ending in .ogg, in upper or lower case, gets no
  // offer.
  if (extensionOf(a.path) == ".ogg") return View_Spacer{};
  bool here = converterHere();
  View b = Preview_SmallButton(ctx, "Convert to Ogg Vorbis", Msg_Make(Audio_Convert_Requested{index}),
                               "preview-sound-convert", !here);
  View tip = tooltip(ctx, b, "Make an Ogg Vorbis copy with ffmpeg and use it instead of this file",
                     widget_id_from_text("preview-sound-convert-tip"));
  return col({tip, Preview_Detail(ctx, here ? "A smaller file beside it (quality about 160 kb/s); the project uses it "
                                              "from then on."
                                            : "Needs ffmpeg (Settings > Toolchain).")},
             th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Start);
}

}  // namespace

// Minutes, then seconds padded to four characters with one decimal: 83500 ms gives "1:23.5" and
// 5000 gives "0:05.0". There is no hours part, so an hour reads "60:00.0".
std::string FormatDuration(int64_t ms) {
  double seconds = double(ms) / 1000.0;
  int64_t minutes = int64_t(seconds / 60.0);
  double rest = seconds - double(minutes) * 60.0;
  return fmt::format("{}:{:04.1f}", minutes, rest);
}

// `index` must be the position of `a` in the project's assets, because the convert message carries
// only the index. The player block takes the spare height, which keeps the offer at the bottom.
View audioPreview(Ctx<Msg>* ctx, const State& s, const AssetDef& a, int64_t index, const std::string& joined) {
  return col({flex(playerBlock(ctx, a, joined)), conversionOffer(ctx, a, index)}, ctx->theme->spacing_sm, 0, 0, 0,
             Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
