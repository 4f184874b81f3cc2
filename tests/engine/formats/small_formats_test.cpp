// Animation sets, physics materials, data resources and the JSON5 reader.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/formats/animation_set_reader.h"
#include "engine/formats/data_resource.h"
#include "engine/formats/physics_material.h"
#include "engine/json5/json5.h"

using namespace ambervane;

// The set `a` is reused from one parse to the next, so a value left over from an earlier parse
// would show up in a later comparison.
TEST(AnimationSet, RootDefaultsAndErrors) {
  AnimationSetData a;
  ASSERT_EQ(ParseAnimationSet("<animations/>", a), ProjectError::None);
  EXPECT_EQ(a, (AnimationSetData{"", 1, 1, 0, 0, "", {}}));
  // Zero and a negative count are held to 1, while "many" is no number and leaves the default,
  // which is also 1.
  for (const char* cols : {"0", "-4", "many"}) {
    ASSERT_EQ(ParseAnimationSet(std::string("<animations columns=\"") + cols + "\"/>", a), ProjectError::None);
    EXPECT_EQ(a.columns, 1) << cols;
  }
  // Whole numbers may be hexadecimal, so 0x10 gives 16 columns. Loose text and the unknown `other`
  // element are skipped without an error, which leaves one animation.
  ASSERT_EQ(ParseAnimationSet("<animations columns=\"0x10\">text<other/><animation/></animations>", a),
            ProjectError::None);
  EXPECT_EQ(a.columns, 16);
  EXPECT_EQ(a.animations.size(), 1u);
  struct Row {
    const char* text;
    ProjectError want;
  } rows[] = {{"<animation/>", ProjectError::Wrong_Root},
              {"<animations formatVersion=\"14\"/>", ProjectError::Unsupported_Version},
              {"", ProjectError::Invalid_XML}};
  for (const Row& r : rows) {
    // A refused file has to clear the result. The stale texture is planted again for each row,
    // because the row before has already left `a` empty and would hide a reader that returns
    // without touching it.
    a.texture = "stale";
    EXPECT_EQ(ParseAnimationSet(r.text, a), r.want);
    EXPECT_EQ(a, AnimationSetData{});
  }
}

TEST(AnimationSet, AnimationElement) {
  struct Row {
    const char* attrs;
    // A check function instead of a whole expected value lets a row look at just the fields its
    // attributes affect.
    std::function<void(const AnimationData&)> check;
  } rows[] = {
      {"",
       [](const AnimationData& a) {
         EXPECT_EQ(a, (AnimationData{"default", 0, -1, 8, false, AnimationPlayMode::Forward, {}, 0, {}}));
       }},
      {"start=\"-3\" end=\"-3\" repeat=\"-1\" fps=\"0\"",
       [](const AnimationData& a) {
         // The limits differ by field: start -3 is raised to 0 and repeat -1 to 0, but a negative
         // end passes through as it is, and an fps of 0 is accepted.
         EXPECT_EQ(a.start, 0);
         EXPECT_EQ(a.end, -3);
         EXPECT_EQ(a.repeat, 0);
         EXPECT_EQ(a.fps, 0);
       }},
      {"durations=\"100 abc -5 250.5\"",
       [](const AnimationData& a) {
         // Durations are milliseconds in the file and seconds in memory, so 100 becomes 0.1 and
         // 250.5 becomes 0.2505. Entries that are unreadable, negative or NaN are dropped one by
         // one, and the entries after them still count.
         EXPECT_EQ(a.durations, (std::vector<float>{0.1f, 0.2505f}));
       }},
      {"durations=\"\"", [](const AnimationData& a) { EXPECT_TRUE(a.durations.empty()); }},
      {"durations=\"NaN 10\"", [](const AnimationData& a) { EXPECT_EQ(a.durations, (std::vector<float>{0.01f})); }},
      {"events=\"a; ;b\"",
       [](const AnimationData& a) {
         // Events are split at semicolons and trimmed, and an empty piece is kept. That is why an
         // empty attribute gives one empty event, where empty durations give no entries at all.
         EXPECT_EQ(a.events, (std::vector<std::string>{"a", "", "b"}));
       }},
      {"events=\"\"", [](const AnimationData& a) { EXPECT_EQ(a.events, (std::vector<std::string>{""})); }},
      {"playMode=\"pingpong\" loop=\"True\"",
       [](const AnimationData& a) {
         // Names are matched with their case: "pingpong" is not PingPong and "True" is not true,
         // so both fields stay at their defaults.
         EXPECT_EQ(a.playMode, AnimationPlayMode::Forward);
         EXPECT_FALSE(a.loop);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.attrs);
    AnimationSetData a;
    ASSERT_EQ(ParseAnimationSet(std::string("<animations><animation ") + r.attrs + "/></animations>", a),
              ProjectError::None);
    // `at` throws if the reader produced no animation, where plain indexing would read past the
    // end.
    r.check(a.animations.at(0));
  }
}

TEST(PhysicsMaterialFile, ReadingAndLimits) {
  struct Row {
    const char* text;
    ProjectError err;
    // The fields are friction, restitution and density. Text that is no number keeps the default,
    // so "slippery" leaves 0.6, but NaN does parse and is then held to 0. Negative values become 0
    // and restitution is capped at 1, while friction 3 passes. A refused file gives all zeros, not
    // the defaults. A wrong root counts as Invalid_XML here, unlike in animation sets, and an
    // unreadable formatVersion is no reason to refuse.
    PhysicsMaterial m;
  } rows[] = {
      {"<material/>", ProjectError::None, {0.6f, 0, 1}},
      {"<material friction=\"3\"/>", ProjectError::None, {3, 0, 1}},
      {"<material friction=\"-1\" restitution=\"1.5\" density=\"-2\"/>", ProjectError::None, {0, 1, 0}},
      {"<material friction=\"slippery\"/>", ProjectError::None, {0.6f, 0, 1}},
      {"<material friction=\"NaN\"/>", ProjectError::None, {0, 0, 1}},
      {"<material friction=\"1\" friction=\"2\"/>", ProjectError::Invalid_XML, {0, 0, 0}},
      {"<materials/>", ProjectError::Invalid_XML, {0, 0, 0}},
      {"<!-- nothing -->", ProjectError::Invalid_XML, {0, 0, 0}},
      {"<material friction=\"1\" formatVersion=\"14\"/>", ProjectError::Unsupported_Version, {0, 0, 0}},
      {"<material formatVersion=\"new\" density=\"3\"/>", ProjectError::None, {0.6f, 0, 3}},
  };
  for (const Row& r : rows) {
    // No row expects a 9, so a field the reader fails to write is caught, on success and on
    // refusal alike.
    PhysicsMaterial m{9, 9, 9};
    EXPECT_EQ(ParsePhysicsMaterial(r.text, m), r.err) << r.text;
    EXPECT_EQ(m, r.m) << r.text;
  }
}

TEST(PhysicsMaterialFile, WriterRoundTrip) {
  // The exact text matters: 0.6f has to come out as 0.6 and not as the longer decimal the float
  // really holds, and whole values carry no decimal point.
  EXPECT_EQ(FormatPhysicsMaterial(kPhysicsMaterialDefaults),
            "<material formatVersion=\"13\" friction=\"0.6\" restitution=\"0\" density=\"1\"/>\n");
  // These values lie within the reader's limits, so an exact comparison works. A restitution of 2,
  // for instance, would come back as 1.
  for (PhysicsMaterial m :
       {kPhysicsMaterialDefaults, PhysicsMaterial{2, 1, 100}, PhysicsMaterial{0.123456f, 0.5f, 0.001f}}) {
    PhysicsMaterial back;
    ASSERT_EQ(ParsePhysicsMaterial(FormatPhysicsMaterial(m), back), ProjectError::None);
    EXPECT_EQ(back, m);
  }
}

TEST(DataResource, WriterForms) {
  // An empty value list stays on one line as {}. With entries, each one gets its own line,
  // indented by two tabs, and values are written as quoted strings even when they look like
  // numbers.
  EXPECT_EQ(FormatDataResource("Stats", {}),
            "{\n\t\"formatVersion\": 1,\n\t\"type\": \"Stats\",\n\t\"values\": {}\n}\n");
  EXPECT_EQ(FormatDataResource("Stats", {{"health", "10"}, {"speed", "2.5"}}),
            "{\n\t\"formatVersion\": 1,\n\t\"type\": \"Stats\",\n\t\"values\": {\n\t\t\"health\": "
            "\"10\",\n\t\t\"speed\": \"2.5\"\n\t}\n}\n");
  EXPECT_EQ(Json_QuoteString("a\"\\\t\n\x01\x7f"), "\"a\\\"\\\\\\t\\n\\u0001\\u007f\"");
  // U+00E9 stays as raw UTF-8, but U+00AD and U+20AC are escaped. U+1F600 needs a surrogate pair:
  // less 0x10000 it is 0xF600, whose upper ten bits 0x3D give d83d and lower ten bits 0x200 give
  // de00.
  EXPECT_EQ(Json_QuoteString("\xC3\xA9\xC2\xAD\xE2\x82\xAC\xF0\x9F\x98\x80"),
            "\"\xC3\xA9\\u00ad\\u20ac\\ud83d\\ude00\"");
  // Malformed bytes are one U+FFFD each and never take the byte after them
  // along: a quote after a cut-short sequence is still escaped.
  struct Row {
    const char* what;
    // Overlong forms and encoded surrogates have the shape of a sequence but are not valid UTF-8,
    // so they are counted by byte: C0 80 gives two replacements and ED A0 80 gives three.
    std::string in, out;
  } rows[] = {
      {"a lead byte before a quote", "a\xC3\"b", "\"a\\ufffd\\\"b\""},
      {"an overlong NUL", "\xC0\x80", "\"\\ufffd\\ufffd\""},
      {"a surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"a lone continuation byte", "x\x80y", "\"x\\ufffdy\""},
      {"a cut-short tail", "z\xE2\x82", "\"z\\ufffd\\ufffd\""},
  };
  for (const Row& r : rows) EXPECT_EQ(Json_QuoteString(r.in), r.out) << r.what;
}

TEST(DataResource, ReadingRules) {
  struct Row {
    const char* text;
    ProjectError err;
    // Values come back sorted by key, not in file order, and as text, so 3 and '3' can't be told
    // apart afterwards. Numbers are printed with six significant digits at most: 123456 stays,
    // 1000000 turns into 1e+06. Null, objects and arrays are skipped. The version is tested before
    // the type, since a file with version 2 and no type reports the version. Version 1.9 still
    // passes. Text that breaks the grammar, a repeated key included, gives Invalid_XML although
    // the format is JSON5.
    std::vector<ScriptPropData> values;
  } rows[] = {
      {"{type: 'T', values: {b: 'x', a: 3}}", ProjectError::None, {{"a", "3"}, {"b", "x"}}},
      {"{type: 'T', values: {n: 3, s: '3', t: true, u: 'true'}}",
       ProjectError::None,
       {{"n", "3"}, {"s", "3"}, {"t", "true"}, {"u", "true"}}},
      {"{type: 'T', values: {a: 123456, b: 1000000, c: 0.00001, d: 2.5}}",
       ProjectError::None,
       {{"a", "123456"}, {"b", "1e+06"}, {"c", "1e-05"}, {"d", "2.5"}}},
      {"{formatVersion: 1.9, type: ''}", ProjectError::None, {}},
      {"{formatVersion: 2, type: 'T'}", ProjectError::Unsupported_Version, {}},
      {"{formatVersion: 2}", ProjectError::Unsupported_Version, {}},
      {"{formatVersion: 'two', type: 'T'}", ProjectError::None, {}},
      {"[1]", ProjectError::Wrong_Root, {}},
      {"{type: 3}", ProjectError::Wrong_Root, {}},
      {"{values: {}}", ProjectError::Wrong_Root, {}},
      {"{type: 'T', values: [1, 2]}", ProjectError::None, {}},
      {"{type: 'T', values: {a: null, b: {}, c: [], d: 'kept'}}", ProjectError::None, {{"d", "kept"}}},
      {"// comment\n{type: 'T', /* c */ values: {a: 'x',},}", ProjectError::None, {{"a", "x"}}},
      {"{type: 'T', values: {a: 'x', a: 'y'}}", ProjectError::Invalid_XML, {}},
      {"{type: 'T'", ProjectError::Invalid_XML, {}},
  };
  for (const Row& r : rows) {
    std::string type;
    std::vector<ScriptPropData> values;
    EXPECT_EQ(ParseDataResource(r.text, type, values), r.err) << r.text;
    EXPECT_EQ(values, r.values) << r.text;
  }
}

TEST(DataResource, TextsRoundTrip) {
  // The keys are already in sorted order, because the reader sorts them and any other order would
  // not compare equal. The empty string is a value of its own and must not be dropped.
  std::vector<ScriptPropData> values{
      {"a", "quote \" backslash \\ tab \t line\nbreak"}, {"b", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \x01"}, {"c", ""}};
  std::string type;
  std::vector<ScriptPropData> back;
  ASSERT_EQ(ParseDataResource(FormatDataResource("T\"ype", values), type, back), ProjectError::None);
  EXPECT_EQ(type, "T\"ype");
  EXPECT_EQ(back, values);
}

// What a data resource file holds that writing its values back would lose.
TEST(DataResource, WhatTheReaderLeavesOut) {
  struct Row {
    const char* what;
    const char* text;
    // Entries follow file order, so waypoints comes before loot, unlike the sorted values of
    // ParseDataResource. Text that doesn't parse also gives an empty list, so an empty result
    // alone does not show that the file can be rewritten without loss.
    std::vector<std::string> unkept;
  } rows[] = {
      {"the writer's own text",
       "{\n\t\"formatVersion\": 1,\n\t\"type\": \"T\",\n\t\"values\": {\"a\": \"1\"}\n}\n",
       {}},
      {"numbers and booleans keep their text", "{type: 'T', values: {hp: 12.5, alive: true}}", {}},
      {"a line comment", "// boss\n{\"type\": \"T\"}", {"a comment"}},
      {"a block comment", "{\"type\": \"T\" /* x */}", {"a comment"}},
      {"slashes inside strings are no comment", "{\"type\": \"a//b/*c\", values: {u: 'http://x'}}", {}},
      {"an escaped quote before slashes", "{\"type\": \"a\\\"//\"}", {}},
      {"a key of its own", "{\"type\": \"T\", \"author\": \"me\"}", {"the key author"}},
      {"skipped values, in file order",
       "{\"type\": \"T\", values: {waypoints: [[0,0]], hp: 3, loot: {gold: 5}, none: null}}",
       {"waypoints (an array)", "loot (an object)", "none (null)"}},
      {"values that aren't an object", "{\"type\": \"T\", values: [1]}", {"values (an array)"}},
      {"values that are a number", "{\"type\": \"T\", values: 3}", {"values (not an object)"}},
      {"a text that doesn't parse", "{", {}},
  };
  // The row with the escaped quote catches a scan that ends the string at \" and then takes the
  // slashes after it for a comment.
  for (const Row& r : rows) EXPECT_EQ(DataResource_Unkept(r.text), r.unkept) << r.what;
}

TEST(Json5, Grammar) {
  struct Row {
    // These are C++ literals first. In "\"a\\\nb\"" the parser sees a backslash before a real line
    // break, which continues the string; in "'a\nb'" the bare line break is refused.
    const char* text;
    bool ok;
  } rows[] = {
      {"{a: 1, 'b': 2, \"c\": 3, $d_1: 4,}", true},
      {"[1, 2, 3,]", true},
      {"+Infinity", true},
      {"-NaN", true},
      {"0x1F", true},
      {".5", true},
      {"5.", true},
      {"'it\\'s'", true},
      {"\"a\\\nb\"", true},
      {"\"\\x41\\u0042\"", true},
      {"null", true},
      {"  /* c */ true // x", true},
      {"", false},
      {"{a: 1,,}", false},
      {"[,]", false},
      {"01", false},
      {"{a 1}", false},
      {"'a\nb'", false},
      {"/* open", false},
      {"\"\\1\"", false},
      {"tru", false},
      {"1 2", false},
      {"{1: 2}", false},
      {"0x", false},
  };
  for (const Row& r : rows) {
    Json5Doc d;
    EXPECT_EQ(Json5_Parse(r.text, d), r.ok) << r.text;
  }
  Json5Doc d;
  // Nodes lie in one flat array in document order, and keys take no node of their own: 0 is the
  // object, 1 to 3 are s, n and x, 4 is the array and 5 to 7 its elements. 1e400 is beyond the
  // largest double, about 1.8e308, and reads as infinity instead of failing.
  ASSERT_TRUE(Json5_Parse("{s: 'a\\tb\\u00e9\\ud83d\\ude00', n: -0x10, x: 1e400, y: [true, false, null]}", d));
  EXPECT_EQ(d.str(d.nodes[1]), "a\tb\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(d.nodes[2].number, -16);
  EXPECT_TRUE(std::isinf(d.nodes[3].number));
  EXPECT_EQ(d.nodes[4].count, 3u);
  EXPECT_TRUE(d.nodes[5].boolean);
  EXPECT_FALSE(d.nodes[6].boolean);
}

// Escapes decode to the code point's UTF-8: "\xe9" is U+00E9 (two bytes),
// not the raw byte E9, which would be invalid UTF-8.
TEST(Json5, EscapesDecodeToUtf8) {
  struct Row {
    const char* what;
    const char* text;
    // For U+00E9 the two bytes are 0xC0 plus the upper bits, 3, and 0x80 plus the lower six bits,
    // 0x29, which gives C3 A9.
    const char* decoded;
  } rows[] = {
      {"\\x below 0x80", "'\\x41'", "A"},
      {"\\x at the top of ASCII", "'\\x7f'", "\x7F"},
      {"\\x at 0x80 takes two bytes", "'\\x80'", "\xC2\x80"},
      {"\\xe9 is U+00E9", "'\\xe9'", "\xC3\xA9"},
      {"upper-case hex digits", "'\\xE9'", "\xC3\xA9"},
      {"\\xff is U+00FF", "'\\xff'", "\xC3\xBF"},
      {"\\u00e9 agrees with \\xe9", "'\\u00e9'", "\xC3\xA9"},
      {"a surrogate pair", "'\\ud83d\\ude00'", "\xF0\x9F\x98\x80"},
      {"\\xe9 between text", "'caf\\xe9!'", "caf\xC3\xA9!"},
  };
  for (const Row& r : rows) {
    Json5Doc d;
    ASSERT_TRUE(Json5_Parse(r.text, d)) << r.what;
    EXPECT_EQ(d.str(d.nodes[0]), r.decoded) << r.what;
  }
}

TEST(Json5, DepthIsBoundedAndKeysAreUnique) {
  // nested(3) gives "[[[]]]", so the depth equals the number of opening brackets.
  auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
  };
  Json5Doc d;
  Json5Error e;
  // The limit is inclusive: exactly kJson5MaxDepth levels parse, and one more fails.
  EXPECT_TRUE(Json5_Parse(nested(kJson5MaxDepth), d));
  EXPECT_FALSE(Json5_Parse(nested(kJson5MaxDepth + 1), d, &e));
  EXPECT_EQ(e.message, "nested too deeply");
  // With no depth limit, a parser that recursed once per bracket could run out of stack on this
  // input instead of returning false.
  EXPECT_FALSE(Json5_Parse(std::string(1000000, '['), d));
  std::string many = "{";
  // This writes k0 to k99, each followed by a comma, so closing the brace right away relies on the
  // trailing comma being allowed. The later k42 repeats a key from the middle, which a comparison
  // with just the previous key would miss.
  for (int i = 0; i < 100; i++) many += "k" + std::to_string(i) + ": 1,";
  EXPECT_TRUE(Json5_Parse(many + "}", d));
  EXPECT_FALSE(Json5_Parse(many + "k42: 2}", d, &e));
  EXPECT_EQ(e.message, "repeated key");
  // The same key in different objects is fine; escapes are compared decoded.
  EXPECT_TRUE(Json5_Parse("{a: {a: 1}, b: {a: 2}}", d));
  EXPECT_FALSE(Json5_Parse("{a: 1, '\\u0061': 2}", d));
}

namespace {

std::vector<std::string> described(const RefusedValues& list) {
  std::vector<std::string> out;
  for (const RefusedValue& r : list) out.push_back(RefusedValue_Describe(r));
  return out;
}

}  // namespace

// The readers of animation sets and materials name each value whose text
// they could not use (it keeps the default); text they take, absent values
// and a refused file name none.
TEST(RefusedValues, AnimationSetsAndMaterialsNameWhatTheyRefuse) {
  using Reader = std::function<ProjectError(std::string_view, RefusedValues&)>;
  // Both wrappers throw away the parsed result and share one signature, so the table can run
  // either reader and compare nothing but the refused values.
  const Reader anim = [](std::string_view t, RefusedValues& r) {
    AnimationSetData a;
    return ParseAnimationSet(t, a, &r);
  };
  const Reader material = [](std::string_view t, RefusedValues& r) {
    PhysicsMaterial m;
    return ParsePhysicsMaterial(t, m, &r);
  };
  struct Row {
    const char* what;
    const Reader* reader;
    const char* text;
    // A value adjusted to its limits is not refused: restitution -1 and density nan name nothing.
    // An empty attribute is refused where an absent one is not, and text must be a number as a
    // whole, so "12,5" is not read as 12. Unknown attributes such as `other` go unnamed.
    std::vector<std::string> refused;
  } rows[] = {
      {"a set that reads whole",
       &anim,
       "<animations columns=\"0x10\" rows=\"2\" margin=\"1.5\"><animation name=\"a\" fps=\"12\" loop=\"false\" "
       "playMode=\"PingPong\" durations=\"100 50\"/><animation/></animations>",
       {}},
      {"root values",
       &anim,
       "<animations columns=\"four\" rows=\"2\" margin=\"1px\" spacing=\"\"/>",
       {"columns \"four\" isn't a whole number", "margin \"1px\" isn't a number", "spacing \"\" isn't a number"}},
      {"animation values, named by animation",
       &anim,
       "<animations><animation name=\"fly\" fps=\"12,5\" loop=\"yes\" repeat=\"2\"/>"
       "<animation name=\"boom\" start=\"x\" end=\"-1\" playMode=\"pingpong\" durations=\"100;50\"/></animations>",
       {"animation \"fly\": fps \"12,5\" isn't a number", "animation \"fly\": loop \"yes\" isn't true or false",
        "animation \"boom\": start \"x\" isn't a whole number",
        "animation \"boom\": playMode \"pingpong\" isn't one of its names",
        "animation \"boom\": durations \"100;50\" isn't a list of milliseconds apart by spaces"}},
      {"a negative duration is dropped, so refused",
       &anim,
       "<animations><animation durations=\"10 -5\"/></animations>",
       {"animation \"default\": durations \"10 -5\" isn't a list of milliseconds apart by spaces"}},
      {"a refused set names nothing", &anim, "<animations formatVersion=\"14\" columns=\"x\"/>", {}},
      {"a material that reads whole", &material, "<material friction=\"3\" restitution=\"-1\" density=\"nan\"/>", {}},
      {"a decimal comma",
       &material,
       "<material friction=\"0,05\" restitution=\"0.1\" density=\"2\"/>",
       {"friction \"0,05\" isn't a number"}},
      {"every field",
       &material,
       "<material friction=\"a\" restitution=\"b\" density=\"c\" other=\"d\"/>",
       {"friction \"a\" isn't a number", "restitution \"b\" isn't a number", "density \"c\" isn't a number"}},
      {"infinite once read: restitution is capped at 1, a negative value held to 0",
       &material,
       "<material friction=\"inf\" restitution=\"inf\" density=\"-inf\"/>",
       {"friction \"inf\" isn't a finite number"}},
      {"a refused material names nothing", &material, "<material friction=\"x\" formatVersion=\"14\"/>", {}},
  };
  for (const Row& r : rows) {
    // The list starts with a stale entry, so a reader that appends without clearing it first fails
    // even in the rows that expect nothing.
    RefusedValues got{{"stale", "a", "b", "c"}};
    (*r.reader)(r.text, got);
    EXPECT_EQ(described(got), r.refused) << r.what;
  }
}
