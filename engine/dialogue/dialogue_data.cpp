// Dialogue records and the `.dialogue.xml` reader and writer.
#include "engine/dialogue/dialogue_data.h"

#include <cctype>

#include "engine/formats/text_forms.h"
#include "engine/formats/xml_read.h"

namespace ambervane {

// Turns dialogue records into XML text and back, and copies, compares and searches them. Writing
// goes from FormatDialogue through each node to formatStep; reading walks the parsed tree in
// ParseDialogue and hands the elements inside a node to readStep. The two sides must agree on
// element and attribute names, so a change to one needs the same change in the other. No state is
// kept between calls.
std::string_view DialogueStepKind_Name(DialogueStepKind k) {
  static constexpr std::string_view names[] = {"Line", "Options", "Jump", "Set", "Command", "Stop"};
  auto i = static_cast<size_t>(k);
  // The table must keep the order of the enum. A value outside it, even a negative one, which
  // turns into a huge index, gets "Line" instead of a read past the table.
  return i < std::size(names) ? names[i] : std::string_view("Line");
}

std::string dialogueEscape(std::string_view text) { return Xml_EscapeAttribute(text, true); }

namespace {

// Only the value is escaped; the name goes out as it is, so it must be a plain attribute name.
void attr(std::string& s, std::string_view name, std::string_view value) {
  s += ' ';
  s += name;
  s += "=\"";
  s += dialogueEscape(value);
  s += '"';
}

void ifAttr(std::string& s, const std::string& condition) {
  if (!condition.empty()) attr(s, "if", condition);
}

// Line and Options write their own condition and closing and return. The other kinds break out of
// the switch and share the tail below it, which adds the condition and closes the element.
void formatStep(std::string& s, const DialogueStep& st) {
  s += "\t\t<";
  switch (st.kind) {
    case DialogueStepKind::Line:
      s += "line";
      if (!st.speaker.empty()) attr(s, "speaker", st.speaker);
      attr(s, "text", st.text);
      ifAttr(s, st.condition);
      s += "/>\n";
      return;
    case DialogueStepKind::Options:
      s += "options";
      ifAttr(s, st.condition);
      s += ">\n";
      for (const DialogueOption& o : st.options) {
        s += "\t\t\t<option";
        attr(s, "text", o.text);
        // The target is stored under "next", the same attribute name that a jump uses.
        attr(s, "next", o.target);
        ifAttr(s, o.condition);
        s += "/>\n";
      }
      s += "\t\t</options>\n";
      return;
    case DialogueStepKind::Jump:
      s += "jump";
      attr(s, "next", st.target);
      break;
    case DialogueStepKind::Set:
      s += "set";
      attr(s, "var", st.variable);
      attr(s, "value", st.expression);
      break;
    case DialogueStepKind::Command:
      s += "command";
      attr(s, "text", st.command);
      break;
    case DialogueStepKind::Stop: s += "stop"; break;
  }
  ifAttr(s, st.condition);
  s += "/>\n";
}

// Fills a fresh step from one element. False means an unknown element name, and ParseDialogue then
// drops that step and reads on.
bool readStep(pugi::xml_node e, DialogueStep& st) {
  std::string_view name = e.name();
  st.condition = Xml_CloneAttr(e, "if");
  if (name == "line") {
    st.kind = DialogueStepKind::Line;
    st.speaker = Xml_CloneAttr(e, "speaker");
    st.text = Xml_CloneAttr(e, "text");
  } else if (name == "options") {
    st.kind = DialogueStepKind::Options;
    for (pugi::xml_node o = e.first_child(); o; o = o.next_sibling()) {
      // Comments and text between the options are nodes of the tree too, so the type is checked
      // before the name.
      if (o.type() != pugi::node_element || std::string_view(o.name()) != "option") continue;
      // The order of the values must follow the fields of DialogueOption: text, target, condition.
      st.options.push_back({Xml_CloneAttr(o, "text"), Xml_CloneAttr(o, "next"), Xml_CloneAttr(o, "if")});
    }
  } else if (name == "jump") {
    st.kind = DialogueStepKind::Jump;
    st.target = Xml_CloneAttr(e, "next");
  } else if (name == "set") {
    st.kind = DialogueStepKind::Set;
    st.variable = Xml_CloneAttr(e, "var");
    st.expression = Xml_CloneAttr(e, "value");
  } else if (name == "command") {
    st.kind = DialogueStepKind::Command;
    st.command = Xml_CloneAttr(e, "text");
  } else if (name == "stop") {
    st.kind = DialogueStepKind::Stop;
  } else {
    return false;
  }
  return true;
}

// Whether the text starts an element anywhere: a document without one is
// refused for its missing root, not as broken XML.
bool hasElement(std::string_view text) {
  // Looks at the character after each '<': "<a" counts, while "<?" and "<!" do not. The size test
  // keeps a '<' at the very end from reading past the text.
  for (size_t i = text.find('<'); i != std::string_view::npos && i + 1 < text.size(); i = text.find('<', i + 1)) {
    // isalpha is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    unsigned char c = static_cast<unsigned char>(text[i + 1]);
    if (std::isalpha(c) || c == '_' || c == ':' || c >= 0x80) return true;
  }
  return false;
}

}  // namespace

std::string FormatDialogue(const DialogueData& data) {
  std::string s;
  // Only a guess at the size to save reallocations; longer text still fits.
  s.reserve(64 + data.nodes.size() * 128);
  s += "<dialogue formatVersion=\"13\"";
  if (!data.start.empty()) attr(s, "start", data.start);
  s += ">\n";
  for (const DialogueNode& n : data.nodes) {
    s += "\t<node";
    attr(s, "name", n.name);
    s += " x=\"" + Text_FormatF32(n.position.x) + "\" y=\"" + Text_FormatF32(n.position.y) + "\">\n";
    for (const DialogueStep& st : n.steps) formatStep(s, st);
    s += "\t</node>\n";
  }
  s += "</dialogue>\n";
  return s;
}

// Builds into a local record and moves it to `out` as the last step, so no error path can leave
// half a dialogue there. `out` is cleared before the parse, so `text` must not point into its
// strings.
ProjectError ParseDialogue(std::string_view text, DialogueData* out) {
  *out = {};
  pugi::xml_document doc;
  // Text such as "hello" has no element and gives Wrong_Root; broken XML that does start an
  // element gives Invalid_XML.
  if (Xml_Parse(text, doc) != ProjectError::None)
    return hasElement(text) ? ProjectError::Invalid_XML : ProjectError::Wrong_Root;
  pugi::xml_node root = Xml_Root(doc);
  if (!root || std::string_view(root.name()) != "dialogue") return ProjectError::Wrong_Root;
  if (ProjectError v = Xml_CheckVersion(root); v != ProjectError::None) return v;
  DialogueData d;
  d.start = Xml_CloneAttr(root, "start");
  for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element || std::string_view(n.name()) != "node") continue;
    DialogueNode node;
    node.name = Xml_CloneAttr(n, "name");
    node.position = {Xml_AttrF32(n, "x", 0), Xml_AttrF32(n, "y", 0)};
    for (pugi::xml_node e = n.first_child(); e; e = e.next_sibling()) {
      if (e.type() != pugi::node_element) continue;
      DialogueStep st;
      if (readStep(e, st)) node.steps.push_back(std::move(st));
    }
    // Nodes are kept in file order, even without steps or with a repeated name; a lookup by name
    // then finds the first.
    d.nodes.push_back(std::move(node));
  }
  *out = std::move(d);
  return ProjectError::None;
}

// Copies field by field, so a field added to DialogueStep must be added here and in
// DialogueStep_Equal as well.
DialogueStep DialogueStep_Clone(const DialogueStep& step) {
  DialogueStep c;
  c.kind = step.kind;
  c.condition = step.condition;
  c.speaker = step.speaker;
  c.text = step.text;
  if (step.kind == DialogueStepKind::Options) c.options = step.options;
  c.target = step.target;
  c.variable = step.variable;
  c.expression = step.expression;
  c.command = step.command;
  return c;
}

DialogueData DialogueData_Clone(const DialogueData& data) {
  DialogueData c;
  c.start = data.start;
  c.nodes.reserve(data.nodes.size());
  for (const DialogueNode& n : data.nodes) {
    // Starts with an empty step list so that each step goes through DialogueStep_Clone and its
    // rule for options.
    DialogueNode m{n.name, n.position, {}};
    m.steps.reserve(n.steps.size());
    for (const DialogueStep& s : n.steps) m.steps.push_back(DialogueStep_Clone(s));
    c.nodes.push_back(std::move(m));
  }
  return c;
}

// Assigning a default value releases the contents and leaves an object that can be filled again.
void DialogueStep_Destroy(DialogueStep* step) { *step = {}; }
void DialogueData_Destroy(DialogueData* data) { *data = {}; }

bool DialogueStep_Equal(const DialogueStep& a, const DialogueStep& b) {
  return a.kind == b.kind && a.condition == b.condition && a.speaker == b.speaker && a.text == b.text &&
         a.target == b.target && a.variable == b.variable && a.expression == b.expression && a.command == b.command &&
         a.options == b.options;
}

bool DialogueData_Equal(const DialogueData& a, const DialogueData& b) {
  // With the counts equal, one index is valid in both lists below.
  if (a.start != b.start || a.nodes.size() != b.nodes.size()) return false;
  for (size_t i = 0; i < a.nodes.size(); i++) {
    const DialogueNode& x = a.nodes[i];
    const DialogueNode& y = b.nodes[i];
    // Float comparison on purpose: 0 and -0 are the same place.
    if (x.name != y.name || x.position.x != y.position.x || x.position.y != y.position.y ||
        x.steps.size() != y.steps.size())
      return false;
    for (size_t j = 0; j < x.steps.size(); j++)
      if (!DialogueStep_Equal(x.steps[j], y.steps[j])) return false;
  }
  return true;
}

// A linear scan with an exact, case-sensitive match. The index holds only as long as the node list
// is not changed.
int64_t Dialogue_FindNode(const DialogueData* data, std::string_view name) {
  if (!data) return -1;
  for (size_t i = 0; i < data->nodes.size(); i++)
    if (data->nodes[i].name == name) return int64_t(i);
  return -1;
}

}  // namespace ambervane
