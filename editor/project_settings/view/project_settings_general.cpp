// The General tab's renderer, filtering, sound, background, icon and
// scene-change rows. Each edits the working copy; nothing reaches the
// project before Apply.
#include "editor/project_settings/view/project_settings_general.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cmath>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/preview_pane.h"
#include "editor/project_settings/view/project_settings_view.h"
#include "editor/store/state.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using project_settings_view::key;
using project_settings_view::text;

// Indexed by the RenderBackend value, so each row's place must match its enumerator. Row 0 is also
// the fallback for a value out of range. The driver text is compared exactly with the names SDL
// reports.
constexpr RenderBackendInfo kBackends[] = {
    {"", "Auto (SDL's choice)", "Every platform"},
    {"opengl", "OpenGL", "Linux, Windows, macOS"},
    {"opengles2", "OpenGL ES 2", "Linux, Windows, mobile"},
    {"vulkan", "Vulkan", "Linux, Windows (macOS through MoltenVK)"},
    {"gpu", "SDL GPU", "Linux, Windows, macOS"},
    {"direct3d11", "Direct3D 11", "Windows"},
    {"direct3d12", "Direct3D 12", "Windows"},
    {"metal", "Metal", "macOS"},
    {"software", "Software", "Every platform"},
};
constexpr int kBackendCount = int(sizeof(kBackends) / sizeof(kBackends[0]));
// Must stay the same text as kNoLoadingScene in scene_flow_edit.cpp. The update compares the
// picked text with that one to store an empty name; if the two differed, this sentence would be
// stored as the scene's name.
constexpr std::string_view kNoLoading = "(none: every scene is built at the start)";

View help(const Theme& th, std::string_view s) { return ProjectSettings_Help(th, s); }

// The select hands back the label's text, not an index, so the back-end is looked up again from
// it. A text that matches no label gives an empty message.
Msg rendererPicked(std::string_view v) {
  ambervane::RenderBackend b{};
  if (!ProjectSettings_RendererFromLabel(v, &b)) return Msg{};
  return Msg_Make(Project_Settings_Renderer_Changed{b});
}
Msg filterPicked(ambervane::TextureFilter f) { return Msg_Make(Project_Settings_Texture_Filter_Changed{f}); }
// The texts compared here must match kRates in the sound rows. Anything unrecognized becomes
// 48000, and 0 stands for the device's own rate. The message's flag is false for the rate and true
// for the channel count.
Msg ratePicked(std::string_view v) {
  int64_t hz = v == "44100 Hz" ? 44100 : v == "The device's own" ? 0 : 48000;
  return Msg_Make(Project_Settings_Audio_Changed{false, hz});
}
// Works like ratePicked with kChannels: 0 is the device's own count, and anything unrecognized
// becomes 2, stereo.
Msg channelsPicked(std::string_view v) {
  int64_t n = v == "Mono" ? 1 : v == "The device's own" ? 0 : 2;
  return Msg_Make(Project_Settings_Audio_Changed{true, n});
}
// The components pass through unconverted, and the Background row reads them back the same way.
// The transition's colour, by contrast, is converted and travels as text.
Msg backgroundPicked(orvel::Color c) {
  return Msg_Make(Project_Settings_Background_Changed{Float4{c.r, c.g, c.b, c.a}});
}
// Sends the text as picked, so choosing no icon arrives as "(None)" and not as an empty string.
Msg iconPicked(std::string_view v) { return Msg_Make(Project_Settings_Icon_Changed{std::string(v)}); }
// The update reads only the text for a Kind change, so the number is just a filler. A name that
// matches no kind leaves the old kind in place.
Msg transitionPicked(std::string_view v) {
  return Msg_Make(Project_Settings_Transition_Changed{TransitionField::Kind, std::string(v), 0});
}
Msg loadingPicked(std::string_view v) { return Msg_Make(Project_Settings_Loading_Changed{std::string(v)}); }

std::vector<std::string_view> sceneNames(const State& s) {
  std::vector<std::string_view> out;
  // Takes the scenes of the project itself and leaves out those with a component set. The names
  // are copied into the temporary arena, so the returned views are for building this view, not for
  // keeping.
  for (const SceneDef& sc : s.project.scenes)
    if (sc.component.empty()) out.push_back(temp_string(sc.name));
  return out;
}

}  // namespace

View ProjectSettings_Help(const Theme& th, std::string_view s) {
  return text(s, th.fg_muted, th.font_xs, kProjectSettingsTextWidth);
}

const RenderBackendInfo& RenderBackend_Info(ambervane::RenderBackend b) {
  int i = int(b);
  // A value outside the table is shown as Auto instead of reading past its end.
  return kBackends[i >= 0 && i < kBackendCount ? i : 0];
}

std::string rendererLabel(ambervane::RenderBackend b) {
  const RenderBackendInfo& info = RenderBackend_Info(b);
  // Auto has no driver name to look for, so it never gets the suffix.
  if (!info.driver[0]) return info.label;
  int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo r{};
    // A driver whose query fails is passed over. The null check comes before the comparison
    // because a string_view can't be made from a null pointer.
    if (SDL_GetRenderDriverInfo(i, &r) == 0 && r.name && std::string_view(r.name) == info.driver) return info.label;
  }
  return fmt::format("{} (not on this computer)", info.label);
}

// Rebuilds each label, suffix included, and compares the whole text, so "Metal" doesn't match
// while the label reads "Metal (not on this computer)". `*out` is written only on success.
bool ProjectSettings_RendererFromLabel(std::string_view label, ambervane::RenderBackend* out) {
  for (int i = 0; i < kBackendCount; ++i)
    if (rendererLabel(ambervane::RenderBackend(i)) == label) {
      *out = ambervane::RenderBackend(i);
      return true;
    }
  return false;
}

void ProjectSettings_RendererRows(const State& s, Ctx<Msg>* ctx, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  std::vector<std::string_view> labels;
  // rendererLabel returns a temporary string, so its text goes into the arena before the list
  // keeps a view of it.
  for (int i = 0; i < kBackendCount; ++i) labels.push_back(temp_string(rendererLabel(ambervane::RenderBackend(i))));
  k.push_back(settingRow(ctx, "Renderer",
                         select_simple(ctx, temp_string(rendererLabel(w.renderer)), labels, rendererPicked,
                                       key("project-settings-renderer"), 260)));
  const RenderBackendInfo& info = RenderBackend_Info(w.renderer);
  // Both arms have to be one type, hence the std::string around the fixed text. For Vulkan the
  // other arm starts "Vulkan: Linux, Windows (macOS through MoltenVK)."
  k.push_back(help(th, w.renderer == ambervane::RenderBackend::Auto
                           ? std::string("SDL picks the best renderer on each platform: OpenGL on Linux, Direct3D 11 "
                                         "on Windows, Metal on macOS. Web exports always use WebGL.")
                           : fmt::format("{}: {}. Where it isn't available (or fails to start), the game falls back "
                                         "to SDL's choice; web exports always use WebGL.",
                                         info.label, info.platforms)));
  k.push_back(
      settingRow(ctx, "Image filtering",
                 textureFilterSelect(ctx, w.textureFilter, "project-settings-texture-filter", true, filterPicked)));
  k.push_back(help(th,
                   "How images look drawn bigger, smaller or turned: Smooth for painted art, Pixels for pixel art "
                   "(hard square pixels). Each image can choose its own in the browser's preview."));
}

void ProjectSettings_SoundAndBackgroundRows(const State& s, Ctx<Msg>* ctx, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  static constexpr std::string_view kRates[] = {"48000 Hz", "44100 Hz", "The device's own"};
  static constexpr std::string_view kChannels[] = {"Stereo", "Mono", "The device's own"};
  int64_t hz = w.audioOutput.frequency, ch = w.audioOutput.channels;
  // The texts formed here must match the option lists to show as a listed choice: 44100 gives
  // "44100 Hz". A stored value outside the lists is still shown as it is, such as "22050 Hz" or "6
  // channels".
  std::string rate = hz == 0 ? std::string("The device's own") : fmt::format("{} Hz", hz);
  std::string channels = ch == 0   ? std::string("The device's own")
                         : ch == 1 ? std::string("Mono")
                         : ch == 2 ? std::string("Stereo")
                                   : fmt::format("{} channels", ch);
  k.push_back(settingRow(
      ctx, "Sound output",
      row({select_simple(ctx, temp_string(rate), kRates, ratePicked, key("project-settings-audio-rate"), 140),
           select_simple(ctx, temp_string(channels), kChannels, channelsPicked, key("project-settings-audio-channels"),
                         140)},
          th.spacing_sm)));
  k.push_back(help(th,
                   "The format the game asks its sound device for; the device converts it to what it really is. "
                   "Stereo at 48 kHz works on every device. \"The device's own\" asks for the device's native format, "
                   "which fails on outputs SDL can't open that way (some multichannel, Bluetooth or HDMI outputs). If "
                   "a format won't open, the game tries the others, then other devices, and logs what it got."));
  orvel::Color bg{w.background[0], w.background[1], w.background[2], w.background[3]};
  k.push_back(
      settingRow(ctx, "Background", color_picker(ctx, bg, backgroundPicked, key("project-settings-background"), 160)));
}

void ProjectSettings_IconAndSceneFlowRows(const State& s, Ctx<Msg>* ctx, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  std::vector<std::string_view> icons{"(None)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Image) icons.push_back(temp_string(a.path));
  // The current icon is shown by its stored path, whether or not an image asset of that path is in
  // the list.
  k.push_back(settingRow(ctx, "Icon",
                         select_simple(ctx, w.icon.empty() ? std::string_view("(None)") : temp_string(w.icon), icons,
                                       iconPicked, key("project-settings-icon"), 260)));
  // The scene-change rows are gathered in a list of their own and added to `k` as one column at
  // the end, so they have their own spacing and count as a single entry.
  std::vector<View> flow;
  std::vector<std::string_view> kinds;
  // Relies on the kinds being numbered from 0 without gaps and on Circle being the last; a kind
  // added after it would not be offered.
  for (int64_t i = 0; i <= int64_t(ambervane::TransitionKind::Circle); ++i)
    kinds.push_back(ambervane::Enum_Name(ambervane::TransitionKind(i)));
  flow.push_back(settingRow(ctx, "Scene change",
                            select_simple(ctx, ambervane::Enum_Name(w.transition.kind), kinds, transitionPicked,
                                          key("project-settings-transition"), 160)));
  // With no transition, the time and colour rows are hidden but their values stay: the update
  // changes only the kind, so picking another kind brings them back.
  if (w.transition.kind != ambervane::TransitionKind::None) {
    NumberField_Options o;
    o.step = 0.1;
    o.width = 120;
    // The same 0 to 10 range the update clamps to.
    o.lo = 0;
    o.hi = 10;
    o.decimals = 2;
    // No callback is given: the field carries TransitionTimeTarget, and numberMsg in
    // tool_update.cpp turns that into the Duration message.
    flow.push_back(settingRow(ctx, "Change time",
                              numberField(ctx, s, "project-settings-transition-time", TransitionTimeTarget{},
                                          double(w.transition.duration), o)));
    const ambervane::Color c = w.transition.color;
    // The picker gets the colour with its alpha set to 255, so it is shown opaque. This works on a
    // copy; the stored alpha is untouched until a colour is picked.
    Color_Picker_Result pick = _color_picker_impl(ctx, Color_ToLinear(ambervane::Color{c.r, c.g, c.b, 255}),
                                                  key("project-settings-transition-color"), 160);
    // This picker returns its change instead of calling a function, so the message is sent while
    // the view is being built, and only when something changed. The "#" is needed: ParseColor
    // takes no colour without it, and the update would keep the old one.
    if (pick.changed)
      send(ctx, Msg_Make(Project_Settings_Transition_Changed{TransitionField::Color, "#" + color_to_hex(pick.new_value),
                                                             0}));
    flow.push_back(settingRow(ctx, "Change color", pick.view));
  }
  flow.push_back(help(th,
                      "How the screen changes when a Menu item or Button goes to another scene (or code calls "
                      "e.Game_ChangeScene): covered by a fade or a wipe over the first half of the time, the scene "
                      "changes, uncovered over the second half."));
  // The first choice is the same text the select shows for an empty loadingScene, so that state
  // appears as a listed choice.
  std::vector<std::string_view> loading{kNoLoading};
  for (std::string_view n : sceneNames(s)) loading.push_back(n);
  flow.push_back(settingRow(ctx, "Loading scene",
                            select_simple(ctx, w.loadingScene.empty() ? kNoLoading : temp_string(w.loadingScene),
                                          loading, loadingPicked, key("project-settings-loading"), 200)));
  flow.push_back(help(th,
                      "With a loading scene, the game builds only the start scene and the loading scene when it "
                      "starts; any other scene is built when it's entered, after the loading scene has shown while "
                      "its images and sounds load. A ProgressBar with Shows loading in the loading scene shows how "
                      "far it's got."));
  k.push_back(col(std::span<const View>(flow), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch));
}

std::string ProjectSettings_LanguageHelp(const State& s) {
  int64_t tables = 0;
  // The comparison adds 1 for each translation asset and 0 for the others.
  for (const AssetDef& a : s.project.assets) tables += a.kind == AssetKind::Translation;
  if (tables == 0)
    return "The language the game starts in, from its translation tables (CSV assets: import one). Empty: the "
           "player's system language.";
  // One table reads "1 table in the project", three read "3 tables in the project".
  return fmt::format(
      "The language the game starts in, as the translation tables name it ({} table{} in the project). Empty: the "
      "player's system language when a table has it, else the tables' first.",
      tables, tables == 1 ? "" : "s");
}

}  // namespace ambervane_editor
