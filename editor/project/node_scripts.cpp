// A node's scripts and the handler and event texts written into scripts.
#include "editor/project/node_scripts.h"

#include <fmt/format.h>

#include "base/utf8.h"
#include "base/whole_file.h"
#include "editor/project/node_ops.h"
#include "editor/project/script_struct.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

// Script files are small; a larger one is not a script the editor made.
constexpr uint64_t kScriptMaxBytes = 16u << 20;

// The quoted names after each occurrence of `call` in the text.
std::vector<std::string> quotedAfter(std::string_view text, std::string_view call) {
  // The name need not follow the call directly: the next quote after it counts. In
  // Script_Listener(Door, "onOpen") the search passes over Door and yields onOpen. An unclosed
  // quote ends the scan and keeps what was found so far.
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = text.find(call, at)) != std::string_view::npos) {
    size_t open = text.find('"', at + call.size());
    if (open == std::string_view::npos) break;
    size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    out.emplace_back(text.substr(open + 1, close - open - 1));
    // Resuming behind the closing quote keeps a call text inside the quoted name from being
    // matched.
    at = close + 1;
  }
  return out;
}

// The first character upper-cased (ASCII and the cases Unicode pairs by
// one offset are enough for identifiers made from node names).
std::string upperFirst(std::string_view s) {
  // Only a to z change: door gives Door, while _door and a first byte outside ASCII stay as they
  // are.
  std::string out(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
  return out;
}

std::string_view trimBlanks(std::string_view s) {
  // The result views the caller's text, so it lives no longer than that text. For blanks alone a
  // reaches b and the result is empty.
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\n')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
  return s.substr(a, b - a);
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  // The from text must not be empty, since the search would then never advance. Replaced text is
  // not searched again, so a to that contains from cannot loop.
  size_t at = 0;
  while (true) {
    size_t f = s.find(from, at);
    if (f == std::string_view::npos) break;
    out.append(s.substr(at, f - at));
    out.append(to);
    at = f + from.size();
  }
  out.append(s.substr(at));
  return out;
}

}  // namespace

std::string NodeDef_Script(const Project& project, const NodeDef& node) {
  // The walk reads the script of the first record that is not a component. The script field of an
  // instance passed on the way is not looked at.
  const NodeDef* n = &node;
  // Components nest a bounded number of levels; a hand-edited cycle ends here.
  for (int depth = 0; n->kind == ambervane::SceneNodeKind::Component; ++depth) {
    const SceneDef* c = Project_FindComponent(project, n->component());
    // Checked before nodes[0] is read, because a component scene may have no nodes.
    if (!c || c->nodes.empty() || depth > 64) return {};
    n = &c->nodes[0];
  }
  return n->script();
}

std::vector<NodeCode> NodeDef_Codes(const Project& project, const ScriptCatalog& catalog, const NodeDef& node) {
  std::vector<NodeCode> codes;
  // The values pointers refer to the node's own property sets, so the codes must not outlive the
  // node or a change of its scripts.
  if (!node.customKind().empty())
    codes.push_back({node.customKind(), ScriptCatalog_FindNodeType(catalog, node.customKind()), &node.customProps()});
  if (std::string script = NodeDef_Script(project, node); !script.empty()) {
    // Looked up before the push, because the braces evaluate left to right and the move would
    // leave no name to search for. For a component instance the script is its component root's,
    // while the values are the instance's own.
    const ScriptDesc* desc = ScriptCatalog_Find(catalog, script);
    codes.push_back({std::move(script), desc, &node.props()});
  }
  for (const NodeScriptDef& more : node.moreScripts())
    codes.push_back({more.name, ScriptCatalog_Find(catalog, more.name), &more.props});
  return codes;
}

bool NodeDef_Runs(const NodeDef& node, std::string_view name) {
  // An unset script or node type is an empty string, which an empty name would otherwise match.
  if (name.empty()) return false;
  // This compares the node's own fields; unlike NodeDef_Script it does not follow a component
  // instance to its root.
  if (node.script() == name || node.customKind() == name) return true;
  for (const NodeScriptDef& m : node.moreScripts())
    if (m.name == name) return true;
  return false;
}

void NodeDef_RemoveFirstScript(NodeDef& node) {
  // Cleared before the early return, so a node without further scripts ends up with neither script
  // nor values.
  node.scriptMut().clear();
  node.propsMut().clear();
  if (node.moreScripts().empty()) return;
  node.scriptMut() = std::move(node.moreScripts().front().name);
  node.propsMut() = std::move(node.moreScripts().front().props);
  // Erased last, since the name and values are taken from this entry just before.
  node.moreScriptsMut().erase(node.moreScripts().begin());
}

std::vector<std::string> ScriptFile_Registrations(std::string_view text, std::string_view marker) {
  std::vector<std::string> out;
  for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + marker.size())) {
    size_t b = at + marker.size(), e = b;
    while (e < text.size() && ((text[e] >= 'a' && text[e] <= 'z') || (text[e] >= 'A' && text[e] <= 'Z') ||
                               (text[e] >= '0' && text[e] <= '9') || text[e] == '_'))
      ++e;
    // Without an identifier character right behind the marker, such as a blank or a quote, the
    // occurrence is skipped.
    if (e == b) continue;
    std::string name(text.substr(b, e - b));
    bool seen = false;
    for (const std::string& o : out) seen = seen || o == name;
    if (!seen) out.push_back(std::move(name));
  }
  return out;
}

std::vector<std::string> Listener_RegisteredHandlers(std::string_view text) {
  return quotedAfter(text, "Script_Listener(");
}

std::string Script_FileOf(const Project& project, const std::vector<std::string>& files, std::string_view name) {
  // The first file in list order that registers the name wins, and later ones are not read.
  for (const std::string& rel : files) {
    std::string text;
    if (!ambervane::File_ReadWhole(ambervane::JoinPath(project.folder, rel), text, kScriptMaxBytes)) continue;
    for (const std::string& r : ScriptFile_Registrations(text, "Script_Register("))
      if (r == name) return rel;
  }
  return {};
}

std::string Listener_HandlerName(std::string_view source, std::string_view event,
                                 const std::vector<std::string>& registered) {
  std::string id = NodeField_Name(source, {});
  std::string_view shortName = event;
  // Just the part behind the last dot counts, and a leading on is dropped so it is not doubled.
  // With the identifier door, Area.onEntered becomes Entered and the handler onDoorEntered.
  if (size_t dot = event.rfind('.'); dot != std::string_view::npos) shortName = event.substr(dot + 1);
  if (shortName.size() >= 2 && shortName.starts_with("on")) shortName.remove_prefix(2);
  std::string first = "on" + upperFirst(id) + upperFirst(shortName);
  auto taken = [&](const std::string& h) {
    for (const std::string& r : registered)
      if (r == h) return true;
    return false;
  };
  std::string h = first;
  // With onDoorEntered and onDoorEntered2 registered, the result is onDoorEntered3. The list is
  // finite, so the loop ends.
  for (int n = 2; taken(h); ++n) h = first + std::to_string(n);
  return h;
}

std::string Listener_HandlerSource(const HandlerText& h) {
  // The procedure name, type_handler, is written here and again in the registration below; both
  // must stay the same. The quoted handler name is what Listener_RegisteredHandlers later reads
  // back.
  std::string out =
      fmt::format("\n// {}'s {} (Events in {}'s inspector): {}\n", h.source, h.event, h.source, h.description);
  out += fmt::format("{}_{} :: proc(self: ^{}, source: ^{}.Node, data: {}.EventData) {{\n", h.type, h.handler, h.type,
                     h.alias, h.alias);
  if (!h.dataHint.empty()) out += fmt::format("\t// {}\n", replaceAll(h.dataHint, "e.", h.alias + "."));
  if (!h.senderHint.empty()) out += fmt::format("\t// {}\n", h.senderHint);
  // This literal does not pass through fmt, so its brace is single where the format strings double
  // theirs.
  out += "}\n\n@(init)\n";
  out += fmt::format("register_{}_{} :: proc \"contextless\" () {{\n", h.type, h.handler);
  out += fmt::format("\t{}.Script_Listener({}, \"{}\", {}_{})\n}}\n", h.alias, h.type, h.handler, h.type, h.handler);
  return out;
}

std::string Script_AppendText(std::string_view script, std::string_view piece) {
  std::string out(script);
  // An empty script gets no leading line break.
  if (!out.empty() && out.back() != '\n') out += '\n';
  out.append(piece);
  return out;
}

std::string EventData_Conversion(EventDataKind k, std::string_view alias) {
  // These texts go inside a quoted value of a backtick tag in NewEvent_Source, so none may contain
  // a double quote or a backtick.
  switch (k) {
    case EventDataKind::Int: return "value := data.(int)";
    case EventDataKind::Float: return "value := data.(f32)";
    case EventDataKind::Bool: return "value := data.(bool)";
    case EventDataKind::String: return "text := data.(string)";
    case EventDataKind::Node: return fmt::format("node := cast(^{}.Node)data.(rawptr)", alias);
    default: return {};
  }
}

namespace {

// The value lands in the comment line of NewEvent_Source as the last argument of the sample call,
// so it must stay on one line.
std::string_view exampleData(EventDataKind k) {
  switch (k) {
    case EventDataKind::Int: return "42";
    case EventDataKind::Float: return "1.5";
    case EventDataKind::Bool: return "true";
    case EventDataKind::String: return "\"text\"";
    case EventDataKind::Node: return "rawptr(node)";
    default: return "nil";
  }
}

}  // namespace

std::string EventName_Problem(std::string_view name) {
  if (name.empty()) return "Name the event: what happened, as onSomething (onCoinCollected).";
  for (size_t i = 0; i < name.size(); ++i) {
    // The check goes byte by byte, so a letter outside ASCII is refused as well.
    char c = name[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    // The first character is checked too: a digit there, or a quote, line
    // break or path separator anywhere, never reaches the script's text.
    if (!letter && !(digit && i > 0)) return "A name is letters, digits and _, not starting with a digit.";
  }
  return {};
}

std::string EventDescription_Clean(std::string_view description) {
  // Trimming comes first, so line breaks at the ends vanish instead of turning into spaces.
  std::string out(trimBlanks(description));
  for (char& c : out) {
    if (c == '"' || c == '`') c = '\'';
    // A line break would end the comment line and the tag.
    if (c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

std::string NewEvent_Source(std::string_view name, std::string_view description, EventDataKind kind,
                            std::string_view alias, bool global) {
  // The cleaned text is used twice, in the comment and in the tag. The name is written as given,
  // so it has to pass EventName_Problem beforehand.
  std::string d = EventDescription_Clean(description);
  std::string tag = fmt::format("event:\"{}\"", d);
  if (kind != EventDataKind::None) tag += fmt::format(" data:\"{}\"", EventData_Conversion(kind, alias));
  return fmt::format("\t// {}. Fire it: {}.Event_Notify(&self.{}, {}, {})\n\t{}: {}.EventSubject `{}`,\n", d, alias,
                     name, global ? "nil" : "self.node", exampleData(kind), name, alias, tag);
}

std::string Script_InsertField(std::string_view text, int64_t at, std::string_view piece) {
  // The place is found in the unchanged text, whose line numbers the split below shares. Adding a
  // comma shifts no line, so at stays valid.
  CommaPlace comma = Struct_MissingComma(text, at);
  std::vector<std::string_view> views = Script_Lines(text);
  std::vector<std::string> lines(views.begin(), views.end());
  if (comma.needed && comma.line >= 0 && size_t(comma.line) < lines.size() &&
      size_t(comma.column) <= lines[size_t(comma.line)].size())
    lines[size_t(comma.line)].insert(size_t(comma.column), ",");
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // For lines A, B, C and at 1 the result is A, the piece, B, C. No break is added between the
    // piece and B, so the piece must end with its own, as NewEvent_Source's does.
    if (int64_t(i) == at) {
      if (i > 0) out += '\n';
      out.append(piece);
      out += lines[i];
      continue;
    }
    if (i > 0) out += '\n';
    out += lines[i];
  }
  // A line number past the end appends the piece on a new line; a negative one matches nowhere and
  // leaves the piece out.
  if (at >= int64_t(lines.size())) {
    if (!out.empty()) out += '\n';
    out.append(piece);
  }
  return out;
}

bool FieldDefault_Literal(std::string_view value, std::string& out) {
  // Cleared before the check, so out is empty after a refusal. The value must not be a view into
  // out.
  out.clear();
  for (char c : value)
    if (c == '"' || c == '`' || c == '\\' || c == '\n' || c == '\r' || c == '\0') return false;
  out.assign(value);
  return true;
}

}  // namespace ambervane_editor
