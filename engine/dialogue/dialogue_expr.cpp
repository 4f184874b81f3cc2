// Dialogue expressions: tokenizer, the evaluating parser, built-in
// functions and the conversions between values.
#include "engine/dialogue/dialogue_expr.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "engine/dialogue/dialogue_runner.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

namespace {

// Evaluates an expression in one pass over its text, without building a tree. exprNext keeps one
// token of lookahead in ExprParser, and the levels call each other from the loosest binding to the
// tightest: or, and, comparison, sum, product, prefix, primary. Each level expects its first token
// to be loaded already and leaves the parser on the first token it does not use. Errors only set
// `failed` and parsing unwinds by itself, so intermediate values mean nothing until evaluate has
// checked that flag.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isAlpha(c) || isDigit(c) || c == '.'; }

// A runner takes precedence over a plain set of variables. The result may be null, as in
// Dialogue_IsExpression, so callers must check it.
const DialogueVariables* variablesOf(const ExprParser& p) {
  if (p.runner) return &DialogueRunner_Variables(*p.runner);
  return p.variables;
}

// The token kind is tested too, so that the quoted string "and" is not taken for the operator. The
// match is case-sensitive.
bool is(const ExprParser& p, std::string_view op) {
  return (p.token == ExprToken::Identifier || p.token == ExprToken::Operator) && p.text == op;
}

std::mt19937_64& randomGenerator() {
  thread_local std::mt19937_64 gen;
  return gen;
}

double random01() { return std::uniform_real_distribution<double>(0.0, 1.0)(randomGenerator()); }

// Guards one level of recursion; past the limit the parse fails.
struct DepthGuard {
  ExprParser& p;
  bool over;
  // Counts the level before testing it, so depth 200 still passes and 201 fails.
  explicit DepthGuard(ExprParser& parser) : p(parser), over(++parser.depth > kExprMaxDepth) {
    if (over) p.failed = true;
  }
  // Runs for a refused level too, which keeps the count balanced; levels side by side do not add
  // up, only nested ones.
  ~DepthGuard() { p.depth--; }
};

DialogueValue exprAnd(ExprParser& p);
DialogueValue exprCompare(ExprParser& p);
DialogueValue exprSum(ExprParser& p);
DialogueValue exprProduct(ExprParser& p);
DialogueValue exprPrefix(ExprParser& p);
DialogueValue exprPrimary(ExprParser& p);

DialogueValue exprAnd(ExprParser& p) {
  DialogueValue a = exprCompare(p);
  while (is(p, "and") || is(p, "&&")) {
    exprNext(p);
    // The right side is evaluated even when the left is already false, because parsing it is what
    // moves past its tokens. A random call there therefore still draws a number.
    DialogueValue b = exprCompare(p);
    a = DialogueValue(Dialogue_Truth(a) && Dialogue_Truth(b));
  }
  return a;
}

// Comparisons chain from the left, each result feeding the next: "3 > 2 > 1" becomes true > 1,
// then 1 > 1, which is false.
DialogueValue exprCompare(ExprParser& p) {
  DialogueValue a = exprSum(p);
  for (;;) {
    int op;
    if (is(p, "==") || is(p, "=") || is(p, "is") || is(p, "eq"))
      op = 0;
    else if (is(p, "!=") || is(p, "neq"))
      op = 1;
    else if (is(p, "<") || is(p, "lt"))
      op = 2;
    else if (is(p, "<=") || is(p, "lte"))
      op = 3;
    else if (is(p, ">") || is(p, "gt"))
      op = 4;
    else if (is(p, ">=") || is(p, "gte"))
      op = 5;
    else
      return a;
    exprNext(p);
    DialogueValue b = exprSum(p);
    bool r = false;
    // Ordering is always numeric, also between two strings; only the equality cases look at the
    // types.
    double x = asNumber(a), y = asNumber(b);
    switch (op) {
      case 0: r = valuesEqual(a, b); break;
      case 1: r = !valuesEqual(a, b); break;
      case 2: r = x < y; break;
      case 3: r = x <= y; break;
      case 4: r = x > y; break;
      default: r = x >= y; break;
    }
    a = DialogueValue(r);
  }
}

DialogueValue exprSum(ExprParser& p) {
  DialogueValue a = exprProduct(p);
  for (;;) {
    bool plus = is(p, "+");
    if (!plus && !is(p, "-")) return a;
    exprNext(p);
    DialogueValue b = exprProduct(p);
    // One string is enough to make "+" join, and the order matters: 1 + 2 + "a" gives "3a", while
    // "a" + 1 + 2 gives "a12".
    if (plus && (a.isString() || b.isString())) {
      std::string left = DialogueValue_Text(a), right = DialogueValue_Text(b);
      // Checked before joining, so the oversized string is never built.
      if (left.size() + right.size() > kExprMaxStringBytes) {
        p.failed = true;
        a = {};
      } else {
        a = DialogueValue(std::move(left) + right);
      }
    } else
      a = DialogueValue(plus ? asNumber(a) + asNumber(b) : asNumber(a) - asNumber(b));
  }
}

DialogueValue exprProduct(ExprParser& p) {
  DialogueValue a = exprPrefix(p);
  for (;;) {
    char op;
    if (is(p, "*"))
      op = '*';
    else if (is(p, "/"))
      op = '/';
    else if (is(p, "%"))
      op = '%';
    else
      return a;
    exprNext(p);
    DialogueValue b = exprPrefix(p);
    double x = asNumber(a), y = asNumber(b);
    if (op == '*')
      a = DialogueValue(x * y);
    else if (y == 0)
      a = DialogueValue(0.0);
    else
      a = DialogueValue(op == '/' ? x / y : std::fmod(x, y));
  }
}

// Every recursion (parentheses, call arguments, prefixes) passes here, so
// the guard bounds them all.
DialogueValue exprPrefix(ExprParser& p) {
  DepthGuard guard(p);
  if (guard.over) return {};
  if (is(p, "-")) {
    exprNext(p);
    // Calls itself and not exprProduct, so a prefix binds tighter than any binary operator: "not
    // $a == 1" compares the negated $a with 1.
    return DialogueValue(-asNumber(exprPrefix(p)));
  }
  if (is(p, "!") || is(p, "not")) {
    exprNext(p);
    return DialogueValue(!Dialogue_Truth(exprPrefix(p)));
  }
  return exprPrimary(p);
}

int64_t visitsOf(const ExprParser& p, const DialogueValue& name) {
  const DialogueVariables* vars = variablesOf(p);
  if (!vars) return 0;
  // A name that is not a string is looked up as an empty one. find is used so that asking never
  // adds an entry.
  auto it = vars->visits.find(name.isString() ? name.string() : std::string());
  return it == vars->visits.end() ? 0 : it->second;
}

DialogueValue callFunction(ExprParser& p, std::string_view name, const std::vector<DialogueValue>& args) {
  // A missing argument becomes the empty value, which counts as 0; surplus arguments are ignored.
  auto arg = [&](size_t i) { return i < args.size() ? args[i] : DialogueValue(); };
  if (name == "visited") return DialogueValue(visitsOf(p, arg(0)) >= 1);
  if (name == "visited_count") return DialogueValue(double(visitsOf(p, arg(0))));
  if (name == "random") return DialogueValue(random01());
  if (name == "random_range") {
    double a = asNumber(arg(0)), b = asNumber(arg(1));
    // The + 1 makes the upper bound reachable: for 1 and 6 a draw of 0.5 gives floor(1 + 6 * 0.5)
    // = 4, and draws just below 1 give 6.
    return DialogueValue(std::floor(a + (b - a + 1) * random01()));
  }
  if (name == "dice") {
    double n = asNumber(arg(0));
    // Anything not above 1, NaN included, is treated as a one-sided die, so the result is 1.
    double m = n > 1 ? n : 1;
    return DialogueValue(std::floor(m * random01()) + 1);
  }
  // An unknown name fails the whole expression, which also lets the editor's check catch it.
  p.failed = true;
  return {};
}

DialogueValue exprCall(ExprParser& p, std::string_view name) {
  exprNext(p);  // the Open
  std::vector<DialogueValue> args;
  // The loop ends because exprOr either uses up a token or sets `failed`.
  while (p.token != ExprToken::Close && p.token != ExprToken::End && !p.failed) {
    args.push_back(exprOr(p));
    if (p.token == ExprToken::Comma) exprNext(p);
  }
  if (p.token != ExprToken::Close) p.failed = true;
  exprNext(p);
  return callFunction(p, name, args);
}

DialogueValue exprPrimary(ExprParser& p) {
  switch (p.token) {
    case ExprToken::Number: {
      // Saved first, since exprNext resets the number and replaces the text for the next token.
      double v = p.number;
      exprNext(p);
      return DialogueValue(v);
    }
    case ExprToken::String: {
      std::string s(p.text);
      exprNext(p);
      return DialogueValue(std::move(s));
    }
    case ExprToken::Variable: {
      const DialogueVariables* vars = variablesOf(p);
      // An unset variable reads as the number 0 and is no error.
      DialogueValue v(0.0);
      if (vars) {
        auto it = vars->values.find(std::string(p.text));
        if (it != vars->values.end()) v = it->second;  // a copy: the variable may be replaced later
      }
      exprNext(p);
      return v;
    }
    case ExprToken::Identifier: {
      std::string_view name = p.text;
      if (name == "true" || name == "false") {
        exprNext(p);
        return DialogueValue(name == "true");
      }
      exprNext(p);
      // A bare word is an error; apart from true and false, a name here must be a call.
      if (p.token != ExprToken::Open) {
        p.failed = true;
        return {};
      }
      return exprCall(p, name);
    }
    case ExprToken::Open: {
      exprNext(p);
      DialogueValue v = exprOr(p);
      if (p.token != ExprToken::Close) p.failed = true;
      exprNext(p);
      return v;
    }
    default: p.failed = true; return {};
  }
}

}  // namespace

// Loads the next token and moves `pos` behind it. `text` is a view into the source, so the source
// must outlive the parse.
void exprNext(ExprParser& p) {
  std::string_view s = p.source;
  while (p.pos < s.size() && (s[p.pos] == ' ' || s[p.pos] == '\t')) p.pos++;
  p.number = 0;
  if (p.pos >= s.size()) {
    p.token = ExprToken::End;
    p.text = {};
    return;
  }
  size_t start = p.pos;
  char c = s[p.pos];
  if (c == '"') {
    size_t end = s.find('"', start + 1);
    size_t stop = end == std::string_view::npos ? s.size() : end;
    p.token = ExprToken::String;
    // The text excludes the quotes, and there are no escapes: the next quote ends the string.
    p.text = s.substr(start + 1, stop - start - 1);
    p.pos = end == std::string_view::npos ? s.size() : end + 1;
    return;
  }
  // A sign is not part of a number, so "2-1" gives three tokens and "-3" is left to exprPrefix.
  if (isDigit(c) || c == '.') {
    while (p.pos < s.size() && (isDigit(s[p.pos]) || s[p.pos] == '.')) p.pos++;
    p.token = ExprToken::Number;
    p.text = s.substr(start, p.pos - start);
    double v = 0;
    auto [ptr, ec] = std::from_chars(p.text.data(), p.text.data() + p.text.size(), v, std::chars_format::fixed);
    // Digits and dots are taken as one token, and one that does not read whole, such as "1.2.3",
    // counts as 0.
    p.number = ec == std::errc() && ptr == p.text.data() + p.text.size() ? v : 0;
    return;
  }
  if (c == '$' || isAlpha(c)) {
    p.pos++;
    while (p.pos < s.size() && isNameChar(s[p.pos])) p.pos++;
    p.token = c == '$' ? ExprToken::Variable : ExprToken::Identifier;
    // The "$" stays in the text because variables are stored under names that include it.
    p.text = s.substr(start, p.pos - start);
    return;
  }
  p.pos++;
  p.text = s.substr(start, 1);
  switch (c) {
    case '(': p.token = ExprToken::Open; return;
    case ')': p.token = ExprToken::Close; return;
    case ',': p.token = ExprToken::Comma; return;
    default: break;
  }
  // Pairs come before single characters; otherwise "<=" would be split into "<" and "=".
  if (start + 1 < s.size()) {
    std::string_view two = s.substr(start, 2);
    if (two == "==" || two == "!=" || two == "<=" || two == ">=" || two == "&&" || two == "||") {
      p.pos++;
      p.token = ExprToken::Operator;
      p.text = two;
      return;
    }
  }
  if (std::string_view("!%*+-/<=>").find(c) != std::string_view::npos) {
    p.token = ExprToken::Operator;
    return;
  }
  // A lone "&" or "|" and a line break end up here.
  p.token = ExprToken::Error;
  p.failed = true;
}

DialogueValue exprOr(ExprParser& p) {
  DialogueValue a = exprAnd(p);
  while (is(p, "or") || is(p, "||")) {
    exprNext(p);
    DialogueValue b = exprAnd(p);
    a = DialogueValue(Dialogue_Truth(a) || Dialogue_Truth(b));
  }
  return a;
}

namespace {
DialogueEval evaluate(ExprParser& p) {
  // Loads the first token, which every level relies on.
  exprNext(p);
  DialogueEval r;
  r.value = exprOr(p);
  // The End test refuses leftovers: "1 2" parses its first number and then fails. Empty text fails
  // as well, as there is no primary to read.
  r.ok = !p.failed && p.token == ExprToken::End;
  if (!r.ok) r.value = {};
  return r;
}
}  // namespace

DialogueEval Dialogue_Evaluate(DialogueRunner* runner, std::string_view text) {
  ExprParser p;
  p.runner = runner;
  p.source = text;
  return evaluate(p);
}

DialogueEval Dialogue_EvaluateWith(const DialogueVariables* variables, std::string_view text) {
  ExprParser p;
  p.variables = variables;
  p.source = text;
  return evaluate(p);
}

// Really evaluates the text, with variables reading as 0 and visits as none.
bool Dialogue_IsExpression(std::string_view text) { return Dialogue_EvaluateWith(nullptr, text).ok; }

// Any non-empty string is true, even "0" or "false"; no value is false.
bool Dialogue_Truth(const DialogueValue& v) {
  switch (v.v.index()) {
    case 1: return v.number() != 0 || std::isnan(v.number());
    case 2: return v.boolean();
    case 3: return !v.string().empty();
    default: return false;
  }
}

double asNumber(const DialogueValue& v) {
  switch (v.v.index()) {
    case 1: return v.number();
    case 2: return v.boolean() ? 1 : 0;
    case 3: {
      double d;
      // Text that cannot be read as a number counts as 0.
      return Text_ParseF64(v.string(), d) ? d : 0;
    }
    default: return 0;
  }
}

// Mixed types are compared as numbers, so true equals 1, and a string that is not a number equals
// 0.
bool valuesEqual(const DialogueValue& a, const DialogueValue& b) {
  if (a.isString() && b.isString()) return a.string() == b.string();
  if (a.isBool() && b.isBool()) return a.boolean() == b.boolean();
  return asNumber(a) == asNumber(b);
}

std::string DialogueValue_Text(const DialogueValue& v) {
  switch (v.v.index()) {
    case 1: {
      double d = v.number();
      // Whole numbers are written without decimals, 3.0 as "3". The limit keeps the cast below
      // within the range of int64_t.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        if (d == 0) return "0";
        return std::to_string(static_cast<int64_t>(d));
      }
      return Text_FormatF64(d);
    }
    case 2: return v.boolean() ? "true" : "false";
    case 3: return v.string();
    default: return "0";
  }
}

}  // namespace ambervane
