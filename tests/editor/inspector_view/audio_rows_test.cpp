// The audio section laid out and painted without a GPU: the rows of each
// sound kind, the file options by asset kind, the bus warning, the preview
// button, and the music layer rows with their warnings and messages.
#include <gtest/gtest.h>

#include <string>

#include "editor/inspector_view/inspector_panel.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"
#include "support/orvel/thread_job.h"

namespace {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

// A window showing the inspector of its own state. Messages go through update, so a click changes
// what the next frame draws. The two callbacks hold this, so a Panel must stay where it was made.
struct Panel : test_support::Editor_Window {
  // The messages in the order they came, each recorded before it is applied.
  std::vector<Msg> sent;
  State s = core_test::makeState(1);

  explicit Panel(K kind) : Editor_Window(400, 2400) {
    // The fixture's first node takes the kind under test, and primaryNode 0 makes it the inspected
    // one.
    node().kind = kind;
    s.primaryNode = 0;
    // One asset of each kind, so that a list offering the wrong kind shows up by its file name.
    s.project.assets = {
        {"sfx/jump.wav", AssetKind::Audio}, {"music/theme.ogg", AssetKind::Music}, {"art/ship.png", AssetKind::Image}};
    s.project.buses = {BusDef{.name = "Master"}, BusDef{.name = "Music"}};
    build = [this] { return inspectorView(&ctx, s, 340); };
    on_msg = [this](const Msg& m) {
      sent.push_back(m);
      // The command that update returns is handed on here, so that its thread jobs are dropped and
      // not left to the test.
      test_support::discard_thread_jobs(update(s, m));
    };
  }
  // Gives write access to the inspected node. A change made this way sends no message, so sent
  // stays as it was.
  NodeDef& node() { return s.project.scenes[0].nodes.mut()[0]; }
  template <class T>
  const T* last() const {
    // Searched from the back, so the newest message of the type wins; nullptr if none came. Use
    // the result before the next frame, as a push into sent can move the messages.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (const T* x = Msg_Get<T>(*it)) return x;
    return nullptr;
  }
};

TEST(AudioRows, RowsByKind) {
  // The absent texts matter as much as the drawn ones: they show that a kind does not get another
  // kind's rows. "Layer 1" is absent for the MusicPlayer because it has no layers yet.
  struct Case {
    const char* what;
    K kind;
    std::vector<const char*> texts;
    std::vector<const char*> absent;
    std::vector<std::string> widgets;
  };
  const Case cases[] = {
      {"AudioPlayer",
       K::AudioPlayer,
       {"Sound", "Bus", "Volume", "Pitch", "Pan", "Loop", "Autostart", "(None)", "Master"},
       {"Speed", "Range", "Falloff", "Fade in (s)", "Layers"},
       {"inspector-sound-0", "inspector-bus-0", "inspector-open-mixer-0", "inspector-audio-Volume-0",
        "inspector-audio-Pitch-0", "inspector-audio-Pan-0", "inspector-audio-Loop-0", "inspector-audio-Autostart-0",
        "inspector-audio-preview-0"}},
      {"AudioPlayer2D: range and falloff",
       K::AudioPlayer2D,
       {"Sound", "Pitch", "Range", "Falloff"},
       {"Speed", "Fade in (s)", "Layers"},
       {"inspector-audio-Max_Distance-0", "inspector-audio-Attenuation-0"}},
      {"MusicPlayer: speed, fades and layers",
       K::MusicPlayer,
       {"Music", "Speed", "Fade in (s)", "Fade out (s)", "Layers"},
       {"Pitch", "Range", "Layer 1"},
       {"inspector-audio-Fade_In-0", "inspector-audio-Fade_Out-0", "inspector-layer-add"}},
  };
  for (const Case& c : cases) {
    Panel p(c.kind);
    // The frames must run before the checks, which ask what was drawn and laid out.
    p.two_frames();
    for (const char* t : c.texts) EXPECT_TRUE(p.drew(t)) << c.what << ": draws " << t;
    for (const char* t : c.absent) EXPECT_FALSE(p.drew(t)) << c.what << ": does not draw " << t;
    for (const std::string& k : c.widgets) EXPECT_TRUE(p.laid_out(k)) << c.what << ": lays out " << k;
  }
}

TEST(AudioRows, FileOptionsByAssetKind) {
  struct Case {
    const char* what;
    K kind;
    const char* offered;
    std::vector<const char*> notOffered;
  };
  const Case cases[] = {
      {"a sound lists Audio assets", K::AudioPlayer, "sfx/jump.wav", {"music/theme.ogg", "art/ship.png"}},
      {"music lists Music assets", K::MusicPlayer, "music/theme.ogg", {"sfx/jump.wav", "art/ship.png"}},
  };
  for (const Case& c : cases) {
    Panel p(c.kind);
    p.two_frames();
    // The options are painted only once the field is open. Its key says sound for music too,
    // though the label reads Music.
    p.click(p.rect_of("inspector-sound-0"));
    p.two_frames();
    EXPECT_TRUE(p.drew(c.offered)) << c.what;
    for (const char* t : c.notOffered) EXPECT_FALSE(p.drew(t)) << c.what << ": " << t;
  }
  // No assets of the kind: only (None) and the hint.
  Panel empty(K::MusicPlayer);
  // Emptied before the first frame, so no option is ever offered.
  empty.s.project.assets.clear();
  empty.two_frames();
  EXPECT_TRUE(empty.drew("No music yet: import audio, then right-click it > Use as Music"));
  Panel quiet(K::AudioPlayer2D);
  quiet.s.project.assets.clear();
  quiet.two_frames();
  EXPECT_TRUE(quiet.drew("No sounds yet: import one into the project"));
}

TEST(AudioRows, BusWarningAndPreviewButton) {
  struct Case {
    const char* what;
    const char* bus;
    bool warns;
  };
  // Names are compared exactly: "master" is not "Master" and warns, while an empty name stands for
  // Master and does not.
  const Case cases[] = {
      {"empty is Master", "", false},
      {"a bus of the project", "Music", false},
      {"case counts", "master", true},
      {"a removed bus", "Gone", true},
  };
  for (const Case& c : cases) {
    Panel p(K::AudioPlayer);
    p.node().busMut() = c.bus;
    p.two_frames();
    // An empty name would give a text that could never be drawn, so the first case looks for "No
    // bus is called Master" and expects it missing.
    std::string shown = *c.bus ? c.bus : "Master";
    EXPECT_EQ(p.drew("No bus is called " + shown + ": it plays on Master"), c.warns) << c.what;
  }
  // No sound: the preview reads Preview and sends nothing.
  Panel p(K::AudioPlayer);
  p.two_frames();
  EXPECT_TRUE(p.drew_part("Preview"));
  // The button is laid out even without a sound, so the click does land on it; what counts is that
  // no request follows.
  p.click(p.rect_of("inspector-audio-preview-0"));
  p.two_frames();
  EXPECT_EQ(p.last<Audio_Preview_Requested>(), nullptr) << "disabled without a sound";
  // Open Mixer asks for the Mixer tab.
  p.click(p.rect_of("inspector-open-mixer-0"));
  p.two_frames();
  // Stops the test here if no message came, since the next line reads through the pointer.
  ASSERT_NE(p.last<Bottom_Tab_Changed>(), nullptr);
  EXPECT_EQ(p.last<Bottom_Tab_Changed>()->value, int64_t(BottomTab::Mixer));
}

TEST(AudioRows, LayerRowsWarningsAndMessages) {
  Panel p(K::MusicPlayer);
  p.two_frames();
  EXPECT_FALSE(p.laid_out("inspector-layer-0-name")) << "no layers: heading, add button and hint only";
  EXPECT_TRUE(p.drew_part("Layers play in step with the music in the game"));
  p.click(p.rect_of("inspector-layer-add"));
  p.two_frames();
  // The button's place is asked for again, because the rows of the first layer may have moved it.
  p.click(p.rect_of("inspector-layer-add"));
  p.two_frames();
  // Has to hold before the test goes on, as it writes to layer 1 below.
  ASSERT_EQ(p.node().musicLayers().size(), 2u);
  EXPECT_TRUE(p.drew("Layer 1"));
  EXPECT_TRUE(p.drew("Layer 2"));
  EXPECT_TRUE(p.laid_out("inspector-layer-1-sound"));
  EXPECT_TRUE(p.laid_out("inspector-layer-1-volume"));
  // A repeated name warns under the later layer only; an empty one asks for a name.
  p.node().musicLayersMut()[1].name = "layer";
  p.two_frames();
  EXPECT_TRUE(p.drew("Another layer is called layer: the game keeps the last one."));
  // With the first name empty no two names are alike, so the warning of the repeat goes and the
  // one for a missing name comes.
  p.node().musicLayersMut()[0].name = "";
  p.two_frames();
  EXPECT_TRUE(p.drew("A layer needs a name: scripts fade it by name."));
  EXPECT_FALSE(p.drew("Another layer is called layer: the game keeps the last one."));
  // Typing a name, and the trash button.
  p.type_into("inspector-layer-0-name", "drums");
  p.two_frames();
  EXPECT_EQ(p.node().musicLayers()[0].name, "drums");
  p.click(p.rect_of("inspector-layer-0-remove"));
  p.two_frames();
  ASSERT_EQ(p.node().musicLayers().size(), 1u);
  // The layer left is the old second one, so the button removed its own row and not the last.
  EXPECT_EQ(p.node().musicLayers()[0].name, "layer");
}

}  // namespace
