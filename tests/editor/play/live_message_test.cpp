// The fast reader of live messages against the general JSON5 reader: on a
// table of lines and on many changed copies of them, every line the fast
// reader takes reads the same through the general one; the game's own lines
// are all taken by the fast one.
#include "editor/play/model/live_message.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace ambervane_editor;

// Declared ahead because the two dump functions call each other: an array's elements are objects,
// whose members are values again.
std::string dumpValue(const LiveMessage& m, const LiveValue& v);

// Members are written in stored order and repeats are kept, so two dumps match only when both
// readers stored the same keys in the same order.
std::string dumpObject(const LiveMessage& m, const LiveMember* from, size_t n) {
  std::string o = "{";
  for (size_t i = 0; i < n; ++i) o += std::string(from[i].key) + "=" + dumpValue(m, from[i].value) + ";";
  return o + "}";
}

// Every value exactly: texts by their bytes, numbers by their bits.
std::string dumpValue(const LiveMessage& m, const LiveValue& v) {
  char buf[64];
  switch (v.kind) {
    case LiveValue::Kind::String: return "s'" + std::string(v.text) + "'";
    // Hexadecimal floating point loses no digits, so a difference in the last bit shows, and -0
    // differs from 0 by its sign.
    case LiveValue::Kind::Number: std::snprintf(buf, sizeof buf, "n%a", v.number); return buf;
    case LiveValue::Kind::Bool: return v.boolean ? "true" : "false";
    case LiveValue::Kind::Other: return "other";
    case LiveValue::Kind::Array: {
      std::string o = "[";
      for (uint32_t i = 0; i < v.count; ++i) {
        // An element is an object number counted from 1, as 0 means the message itself. Each
        // object has two entries in objects: where its members start in fields, and how many there
        // are. Object 3 gives at = 4, so its start is objects[4] and its count objects[5].
        uint32_t obj = m.elements[v.first + i];
        size_t at = size_t(obj - 1) * 2;
        o += dumpObject(m, m.fields.data() + m.objects[at], m.objects[at + 1]) + ",";
      }
      return o + "]";
    }
  }
  return "?";
}

std::string dump(const LiveMessage& m) { return dumpObject(m, m.top.data(), m.top.size()); }

// These lines also seed the changed copies. The first ten are the plain ones, so adding or moving
// a plain line changes the count the table test expects.
const char* const kLines[] = {
    R"({"type":"tree","scene":"PlayScene","nodes":[{"id":"0","parent":"","visible":true,"name":"World","type":"Node2D"},{"id":"1","parent":"0","visible":false,"name":"Ship","type":"Sprite"}]})",
    R"({"type":"stats","fps":59.9,"frame":16.7,"update":0.12,"physics":0.3,"draw":4.5,"nodes":40,"drawn":38,"paused":false})",
    R"({"type":"node","id":"3","properties":[{"name":"position_x","value":"640"},{"name":"visible","value":"true"}]})",
    R"({"type":"set","ok":false,"property":"speed"})",
    R"({"type":"snapshot","ok":true})",
    R"( { "type" : "stats" , "fps" : -0 , "frame" : 1e2 , "update" : 2.5E-3 , "nodes" : [ ] } )",
    R"({"type":"tree","nodes":[],"extra":null,"more":[{}]})",
    R"({"a":0.1,"b":-12.75e+1,"c":123456789012345678901234567890,"d":5e-324,"e":1.7976931348623157e308})",
    R"({"type":"tree","scene":"Été ✓","nodes":[{"id":"α","name":"日本"}]})",
    R"({})",
    // Lines only the general reader takes: escapes, JSON5 forms, nesting,
    // numbers beyond the range.
    R"({"type":"set","ok":false,"property":"a\"b\\c\n"})",
    R"({type:'stats',fps:+1,frame:.5,update:5.,})",
    R"({"type":"stats" /* a comment */,"fps":0x10})",
    R"({"a":{"b":1},"c":[1,2,{"d":[3]}]})",
    R"({"a":1e999,"b":-1e999,"c":1e-999})",
    R"({"a":Infinity,"b":NaN})",
    // Lines neither takes.
    R"({"a":1,"a":2})",
    R"({"nodes":[{"id":"1","id":"2"}]})",
    R"([1,2,3])",
    R"({"a":)",
    R"({"a":01})",
    R"({"a":"line
break"})",
    "",
    "not json",
};

// Reads a line both ways; a line the fast reader takes must read the same
// through the general one.
void compare(const std::string& line, int* taken) {
  LiveMessage fast, general;
  ambervane::Json5Doc doc;
  bool plain = LiveMessage_ReadPlain(line, fast);
  bool any = LiveMessage_ReadGeneral(line, general, doc);
  // Declining is no failure, whatever the general reader made of the line: the agreement is
  // required in one direction only.
  if (!plain) return;
  ++*taken;
  ASSERT_TRUE(any) << "the general reader refuses a line the fast one took: " << line;
  EXPECT_EQ(dump(fast), dump(general)) << line;
}

TEST(LiveMessage, TheFastReaderAgreesWithTheGeneralOneOnTheTable) {
  int taken = 0;
  for (const char* line : kLines) compare(line, &taken);
  // The exact count matters because compare passes silently on a declined line; a fast reader that
  // took nothing would otherwise pass.
  EXPECT_EQ(taken, 10) << "the plain lines are all taken, the others declined";
}

TEST(LiveMessage, TheFastReaderAgreesWithTheGeneralOneOnChangedLines) {
  // The fixed seed repeats the same edits on each run, so a failing line comes back.
  std::mt19937 rng(4921);
  const std::string pieces[] = {"\"",   "\\", ",",    ":",  "{",  "}", "[", "]",     " ",       "\t",
                                "\n",   "\v", "-",    "0",  "1",  ".", "e", "E+",    "true",    "false",
                                "null", "é",  "\xff", "//", "/*", "'", "x", "1e400", "\\u00e9", "00"};
  int taken = 0, tries = 0;
  for (const char* base : kLines) {
    std::string line(base);
    for (int k = 0; k < 400; ++k) {
      std::string t = line;
      int edits = 1 + int(rng() % 3);
      // An empty line gets no edits, and a cut down to nothing ends them early.
      for (int e = 0; e < edits && !t.empty(); ++e) {
        // The position may equal the length: an insert then appends and a cut keeps the whole
        // text, but overwriting a byte there is not allowed, hence the checks below.
        size_t at = rng() % (t.size() + 1);
        switch (rng() % 4) {
          case 0: t.insert(at, pieces[rng() % std::size(pieces)]); break;
          case 1:
            if (at < t.size()) t.erase(at, 1 + rng() % 3);
            break;
          case 2:
            if (at < t.size()) t[at] = char(rng() % 256);
            break;
          default: t = t.substr(0, at); break;
        }
      }
      ++tries;
      compare(t, &taken);
      // A failed ASSERT inside compare leaves only compare, so the loop has to stop itself.
      if (HasFatalFailure()) return;
    }
  }
  // With 24 lines and 400 copies of each, tries is 9600, so more than 480 copies must be taken.
  EXPECT_GT(taken, tries / 20) << "the changed lines reach the fast reader's own paths";
}

TEST(LiveMessage, LookupsReadTheFirstOfAKindAndNothingOfAnother) {
  LiveMessage m;
  ambervane::Json5Doc doc;
  ASSERT_TRUE(
      LiveMessage_Read(R"({"type":"node","n":7,"flag":true,"text":"x","list":[{"name":"a"},{"name":"b"}]})", m, doc));
  EXPECT_EQ(m.str(0, "type"), "node");
  // A value of another kind reads like a missing one: empty text, 0 or false.
  EXPECT_EQ(m.str(0, "n"), "") << "a number is no text";
  EXPECT_EQ(m.num(0, "n"), 7);
  EXPECT_EQ(m.num(0, "text"), 0);
  EXPECT_TRUE(m.flag(0, "flag"));
  EXPECT_FALSE(m.flag(0, "missing"));
  std::string names;
  // The callback gets an object number, which str takes in place of the 0 that stands for the
  // message.
  m.eachObject(0, "list", [&](uint32_t o) { names += std::string(m.str(o, "name")); });
  EXPECT_EQ(names, "ab");
  EXPECT_EQ(m.find(9, "name"), nullptr) << "an object the message does not hold";
}

}  // namespace
