// Yarn scripts to dialogues: splitting into nodes, parsing a node's body
// into a tree of items, and writing the tree as steps, with generated nodes
// for option branches.
#include "engine/dialogue/yarn_convert.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>

#include "base/text_lines.h"
#include "base/utf8.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

namespace {

using Lines = std::span<const std::string_view>;

// The script being converted and the line of it read now: a warning says
// where it is. Line numbers are counted on from the last one asked for
// (warnings come in the script's order), so saying them costs one pass.
thread_local std::string_view tSource;
thread_local std::string_view tLine;
thread_local const char* tCountedTo = nullptr;
thread_local size_t tCountedLine = 1;
// The #line: tags seen so far in the script, with the line each is on: Yarn
// refuses a script in which two lines share one.
thread_local std::unordered_map<std::string_view, size_t> tLineTags;

size_t lineOf(const char* at) {
  if (!tCountedTo || at < tCountedTo) {
    tCountedTo = tSource.data();
    tCountedLine = 1;
  }
  for (; tCountedTo < at; ++tCountedTo)
    if (*tCountedTo == '\n') tCountedLine++;
  return tCountedLine;
}

// A warning kept, with the line it is about, its text cut to
// kYarnMaxWarningBytes (at a character's start); past the script budget's items one
// line says more were left out.
void warn(std::vector<std::string>& warnings, std::string text) {
  if (warnings.size() > size_t(kYarnScriptBudget.items)) return;
  const char* at = tLine.data();
  if (at && at >= tSource.data() && at < tSource.data() + tSource.size())
    text = "line " + std::to_string(lineOf(at)) + ": " + text;
  if (warnings.size() == size_t(kYarnScriptBudget.items)) {
    warnings.push_back("more than " + std::to_string(kYarnScriptBudget.items) + " warnings: the rest aren't listed");
    return;
  }
  if (text.size() > kYarnMaxWarningBytes) {
    size_t cut = kYarnMaxWarningBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
    text.resize(cut);
    text += "...";
  }
  warnings.push_back(std::move(text));
}

// The line a warning is about, for the line numbers that warnings name
// besides their own ("first on line 4").
size_t lineNumberOf(std::string_view line) {
  const char* at = line.data();
  if (!at || at < tSource.data() || at >= tSource.data() + tSource.size()) return 0;
  return lineOf(at);
}

// What keeps an expression from reading: an unclosed string or parenthesis,
// or a ')' without its '('. Empty when it reads.
std::string expressionProblem(std::string_view e) {
  int parens = 0;
  bool quoted = false;
  for (size_t i = 0; i < e.size(); i++) {
    char c = e[i];
    if (quoted) {
      if (c == '\\')
        i++;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      parens++;
    } else if (c == ')' && --parens < 0) {
      return "a ) without its (";
    }
  }
  if (quoted) return "a string without its closing \"";
  if (parens > 0) return "a ( without its )";
  return {};
}

// What keeps a line's or option's text from reading: an expression in
// braces left open, or one that doesn't read. Empty when it reads.
std::string textProblem(std::string_view t) {
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] == '\\') {
      i++;
      continue;
    }
    if (t[i] != '{') continue;
    // The expression runs to the first '}' outside a string.
    bool quoted = false;
    size_t j = i + 1;
    for (; j < t.size() && (quoted || t[j] != '}'); j++) {
      if (quoted && t[j] == '\\')
        j++;
      else if (t[j] == '"')
        quoted = !quoted;
    }
    if (j >= t.size()) return "the expression { has no closing }";
    if (std::string problem = expressionProblem(t.substr(i + 1, j - i - 1)); !problem.empty())
      return "the expression {" + std::string(t.substr(i + 1, j - i - 1)) + "} has " + problem;
    i = j;
  }
  return {};
}

std::string_view trim(std::string_view s) { return Text_Trim(s); }
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

int indentOf(std::string_view raw) {
  int n = 0;
  for (char c : raw) {
    if (c == ' ')
      n += 1;
    else if (c == '\t')
      n += 4;
    else
      break;
  }
  return n;
}

// The body of "<<name ...>>" without its brackets; `lead` is what it starts
// with. The command ends at its first ">>" outside a string: what follows
// (a "// comment", tags) is no part of it.
// `closed`, when given, says whether a ">>" ends it.
std::string_view commandBody(std::string_view t, size_t lead, bool* closed = nullptr) {
  std::string_view b = t.substr(std::min(lead, t.size()));
  bool quoted = false;
  if (closed) *closed = true;
  for (size_t i = 0; i + 1 < b.size(); i++) {
    if (b[i] == '\\') {
      i++;
    } else if (b[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && b[i] == '>' && b[i + 1] == '>') {
      return trim(b.substr(0, i));
    }
  }
  if (endsWith(b, ">>"))
    b.remove_suffix(2);
  else if (closed)
    *closed = false;
  return trim(b);
}

// A command's own words checked as Yarn reads them: closed by ">>", and an
// expression (a condition, a value) that reads.
bool checkCommand(std::string_view t, size_t lead, std::vector<std::string>& warnings) {
  bool closed = true;
  commandBody(t, lead, &closed);
  if (!closed) warn(warnings, "the command has no closing >>: " + std::string(t));
  return closed;
}
void checkExpression(std::string_view what, std::string_view e, std::vector<std::string>& warnings) {
  if (std::string problem = expressionProblem(e); !problem.empty())
    warn(warnings, std::string(what) + " has " + problem + ": " + std::string(e));
}

// A line's or option's text (its comment taken off) checked as Yarn reads
// it: its expressions, and its #line: tag, which no other line may have.
void checkText(std::string_view text, std::vector<std::string>& warnings) {
  if (std::string problem = textProblem(text); !problem.empty()) warn(warnings, problem + ": " + std::string(text));
  // A condition or other tail ("<<if $x>>", "<<once>>") closes on its line.
  if (size_t open = text.find("<<"); open != std::string_view::npos && (open == 0 || text[open - 1] != '\\') &&
                                     text.find(">>", open + 2) == std::string_view::npos)
    warn(warnings, "the " + std::string(text.substr(open, text.find(' ', open) - open)) +
                       " has no closing >>: " + std::string(text));
  for (size_t at = text.find("#line:"); at != std::string_view::npos; at = text.find("#line:", at + 1)) {
    if (at > 0 && !Text_SpaceAt(text, at - 1)) continue;
    size_t end = at;
    while (end < text.size() && !Text_SpaceAt(text, end)) end++;
    std::string_view tag = text.substr(at, end - at);
    size_t line = lineNumberOf(tLine);
    auto [seen, fresh] = tLineTags.emplace(tag, line);
    if (!fresh)
      warn(warnings, "the line tag " + std::string(tag) + " is on line " + std::to_string(seen->second) +
                         " too: each line needs a tag of its own");
  }
}

void warnFormatFunctions(std::string_view text, std::vector<std::string>& warnings) {
  for (std::string_view f : {"[select ", "[plural ", "[ordinal "}) {
    if (text.find(f) != std::string_view::npos) {
      warn(warnings, "format functions ([select], [plural], [ordinal]) aren't converted: " + std::string(text));
      return;
    }
  }
}

// Lines of an option's children: up to the first non-empty line that is
// not indented past the option.
size_t optionEnd(const Lines& lines, size_t from, int indent) {
  size_t j = from;
  while (j < lines.size()) {
    if (!trim(lines[j]).empty() && indentOf(lines[j]) <= indent) break;
    j++;
  }
  // Blank lines after the children belong to the block around them: one
  // there parts this option's group from an option after it.
  while (j > from && trim(lines[j - 1]).empty()) j--;
  return j;
}

size_t parseIf(const Lines& lines, size_t i, std::string_view first, std::vector<YarnItem>& out,
               std::vector<std::string>& warnings, int depth) {
  YarnItem item;
  item.kind = YarnItemKind::If;
  const std::string_view ifLine = lines[i];
  checkCommand(first, 0, warnings);
  std::string_view cond = commandBody(first, 5);
  if (cond.empty()) warn(warnings, "<<if>> has no condition");
  checkExpression("the condition", cond, warnings);
  size_t branchStart = i + 1;
  int nest = 0;
  bool elseSeen = false;
  for (size_t j = i + 1; j < lines.size(); j++) {
    std::string_view t = trim(lines[j]);
    if (startsWith(t, "<<if ")) {
      nest++;
      continue;
    }
    if (nest > 0) {
      if (startsWith(t, "<<endif")) nest--;
      continue;
    }
    bool isEnd = startsWith(t, "<<endif"), isElse = startsWith(t, "<<else>>"), isElseIf = startsWith(t, "<<elseif ");
    if (!isEnd && !isElse && !isElseIf) continue;
    item.branches.push_back({cond, yarnParseBlock(lines.subspan(branchStart, j - branchStart), warnings, depth + 1)});
    branchStart = j + 1;
    tLine = lines[j];
    checkCommand(t, 0, warnings);
    if (isEnd) {
      out.push_back(std::move(item));
      return j + 1;
    }
    // After the else branch only the endif may come: Yarn refuses another
    // branch there.
    if (elseSeen) warn(warnings, "<<" + std::string(isElse ? "else" : "elseif") + ">> after the <<else>> of its if");
    elseSeen |= isElse;
    cond = isElse ? std::string_view() : commandBody(t, 9);
    if (isElseIf) {
      if (cond.empty()) warn(warnings, "<<elseif>> has no condition");
      checkExpression("the condition", cond, warnings);
    }
  }
  // No closing endif: the branches closed so far stay, the open one is dropped.
  tLine = ifLine;
  warn(warnings, "<<if>> has no <<endif>>: its last branch isn't converted");
  out.push_back(std::move(item));
  return lines.size();
}

void parseCommand(std::string_view t, std::vector<YarnItem>& out, std::vector<std::string>& warnings) {
  checkCommand(t, 0, warnings);
  std::string_view body = commandBody(t, 2);
  size_t sp = body.find(' ');
  std::string_view name = sp == std::string_view::npos ? body : body.substr(0, sp);
  std::string_view args = sp == std::string_view::npos ? std::string_view() : trim(body.substr(sp + 1));
  YarnItem it;
  if (body.empty()) {
    warn(warnings, "an empty command (<<>>) isn't converted");
    return;
  }
  if (name == "jump") {
    if (args.find('{') != std::string_view::npos) {
      warn(warnings, "jumps to an expression aren't converted: " + std::string(args));
      return;
    }
    if (args.empty()) {
      warn(warnings, "<<jump>> names no node: it isn't converted");
      return;
    }
    if (std::any_of(args.begin(), args.end(), [](char c) { return c == ' ' || c == '\t'; }))
      warn(warnings, "<<jump " + std::string(args) + ">> names more than one node: a node's title is one word");
    it.kind = YarnItemKind::Jump;
    it.target = args;
  } else if (name == "stop") {
    if (!args.empty()) warn(warnings, "<<stop>> takes nothing after it: " + std::string(args));
    it.kind = YarnItemKind::Stop;
  } else if (name == "if") {
    // "<<if>>" alone: the condition every if needs is missing.
    warn(warnings, "<<if>> has no condition: it isn't converted");
    return;
  } else if (name == "set" || name == "declare") {
    it.kind = name == "set" ? YarnItemKind::Set : YarnItemKind::Declare;
    size_t to = args.find(" to ");
    size_t sepLen = 4;
    if (to == std::string_view::npos && endsWith(args, " to")) {
      to = args.size() - 3;  // "<<set $x to >>": the value is missing
      sepLen = 3;
    }
    if (to == std::string_view::npos) {
      to = args.find('=');
      sepLen = 1;
    }
    std::string_view var = args, expr;
    if (to != std::string_view::npos) {
      var = args.substr(0, to);
      expr = args.substr(to + sepLen);
      size_t as = expr.find(" as ");
      if (as != std::string_view::npos) expr = expr.substr(0, as);
    }
    it.variable = trim(var);
    it.expression = trim(expr);
    // "$x += 1" and its kin: the operator is left at the end of the name.
    std::string_view v = it.variable;
    if (!v.empty() && std::string_view("+-*/%").find(v.back()) != std::string_view::npos) {
      it.variable = trim(v.substr(0, v.size() - 1));
      it.compound = std::string(it.variable) + " " + v.back() + " (" + std::string(it.expression) + ")";
    }
    if (!startsWith(it.variable, "$")) {
      warn(warnings, "<<" + std::string(name) + ">> needs a variable whose name starts with $: " + std::string(args));
      return;
    }
    if (it.expression.empty()) {
      warn(warnings, "<<" + std::string(name) + " " + std::string(it.variable) + ">> has no value (<<" +
                         std::string(name) + " " + std::string(it.variable) + " to VALUE>>): it isn't converted");
      return;
    }
    checkExpression("the value", it.expression, warnings);
    if (it.kind == YarnItemKind::Declare && it.expression.find('$') != std::string_view::npos)
      warn(warnings,
           "smart variables aren't converted: " + std::string(it.variable) + " keeps the value of its first visit");
  } else if (name == "once" || name == "endonce" || name == "enum" || name == "endenum" || name == "case" ||
             name == "detour" || name == "return") {
    warn(warnings, "<<" + std::string(name) + ">> isn't converted");
    return;
  } else {
    it.kind = YarnItemKind::Command;
    it.text = body;
  }
  out.push_back(it);
}

void parseLine(std::string_view t, std::vector<YarnItem>& out, std::vector<std::string>& warnings) {
  checkText(yarnStripComment(t), warnings);
  YarnTail tail = yarnTail(yarnStripComment(t));
  YarnItem it;
  it.kind = YarnItemKind::Line;
  it.condition = tail.condition;
  std::string_view text = tail.text;
  size_t colon = 1;
  while ((colon = text.find(':', colon)) != std::string_view::npos && text[colon - 1] == '\\') colon++;
  if (colon != std::string_view::npos) {
    std::string_view before = text.substr(0, colon);
    if (before.find('{') == std::string_view::npos && before.find("<<") == std::string_view::npos) {
      it.speaker = yarnUnescape(trim(before));
      text = trim(text.substr(colon + 1));
    }
  }
  it.text = yarnUnescape(text);
  warnFormatFunctions(it.text, warnings);
  out.push_back(it);
}

}  // namespace

YarnTail yarnTail(std::string_view text) {
  YarnTail r;
  size_t ifAt = text.find("<<if ");
  if (ifAt != std::string_view::npos) {
    size_t close = text.find(">>", ifAt + 5);
    if (close != std::string_view::npos) r.condition = trim(text.substr(ifAt + 5, close - ifAt - 5));
    text = text.substr(0, ifAt);
  }
  // Trailing tags: the run of words at the end that all begin with "#".
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && Text_SpaceAt(text, i)) i += Text_SpaceAt(text, i);
    size_t s = i;
    while (i < text.size() && !Text_SpaceAt(text, i)) i++;
    if (i > s) words.push_back(text.substr(s, i - s));
  }
  size_t firstTag = words.size();
  while (firstTag > 0 && words[firstTag - 1][0] == '#') firstTag--;
  if (firstTag < words.size()) text = text.substr(0, text.find(words[firstTag]));
  r.text = trim(text);
  return r;
}

std::string_view yarnStripComment(std::string_view text) {
  int braces = 0;
  for (size_t i = 0; i + 1 < text.size(); i++) {
    char c = text[i];
    if (c == '\\') {
      i++;
      continue;
    }
    if (c == '{')
      braces++;
    else if (c == '}' && braces > 0)
      braces--;
    else if (c == '/' && text[i + 1] == '/' && braces == 0)
      return trim(text.substr(0, i));
  }
  return text;
}

std::string yarnUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      i++;
      // A dialogue text has no escape for a brace, but an opening brace
      // comes out of the expression that is a string holding one; a closing
      // brace with no opening one before it is plain text already.
      if (text[i] == '{') {
        out += "{\"{\"}";
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string yarnAnd(std::string_view a, std::string_view b) {
  if (b.empty()) return std::string(a);
  if (a.empty()) return std::string(b);
  return "(" + std::string(a) + ") and (" + std::string(b) + ")";
}

std::vector<YarnItem> yarnParseBlock(Lines lines, std::vector<std::string>& warnings, int depth) {
  std::vector<YarnItem> out;
  if (depth > kYarnScriptBudget.depth) {
    warn(warnings, "blocks nested more than " + std::to_string(kYarnScriptBudget.depth) + " deep aren't converted");
    return out;
  }
  size_t i = 0;
  // Options stand in one group while nothing parts them: a blank line, a
  // comment or an option less indented than the one before ends the group.
  bool parted = false;
  int lastOptionIndent = -1;
  int onceOpen = 0;
  while (i < lines.size()) {
    std::string_view t = trim(lines[i]);
    tLine = lines[i];
    if (t.empty() || startsWith(t, "//")) {
      parted = true;
      i++;
      continue;
    }
    if (startsWith(t, "->")) {
      checkText(yarnStripComment(trim(t.substr(2))), warnings);
      YarnTail tail = yarnTail(yarnStripComment(trim(t.substr(2))));
      if (tail.text.empty()) warn(warnings, "an option (->) without a text");
      YarnItem it;
      it.kind = YarnItemKind::Option;
      const int indent = indentOf(lines[i]);
      it.newGroup = parted || (lastOptionIndent >= 0 && indent < lastOptionIndent);
      lastOptionIndent = indent;
      parted = false;
      it.text = yarnUnescape(tail.text);
      it.condition = tail.condition;
      warnFormatFunctions(it.text, warnings);
      size_t end = optionEnd(lines, i + 1, indentOf(lines[i]));
      it.children = yarnParseBlock(lines.subspan(i + 1, end - (i + 1)), warnings, depth + 1);
      out.push_back(std::move(it));
      i = end;
      continue;
    }
    if (startsWith(t, "=>")) {
      warn(warnings, "line groups (=>) aren't converted: " + std::string(t));
      i++;
      continue;
    }
    if (startsWith(t, "<<if ")) {
      i = parseIf(lines, i, t, out, warnings, depth);
      continue;
    }
    if (startsWith(t, "<<")) {
      // What only an if may hold, outside one (a once block has an else
      // of its own).
      std::string_view name = commandBody(t, 2);
      name = name.substr(0, name.find(' '));
      if (name == "once") onceOpen++;
      if (name == "endonce" && onceOpen > 0) onceOpen--;
      if ((name == "endif" || name == "elseif" || (name == "else" && onceOpen == 0)))
        warn(warnings, "<<" + std::string(name) + ">> without an <<if>> before it: passed on as a command");
      parseCommand(t, out, warnings);
    } else {
      parseLine(t, out, warnings);
    }
    i++;
  }
  return out;
}

namespace {

struct YarnContext {
  DialogueData* data;
  std::string title;
  BudgetLeft* budget;  // the text written so far, against the script budget's work
  size_t node = 0;
  int group = 0;
};

// Counts text about to be written; false (and the budget full from then on)
// when it would pass the bound.
bool yarnSpend(YarnContext& c, size_t bytes) { return c.budget->Spend(int64_t(bytes)); }

size_t stepBytes(const DialogueStep& s) {
  size_t n = kYarnStepBytes + s.condition.size() + s.speaker.size() + s.text.size() + s.target.size() +
             s.variable.size() + s.expression.size() + s.command.size();
  for (const DialogueOption& o : s.options) n += kYarnStepBytes + o.text.size() + o.target.size() + o.condition.size();
  return n;
}

size_t yarnNewNode(YarnContext& c, std::string name, Vec2 position) {
  c.data->nodes.push_back({std::move(name), position, {}});
  return c.data->nodes.size() - 1;
}

void yarnStep(YarnContext& c, DialogueStep step) {
  if (yarnSpend(c, stepBytes(step))) c.data->nodes[c.node].steps.push_back(std::move(step));
}

void yarnEmit(YarnContext& c, const std::vector<YarnItem>& items, const std::string& cond);

void emitOptions(YarnContext& c, const std::vector<YarnItem>& items, size_t& i, const std::string& cond) {
  size_t first = i;
  i++;
  while (i < items.size() && items[i].kind == YarnItemKind::Option && !items[i].newGroup) i++;
  c.group++;
  std::string after = c.title + ".after" + std::to_string(c.group);
  Vec2 base = c.data->nodes[c.node].position;
  DialogueStep opts;
  opts.kind = DialogueStepKind::Options;
  opts.condition = cond;
  for (size_t k = first; k < i; k++) {
    const YarnItem& o = items[k];
    std::string target =
        o.children.empty() ? after : c.title + "." + std::to_string(c.group) + "." + std::to_string(k - first + 1);
    opts.options.push_back({std::string(o.text), target, std::string(o.condition)});
  }
  yarnStep(c, opts);
  DialogueStep jump;
  jump.kind = DialogueStepKind::Jump;
  jump.target = after;
  yarnStep(c, jump);
  int branch = 0;
  for (size_t k = first; k < i; k++) {
    if (items[k].children.empty()) continue;
    c.node = yarnNewNode(c, opts.options[k - first].target, {base.x + float(branch) * 220 - 110, base.y + 160});
    branch++;
    yarnEmit(c, items[k].children, {});
    yarnStep(c, jump);
  }
  c.node = yarnNewNode(c, after, {base.x, base.y + 320});
}

void yarnEmit(YarnContext& c, const std::vector<YarnItem>& items, const std::string& cond) {
  size_t i = 0;
  while (i < items.size() && !c.budget->over()) {
    const YarnItem& it = items[i];
    if (it.kind == YarnItemKind::Option) {
      emitOptions(c, items, i, cond);
      continue;
    }
    i++;
    DialogueStep s;
    s.condition = cond;
    switch (it.kind) {
      case YarnItemKind::Line:
        s.kind = DialogueStepKind::Line;
        s.speaker = it.speaker;
        s.text = it.text;
        s.condition = yarnAnd(cond, it.condition);
        break;
      case YarnItemKind::Command:
        s.kind = DialogueStepKind::Command;
        s.command = it.text;
        break;
      case YarnItemKind::Jump:
        s.kind = DialogueStepKind::Jump;
        s.target = it.target;
        break;
      case YarnItemKind::Set:
      case YarnItemKind::Declare:
        s.kind = DialogueStepKind::Set;
        s.variable = it.variable;
        s.expression = it.compound.empty() ? std::string(it.expression) : it.compound;
        // A declaration stores its initial value on the node's first visit only.
        if (it.kind == YarnItemKind::Declare) s.condition = yarnAnd(cond, "visited_count(\"" + c.title + "\") <= 1");
        break;
      case YarnItemKind::Stop: s.kind = DialogueStepKind::Stop; break;
      case YarnItemKind::If: {
        std::string prior;
        for (const YarnBranch& b : it.branches) {
          std::string bc;
          if (!b.condition.empty())
            bc = prior.empty() ? std::string(b.condition) : yarnAnd("not (" + prior + ")", b.condition);
          else if (!prior.empty())
            bc = "not (" + prior + ")";
          // Counted even for a branch without steps: building the chain
          // alone takes time with the square of its length.
          if (!yarnSpend(c, bc.size())) break;
          yarnEmit(c, b.items, yarnAnd(cond, bc));
          if (!b.condition.empty())
            prior = prior.empty() ? std::string(b.condition) : "(" + prior + ") or (" + std::string(b.condition) + ")";
        }
        continue;
      }
      case YarnItemKind::Option: break;
    }
    yarnStep(c, std::move(s));
  }
}

float positionHalf(std::string_view s) {
  float v = 0;
  if (!Text_ParseF32(trim(s), v) || !std::isfinite(v)) return 0;
  // Graph places far beyond any screen are clamped: the editor draws them.
  return std::fmax(-1e6f, std::fmin(1e6f, v));
}

}  // namespace

namespace {

// A script's lines one at a time, each without its line break (and a
// carriage return before it): no list of every line is made.
using LineReader = ambervane::TextLines;

// A node's body up to its "===" (`closed` says whether one came), a run of
// blank lines kept as one empty line (it parts option groups; no more than one is kept between two lines
// of text, so blank lines cost nothing against the budget). False when the
// body passes the script budget's work, each line counted with kYarnStepBytes more,
// as its step would be: what was read up to there is in `body`, and the
// rest of the script is not read.
bool readBody(LineReader& in, std::vector<std::string_view>& body, bool* closed) {
  body.clear();
  *closed = false;
  size_t bytes = 0;
  std::string_view line;
  while (in.next(line)) {
    std::string_view t = trim(line);
    if (t == "===") return *closed = true;
    if (t.empty()) {
      if (!body.empty() && !trim(body.back()).empty()) body.push_back(std::string_view());
      continue;
    }
    bytes += kYarnStepBytes + line.size();
    if (bytes > size_t(kYarnScriptBudget.work)) return false;
    body.push_back(line);
  }
  return true;
}

}  // namespace

YarnConversion Yarn_Convert(std::string_view text) {
  YarnConversion r;
  // Read past a byte order mark: left in place, it would be part of the
  // first header key, and the first node would count as untitled.
  LineReader in(utf8_skip_bom(text), {.lastEmpty = true});
  tSource = text;
  tLine = {};
  tCountedTo = nullptr;
  tLineTags.clear();
  std::vector<std::string_view> body;
  size_t converted = 0;
  BudgetLeft budget(kYarnScriptBudget.work);
  // Titles of the nodes converted, with the line each is on (nodes of a
  // node group share theirs).
  struct TitleSeen {
    size_t line;
    bool grouped;  // a node of a node group ("when:")
  };
  std::unordered_map<std::string_view, TitleSeen> titles;
  while (true) {
    std::string_view title;
    Vec2 pos{0, 0};
    bool positioned = false, bodyFound = false;
    std::string_view when, line, header, titleLine;
    while (in.next(line)) {
      std::string_view h = trim(line);
      if (header.empty() && !h.empty() && !startsWith(h, "//")) header = h;
      if (h == "---") {
        bodyFound = true;
        break;
      }
      size_t colon = h.find(':');
      std::string_view key = trim(h.substr(0, colon));
      std::string_view value = colon == std::string_view::npos ? std::string_view() : trim(h.substr(colon + 1));
      if (key == "title")
        title = value, titleLine = h;
      else if (key == "when")
        when = value;
      else if (key == "position") {
        size_t comma = value.find(',');
        pos = {positionHalf(value.substr(0, comma)),
               comma == std::string_view::npos ? 0.0f : positionHalf(value.substr(comma + 1))};
        positioned = true;
      }
    }
    if (!bodyFound) {
      // Blank lines and comments after the last node are no node.
      tLine = header;
      if (!header.empty())
        warn(r.warnings, "this node's header has no --- before the end of the file: the node isn't converted");
      break;
    }
    if (title.empty()) {
      tLine = header;
      warn(r.warnings, "a node without a title: it isn't converted");
      while (in.next(line) && trim(line) != "===") {}
      continue;
    }
    tLine = titleLine;
    if (std::any_of(title.begin(), title.end(), [](char c) { return c == ' ' || c == '\t'; }))
      warn(r.warnings, "the node title " + std::string(title) + " isn't one word, as Yarn reads titles");
    if (auto [seen, fresh] = titles.emplace(title, TitleSeen{lineNumberOf(titleLine), !when.empty()});
        !fresh && when.empty() && !seen->second.grouped)
      warn(r.warnings, "the node title " + std::string(title) + " is on line " + std::to_string(seen->second.line) +
                           " too: jumps to it find the first");
    if (int64_t(r.data.nodes.size()) >= kYarnScriptBudget.nodes) {
      r.warnings.push_back("scripts of more than " + std::to_string(kYarnScriptBudget.nodes) +
                           " nodes aren't converted whole");
      break;
    }
    tLine = when;
    if (!when.empty())
      warn(r.warnings, "node groups (when:) aren't converted: " + std::string(title) + " when " + std::string(when));
    if (!positioned) pos = {float(converted % 4) * 260, float(converted / 4) * 200};
    converted++;
    if (budget.over()) break;
    // The body is bounded before it is parsed, so the items parsed from it
    // are too: the budget holds while parsing, not only while writing.
    bool closed = false;
    bool whole = readBody(in, body, &closed);
    YarnContext c{&r.data, std::string(title), &budget};
    c.node = yarnNewNode(c, std::string(title), pos);
    std::vector<YarnItem> items = yarnParseBlock(body, r.warnings);
    yarnEmit(c, items, {});
    if (whole && !closed) {
      tLine = titleLine;
      warn(r.warnings, "the node " + std::string(title) + " has no === before the end of the file");
    }
    if (!whole) {
      budget.RunOut();
      break;
    }
  }
  if (budget.over())
    r.warnings.push_back("scripts that make more than " + std::to_string(kYarnScriptBudget.work >> 20) +
                         " MB of dialogue aren't converted whole");
  if (!r.data.nodes.empty()) r.data.start = r.data.nodes[0].name;
  std::unordered_map<std::string_view, size_t>().swap(tLineTags);  // its views are into this script
  return r;
}

}  // namespace ambervane
