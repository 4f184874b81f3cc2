// Animation set writer and the small records' list operations.
#include "editor/project/anim_writer.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ambervane_editor;

// Compares the writer's output with whole expected strings, so attribute order, tabs, newlines and
// left-out defaults are all pinned. Full sets go through AnimationSetToXML, which adds the XML
// declaration, while the attribute table calls writeAnimation on a bare XmlWriter. The Records
// test edits one Props list step by step, so each expectation there depends on the calls before
// it.
static AnimationSetDef baseSet() {
  AnimationSetDef s;
  s.texture = "hero.png";
  s.columns = 4;
  s.rows = 2;
  return s;
}

TEST(AnimWriter, SetWithoutAnimationsIsTwoLines) {
  EXPECT_EQ(AnimationSetToXML(baseSet()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<animations formatVersion=\"13\" texture=\"hero.png\" columns=\"4\" rows=\"2\"/>\n");
}

TEST(AnimWriter, SetWithOneAnimation) {
  auto s = baseSet();
  AnimationDef a;
  a.name = "walk";
  a.end = 3;
  a.fps = 8;
  a.loop = true;
  s.animations.push_back(a);
  const std::string text = AnimationSetToXML(s);
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<animations formatVersion=\"13\" texture=\"hero.png\" columns=\"4\" rows=\"2\">\n"
            "\t<animation name=\"walk\" start=\"0\" end=\"3\" fps=\"8\" loop=\"true\"/>\n"
            "</animations>\n");
  // A second write must give the same text, so nothing may carry over from the first.
  EXPECT_EQ(text, AnimationSetToXML(s));
}

TEST(AnimWriter, AnimationAttributes) {
  struct Row {
    const char* what;
    // A plain function pointer, so the lambdas in the rows can't capture anything.
    void (*edit)(AnimationDef&);
    const char* expected;
  };
  const Row rows[] = {
      {"durations in ms",
       [](AnimationDef& a) {
         // Durations are held in seconds and written in milliseconds: 0.1 becomes 100 and 0.25
         // becomes 250.
         a.durations = {0.1f, 0.25f};
       },
       "<animation name=\"a\" start=\"0\" end=\"0\" fps=\"0\" durations=\"100 250\"/>\n"},
      {"thousandth of a ms", [](AnimationDef& a) { a.durations = {0.0333333f}; },
       "<animation name=\"a\" start=\"0\" end=\"0\" fps=\"0\" durations=\"33.333\"/>\n"},
      {"all-empty events dropped",
       [](AnimationDef& a) {
         a.events = {"", ""};
       },
       "<animation name=\"a\" start=\"0\" end=\"0\" fps=\"0\"/>\n"},
      {"empty event kept once any is set",
       [](AnimationDef& a) {
         // The separator stands between entries, so the trailing one in "walk;" keeps the second,
         // empty entry.
         a.events = {"walk", ""};
       },
       "<animation name=\"a\" start=\"0\" end=\"0\" fps=\"0\" events=\"walk;\"/>\n"},
      {"repeat 0 and below left out", [](AnimationDef& a) { a.repeat = -2; },
       "<animation name=\"a\" start=\"0\" end=\"0\" fps=\"0\"/>\n"},
      {"playMode by name, repeat",
       [](AnimationDef& a) {
         a.playMode = AnimationPlayMode::PingPong;
         a.repeat = 3;
       },
       "<animation name=\"a\" start=\"0\" end=\"0\" fps=\"0\" playMode=\"PingPong\" repeat=\"3\"/>\n"},
  };
  for (const auto& r : rows) {
    AnimationDef a;
    a.name = "a";
    // A new animation's end is -1, so it is set to 0 to match the rows' expected text.
    a.end = 0;
    a.fps = 0;
    r.edit(a);
    XmlWriter w;
    writeAnimation(w, a);
    EXPECT_EQ(Xml_Text(w), r.expected) << r.what;
  }
}

TEST(AnimWriter, ZeroColumnsAndNaNMarginWritten) {
  AnimationSetDef s;
  s.columns = 0;
  // NaN equals nothing, itself included, so the test compares the written text and not the value.
  s.margin = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(AnimationSetToXML(s),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<animations formatVersion=\"13\" columns=\"0\" rows=\"1\" margin=\"NaN\"/>\n");
}

TEST(Records, PropsSet) {
  Props p;
  // Setting an absent name to its default adds no entry.
  Props_Set(p, "a", "0", "0");
  EXPECT_TRUE(p.empty());
  Props_Set(p, "a", "1", "0");
  Props_Set(p, "b", "2", "0");
  Props_Set(p, "c", "3", "0");
  // A new value replaces the old one in place, so "a" stays ahead of "b" and "c".
  Props_Set(p, "a", "5", "0");
  Props_Set(p, "a", "5", "0");
  EXPECT_EQ(p, (Props{{"a", "5"}, {"b", "2"}, {"c", "3"}}));
  Props_Set(p, "b", "0", "0");  // the default removes, later entries move up
  EXPECT_EQ(p, (Props{{"a", "5"}, {"c", "3"}}));
  p.push_back({"a", "9"});
  Props_Set(p, "a", "7", "0");  // only the first of two equal names changes
  EXPECT_EQ(p, (Props{{"a", "7"}, {"c", "3"}, {"a", "9"}}));
  EXPECT_EQ(Props_Value(p, "a", "x"), "7");
  EXPECT_EQ(Props_Value({}, "a", "x"), "x");
  // Order counts: the same pairs in another order are not equal.
  EXPECT_FALSE(propsEqual(Props{{"a", "1"}, {"b", "2"}}, Props{{"b", "2"}, {"a", "1"}}));
  EXPECT_TRUE(propsEqual({}, {}));
  EXPECT_EQ(AnimationDef_Default().end, -1);
}
