// The dialogue expression language: conditions, assignments and the parts
// of texts between braces. A recursive-descent parser that evaluates as it
// parses (there is no syntax tree), with Yarn's operators and a few
// built-in functions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ambervane {

struct DialogueRunner;
struct DialogueVariables;

// A number, a bool, a string or no value. Strings own their bytes, so a
// value read from a variable stays valid while that variable is replaced.
struct DialogueValue {
  std::variant<std::monostate, double, bool, std::string> v;
  DialogueValue() = default;
  DialogueValue(double d) : v(d) {}
  DialogueValue(bool b) : v(b) {}
  DialogueValue(std::string s) : v(std::move(s)) {}
  bool none() const { return v.index() == 0; }
  bool isNumber() const { return v.index() == 1; }
  bool isBool() const { return v.index() == 2; }
  bool isString() const { return v.index() == 3; }
  double number() const { return std::get<double>(v); }
  bool boolean() const { return std::get<bool>(v); }
  const std::string& string() const { return std::get<std::string>(v); }
  bool operator==(const DialogueValue&) const = default;
};

enum class ExprToken : uint8_t { End, Number, String, Variable, Identifier, Operator, Open, Close, Comma, Error };

// Nesting of parentheses, prefixes and call arguments one expression may
// have. Expressions come from imported files; past this the parse fails
// instead of running out of stack.
inline constexpr int kExprMaxDepth = 200;

// The longest string a "+" makes, far more than a dialogue box shows. A
// dialogue that joins a variable to itself over and over (through a jump
// back) would otherwise double it until memory runs out; the join that would
// pass this fails the expression.
inline constexpr size_t kExprMaxStringBytes = size_t(64) << 10;

struct ExprParser {
  DialogueRunner* runner = nullptr;              // where variables and visits are read; none in the editor's check
  const DialogueVariables* variables = nullptr;  // used when there is no runner
  std::string_view source;
  size_t pos = 0;
  ExprToken token = ExprToken::End;
  std::string_view text;
  double number = 0;
  bool failed = false;
  int depth = 0;
};

void exprNext(ExprParser& p);
DialogueValue exprOr(ExprParser& p);

// Evaluates a whole expression text: ok only when it parsed without error
// and nothing is left over.
struct DialogueEval {
  DialogueValue value;
  bool ok = false;
};
DialogueEval Dialogue_Evaluate(DialogueRunner* runner, std::string_view text);
// The same against a set of variables alone (visits are read from it too).
DialogueEval Dialogue_EvaluateWith(const DialogueVariables* variables, std::string_view text);
// Whether a text reads as one whole expression (the editor's check).
bool Dialogue_IsExpression(std::string_view text);

bool Dialogue_Truth(const DialogueValue& v);
double asNumber(const DialogueValue& v);
bool valuesEqual(const DialogueValue& a, const DialogueValue& b);
std::string DialogueValue_Text(const DialogueValue& v);

}  // namespace ambervane
