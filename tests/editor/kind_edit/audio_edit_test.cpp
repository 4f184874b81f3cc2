// Sound settings, the sound preview and music layers on the primary node:
// clamps and refused numbers, the kinds they apply to, the file and bus
// choices, layer names, removal and volume rounding, undo labels, and the
// preview playing a node's sound until it is stopped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "editor/inspector/audio_edit.h"
#include "editor/store/audio_preview.h"
#include "engine/core/join_path.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"
#include "support/editor/tone_wav.h"

namespace {

using namespace core_test;

// A finite number outside its range is clamped without a word, while NaN or infinity is refused,
// leaves the old value and writes to the log. A node of another kind ignores the message, also
// without a log line.
TEST(AudioEdit, FieldsClampAndRefuse) {
  struct Case {
    const char* what;
    K kind;
    AudioField field;
    float value;
    float want;
    bool logs;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"volume above 2", K::AudioPlayer, AudioField::Volume, 2.5f, 2, false},
      {"volume inside", K::AudioPlayer, AudioField::Volume, 0.5f, 0.5f, false},
      {"pan below -1", K::AudioPlayer2D, AudioField::Pan, -3, -1, false},
      {"pitch below 0.1", K::MusicPlayer, AudioField::Pitch, 0, 0.1f, false},
      {"pitch above 4", K::AudioPlayer, AudioField::Pitch, 9, 4, false},
      {"range at least 1", K::AudioPlayer2D, AudioField::Max_Distance, -50, 1, false},
      {"range has no top", K::AudioPlayer2D, AudioField::Max_Distance, 90000, 90000, false},
      {"falloff inside [0.1, 8]", K::AudioPlayer2D, AudioField::Attenuation, 20, 8, false},
      {"fade in at least 0", K::MusicPlayer, AudioField::Fade_In, -2, 0, false},
      {"fade out kept", K::MusicPlayer, AudioField::Fade_Out, 3.5f, 3.5f, false},
      {"NaN keeps the old volume", K::AudioPlayer, AudioField::Volume, nan, 1, true},
      {"infinity keeps the old range", K::AudioPlayer2D, AudioField::Max_Distance, inf, 1000, true},
      {"another kind changes nothing", K::Sprite, AudioField::Volume, 0.25f, 1, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh node, so the "old" values in the table are its defaults:
    // volume 1 and range 1000.
    State s = withPrimaryKind(c.kind);
    // Counted after the setup, so that only lines written by the message itself decide `logs`.
    size_t logged = s.log.size();
    send(s, Audio_Field_Changed{c.field, c.value});
    EXPECT_EQ(AudioField_Value(firstNode(s).audio(), c.field), c.want) << c.what;
    EXPECT_EQ(s.log.size() > logged, c.logs) << c.what;
  }
}

TEST(AudioEdit, FlagsFilesAndBuses) {
  State s = withPrimaryKind(K::AudioPlayer);
  send(s, Audio_Flag_Changed{AudioFlag::Loop, true});
  send(s, Audio_Flag_Changed{AudioFlag::Autostart, true});
  EXPECT_TRUE(firstNode(s).audio().loop);
  EXPECT_TRUE(firstNode(s).audio().autostart);
  // The file and the bus travel as general node text, not as audio messages, which is why the kind
  // check on flags further down doesn't speak for them.
  send(s, Node_Text_Changed{NodeTextField::Sound, "sfx/jump.wav"});
  send(s, Node_Text_Changed{NodeTextField::Bus, "Effects"});
  EXPECT_EQ(firstNode(s).sound(), "sfx/jump.wav");
  EXPECT_EQ(firstNode(s).bus(), "Effects");
  // Both texts are choices that stand for "nothing set". They are turned into an empty string on
  // the way in, so code that reads the node has only that one form to test for.
  send(s, Node_Text_Changed{NodeTextField::Sound, "(None)"});
  send(s, Node_Text_Changed{NodeTextField::Bus, "Master"});
  EXPECT_EQ(firstNode(s).sound(), "") << "(None) stores no sound";
  EXPECT_EQ(firstNode(s).bus(), "") << "Master stores no bus";
  // Flags reach only the three sound kinds; the file still reaches others.
  State other = withPrimaryKind(K::Sprite);
  send(other, Audio_Flag_Changed{AudioFlag::Loop, true});
  EXPECT_FALSE(firstNode(other).audio().loop);
}

// Changes to the same field merge while a change to another field opens a new step, so the three
// messages make two steps: volume 1 to 0.4, then loop on.
TEST(AudioEdit, UndoStepsAndLabels) {
  State s = withPrimaryKind(K::AudioPlayer);
  send(s, Audio_Field_Changed{AudioField::Volume, 0.5f});
  send(s, Audio_Field_Changed{AudioField::Volume, 0.4f});
  ASSERT_EQ(s.undoStack.size(), 1u) << "a slider's values merge into one step";
  EXPECT_EQ(test_support::last_undo_label(s), "Change Volume of a0");
  send(s, Audio_Flag_Changed{AudioFlag::Loop, true});
  EXPECT_EQ(test_support::last_undo_label(s), "Change Loop of a0");
  act(s, Action::Undo);
  act(s, Action::Undo);
  EXPECT_EQ(firstNode(s).audio().volume, 1);
  EXPECT_FALSE(firstNode(s).audio().loop);
  // The merged step remembers only its end, so redo goes straight to 0.4 and 0.5 doesn't come
  // back. After two undos and this redo one step is left on the stack, the count the preview must
  // not change.
  act(s, Action::Redo);
  EXPECT_EQ(firstNode(s).audio().volume, 0.4f);
  send(s, Audio_Preview_Requested{false});
  EXPECT_EQ(s.undoStack.size(), 1u) << "the preview is no undo step";
}

// Joins the names in list order with "|", so one comparison checks the names, their number and
// their order.
std::string layerNames(const State& s) {
  std::string out;
  for (const MusicLayerDef& l : firstNode(s).musicLayers()) out += (out.empty() ? "" : "|") + l.name;
  return out;
}

// New layers take "layer" first and then "layer N" with the lowest free N from 2 up. After "layer
// 2" is removed the next one added gets that name again, but goes to the end of the list and not
// into the old place.
TEST(MusicLayers, NamesRemovalAndFields) {
  State s = withPrimaryKind(K::MusicPlayer);
  for (int i = 0; i < 3; ++i) send(s, Music_Layer_Added{});
  EXPECT_EQ(layerNames(s), "layer|layer 2|layer 3");
  EXPECT_EQ(firstNode(s).musicLayers()[0].volume, 1);
  EXPECT_EQ(firstNode(s).musicLayers()[0].sound, "");
  send(s, Music_Layer_Removed{1});
  EXPECT_EQ(layerNames(s), "layer|layer 3");
  send(s, Music_Layer_Added{});
  EXPECT_EQ(layerNames(s), "layer|layer 3|layer 2") << "the freed number comes back";
  // `name`, `sound` and `volume` are the whole layer expected afterwards. A case changes one of
  // them, and the other two must keep a new layer's "layer", "" and 1.
  struct Case {
    const char* what;
    MusicLayerField field;
    const char* text;
    float value;
    const char* name;
    const char* sound;
    float volume;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Volumes are kept to two decimals. 0.125 is exact in binary, so it is a true tie and shows that
  // halves round up to 0.13; rounding to even would give 0.12.
  const Case cases[] = {
      {"name as typed, untrimmed", MusicLayerField::Name, " drums ", 0, " drums ", "", 1},
      {"music file", MusicLayerField::Sound, "music/drums.ogg", 0, "layer", "music/drums.ogg", 1},
      {"(None) stores no file", MusicLayerField::Sound, "(None)", 0, "layer", "", 1},
      {"2.004 is 2", MusicLayerField::Volume, "", 2.004f, "layer", "", 2},
      {"0.125 is 0.13", MusicLayerField::Volume, "", 0.125f, "layer", "", 0.13f},
      {"above 2 clamps", MusicLayerField::Volume, "", 7, "layer", "", 2},
      {"NaN keeps the volume", MusicLayerField::Volume, "", nan, "layer", "", 1},
  };
  for (const Case& c : cases) {
    State t = withPrimaryKind(K::MusicPlayer);
    send(t, Music_Layer_Added{});
    // The message carries both a text and a number, and the field decides which one counts: the
    // empty text of the volume cases must not wipe the name.
    send(t, Music_Layer_Changed{0, c.field, c.text, c.value});
    const MusicLayerDef& l = firstNode(t).musicLayers()[0];
    EXPECT_EQ(l.name, c.name) << c.what;
    EXPECT_EQ(l.sound, c.sound) << c.what;
    EXPECT_EQ(l.volume, c.volume) << c.what;
  }
  // Outside the list, or on another kind: nothing changes.
  send(s, Music_Layer_Removed{7});
  // The list holds three layers here, so 7 lies past its end and -1 before its start; both ends of
  // the index need their check.
  send(s, Music_Layer_Changed{-1, MusicLayerField::Name, "x", 0});
  EXPECT_EQ(layerNames(s), "layer|layer 3|layer 2");
  // The node is an AudioPlayer, whatever the variable is called: even a kind that plays sound gets
  // no layers unless it is a MusicPlayer.
  State sprite = withPrimaryKind(K::AudioPlayer);
  send(sprite, Music_Layer_Added{});
  EXPECT_TRUE(firstNode(sprite).musicLayers().empty());
}

// Adding, typing the name and removing make three steps, because the two name changes merge. The
// first undo therefore has to bring the layer back with its last name, "dr", and the other two
// undo the typing and then the adding.
TEST(MusicLayers, UndoLabelsAndMerging) {
  State s = withPrimaryKind(K::MusicPlayer);
  send(s, Music_Layer_Added{});
  EXPECT_EQ(test_support::last_undo_label(s), "Add a layer to a0");
  send(s, Music_Layer_Changed{0, MusicLayerField::Name, "d", 0});
  send(s, Music_Layer_Changed{0, MusicLayerField::Name, "dr", 0});
  EXPECT_EQ(s.undoStack.size(), 2u) << "typing a name is one step";
  EXPECT_EQ(test_support::last_undo_label(s), "Change a layer's Name of a0");
  send(s, Music_Layer_Removed{0});
  EXPECT_EQ(test_support::last_undo_label(s), "Remove a layer of a0");
  act(s, Action::Undo);
  ASSERT_EQ(firstNode(s).musicLayers().size(), 1u);
  EXPECT_EQ(firstNode(s).musicLayers()[0].name, "dr");
  act(s, Action::Undo);
  act(s, Action::Undo);
  EXPECT_TRUE(firstNode(s).musicLayers().empty());
}

// A mono 16-bit WAV of `seconds` of a quiet tone.
void writeWav(const std::string& path, double seconds) { writeFile(path, toneWav(seconds)); }

// The node stores the sound relative to the project folder, and the preview joins the two. The
// preview is read through a free function because its state lies outside State.
TEST(AudioEdit, PreviewPlaysTheNodesSoundUntilStopped) {
  // SDL's dummy driver lets the test run on a machine without a sound device. The last argument 0
  // keeps a driver already chosen in the environment. It has to be set before the first preview
  // opens the audio.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Temp_Dir d("ambervane_audio_preview");
  // Five seconds is long enough for the sound to be still playing when the status is read.
  writeWav((d.path / "sfx" / "long.wav").string(), 5);
  State s = withPrimaryKind(K::AudioPlayer);
  s.project.folder = d.path.string();
  // Master has no effects and Echo has one, so the two counts checked below tell which bus an
  // effect ended up on.
  s.project.buses.push_back(BusDef{.name = "Master"});
  BusDef echo{.name = "Echo"};
  echo.effects[0].kind = ambervane::AudioEffectKind::Echo;
  echo.effectCount = 1;
  s.project.buses.push_back(echo);
  send(s, Node_Text_Changed{NodeTextField::Sound, "sfx/long.wav"});
  send(s, Node_Text_Changed{NodeTextField::Bus, "Echo"});
  send(s, Audio_Preview_Requested{true});
  AudioPreviewStatus st = AudioPreview_Status();
  EXPECT_TRUE(st.playing) << lastLog(s);
  EXPECT_EQ(st.path, ambervane::JoinPath(d.path.string(), "sfx/long.wav"));
  EXPECT_EQ(st.busEffects, 1) << "it plays through the node's bus and its effects";
  EXPECT_EQ(st.masterEffects, 0);
  send(s, Audio_Preview_Requested{false});
  EXPECT_FALSE(AudioPreview_Status().playing);
  // A file that can't be read: the warning, and nothing plays.
  send(s, Node_Text_Changed{NodeTextField::Sound, "sfx/gone.wav"});
  send(s, Audio_Preview_Requested{true});
  EXPECT_FALSE(AudioPreview_Status().playing);
  // rfind with position 0 can match only at the start, so this asks whether the last log line
  // begins with the prefix.
  EXPECT_EQ(lastLog(s).rfind("Preview: ", 0), 0u) << lastLog(s);
  // The preview doesn't belong to `s` and would outlive it, so it is shut down here before another
  // test runs.
  AudioPreview_Shutdown();
}

}  // namespace
