// Writer and reader agree: a scene written by the editor and read back by the
// engine's scene reader gives the same editor nodes, and the text is stable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editor/project/scene_writer.h"
#include "engine/formats/scene_reader.h"
#include "sample_nodes.h"

using namespace ambervane_editor;
using K = ambervane::SceneNodeKind;

static SceneDef readBack(const std::string& text, bool component = false) {
  ambervane::SceneData data;
  auto err = component ? ambervane::ParseComponent(text, data) : ambervane::SceneData_Parse(text, data);
  EXPECT_EQ(err, ambervane::ProjectError::None);
  SceneDef s;
  s.name = data.name;
  s.settings = data.settings;
  for (const auto& n : data.nodes) s.nodes.push_back(NodeDef_FromData(n));
  return s;
}

// Names the first field that differs, for readable failures.
static std::string firstDifference(const NodeDef& a, const NodeDef& b) {
#define AMBERVANE_TEST_DIFF_(field, ...) \
  if (!(node_get::field(a) == node_get::field(b))) return #field;
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_TEST_DIFF_)
#undef AMBERVANE_TEST_DIFF_
  return "";
}

TEST(RoundTrip, EveryKindAtItsDefaults) {
  for (int k = 0; k < ambervane::kSceneNodeKindCount; ++k) {
    const auto kind = static_cast<K>(k);
    SceneDef s;
    s.name = "Kinds";
    s.nodes.push_back(NodeDef_Make("n", kind, -1));
    const std::string text = SceneToXML(s);
    SceneDef back = readBack(text);
    ASSERT_EQ(back.nodes.size(), 1u) << ambervane::Enum_Name(kind);
    EXPECT_TRUE(NodeDef_Equal(back.nodes[0], s.nodes[0]))
        << ambervane::Enum_Name(kind) << ": " << firstDifference(back.nodes[0], s.nodes[0]) << "\n"
        << text;
    EXPECT_EQ(SceneToXML(back), text) << ambervane::Enum_Name(kind);
  }
}

TEST(RoundTrip, EveryKindOffItsDefaults) {
  for (int k = 0; k < ambervane::kSceneNodeKindCount; ++k) {
    const auto kind = static_cast<K>(k);
    SceneDef s;
    s.name = "Kinds";
    s.nodes.push_back(NodeDef_Make("root", K::Node2D, -1));
    NodeDef n = sample::offDefaults(kind);
    n.parent = 0;
    s.nodes.push_back(n);
    const std::string text = SceneToXML(s);
    SceneDef back = readBack(text);
    ASSERT_EQ(back.nodes.size(), 2u) << ambervane::Enum_Name(kind);
    EXPECT_TRUE(NodeDef_Equal(back.nodes[1], s.nodes[1]))
        << ambervane::Enum_Name(kind) << ": " << firstDifference(back.nodes[1], s.nodes[1]) << "\n"
        << text;
    EXPECT_EQ(SceneToXML(back), text) << ambervane::Enum_Name(kind);
  }
}

TEST(RoundTrip, WholeSceneWithSettingsAndComponent) {
  SceneDef s;
  s.name = "All & \"kinds\"";
  s.settings.screenLayers = 0b10000101;
  s.settings.hasBackground = true;
  s.settings.background = {10, 20, 30, 255};
  s.settings.lighting = true;
  s.settings.ambient = {1, 2, 3, 4};
  s.settings.bodyShadows = true;
  s.settings.hasGravity = true;
  s.settings.gravity = {1.5f, -9.8f};
  s.nodes.push_back(NodeDef_Make("root", K::Node2D, -1));
  for (int k = 0; k < ambervane::kSceneNodeKindCount; ++k) {
    NodeDef n = sample::offDefaults(static_cast<K>(k));
    n.parent = 0;
    s.nodes.push_back(std::move(n));
  }
  const std::string text = SceneToXML(s);
  SceneDef back = readBack(text);
  EXPECT_EQ(back.settings, s.settings);
  EXPECT_EQ(back.name, s.name);
  EXPECT_TRUE(back.nodes == s.nodes);
  EXPECT_EQ(SceneToXML(back), text);

  s.component = "components/all.component.xml";
  const std::string ctext = SceneToXML(s);
  SceneDef cback = readBack(ctext, true);
  EXPECT_TRUE(cback.nodes == s.nodes);
}

// Line feeds, tabs and carriage returns are written as character references
// (a conforming reader turns raw ones into spaces); our reader takes both the
// references and raw characters as they stand.
TEST(RoundTrip, ControlCharactersInValues) {
  SceneDef s;
  s.name = "C";
  NodeDef n = NodeDef_Make("a\nb\tc\rd", K::Label, -1);
  n.textMut() = "x\ny";
  s.nodes.push_back(n);
  const std::string text = SceneToXML(s);
  EXPECT_NE(text.find("name=\"a&#10;b&#9;c&#13;d\""), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  SceneDef back = readBack(text);
  ASSERT_EQ(back.nodes.size(), 1u);
  EXPECT_EQ(back.nodes[0].name, n.name);
  EXPECT_EQ(back.nodes[0].text(), n.text());
  SceneDef raw =
      readBack("<scene formatVersion=\"13\" name=\"r\"><node kind=\"Label\" name=\"a\nb\tc\" text=\"\"/></scene>");
  ASSERT_EQ(raw.nodes.size(), 1u);
  EXPECT_EQ(raw.nodes[0].name, "a\nb\tc");
}

// Random texts (with every character that needs escaping) and random finite
// floats of any magnitude survive the writer and the reader exactly.
TEST(RoundTrip, RandomValues) {
  uint32_t seed = 99;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  auto randFloat = [&] {
    for (;;) {
      uint32_t bits = rnd() ^ (rnd() << 16);
      float f;
      std::memcpy(&f, &bits, 4);
      if (std::isfinite(f)) return f;
    }
  };
  const std::vector<std::string> pieces = {"a",  "Z", "0",  " ",     "&",  "<",        ">",
                                           "\"", "'", "\n", "\t",    "\r", "\xC3\xA9", "\xF0\x9F\x98\x80",
                                           ";",  ",", "=",  "&amp;", "]]>"};
  auto randText = [&] {
    std::string s;
    size_t n = rnd() % 8;
    for (size_t i = 0; i < n; ++i) s += pieces[rnd() % pieces.size()];
    return s;
  };
  for (int iter = 0; iter < 300; ++iter) {
    SceneDef s;
    s.name = randText();
    const auto kind = static_cast<K>(rnd() % ambervane::kSceneNodeKindCount);
    NodeDef n = NodeDef_Make(randText(), kind, -1);
    n.position = {randFloat(), randFloat()};
    n.rotation = randFloat();
    n.scale = {randFloat(), randFloat()};
    n.zIndex = static_cast<int32_t>(rnd());
    n.shaderMut() = randText();
    n.scriptMut() = "s" + randText();
    n.propsMut() = {{randText(), randText()}};
    n.listenersMut() = {{randText(), randText(), randText(), randText()}};
    n.itemsMut() = {{randText(), randText()}};
    s.nodes.push_back(n);
    const std::string text = SceneToXML(s);
    SceneDef back = readBack(text);
    ASSERT_EQ(back.nodes.size(), 1u) << text;
    EXPECT_EQ(back.name, s.name);
    EXPECT_TRUE(NodeDef_Equal(back.nodes[0], n)) << firstDifference(back.nodes[0], n) << "\n" << text;
  }
}

// A live menu shows 32 items, but the file keeps every item: the reader must
// not drop the extra ones, or the editor would lose them on load and save.
TEST(RoundTrip, MenuWithFortyItemsSurvivesByteForByte) {
  SceneDef first;
  first.name = "Menus";
  NodeDef menu = NodeDef_Make("Main", K::Menu, -1);
  menu.itemsMut().clear();  // a new menu starts with an item of its own
  for (int i = 0; i < 40; ++i) menu.itemsMut().push_back({"Item " + std::to_string(i), "scene:S" + std::to_string(i)});
  first.nodes.push_back(menu);
  const std::string text = SceneToXML(first);
  SceneDef back = readBack(text);
  ASSERT_EQ(back.nodes.size(), 1u);
  ASSERT_EQ(back.nodes[0].items().size(), 40u);
  EXPECT_EQ(back.nodes[0].items()[39].label, "Item 39");
  EXPECT_EQ(SceneToXML(back), text);
}
