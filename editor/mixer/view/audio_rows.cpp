// The section of audio players, 2D audio players and music players: the
// sound or music file, the bus (with the way to the Mixer tab), volume,
// pitch, pan, loop and autostart, a 2D player's range and falloff, a music
// player's fades and music layers, and the preview of its sound.
#include "editor/mixer/view/audio_rows.h"

#include <string>
#include <vector>

#include "editor/inspector/audio_edit.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/store/audio_preview.h"
#include "engine/core/join_path.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;

// A slider row: label, field, lowest, highest, step, decimals, default and
// the label's help text.
struct SliderRow {
  std::string_view label;
  AudioField field;
  // Rows are filled by position in audioInspectorRows. lo, hi, step and reset are all floats, so
  // two swapped numbers would still compile.
  float lo, hi, step;
  int decimals;
  float reset;
  std::string_view tip;
};

// Builds the slider from the node's current value of the field and sends Audio_Field_Changed when
// it moves. The widget key comes from the field's name, not the label, so a music player's "Speed"
// and another player's "Pitch" use the same key part.
void sliderRow(const KindSection& k, const SliderRow& r) {
  ValueSlider_Options o{
      .lo = r.lo, .hi = r.hi, .step = r.step, .decimals = r.decimals, .defaultValue = r.reset, .width = k.control};
  // A copy for the callback to capture: r is a temporary of the caller's statement, and a
  // reference to it would dangle once that statement is done.
  AudioField f = r.field;
  View v = KindSection_Slider(k.ctx, k.key("audio", ambervane::Enum_Name(f)), AudioField_Value(k.n.audio(), f), o,
                              [f](float x) {
                                return Msg_Make(Audio_Field_Changed{f, x});
                              });
  k.row(r.label, v, r.tip);
}

// Unlike sliderRow, this does not read the node: the caller passes the flag's present value, which
// must belong to the same flag as f.
void flagRow(const KindSection& k, std::string_view label, AudioFlag f, bool value, std::string_view tip) {
  View v = KindSection_Check(k.ctx, k.key("audio", ambervane::Enum_Name(f)), value, [f](bool x) {
    return Msg_Make(Audio_Flag_Changed{f, x});
  });
  k.row(label, v, tip);
}

// "(None)" and the path of every asset of that kind, in the project's order.
std::vector<std::string> fileOptions(const State& s, AssetKind kind) {
  // This entry comes first and is there even without assets, so the list is never empty and a size
  // of 1 means that no asset has this kind. fileRows relies on that for its hint.
  std::vector<std::string> out{"(None)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == kind) out.push_back(a.path);
  return out;
}

void fileRows(const KindSection& k, bool music) {
  std::vector<std::string> options = fileOptions(k.s, music ? AssetKind::Music : AssetKind::Audio);
  // The node's stored path is shown as it is, whether or not the options contain it, so a path
  // missing from the project's assets stays visible.
  std::string_view shown = k.n.sound().empty() ? std::string_view("(None)") : std::string_view(k.n.sound());
  View select = KindSection_Choice(
      k.ctx, k.key("", "sound"), shown, KindSection_TempOptions(options), k.control,
      [](std::string_view o) { return Inspector_OnText(NodeTextField::Sound, o); },
      music ? "Choose music" : "Choose a sound");
  k.row(music ? "Music" : "Sound", select,
        music ? "The music it plays (streamed from the file)." : "The sound it plays (loaded whole).");
  // Only "(None)" is in the list, so there is nothing to choose yet and the hint says how to get a
  // file.
  if (options.size() == 1)
    k.hint(music ? "No music yet: import audio, then right-click it > Use as Music"
                 : "No sounds yet: import one into the project",
           0);
}

// Bus names are read from the project each time the rows are built, in the Mixer's order. A choice
// is sent as the bus's name, not its index, which is why renaming or removing a bus has to
// retarget the nodes that name it.
void busRows(const KindSection& k) {
  std::vector<std::string> names;
  for (const BusDef& b : k.s.project.buses) names.push_back(b.name);
  bool known = false;
  // An empty bus name stands for Master. Removing a bus in the Mixer retargets its nodes to the
  // empty name, so they show Master here afterwards.
  std::string_view shown = k.n.bus().empty() ? std::string_view("Master") : std::string_view(k.n.bus());
  for (const std::string& b : names) known = known || b == shown;
  if (names.empty()) names.push_back("Master");
  View select = KindSection_Choice(k.ctx, k.key("", "bus"), shown, KindSection_TempOptions(names), k.control,
                                   [](std::string_view o) { return Inspector_OnText(NodeTextField::Bus, o); });
  k.row("Bus", select, "The mix bus it plays through (the Mixer tab): its volume and mute apply.");
  if (!known) k.warning("No bus is called " + std::string(shown) + ": it plays on Master");
  k.rows.push_back(button(k.ctx, "\uF1DE  Open Mixer", Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Mixer)}),
                          Inspector_ButtonLook(k.theme(), k.key("", "open-mixer"))));
}

// The music layer rows: a heading, each layer's header, name, music and
// volume with its warnings, the add button and the hint.
void layerRows(const KindSection& k) {
  // Layers are known by their position: the index goes into the widget keys and into the messages.
  // After layer 2 of three is removed, the former third layer takes over its index, its keys and
  // its "Layer 2" heading.
  const Theme& th = k.theme();
  const float wrap = k.control + 82;
  k.heading("Layers");
  // Built once before the loop, since the layers all choose from the same music files.
  std::span<const std::string_view> options = KindSection_TempOptions(fileOptions(k.s, AssetKind::Music));
  const std::vector<MusicLayerDef>& layers = k.n.musicLayers();
  for (size_t i = 0; i < layers.size(); ++i) {
    const MusicLayerDef& l = layers[i];
    const int64_t li = int64_t(i);
    // The index keeps the ids of different layers apart, as their rows have the same parts: layer
    // 0's name field is "inspector-layer-0-name", layer 1's is "inspector-layer-1-name".
    auto key = [&](std::string_view part) { return "inspector-layer-" + std::to_string(i) + "-" + std::string(part); };
    Button_Options trash{.id = widget_id_from_text(key("remove")),
                         .bg = th.surface,
                         .fg = th.fg_muted,
                         .radius = th.radius_sm,
                         .padding = orvel::Vec2{th.spacing_xs, 1},
                         .font_size = th.font_xs};
    k.rows.push_back(row({Inspector_Text("Layer " + std::to_string(i + 1), th.fg_muted, th.font_xs),
                          flex(View_Spacer{}), button(k.ctx, "\uF1F8", Msg_Make(Music_Layer_Removed{li}), trash)},
                         th.spacing_xs, 0, wrap, 0, Main_Align::Start, Cross_Align::Center));
    Text_Input_Options o{.placeholder = "drums", .width = k.control, .padding = orvel::Vec2{th.spacing_sm, 2}};
    // The unary + turns the lambda into a plain function pointer, which cannot capture. The
    // layer's index therefore travels as the payload li and comes back as at.
    View name = text_input_payload(
        k.ctx, std::string_view(l.name), li,
        +[](int64_t at, std::string_view t) {
          return Msg_Make(Music_Layer_Changed{at, MusicLayerField::Name, std::string(t), 0});
        },
        widget_id_from_text(key("name")), o);
    k.row("Layer name", name,
          "What scripts call this layer: e.MusicPlayer_SetLayerVolume(music, name, volume, seconds).");
    // Picking "(None)" sends that text unchanged; the update stores it as an empty path.
    View music = select_payload(
        k.ctx, l.sound.empty() ? std::string_view("(None)") : std::string_view(l.sound), options, li,
        +[](int64_t at, std::string_view t) {
          return Msg_Make(Music_Layer_Changed{at, MusicLayerField::Sound, std::string(t), 0});
        },
        widget_id_from_text(key("sound")), k.control, "Choose music");
    k.row("Layer music", music, "The layer's music file: as long as the main music, so they loop together.");
    // The range and the two decimals match what the update keeps, so a value set here is not
    // altered when it is stored.
    ValueSlider_Options vo{.lo = 0, .hi = 2, .step = 0.01f, .decimals = 2, .defaultValue = 1, .width = k.control};
    // This callback may capture, so it holds li by value: the loop's variable is gone when the
    // slider is used. The value goes in the message's last member and the text stays empty, the
    // reverse of the name and music rows.
    View volume = KindSection_Slider(k.ctx, key("volume"), l.volume, vo, [li](float v) {
      return Msg_Make(Music_Layer_Changed{li, MusicLayerField::Volume, {}, v});
    });
    k.row("Layer volume", volume, "The layer's volume when the music starts (0: silent until a script fades it in).");
    // An empty name gets this warning alone. The duplicate test is skipped, so two unnamed layers
    // are not reported as sharing a name.
    if (l.name.empty()) {
      k.warning("A layer needs a name: scripts fade it by name.", wrap);
    } else {
      // Looks only at earlier layers and stops at the first match. With three layers called
      // "drums", the first has no warning and the second and third have one each.
      for (size_t j = 0; j < i; ++j)
        if (layers[j].name == l.name) {
          k.warning("Another layer is called " + l.name + ": the game keeps the last one.", wrap);
          break;
        }
    }
  }
  // The message carries no name: the update picks a free one when it adds the layer.
  View add = button(k.ctx, "\uF067  Add Layer", Msg_Make(Music_Layer_Added{}),
                    Inspector_ButtonLook(th, "inspector-layer-add"));
  k.rows.push_back(tooltip(k.ctx, add,
                           "A music file that plays in step with this one (a stem: drums, strings); fade it from a "
                           "script",
                           widget_id_from_text("inspector-layer-add-tip")));
  k.hint(
      "Layers play in step with the music in the game, at their volume times the player's. Scripts fade them: "
      "e.MusicPlayer_SetLayerVolume(music, \"drums\", 1, seconds = 2).",
      wrap);
}

// The button has three forms: disabled without a sound, "Stop" while this node's file is playing,
// and "Preview" otherwise. The play flag goes with the label, so a press sends the action that the
// button shows.
void previewRow(const KindSection& k) {
  Button_Options look = Inspector_ButtonLook(k.theme(), k.key("", "audio-preview"));
  std::string_view label = "\uF04B  Preview";
  bool play = true;
  if (k.n.sound().empty()) {
    look.disabled = true;
  } else {
    AudioPreviewStatus st = AudioPreview_Status();
    // The status is compared by full path, so the node's path is first joined to the project
    // folder. Another file playing leaves this button at "Preview", while a second node with the
    // same file shows "Stop" too.
    if (st.playing && st.path == ambervane::JoinPath(k.s.project.folder, k.n.sound())) {
      label = "\uF04D  Stop";
      play = false;
      // Frames keep coming while it plays, so the button turns back to
      // Preview when the sound ends.
      send(k.ctx, Msg_Make(Preview_Tick{}));
    }
  }
  View b = button(k.ctx, label, Msg_Make(Audio_Preview_Requested{play}), look);
  k.rows.push_back(tooltip(k.ctx, b, "Plays it with this node's volume, pitch and pan, through its bus",
                           widget_id_from_text(k.key("", "audio-preview-tip"))));
}

}  // namespace

// Adds nothing for a node that is not one of the three audio kinds, so the code below can treat a
// node that is not music as one of the two players. The order of the calls is the order of the
// rows.
void audioInspectorRows(const KindSection& k) {
  const bool music = k.n.kind == K::MusicPlayer;
  if (!music && k.n.kind != K::AudioPlayer && k.n.kind != K::AudioPlayer2D) return;
  const ambervane::AudioSettings& a = k.n.audio();
  fileRows(k, music);
  busRows(k);
  // Read by position: from 0 to 2 in steps of 0.01, shown with 2 decimals, default 1.
  sliderRow(k, {"Volume", AudioField::Volume, 0, 2, 0.01f, 2, 1,
                "Loudness, 0 (silent) to 2 (twice as loud); 1 is the file as it is."});
  // Both branches edit the Pitch field over the same range; only the label and the help text
  // differ.
  if (music)
    sliderRow(k, {"Speed", AudioField::Pitch, 0.1f, 4, 0.01f, 2, 1,
                  "Playback speed: 2 is twice as fast (and an octave up)."});
  else
    sliderRow(
        k, {"Pitch", AudioField::Pitch, 0.1f, 4, 0.01f, 2, 1, "Playback speed and pitch together: 2 is an octave up."});
  sliderRow(k, {"Pan", AudioField::Pan, -1, 1, 0.01f, 2, 0, "Left (-1) to right (1); 0 is the middle."});
  flagRow(k, "Loop", AudioFlag::Loop, a.loop, "Starts again when it ends.");
  flagRow(k, "Autostart", AudioFlag::Autostart, a.autostart, "Plays as soon as the scene starts.");
  // Distance matters only to the 2D player, so the other two kinds do not get these rows.
  if (k.n.kind == K::AudioPlayer2D) {
    sliderRow(k, {"Range", AudioField::Max_Distance, 1, 5000, 1, 0, 1000,
                  "How far away, in pixels, it can be heard (2D sound)."});
    sliderRow(k, {"Falloff", AudioField::Attenuation, 0.1f, 8, 0.01f, 2, 1, "How the volume drops with distance."});
  }
  if (music) {
    sliderRow(k, {"Fade in (s)", AudioField::Fade_In, 0, 10, 0.1f, 1, 0,
                  "Seconds the music takes to fade in when it starts."});
    sliderRow(k, {"Fade out (s)", AudioField::Fade_Out, 0, 10, 0.1f, 1, 0,
                  "Seconds the music takes to fade out when it stops."});
    layerRows(k);
  }
  previewRow(k);
}

}  // namespace ambervane_editor
