// The kind block and the other inspectors of the panel, laid out and painted
// in a window without a GPU: which rows each kind gets (by the texts drawn
// and the widgets laid out under their keys), the component instance
// section, the material inspector, the choice of inspector, the label
// tooltips' numbering, the widths, and a picker's long paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "editor/inspector_view/inspector_panel.h"
#include "editor/inspector_view/kind_rows.h"
#include "editor/inspector_view/tool_inspectors.h"
#include "inspector_panel_fixture.h"
#include "support/files.h"
#include "support/oracle.h"

namespace ambervane_editor::animation_tool {
extern const ToolInspector kToolInspector;
}
namespace ambervane_editor::mixer_tool {
extern const ToolInspector kToolInspector;
}

namespace {

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

using inspector_test::Panel;

// Whether the last frame drew the text whole or cut in the middle (its
// start, an ellipsis, its end), as a select's box shows a value too long
// for it.
bool drewWholeOrCut(const Panel& p, std::string_view text) {
  const std::string_view ell = "\xE2\x80\xA6";
  for (const orvel::Paint_Record& r : p.win.ops(orvel::Paint_Op::Text)) {
    if (r.text == text) return true;
    size_t at = r.text.find(ell);
    if (at != std::string::npos && at > 0 && r.text.size() > at + ell.size() &&
        text.starts_with(std::string_view(r.text).substr(0, at)) &&
        text.ends_with(std::string_view(r.text).substr(at + ell.size())))
      return true;
  }
  return false;
}

TEST(KindRows, EachKindGetsItsRows) {
  struct Case {
    const char* what;
    K kind;
    std::vector<const char*> texts;    // drawn
    std::vector<const char*> absent;   // not drawn
    std::vector<std::string> widgets;  // laid out
  };
  const Case cases[] = {
      {"Node2D: no caption, no kind rows", K::Node2D, {"Groups"}, {"Node2D", "Zoom", "Texture"}, {}},
      {"Camera: caption and Zoom", K::Camera, {"Camera", "Zoom"}, {"Texture"}, {"inspector-Zoom-0"}},
      {"Sprite: its texture, no region without an atlas",
       K::Sprite,
       {"Sprite", "Texture", "(None)"},
       {"Region"},
       {"inspector-texture-0"}},
      {"Label: text, font size, colour, centered",
       K::Label,
       {"Label", "Text", "Font size", "Color", "Centered"},
       {},
       {"inspector-Text-0", "inspector-Font_Size-0", "inspector-color-0", "inspector-Centered-0"}},
      {"Menu without items", K::Menu, {"Menu", "No buttons"}, {}, {}},
      {"AnimatedSprite with its own animations",
       K::AnimatedSprite,
       {"Animations", "(its own)", "Sheet", "Columns", "Rows", "Margin", "Spacing", "Starts with", "(first)"},
       {},
       {"inspector-animation-set-0", "inspector-Columns-0", "inspector-Rows-0", "inspector-Margin-0",
        "inspector-Spacing-0", "inspector-autoplay-0", "inspector-edit-animations-0", "inspector-save-animations-0"}},
      {"Line2D: a texture row, the line rows are the line tool's", K::Line2D, {"Line2D", "Texture"}, {}, {}},
      {"DynamicBody: only the caption until the physics rows are built",
       K::DynamicBody,
       {"DynamicBody"},
       {"Texture", "Zoom"},
       {}},
  };
  for (const Case& c : cases) {
    Panel p(c.kind);
    p.two_frames();
    for (const char* t : c.texts) EXPECT_TRUE(p.drew(t)) << c.what << ": draws " << t;
    for (const char* t : c.absent) EXPECT_FALSE(p.drew(t)) << c.what << ": does not draw " << t;
    for (const std::string& k : c.widgets) EXPECT_TRUE(p.laid_out(k)) << c.what << ": lays out " << k;
  }
}

TEST(KindRows, AnimationCountAndSetsFromFiles) {
  Panel p(K::AnimatedSprite);
  p.node().animationsMut() = {AnimationDef_Default()};
  p.two_frames();
  EXPECT_TRUE(p.drew("1 animation")) << "one animation: no plural s";
  p.node().animationsMut().push_back(AnimationDef_Default());
  p.frame();
  EXPECT_TRUE(p.drew("2 animations"));

  // An Aseprite file as the set: no sheet rows, no Save as Animation Asset.
  Panel a(K::AnimatedSprite);
  a.s.project.assets.push_back({"art/hero.ASE", AssetKind::Image});
  a.s.project.assets.push_back({"art/hero.png", AssetKind::Image});
  a.node().animationSetMut() = "art/hero.ASE";
  a.two_frames();
  EXPECT_FALSE(a.drew("Sheet"));
  EXPECT_FALSE(a.drew("Columns"));
  EXPECT_FALSE(a.laid_out("inspector-save-animations-0"));
  EXPECT_TRUE(a.drew("0 animations"));

  // A set that is no animation set of the project and no Aseprite file.
  Panel m(K::AnimatedSprite);
  m.node().animationSetMut() = "anims/gone.anim.xml";
  m.two_frames();
  EXPECT_TRUE(m.drew("anims/gone.anim.xml can't be read."));
}

TEST(KindRows, ColumnsClampToTheRowsRange) {
  struct Case {
    const char* what;
    const char* text;
    int64_t want;
  };
  const Case cases[] = {{"zero", "0", 1}, {"above", "70", 64}, {"inside", "12", 12}};
  for (const Case& c : cases) {
    Panel p(K::AnimatedSprite);
    p.two_frames();
    p.type_into("inspector-Columns-0", c.text);
    EXPECT_EQ(p.node().columns(), c.want) << c.what;
  }
}

// A dynamic body without mass stays where it is in the game: the section
// says so, once, and says what to change.
TEST(PhysicsRows, MasslessDynamicBodyIsWarnedAbout) {
  const char* density0 = "With density 0 it has no mass and never moves: give it a density above 0.";
  const char* material0 =
      "Its material's density is 0, so it has no mass and never moves: give the material a density above 0.";
  const char* segments =
      "Segment shapes have no area, so it has no mass and never moves: give it a Rectangle, Circle, Capsule or "
      "Polygon shape.";
  const char* noShape = "Add a CollisionShape under it to give it a shape, or make shapes from its sprite below.";
  using ambervane::CollisionShapeKind;
  struct Case {
    const char* what;
    float density;
    CollisionShapeKind shape;
    bool withShape;
    float materialDensity;  // below 0: no material
    const char* warning;    // nullptr: none of the four
  };
  const Case cases[] = {
      {"density 1 and a rectangle fall", 1, CollisionShapeKind::Rectangle, true, -1, nullptr},
      {"density 0", 0, CollisionShapeKind::Rectangle, true, -1, density0},
      {"only a segment", 1, CollisionShapeKind::Segment, true, -1, segments},
      {"density 0 and a segment: the density is named first", 0, CollisionShapeKind::Segment, true, -1, density0},
      {"no shape: only the add-a-shape warning", 0, CollisionShapeKind::Rectangle, false, -1, noShape},
      {"a material of density 0 wins over the body's own 1", 1, CollisionShapeKind::Circle, true, 0, material0},
      {"a material of density 2 wins over the body's own 0", 0, CollisionShapeKind::Circle, true, 2, nullptr},
  };
  for (const Case& c : cases) {
    Panel p(K::DynamicBody);
    p.node().densityMut() = c.density;
    NodeDef& shape = p.s.project.scenes[0].nodes.mut()[1];
    if (c.withShape) {
      shape.kind = K::CollisionShape;
      shape.parent = 0;
      shape.shapeMut() = c.shape;
      shape.pointsMut() = {{0, 0}, {40, 0}};
    }
    if (c.materialDensity >= 0) {
      MaterialDef mat;
      mat.path = "materials/Ice.material.xml";
      mat.material.density = c.materialDensity;
      p.s.project.materials.push_back(mat);
      p.node().materialMut() = mat.path;
    }
    p.two_frames();
    for (const char* w : {density0, material0, segments, noShape}) {
      // Wrapped warnings are drawn a line at a time: look for their start.
      const std::string start = std::string(w).substr(0, 24);
      EXPECT_EQ(p.drew_part(start), w == c.warning) << c.what << ": " << w;
    }
  }
}

TEST(ComponentSection, RowsByWhatTheComponentIs) {
  const std::string path = "components/Ship.component.xml";
  // Empty: only the Component row, showing "(None)".
  Panel e(K::Component);
  e.s.project.assets.push_back({path, AssetKind::Component});
  e.two_frames();
  EXPECT_TRUE(e.drew("(None)"));
  EXPECT_TRUE(e.laid_out("inspector-component-0"));
  EXPECT_FALSE(e.laid_out("inspector-open-component-0"));
  EXPECT_FALSE(e.laid_out("inspector-make-unique-0"));

  // Missing: the warning note, no buttons.
  Panel m(K::Component);
  m.node().componentMut() = "components/Gone.component.xml";
  m.two_frames();
  EXPECT_TRUE(m.drew("components/Gone.component.xml isn't in the project."));
  EXPECT_TRUE(drewWholeOrCut(m, "components/Gone.component.xml")) << "a path that is no asset shows as it is";
  EXPECT_FALSE(m.laid_out("inspector-open-component-0"));

  // Found: Edit with the scene's name, Make Unique, the note.
  Panel f(K::Component);
  f.s.project.assets.push_back({path, AssetKind::Component});
  f.s.project.scenes[1].component = path;
  f.s.project.scenes[1].name = "Ship";
  f.node().componentMut() = path;
  f.two_frames();
  EXPECT_TRUE(f.drew("Ship")) << "the select shows the display name";
  EXPECT_TRUE(f.drew_part("  Edit Ship")) << "the glyph, two blanks, Edit and the scene's name";
  EXPECT_TRUE(f.drew_part("  Make Unique"));
  f.sent.clear();
  f.click(f.rect_of("inspector-open-component-0"));
  bool opened = false;
  for (const Msg& msg : f.sent)
    if (const auto* x = Msg_Get<Component_Opened>(msg)) opened = x->value == 1;
  EXPECT_TRUE(opened) << "Edit sends the component scene's index";
}

// An entity instance's line wraps like the other detail lines, so that all
// of its fields can be read, and a click on any of it still frames the
// instance. LDtk's own sample has one entity with fourteen fields.
TEST(KindRows, LDtkInstanceLinesWrapAndFrame) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  test_support::Temp_Dir d;
  std::filesystem::create_directories(d.path / "levels");
  std::filesystem::copy_file(test_support::samples_path("ldtk/Test_file_for_API_showing_all_features.ldtk"),
                             d.path / "levels/api.ldtk");
  Panel p(K::LDtkLevel);
  p.s.project.folder = d.str();
  p.s.project.assets.push_back({"levels/api.ldtk", AssetKind::LDtk});
  p.s.ldtkInstancesShown = true;
  ambervane::LDtkLevelSettings& t = p.node().ldtkMut();
  t.file = "levels/api.ldtk";
  t.level = "Everything";
  t.spawnEntities = false;  // no entities section: the instances come sooner
  p.two_frames();
  ASSERT_TRUE(p.laid_out("inspector-ldtk-entity-0"));
  EXPECT_TRUE(p.drew_part("EntityFieldsTest  (152, 312)  Integer=1 Float=1.5"));
  for (const char* field : {"String_singleLine=", "ExternEnum=", "FilePath=", "Array_points=", "Array_multilines="})
    EXPECT_TRUE(p.drew_part(field)) << "the line shows " << field;
  const orvel::Rect many = p.rect_of("inspector-ldtk-entity-0"), two = p.rect_of("inspector-ldtk-entity-1");
  EXPECT_GT(many.h, 2 * two.h) << "fourteen fields take several lines, two fields one";
  p.sent.clear();
  p.click({many.x, many.y + many.h - 4, many.w, 4});
  bool framed = false;
  for (const Msg& msg : p.sent)
    if (const auto* x = Msg_Get<LDtk_Entity_Framed>(msg)) framed = x->value == ambervane::Vec2{152, 312};
  EXPECT_TRUE(framed) << "a click on the line's last row frames the instance";
}

TEST(ScriptFields, ControlsFromTheCatalogOrTheStoredValues) {
  // Described: one control per exported field, under the node's index.
  Panel d(K::Sprite);
  d.node().scriptMut() = "Player";
  ScriptDesc player;
  player.name = "Player";
  for (auto [name, type, def] :
       {std::tuple{"speed", ScriptFieldType::Float, "1"}, std::tuple{"alive", ScriptFieldType::Bool, "true"}}) {
    ScriptFieldDesc f;
    f.name = name;
    f.type = type;
    f.defaultValue = def;
    player.fields.push_back(f);
  }
  d.s.scriptCatalog.scripts.push_back(player);
  d.s.scriptCatalog.status = ScriptCatalogStatus::Ready;
  d.two_frames();
  EXPECT_TRUE(d.drew("speed"));
  EXPECT_TRUE(d.laid_out("inspector-prop-speed-0"));
  EXPECT_TRUE(d.laid_out("inspector-prop-alive-0"));
  d.click(d.rect_of("inspector-prop-alive-0"));
  EXPECT_EQ(Props_Value(d.node().props(), "alive", "(default)"), "false") << "the toggle reaches the node's values";

  // Not described: the notice and the stored values, read only.
  Panel n(K::Sprite);
  n.node().scriptMut() = "Enemy";
  n.node().propsMut() = {{"hp", "3"}};
  n.two_frames();
  EXPECT_TRUE(n.drew_part("Build the scripts"));
  EXPECT_TRUE(n.drew_part("to edit Enemy's fields."));
  EXPECT_TRUE(n.drew("hp"));
  EXPECT_TRUE(n.drew("3"));
  EXPECT_FALSE(n.laid_out("inspector-prop-hp-0"));
}

TEST(MaterialInspector, RowsUsersAndSliders) {
  Panel p(K::Sprite);
  MaterialDef mat;
  mat.path = "materials/ice.material.xml";
  mat.material.friction = 1.8f;  // beyond the old slider's end: kept
  p.s.project.materials.push_back(mat);
  Inspector_Show(p.s, MaterialSubject{0});
  p.two_frames();
  EXPECT_TRUE(p.drew_part("  ice"));
  EXPECT_TRUE(p.drew("Physics material  \u00B7  materials/ice.material.xml"));
  EXPECT_TRUE(p.drew("No body uses it yet: choose it in a body's Material."));
  EXPECT_TRUE(p.drew("1.8")) << "the value box shows the loaded value";
  for (const char* key : {"material-friction", "material-friction-value", "material-friction-reset",
                          "material-restitution", "material-density", "material-density-reset"})
    EXPECT_TRUE(p.laid_out(key)) << key;
  p.node().materialMut() = "materials/ice.material.xml";
  p.frame();
  EXPECT_TRUE(p.drew("Used by 1 body."));
  p.s.project.scenes[1].nodes.mut()[0].materialMut() = "materials/ice.material.xml";
  p.frame();
  EXPECT_TRUE(p.drew("Used by 2 bodies."));
}

TEST(InspectorPanel, ChoiceOfInspector) {
  // What was chosen last, among what the editors have open.
  enum class Last { Theme, Bus, Atlas, Material, Data, Node };
  struct Case {
    const char* what;
    int64_t theme, bus, atlas, material, data, node;
    Last last;
    InspectorChoice want;
    const ToolInspector* tool = nullptr;  // whose own inspector, for Tool
  };
  const Case cases[] = {
      {"the atlas chosen, data open", -1, -1, 0, -1, 0, 0, Last::Atlas, InspectorChoice::Tool,
       &animation_tool::kToolInspector},
      {"the data chosen, an atlas open", -1, -1, 0, -1, 0, 0, Last::Data, InspectorChoice::Data},
      {"the bus chosen, an atlas open", -1, 0, 0, 0, 0, 0, Last::Bus, InspectorChoice::Tool,
       &mixer_tool::kToolInspector},
      {"the theme chosen, everything open", 0, 0, 0, 0, 0, 0, Last::Theme, InspectorChoice::Theme},
      {"the material chosen, a bus past the end", -1, 5, -1, 0, -1, 0, Last::Material, InspectorChoice::Material},
      {"a bus past the end chosen falls through to the node", -1, 5, -1, 0, -1, 0, Last::Bus, InspectorChoice::Node},
      {"the node", -1, -1, -1, -1, -1, 0, Last::Node, InspectorChoice::Node},
      {"the node chosen, a theme open", 0, -1, -1, -1, -1, 0, Last::Node, InspectorChoice::Node},
      {"nothing", -1, -1, -1, -1, -1, -1, Last::Node, InspectorChoice::None},
      {"a node past the end", -1, -1, -1, -1, -1, 9, Last::Node, InspectorChoice::None},
  };
  for (const Case& c : cases) {
    State s = core_test::makeState(1);
    s.project.themes.push_back({});
    s.project.buses.push_back({});
    s.project.atlases.push_back({"atlases/a.atlas.xml"});
    s.project.materials.push_back({});
    s.project.data.push_back({});
    s.theme.selection = c.theme;
    s.mixer.bus = c.bus;
    s.atlas.path = c.atlas == 0 ? "atlases/a.atlas.xml" : c.atlas > 0 ? "atlases/gone.atlas.xml" : "";
    s.material.selection = c.material;
    s.dataEdit.selection = c.data;
    s.primaryNode = c.node;
    switch (c.last) {
      case Last::Theme: Inspector_Show(s, ThemeSubject{c.theme}); break;
      case Last::Bus: Inspector_Show(s, ToolSubject{"mixer", c.bus, {}}); break;
      case Last::Atlas: Inspector_Show(s, ToolSubject{"animation", -1, s.atlas.path}); break;
      case Last::Material: Inspector_Show(s, MaterialSubject{c.material}); break;
      case Last::Data: Inspector_Show(s, DataSubject{c.data}); break;
      case Last::Node: Inspector_Show(s, NodeSubject{}); break;
    }
    EXPECT_EQ(Inspector_Choose(s), c.want) << c.what;
    if (c.want == InspectorChoice::Tool) EXPECT_EQ(Inspector_ChosenTool(s), c.tool) << c.what;
  }
}

TEST(InspectorPanel, NotesAndTooltipNumbering) {
  Panel none(K::Sprite);
  none.s.primaryNode = -1;
  none.two_frames();
  EXPECT_TRUE(none.drew("Select a node in the scene tree or the viewport."));
  EXPECT_FALSE(none.laid_out("inspector-scroll")) << "the note is not scrolled";

  Panel three(K::Sprite);
  three.node().name = "Hero";
  three.s.selection = {0, 1, 0};
  three.two_frames();
  EXPECT_TRUE(three.drew_part("3 nodes selected. Editing Hero;"));
  EXPECT_TRUE(three.laid_out("inspector-scroll"));
  // Every common row's label has a tip: the rows number their tooltips
  // "row-tip-1", "row-tip-2", ... in the order they are built.
  EXPECT_GE(RowTip_Count(), 14);
  EXPECT_TRUE(three.laid_out("row-tip-1"));
  EXPECT_TRUE(three.laid_out("row-tip-14"));
}

TEST(InspectorRows, WidthsFromTheSidebar) {
  orvel::Theme th = test_support::test_theme();
  th.spacing_xs = 4;
  th.spacing_sm = 8;
  th.spacing_md = 12;
  InspectorWidths a = Inspector_Widths(th, 400);
  EXPECT_FLOAT_EQ(a.control, 272);
  EXPECT_FLOAT_EQ(a.text, 200);
  EXPECT_FLOAT_EQ(a.number, 120);
  InspectorWidths b = Inspector_Widths(th, 240);
  EXPECT_FLOAT_EQ(b.control, 112);
  EXPECT_FLOAT_EQ(b.text, 112);
  EXPECT_FLOAT_EQ(b.number, 88);
  State s;
  s.layout.rightWidth = 300;
  s.layout.leftWidth = 240;
  s.layout.workspaceSize = {0, 0};
  EXPECT_FLOAT_EQ(Inspector_Width(s), 300) << "not measured yet";
  s.layout.workspaceSize = {1200, 800};
  EXPECT_FLOAT_EQ(Inspector_Width(s), 300) << "room enough";
  s.layout.workspaceSize = {752, 800};  // 540 for both sidebars: exactly enough
  EXPECT_FLOAT_EQ(Inspector_Width(s), 300);
  s.layout.workspaceSize = {482, 800};  // 270 for both: halved, raised to 180
  EXPECT_FLOAT_EQ(Inspector_Width(s), 180);
}

}  // namespace

namespace {

// The DialogueBox's Dialogue picker with two long paths alike for their
// first half: opened in a narrow window, every entry is drawn inside the
// window, cut in the middle, and the two keep their different ends.
TEST(KindRows, DialoguePickerKeepsLongPathsApart) {
  const std::string a = "dialogues/inference-functionsandvarsinherittype.dialogue.xml";
  const std::string b = "dialogues/inference-functionscalledwithconvertibleparameters.dialogue.xml";
  // Longer than the window is wide.
  const std::string c =
      "dialogues/inference-functionscalledwithconvertibleparametersandvarsinherittypeandmanymoretests-final.dialogue."
      "xml";
  Panel p(K::DialogueBox);
  p.s.project.assets.push_back({a, AssetKind::Dialogue, {}, false});
  p.s.project.assets.push_back({b, AssetKind::Dialogue, {}, false});
  p.s.project.assets.push_back({c, AssetKind::Dialogue, {}, false});
  p.two_frames();
  const orvel::Rect box = p.rect_of("inspector-dialogue-Dialogue-0");
  ASSERT_GT(box.w, 0);
  p.click(box);
  p.frame();
  std::vector<orvel::Paint_Record> entries;
  for (const orvel::Paint_Record& r : p.win.ops(orvel::Paint_Op::Text))
    if (r.text.starts_with("dialogues/")) entries.push_back(r);
  ASSERT_EQ(entries.size(), 3u) << "the list is open with every entry";
  for (const orvel::Paint_Record& r : entries) {
    EXPECT_GE(r.rect.x, 0) << r.text;
    EXPECT_LE(r.rect.x + r.rect.w, 400.5f) << r.text << ": inside the window";
  }
  EXPECT_EQ(entries[0].text, a) << "the list widens to hold it whole";
  EXPECT_TRUE(entries[1].text.ends_with("parameters.dialogue.xml")) << entries[1].text << ": whole or with its end";
  EXPECT_NE(entries[2].text.find("\xE2\x80\xA6"), std::string::npos) << entries[2].text << ": cut";
  EXPECT_TRUE(entries[2].text.ends_with("final.dialogue.xml")) << entries[2].text << ": with its end";
  EXPECT_GT(entries[1].rect.w, box.w) << "the list is wider than the box";
  // Chosen, the path shows in the box cut in the middle, inside the box.
  p.node().dialogueMut() = b;
  p.input.keys_pressed.add(orvel::Key::Escape);
  p.two_frames();
  bool shown = false;
  for (const orvel::Paint_Record& r : p.win.ops(orvel::Paint_Op::Text))
    if (r.text.ends_with("dialogue.xml") && r.rect.y >= box.y && r.rect.y <= box.y + box.h) {
      shown = true;
      EXPECT_LE(r.rect.x + r.rect.w, box.x + box.w) << r.text << ": inside the box";
      EXPECT_TRUE(r.text.starts_with("dialog")) << r.text;
      EXPECT_NE(r.text.find("\xE2\x80\xA6"), std::string::npos) << r.text;
    }
  EXPECT_TRUE(shown) << "the box shows the chosen path";
}

}  // namespace
