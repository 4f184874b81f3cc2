// Dialogue expressions: operators, precedence, conversions, functions, the
// texts of values, what is invalid, the nesting limit that keeps a hostile
// file from overflowing the stack, and the longest string a join makes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dialogue/dialogue_expr.h"
#include "engine/dialogue/dialogue_runner.h"

using namespace ambervane;

namespace {

// Variable names keep their dollar sign as part of the key. Visits are counted apart from the
// values and are keyed by node name.
DialogueVariables sampleVariables() {
  DialogueVariables v;
  v.values["$gold"] = DialogueValue(12.0);
  v.values["$name"] = DialogueValue(std::string("Ann"));
  v.visits["Shop"] = 1;
  return v;
}

// Turns a failed evaluation into the word "invalid", so one text column can hold both results and
// failures.
std::string evalText(const DialogueVariables& vars, std::string_view text) {
  DialogueEval e = Dialogue_EvaluateWith(&vars, text);
  return e.ok ? DialogueValue_Text(e.value) : "invalid";
}

}  // namespace

TEST(DialogueExpr, Evaluates) {
  DialogueVariables vars = sampleVariables();
  // Several rows tell two readings apart by their result. "3 > 2 > 1" becomes true > 1, which is 1
  // > 1 and false. "not $gold == 1" negates 12 first, giving false == 1, which is false; comparing
  // first would give true. "5abc" starts with a valid number, but what is left over makes the
  // whole text invalid.
  struct Case {
    const char* what;
    const char* expr;
    const char* text;
  } cases[] = {
      {"comparison and a visit", "$gold >= 10 and visited(\"Shop\")", "true"},
      {"a variable never set is 0", "$missing == 0", "true"},
      {"a string that isn't a number equals 0", "\"abc\" == 0", "true"},
      {"string joins a number", "\"Gold: \" + $gold", "Gold: 12"},
      {"division by zero", "7 / 0", "0"},
      {"remainder by zero", "7 % 0", "0"},
      {"remainder keeps the left sign", "-7 % 3", "-1"},
      {"comparisons chain from the left", "1 < 2 < 3", "true"},
      {"true > 1 compares 1 with 1", "3 > 2 > 1", "false"},
      {"prefix binds tighter", "-2 * 3", "-6"},
      {"not binds tighter than ==", "not $gold == 1", "false"},
      {"word operators", "1 lt 2 && 2 lte 2 || false", "true"},
      {"is and eq", "\"a\" is \"a\" and 1 eq 1", "true"},
      {"neq", "1 neq 2", "true"},
      {"string equals its number", "\"1\" == 1", "true"},
      {"true equals 1", "true == 1", "true"},
      {"visit count", "visited_count(\"Shop\") + visited_count(\"Nowhere\")", "1"},
      {"dice of 0 is 1", "dice(0)", "1"},
      {"dice with no argument is 1", "dice()", "1"},
      {"an empty text", "", "invalid"},
      {"an unknown function", "foo(1)", "invalid"},
      {"a bare identifier", "gold", "invalid"},
      {"an open parenthesis", "(1 + 2", "invalid"},
      {"a leftover identifier", "5abc", "invalid"},
      {"a line feed", "1 +\n2", "invalid"},
      {"a lone ampersand", "1 & 2", "invalid"},
      {"a lone bar", "1 | 2", "invalid"},
      {"two values in a row", "true true", "invalid"},
      {"a missing comma is tolerated", "visited_count(\"Shop\" \"x\")", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(evalText(vars, c.expr), c.text) << c.what << ": " << c.expr;
}

// Whole numbers below ten to the fifteenth are written out in full, so 999999999999999 keeps its
// 15 digits while 1e15 itself switches to an exponent. Negative zero loses its sign, and a missing
// value reads as 0.
TEST(DialogueExpr, TextsOfValues) {
  struct Case {
    const char* what;
    DialogueValue v;
    const char* text;
  } cases[] = {
      {"negative zero", DialogueValue(-0.0), "0"},
      {"a whole number", DialogueValue(12.0), "12"},
      {"a negative whole number", DialogueValue(-3.0), "-3"},
      {"a fraction", DialogueValue(2.5), "2.5"},
      {"a tenth", DialogueValue(0.1), "0.1"},
      {"big, not whole", DialogueValue(1234567.5), "1.2345675e+06"},
      {"ten to the fifteenth", DialogueValue(1e15), "1e+15"},
      {"just below it", DialogueValue(999999999999999.0), "999999999999999"},
      {"small", DialogueValue(1e-05), "1e-05"},
      {"bool", DialogueValue(true), "true"},
      {"no value", DialogueValue(), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogueValue_Text(c.v), c.text) << c.what;
}

TEST(DialogueExpr, RandomFunctionsStayInRange) {
  // The draws are random, so only ranges can be checked, and 200 rounds give a wrong end a fair
  // chance to show. The functions use no variables, hence the null.
  for (int i = 0; i < 200; i++) {
    double d = asNumber(Dialogue_EvaluateWith(nullptr, "dice(6)").value);
    EXPECT_TRUE(d >= 1 && d <= 6 && d == std::floor(d)) << d;
    // Both ends of random_range belong to the range, whereas random() below never reaches 1.
    double r = asNumber(Dialogue_EvaluateWith(nullptr, "random_range(1, 3)").value);
    EXPECT_TRUE(r == 1 || r == 2 || r == 3) << r;
    double u = asNumber(Dialogue_EvaluateWith(nullptr, "random()").value);
    EXPECT_TRUE(u >= 0 && u < 1) << u;
  }
}

// Parentheses, prefix operators and calls each nest a level deeper. Without a limit on the depth
// the long texts would exhaust the stack and kill the whole test program instead of failing one
// check.
TEST(DialogueExpr, DeepNestingFailsCleanly) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  } cases[] = {
      {"parentheses within the limit", std::string(100, '(') + "1" + std::string(100, ')'), true},
      {"prefixes within the limit", std::string(150, '!') + "true", true},
      {"a million parentheses", std::string(1000000, '(') + "1" + std::string(1000000, ')'), false},
      {"a million nots", std::string(1000000, '!') + "true", false},
      {"a million minuses", std::string(1000000, '-') + "1", false},
      {"nested calls",
       [] {
         std::string s;
         // As many closing parentheses follow as calls were opened, and dice() without an argument
         // is valid, so only the depth can make this text fail.
         for (int i = 0; i < 100000; i++) s += "dice(";
         return s + std::string(100000, ')');
       }(),
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(Dialogue_EvaluateWith(nullptr, c.text).ok, c.ok) << c.what;
}

TEST(DialogueExpr, JoinsStopAtTheLongestString) {
  DialogueVariables vars;
  // One byte short of the limit: joining "b" lands exactly on it and is allowed, while "bc" is one
  // byte too long. The number 12 counts as its two characters.
  vars.values["$big"] = DialogueValue(std::string(kExprMaxStringBytes - 1, 'a'));
  struct Case {
    const char* what;
    const char* text;
    bool ok;
  } cases[] = {
      {"a join up to the longest string", "$big + \"b\"", true},
      {"a join past it", "$big + \"bc\"", false},
      {"a number's text counts too", "$big + 12", false},
      {"from the left as well", "\"bc\" + $big", false},
  };
  for (const Case& c : cases) {
    DialogueEval e = Dialogue_EvaluateWith(&vars, c.text);
    EXPECT_EQ(e.ok, c.ok) << c.what;
    // Checks that the longest join is complete and not cut short.
    if (e.ok) { EXPECT_EQ(e.value.string().size(), kExprMaxStringBytes) << c.what; }
  }
}
