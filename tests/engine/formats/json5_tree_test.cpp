// The JSON5 reader's small trees: members a reader never reads leave
// nothing, arrays of whole numbers are packed, the tree's budget holds
// before it grows, and each reason a text is refused has its own kind,
// line and column.
#include <gtest/gtest.h>

#include <string>

#include "engine/formats/json_view.h"
#include "engine/json5/json5.h"

using namespace ambervane;

namespace {

// The tree as compact text, through the view the format readers use.
std::string canon(JsonView v) {
  switch (v.kind()) {
    case Json5Kind::Null: return "null";
    case Json5Kind::Bool: return v.boolean() ? "true" : "false";
    case Json5Kind::Number: {
      // std::to_string writes a double with six decimals, so the trailing zeros are cut and then a
      // bare dot: 2.500000 gives 2.5, 100.000000 gives 100. The dot stops the cut, so 0.000000
      // ends as 0 and not as an empty text.
      std::string t = std::to_string(v.num());
      t.erase(t.find_last_not_of('0') + 1);
      if (t.back() == '.') t.pop_back();
      // The letter keeps whole numbers apart from others of equal value: 1e2 prints as f100, where
      // 100 prints as i100.
      return (v.isInt() ? "i" : "f") + t;
    }
    case Json5Kind::String: return "'" + std::string(v.str()) + "'";
    case Json5Kind::Array: {
      // A packed array has no element nodes, yet `each` hands out a view per element either way;
      // the P makes the storage visible to the rows.
      std::string t = v.node()->packed ? "P[" : "[";
      bool first = true;
      v.each([&](JsonView e) {
        t += (first ? "" : ",") + canon(e);
        first = false;
      });
      return t + "]";
    }
    case Json5Kind::Object: {
      std::string t = "{";
      // Nodes lie in one flat list, a parent before its members, and `end` is the index just past
      // a node's subtree. In {a: {b: 1}, c: 2} the member a is node 1 and ends at 3, where c
      // starts; stepping by one instead would take b for the root's second member.
      uint32_t c = v.i + 1;
      for (uint32_t k = 0; k < v.node()->count; ++k) {
        t += (k ? "," : "") + std::string(v.doc->key(v.doc->nodes[c])) + ":" + canon(JsonView{v.doc, c});
        c = v.doc->nodes[c].end;
      }
      return t + "}";
    }
  }
  return "?";
}

std::string bigArray(const std::string& element, int count) {
  std::string t = "[";
  for (int i = 0; i < count; ++i) t += (i ? "," : "") + element;
  return t + "]";
}

Json5Options keepOnly(std::string_view a, std::string_view b) {
  Json5Options o;
  // The lambda holds views, not copies of the text, so `a` and `b` must point at text that
  // outlives the options; the callers pass literals.
  o.keep = [a, b](std::string_view key) { return key == a || key == b; };
  return o;
}

}  // namespace

TEST(Json5Tree, MembersLeftOutLeaveNothing) {
  struct Row {
    const char* what;
    const char* text;
    const char* tree;
    // `nodes` counts the root too. `texts` is in bytes: the keys of a kept object count even when
    // their member is left out, so {a: 1, junk: 2} has 1 + 4 = 5, while keys inside a left-out
    // value add nothing.
    size_t nodes, texts;
  } rows[] = {
      {"an unkept number", "{a: 1, junk: 2}", "{a:i1}", 2, 5},
      {"an unkept array of objects", "{junk: [{x: 'long text'}, {y: [1, 2]}], b: 'v'}", "{b:'v'}", 2, 6},
      {"kept keys inside an unkept value stay out", "{junk: {a: 1, b: 2}}", "{}", 1, 4},
      {"unkept keys inside a kept value go", "{a: {b: 1, c: 2}}", "{a:{b:i1}}", 3, 3},
      {"array elements are kept whole", "{a: [{c: 1}, 2]}", "{a:[{},i2]}", 4, 2},
      {"the root is always kept", "[{junk: 1}]", "[{}]", 2, 4},
  };
  for (const Row& r : rows) {
    Json5Doc d;
    Json5Error e;
    // Asserted, because the checks below read node 0, which a refused text may not have.
    ASSERT_TRUE(Json5_Parse(r.text, d, &e, keepOnly("a", "b"))) << r.what << ": " << e.message;
    EXPECT_EQ(canon(JsonView{&d, 0}), r.tree) << r.what;
    EXPECT_EQ(d.nodes.size(), r.nodes) << r.what;
    EXPECT_EQ(d.texts.size(), r.texts) << r.what
                                       << ": kept strings and the keys of kept objects alone are in the texts";
  }
  // What is left out is still read: its errors are the text's.
  struct Bad {
    const char* what;
    const char* text;
    Json5ErrorKind kind;
  } bad[] = {
      {"a repeated key in a value left out", "{junk: {x: 1, x: 2}}", Json5ErrorKind::Repeated_Key},
      {"a left out key repeated beside a kept one", "{a: 1, junk: 1, junk: 2}", Json5ErrorKind::Repeated_Key},
      {"a bad number left out", "{junk: [01]}", Json5ErrorKind::Bad_Number},
  };
  for (const Bad& b : bad) {
    Json5Doc d;
    Json5Error e;
    // The filter is the same as above, so each error sits in a key or value that would leave
    // nothing in the tree; the parse must fail all the same.
    EXPECT_FALSE(Json5_Parse(b.text, d, &e, keepOnly("a", "b"))) << b.what;
    EXPECT_EQ(e.kind, b.kind) << b.what;
  }
  Json5Doc d;
  Json5Error e;
  // 300 brackets pass the 256 levels allowed, inside a value that is left out: the depth limit
  // holds for the reading itself, not just for the tree.
  std::string deep = "{junk: " + std::string(300, '[') + std::string(300, ']') + "}";
  EXPECT_FALSE(Json5_Parse(deep, d, &e, keepOnly("a", "b")));
  EXPECT_EQ(e.kind, Json5ErrorKind::Too_Deep);
}

TEST(Json5Tree, WholeNumberArraysArePacked) {
  struct Row {
    const char* what;
    const char* text;
    const char* tree;
    // `packed` counts the numbers over all arrays of the text. In [[1, 2], [3, 'x'], [4]] the
    // middle array turns to nodes at 'x', so its 3 is not left in the packed list: 1, 2 and 4
    // remain, and the six nodes are the root, three arrays, 3 and 'x'.
    size_t nodes, packed;
  } rows[] = {
      {"whole numbers", "[0, 1, -2, 0x10]", "P[i0,i1,i-2,i16]", 1, 4},
      {"the ends of 32 bits", "[2147483647, -2147483648]", "P[i2147483647,i-2147483648]", 1, 2},
      {"past 32 bits: nodes", "[1, 2147483648]", "[i1,i2147483648]", 3, 0},
      {"a fraction: nodes", "[1, 2.5]", "[i1,f2.5]", 3, 0},
      {"an exponent is no whole number", "[1, 1e2]", "[i1,f100]", 3, 0},
      {"a null after numbers: nodes", "[1, 2, null]", "[i1,i2,null]", 4, 0},
      {"a number after a string: nodes", "['a', 1]", "['a',i1]", 3, 0},
      {"an empty array", "[]", "[]", 1, 0},
      {"nested arrays each packed", "[[1, 2], [3]]", "[P[i1,i2],P[i3]]", 3, 3},
      {"packed arrays unpacked beside packed ones", "[[1, 2], [3, 'x'], [4]]", "[P[i1,i2],[i3,'x'],P[i4]]", 6, 3},
      {"object members are no array", "{a: 1, b: [5]}", "{a:i1,b:P[i5]}", 3, 1},
  };
  for (const Row& r : rows) {
    Json5Doc d;
    Json5Options o;
    o.packIntegers = true;
    ASSERT_TRUE(Json5_Parse(r.text, d, nullptr, o)) << r.what;
    EXPECT_EQ(canon(JsonView{&d, 0}), r.tree) << r.what;
    EXPECT_EQ(d.nodes.size(), r.nodes) << r.what;
    EXPECT_EQ(d.packed.size(), r.packed) << r.what;
  }
  // Without the option nothing is packed.
  Json5Doc d;
  ASSERT_TRUE(Json5_Parse("[1, 2]", d));
  EXPECT_EQ(canon(JsonView{&d, 0}), "[i1,i2]");
}

// The budget is the tree's bytes: a text that fits it exactly is read, one
// byte less refuses it before the node or number past it is made.
TEST(Json5Tree, BudgetHoldsBeforeTheTreeGrows) {
  const uint64_t node = sizeof(Json5Node);
  struct Row {
    const char* what;
    std::string text;
    bool pack;
    // Made up of one node per value, the bytes of keys and strings, and four bytes per packed
    // number: {ab: 'xyz'} is 2 nodes + 2 + 3 bytes.
    uint64_t exact;  // the tree's bytes
  } rows[] = {
      {"nodes", "[null, null, null]", false, 4 * node},
      {"nodes and texts", "{ab: 'xyz'}", false, 2 * node + 5},
      {"packed numbers", "[1, 2, 3]", true, node + 3 * 4},
      {"a large packed array", bigArray("0", 100000), true, node + 100000 * 4},
      {"a large array of nodes", bigArray("null", 100000), false, (100000 + 1) * node},
  };
  for (const Row& r : rows) {
    for (uint64_t budget : {r.exact, r.exact - 1}) {
      Json5Doc d;
      Json5Error e;
      Json5Options o;
      o.packIntegers = r.pack;
      o.maxTreeBytes = budget;
      const bool fits = budget == r.exact;
      EXPECT_EQ(Json5_Parse(r.text, d, &e, o), fits) << r.what << " with a budget of " << budget;
      if (!fits) {
        EXPECT_EQ(e.kind, Json5ErrorKind::Over_Budget) << r.what;
        EXPECT_TRUE(d.nodes.empty()) << r.what << ": a refused tree is dropped";
      } else {
        // A list that doubled as it grew would hold 131,072 places for 100,001 nodes; the check
        // allows the budget and one node more.
        EXPECT_LE(d.nodes.capacity() * node, budget + node) << r.what << ": the node list reserved past the budget";
      }
    }
  }
  // Left-out members cost nothing, so a budget far below the text reads it.
  std::string junk = "{a: 1, junk: " + bigArray("null", 100000) + "}";
  Json5Doc d;
  Json5Options o = keepOnly("a", "b");
  o.maxTreeBytes = 2 * node + 5;  // the two nodes and the keys "a" and "junk"
  EXPECT_TRUE(Json5_Parse(junk, d, nullptr, o));
}

// Each reason has its kind, and the message every reader prints says where:
// line and column from 1, in bytes.
TEST(Json5Tree, ErrorsSayWhatAndWhere) {
  struct Row {
    const char* what;
    std::string text;
    Json5ErrorKind kind;
    const char* described;
  } rows[] = {
      {"nested too deep", "{\n  a: " + std::string(300, '['), Json5ErrorKind::Too_Deep,
       "line 2, column 261: nested deeper than 256 arrays and objects"},
      {"the text ends", "{a: ", Json5ErrorKind::Unexpected_End, "line 1, column 5: value expected"},
      {"an open string", "['ab", Json5ErrorKind::Unterminated_String, "line 1, column 5: unterminated string"},
      {"an open comment", "/* x", Json5ErrorKind::Unexpected_End, "line 1, column 1: unterminated comment"},
      {"no value can start", "[1,\n ?]", Json5ErrorKind::Value_Expected, "line 2, column 2: value expected"},
      {"a bad number", "[01]", Json5ErrorKind::Bad_Number, "line 1, column 3: leading zero"},
      {"a bad escape", "'\\1'", Json5ErrorKind::Bad_String, "line 1, column 4: bad escape"},
      {"no key", "{1: 2}", Json5ErrorKind::Key_Expected, "line 1, column 2: key expected"},
      {"no colon", "{a 1}", Json5ErrorKind::Colon_Expected, "line 1, column 4: ':' expected"},
      {"no comma", "{a: 1 b: 2}", Json5ErrorKind::Comma_Expected, "line 1, column 7: ',' or '}' expected"},
      {"a repeated key", "{a: 1,\na: 2}", Json5ErrorKind::Repeated_Key, "line 2, column 6: repeated key"},
      {"text after the value", "1 2", Json5ErrorKind::Text_After_Value, "line 1, column 3: text after the value"},
  };
  for (const Row& r : rows) {
    Json5Doc d;
    Json5Error e;
    EXPECT_FALSE(Json5_Parse(r.text, d, &e)) << r.what;
    EXPECT_EQ(e.kind, r.kind) << r.what;
    EXPECT_EQ(Json5_Describe(e), r.described) << r.what;
  }
}
