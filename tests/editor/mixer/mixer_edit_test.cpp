// The mixer's buses and their effects: names (free names, refused renames,
// typed names dropped once the bus's name changes elsewhere), removal and
// renames carrying the sound nodes along, clamps and roundings, values that
// are not numbers, the effect chain's slots, undo labels, and the preview
// following the buses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "editor/project/buses.h"
#include "editor/project/new_project.h"
#include "editor/project/project_save.h"
#include "editor/session/session.h"
#include "editor/store/audio_preview.h"
#include "support/editor/core_fixture.h"
#include "support/editor/undo_label.h"
#include "support/files.h"

namespace {

using namespace core_test;
using ambervane::AudioEffectKind;

// NaN compares unequal to everything, itself included, so the tables below name the expected
// replacement value instead of comparing a result with kNaN.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A state whose buses are Master and the named ones.
State withBuses(std::vector<std::string> names) {
  // Buses_FromData({}) yields Master alone, so Master sits at index 0 and names[0] lands at index
  // 1. The tests below count on these positions.
  State s = makeState(2);
  s.project.buses = Buses_FromData({});
  for (auto& n : names) {
    // The bus goes straight into the list, past the checks a rename message makes, so a case can
    // start from a name such as "bus 2". Fields other than the name keep BusDef's own defaults.
    BusDef b;
    b.name = n;
    s.project.buses.push_back(b);
  }
  return s;
}

TEST(Mixer, AddedBusesTakeTheFirstFreeName) {
  struct Case {
    const char* what;
    std::vector<std::string> have;
    std::string want;
  } cases[] = {
      {"none yet", {}, "Bus"},
      {"Bus taken", {"Bus"}, "Bus 2"},
      {"case is ignored", {"Bus", "bus 2"}, "Bus 3"},
      {"a gap is filled", {"Bus", "Bus 3"}, "Bus 2"},
  };
  // With "Bus" and "bus 2" present, "Bus 2" counts as taken and the next try is "Bus 3". With
  // "Bus" and "Bus 3", 2 is the lowest free number. A fresh State for each case lets the added
  // value be 1 every time.
  for (const Case& c : cases) {
    State s = withBuses(c.have);
    send(s, Bus_Added{});
    EXPECT_EQ(s.project.buses.back().name, c.want) << c.what;
    EXPECT_EQ(s.project.buses.back().volume, 1) << c.what;
    EXPECT_EQ(s.mixer.added, 1) << c.what << ": the row shows its end";
    EXPECT_EQ(test_support::last_undo_label(s), "Add a bus") << c.what;
  }
}

TEST(Mixer, EmptyListGetsMasterFirst) {
  State s = makeState(1);
  ASSERT_TRUE(s.project.buses.empty());
  // The state starts with no buses at all, so index 0 has nothing to refer to until the update
  // puts Master in. The mute then lands on that new bus within the same message.
  send(s, Bus_Mute_Toggled{0});
  ASSERT_EQ(s.project.buses.size(), 1u);
  EXPECT_EQ(s.project.buses[0].name, "Master");
  EXPECT_TRUE(s.project.buses[0].mute);
}

TEST(Mixer, RenamesAreCheckedAndRefusalsKept) {
  struct Case {
    const char* what;
    // A position in the list withBuses makes: 1 is Music and 2 is Sfx.
    int64_t index;
    std::string name;
    std::string problem;  // empty: accepted
  } cases[] = {
      {"leading space", 1, " Music", "No spaces at the ends"},
      {"empty", 1, "", "Give it a name"},
      {"spaces only", 1, "   ", "Give it a name"},
      {"another bus in other case", 2, "MUSIC", "There's already a bus with that name"},
      {"Master in other case", 1, "master", "There's already a bus with that name"},
      {"its own name in other case", 1, "MUSIC", ""},
      {"a free name", 1, "Voices", ""},
  };
  // "MUSIC" is refused for bus 2 but accepted for bus 1: names are compared without case, and the
  // bus being renamed is left out of the comparison.
  for (const Case& c : cases) {
    State s = withBuses({"Music", "Sfx"});
    EXPECT_EQ(BusNameProblem(s.project.buses, c.index, c.name), c.problem) << c.what;
    // This has to be a copy taken before the send. A reference would follow the bus, and a refused
    // rename would then be compared with itself and pass whatever happened.
    const std::string before = s.project.buses[size_t(c.index)].name;
    send(s, Bus_Renamed{c.index, c.name});
    EXPECT_EQ(s.mixer.rename.bus, c.index) << c.what;
    EXPECT_EQ(s.mixer.rename.text, c.name) << c.what << ": the field keeps what was typed";
    EXPECT_EQ(s.project.buses[size_t(c.index)].name, c.problem.empty() ? c.name : before) << c.what;
  }
  State s = withBuses({"Music"});
  // "Main" is a free, well-formed name, so the refusal here comes from the index and not from the
  // text.
  send(s, Bus_Renamed{0, "Main"});
  EXPECT_EQ(s.project.buses[0].name, "Master") << "Master is never renamed";
}

// The name field shows the typed text only while the bus keeps the name it
// had after the typing: undo and redo give the field the bus's name again.
TEST(Mixer, TypedNamesGoWhenTheBusNameChangesElsewhere) {
  struct Case {
    const char* what;
    std::vector<std::string> typed;  // into bus 1, after "Music" was accepted
    // The step under test, run after all typing is done.
    std::function<void(State&)> then;
    std::string name, text;  // bus 1's name and the field's typed text after
  } cases[] = {
      {"the accepted name stays typed", {}, [](State&) {}, "Music", "Music"},
      {"undo", {}, [](State& s) { act(s, Action::Undo); }, "Bus", ""},
      {"undo, then redo",
       {},
       [](State& s) {
         // The undo turns "Music" back into "Bus" and drops the typed text. The redo brings
         // "Music" back to the bus but not to the field, so the expected text is empty although
         // the name matches again.
         act(s, Action::Undo);
         act(s, Action::Redo);
       },
       "Music",
       ""},
      {"another bus changed",
       {},
       [](State& s) {
         send(s, Bus_Volume_Changed{2, 0.5f});
       },
       "Music",
       "Music"},
      {"a refused name, then another bus changed",
       {"sfx"},
       [](State& s) {
         send(s, Bus_Volume_Changed{2, 0.5f});
       },
       "Music",
       "sfx"},
      {"a refused name, then undo", {"sfx"}, [](State& s) { act(s, Action::Undo); }, "Bus", ""},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    State s = withBuses({"Bus", "Sfx"});
    send(s, Bus_Renamed{1, "Music"});
    // A refused "sfx" leaves the bus named "Music" and adds no undo step: in the last case a
    // single undo takes back the accepted rename and reaches "Bus".
    for (const std::string& t : c.typed) send(s, Bus_Renamed{1, t});
    c.then(s);
    EXPECT_EQ(s.project.buses[1].name, c.name) << c.what;
    EXPECT_EQ(s.mixer.rename.text, c.text) << c.what;
    // Dropped text goes together with index 0, so the two fields are reset as a pair.
    EXPECT_EQ(s.mixer.rename.bus, c.text.empty() ? 0 : 1) << c.what;
  }
}

// Opening another project drops the text typed in the one left, even when
// the new project has a bus of the same name at the same place.
TEST(Mixer, TypedNamesGoWithTheProject) {
  test_support::Temp_Dir dir("mixer_rename");
  Project other = Project_CreateEmpty((dir.path / "Other").string(), "Other");
  other.buses = Buses_FromData({});
  other.buses.push_back(BusDef{});
  other.buses[1].name = "Bus";
  // Project_Save returns an error text, and an empty one means success. Without a saved project
  // the open below would have nothing to load.
  ASSERT_EQ(Project_Save(other), "");
  State s = withBuses({"Bus"});
  // The leading space gets the name refused, so bus 1 is still "Bus", exactly as in the other
  // project. Comparing the bus's name before and after the switch could not tell that the text is
  // out of date.
  send(s, Bus_Renamed{1, " Bus"});
  ASSERT_EQ(s.mixer.rename.text, " Bus") << "refused and kept";
  Session_OpenProject(s, (dir.path / "Other").string());
  // This proves the switch took place. Otherwise the checks below would be reading the first
  // project's buses.
  ASSERT_EQ(s.project.name, "Other");
  ASSERT_EQ(s.project.buses.size(), 2u);
  EXPECT_EQ(s.project.buses[1].name, "Bus");
  EXPECT_EQ(s.mixer.rename.text, "");
  EXPECT_EQ(s.mixer.rename.bus, 0);
}

// Sound nodes of two scenes: a0 plays on Music, a1 on Sfx, b0 on Music, b1
// (a Node2D) names Music but is no sound node.
State withSoundNodes() {
  State s = withBuses({"Music", "Sfx"});
  auto& a = s.project.scenes[0].nodes;
  a.mut()[0].kind = K::AudioPlayer;
  a.mut()[0].busMut() = "Music";
  a.mut()[1].kind = K::MusicPlayer;
  a.mut()[1].busMut() = "Sfx";
  auto& b = s.project.scenes[1].nodes;
  b.mut()[0].kind = K::AudioPlayer2D;
  b.mut()[0].busMut() = "Music";
  // This node's kind is left as makeState set it. It is the control: it holds the same bus name as
  // the sound nodes but must not be counted or renamed with them.
  b.mut()[1].busMut() = "Music";
  return s;
}

TEST(Mixer, RemovingAndRenamingCarryTheNodes) {
  State s = withSoundNodes();
  // Three nodes name Music, but the count takes in the two sound nodes alone.
  EXPECT_EQ(Bus_NodeCount(s.project, "Music"), 2);
  EXPECT_EQ(Bus_NodeCount(s.project, "Master"), 0);
  send(s, Bus_Renamed{1, "Score"});
  EXPECT_EQ(s.project.scenes[0].nodes[0].bus(), "Score");
  EXPECT_EQ(s.project.scenes[1].nodes[0].bus(), "Score");
  EXPECT_EQ(s.project.scenes[1].nodes[1].bus(), "Music") << "not a sound node";
  EXPECT_EQ(s.project.scenes[0].nodes[1].bus(), "Sfx");
  // Index 1 is "Score" by now. Removing it moves Sfx from index 2 to 1 and empties the bus name of
  // the nodes that played on it.
  send(s, Bus_Removed{1});
  ASSERT_EQ(s.project.buses.size(), 2u);
  EXPECT_EQ(s.project.buses[1].name, "Sfx");
  EXPECT_EQ(s.project.scenes[0].nodes[0].bus(), "") << "now on Master";
  EXPECT_EQ(s.project.scenes[1].nodes[0].bus(), "");
  EXPECT_EQ(Bus_NodeCount(s.project, ""), 2);
  EXPECT_EQ(test_support::last_undo_label(s), "Remove a bus");
  send(s, Bus_Removed{0});
  EXPECT_EQ(s.project.buses.size(), 2u) << "Master stays";
  // Undo gives back the bus and the nodes' routing.
  act(s, Action::Undo);
  // The first undo brings back "Score" and the second takes back the rename. Two are enough
  // because the refused removal of Master recorded no step; had it done so, the bus would still be
  // called "Score" here.
  act(s, Action::Undo);
  EXPECT_EQ(s.project.buses[1].name, "Music");
  EXPECT_EQ(s.project.scenes[0].nodes[0].bus(), "Music");
}

TEST(Mixer, VolumesAndPansClampAndNaNTakesTheDefault) {
  struct Case {
    const char* what;
    bool pan;
    // Infinity is clamped like any large number, so a volume of infinity gives 2. NaN has no place
    // in the range and gives the default instead, 1 for volume and 0 for pan.
    float value, want;
  } cases[] = {
      {"volume above 2", false, 3.5f, 2},      {"volume below 0", false, -1, 0}, {"volume NaN", false, kNaN, 1},
      {"pan below -1", true, -7, -1},          {"pan NaN", true, kNaN, 0},       {"pan inside", true, 0.25f, 0.25f},
      {"volume infinity", false, INFINITY, 2},
  };
  for (const Case& c : cases) {
    State s = withBuses({"Music"});
    // Both fields start at 0.5, which no case expects, so a message that is ignored, or a NaN that
    // merely keeps the old value, fails the check.
    s.project.buses[1].volume = 0.5f;
    s.project.buses[1].pan = 0.5f;
    if (c.pan)
      send(s, Bus_Pan_Changed{1, c.value});
    else
      send(s, Bus_Volume_Changed{1, c.value});
    EXPECT_EQ(c.pan ? s.project.buses[1].pan : s.project.buses[1].volume, c.want) << c.what;
  }
  State s = withBuses({});
  // Master is the whole list here, so index 5 is past its end. The message must neither write
  // there nor grow the list.
  send(s, Bus_Volume_Changed{5, 0.5f});
  EXPECT_EQ(s.project.buses.size(), 1u) << "an index outside the list changes nothing";
}

TEST(BusEffects, ChainSlots) {
  State s = withBuses({"Music"});
  for (AudioEffectKind k : {AudioEffectKind::LowPass, AudioEffectKind::Echo, AudioEffectKind::Reverb})
    send(s, Bus_Effect_Added{1, k});
  // A reference, not a copy, so the checks below see each later edit. It points into the bus list,
  // so no bus may be added or removed while it is in use.
  const BusDef& b = s.project.buses[1];
  ASSERT_EQ(b.effectCount, 3);
  EXPECT_EQ(b.effects[1].delay, 0.3f) << "a new effect takes the defaults";
  EXPECT_EQ(b.effects[2].roomSize, 0.5f);
  EXPECT_EQ(test_support::last_undo_label(s), "Add a Reverb to a bus");
  // The numbers are bus, slot and direction. Slot 2 holds the last effect, so a move by 1 has
  // nowhere to go.
  send(s, Bus_Effect_Moved{1, 2, 1});
  EXPECT_EQ(b.effects[2].kind, AudioEffectKind::Reverb) << "moving the last down changes nothing";
  // Low-pass, echo, reverb becomes low-pass, reverb, echo. Removing slot 0 next shifts the others
  // down to reverb, echo and leaves slot 2 empty.
  send(s, Bus_Effect_Moved{1, 2, -1});
  EXPECT_EQ(b.effects[1].kind, AudioEffectKind::Reverb);
  send(s, Bus_Effect_Removed{1, 0});
  EXPECT_EQ(b.effectCount, 2);
  EXPECT_EQ(b.effects[2], ambervane::AudioEffect{}) << "the freed slot is all zero";
  // A chain reached by adding, moving and removing must equal one filled in directly with the same
  // two effects, so editing leaves no trace in the comparison.
  BusDef built;
  built.name = "Music";
  built.effects[0] = b.effects[0];
  built.effects[1] = b.effects[1];
  built.effectCount = 2;
  EXPECT_EQ(b, built);
  // Two effects are in place, so the first six of these ten fill the chain to eight and the last
  // four are ignored.
  for (int i = 0; i < 10; ++i) send(s, Bus_Effect_Added{1, AudioEffectKind::HighPass});
  EXPECT_EQ(b.effectCount, 8) << "a ninth effect changes nothing";
}

TEST(BusEffects, ValuesRoundClampAndNaNTakesTheDefault) {
  struct Case {
    const char* what;
    BusEffectField field;
    float value, want;
  } cases[] = {
      {"cutoff below 20", BusEffectField::Cutoff, 19.6f, 20},
      {"cutoff rounds half up", BusEffectField::Cutoff, 440.5f, 441},
      {"resonance below 0.3", BusEffectField::Resonance, 0.12345f, 0.3f},
      {"delay to three decimals", BusEffectField::Delay, 0.4567f, 0.457f},
      {"feedback above 0.95", BusEffectField::Feedback, 2, 0.95f},
      {"mix NaN", BusEffectField::Mix, kNaN, 0.3f},
      {"cutoff NaN", BusEffectField::Cutoff, kNaN, 1000},
      {"room NaN", BusEffectField::Room_Size, kNaN, 0.5f},
  };
  auto get = [](const ambervane::AudioEffect& e, BusEffectField f) {
    switch (f) {
      case BusEffectField::Cutoff: return e.cutoff;
      case BusEffectField::Resonance: return e.resonance;
      case BusEffectField::Delay: return e.delay;
      case BusEffectField::Feedback: return e.feedback;
      case BusEffectField::Room_Size: return e.roomSize;
      case BusEffectField::Damping: return e.damping;
      case BusEffectField::Mix: return e.mix;
      // The f matters: the lambda's return type is deduced, and a double here would disagree with
      // the float fields and not compile.
      default: return 0.0f;
    }
  };
  for (const Case& c : cases) {
    State s = withBuses({"Music"});
    send(s, Bus_Effect_Added{1, AudioEffectKind::Echo});
    // These differ from the defaults of 1000, 0.3 and 0.5, so the NaN cases show that the default
    // was written and not that the old value stayed.
    s.project.buses[1].effects[0].cutoff = 500;
    s.project.buses[1].effects[0].mix = 0.9f;
    s.project.buses[1].effects[0].roomSize = 0.1f;
    // An Echo accepts cutoff and room size too, as the change isn't filtered by the effect's kind.
    // The final false is the on/off value, which matters for Bypass.
    send(s, Bus_Effect_Changed{1, 0, c.field, c.value, false});
    // Rounding to decimals can leave a result a few units off in the last place, so this
    // comparison allows for that.
    EXPECT_FLOAT_EQ(get(s.project.buses[1].effects[0], c.field), c.want) << c.what;
    EXPECT_EQ(s.project.buses[1].effects[0].kind, AudioEffectKind::Echo) << c.what << ": the kind stays";
  }
  State s = withBuses({});
  send(s, Bus_Effect_Added{0, AudioEffectKind::LowPass});
  send(s, Bus_Effect_Changed{0, 0, BusEffectField::Bypass, 123, true});
  EXPECT_TRUE(s.project.buses[0].effects[0].bypass);
  EXPECT_EQ(s.project.buses[0].effects[0].cutoff, 1000) << "bypass ignores the value";
  EXPECT_EQ(test_support::last_undo_label(s), "Change a bus effect's Bypass");
}

TEST(BusEffects, OpeningMakesTheBusTheInspectorsSubject) {
  State s = withBuses({"Music"});
  // Both selections start at real indexes, so the -1 expected below can only come from the
  // message.
  s.primaryNode = 1;
  s.material.selection = 0;
  send(s, Bus_Effects_Opened{1});
  EXPECT_EQ(s.mixer.bus, 1);
  EXPECT_EQ(s.primaryNode, -1);
  EXPECT_EQ(s.material.selection, -1);
  EXPECT_TRUE(s.undoStack.empty()) << "only the inspector's subject changed";
}

TEST(Buses, FromSavedDataWithoutNaN) {
  ambervane::AudioBusData music{"Music", kNaN, kNaN, false, {}};
  ambervane::AudioEffect e = ambervane::AUDIO_EFFECT_DEFAULTS;
  e.delay = kNaN;
  ambervane::AudioBusData master{"Master", 0.5f, 0.25f, true, std::vector<ambervane::AudioEffect>(10, e)};
  // Master is passed second and must come out first. The size of 2 also shows that no second
  // Master is added when the data already has one.
  std::vector<BusDef> b = Buses_FromData({music, master});
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].name, "Master");
  EXPECT_EQ(b[0].volume, 0.5f);
  EXPECT_TRUE(b[0].mute);
  EXPECT_EQ(b[0].effectCount, 8) << "ten saved effects keep the first eight";
  EXPECT_EQ(b[0].effects[0].delay, 0.3f) << "a NaN effect value takes its default";
  EXPECT_EQ(b[1].volume, 1) << "a NaN volume takes its default";
  EXPECT_EQ(b[1].pan, 0);
}

TEST(Buses, PanLaw) {
  struct Case {
    const char* what;
    float pan, left, right;
  } cases[] = {
      {"centre", 0, 1, 1},       {"full left", -1, 1, 0}, {"full right", 1, 0, 1},
      {"past the end", 4, 0, 1}, {"NaN", kNaN, 1, 1},     {"half right", 0.5f, 0.5f, 1},
  };
  // The side panned towards stays at 1 and the other falls in a straight line: 0.5 gives left 1 -
  // 0.5 = 0.5 and right 1. A pan of 4 acts as 1, and NaN acts as the centre.
  for (const Case& c : cases) {
    float g[2];
    Audio_PanGains(c.pan, g);
    EXPECT_EQ(g[0], c.left) << c.what;
    EXPECT_EQ(g[1], c.right) << c.what;
  }
}

}  // namespace
