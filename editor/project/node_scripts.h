// A node's scripts and the text written into script files for events: which
// script a node runs, removing the primary script, which file registers a
// script, the listener handler's name and text, and a new event's field.
// Pure functions over the project and texts; the handlers that write files
// sit with the tools.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"
#include "editor/project/script_catalog.h"
#include "editor/values/msg_types.h"

namespace ambervane_editor {

// The script that runs as the node's primary script: a component instance
// runs its component root's (none when the component is missing or empty).
std::string NodeDef_Script(const Project& project, const NodeDef& node);
// One code a node runs: its node type, its primary script or a further
// script, with the catalog's description (null when the catalog has none)
// and the node's own values for it.
struct NodeCode {
  std::string name;
  const ScriptDesc* desc = nullptr;
  const Props* values = nullptr;
};
// The node's codes in order: the node type (when set), the primary script
// (NodeDef_Script, with the node's own values), then each further script.
std::vector<NodeCode> NodeDef_Codes(const Project& project, const ScriptCatalog& catalog, const NodeDef& node);
// True when `name` is the node's script, node-type script or one of its
// further scripts; false for an empty name.
bool NodeDef_Runs(const NodeDef& node, std::string_view name);
// Removes the primary script with its values and promotes the first further
// script with its values.
void NodeDef_RemoveFirstScript(NodeDef& node);

// The names a script text registers with calls beginning with `marker`
// ("Script_Register(", "Data_Register("): the identifier right after each,
// once each, in order of first appearance.
std::vector<std::string> ScriptFile_Registrations(std::string_view text, std::string_view marker);
// The names a script text registers handlers under ("Script_Listener(" calls).
std::vector<std::string> Listener_RegisteredHandlers(std::string_view text);
// The project-relative script file that registers `name`; empty for none.
// Unreadable files are skipped.
std::string Script_FileOf(const Project& project, const std::vector<std::string>& files, std::string_view name);

// "on" + the source's identifier + the event's short name, numbered from 2
// while a registered handler has the name.
std::string Listener_HandlerName(std::string_view source, std::string_view event,
                                 const std::vector<std::string>& registered);

struct HandlerText {
  std::string comment;   // `source`, `event`, the event's description
  std::string type;      // the listening script
  std::string handler;   // the registered name
  std::string alias;     // the engine package's import name
  std::string dataHint;  // empty for none
  std::string senderHint;
  std::string source;
  std::string event;
  std::string description;
};
// The handler procedure and its registration, appended to a script.
std::string Listener_HandlerSource(const HandlerText& h);
// The text to append: a line break first when the script does not end with one.
std::string Script_AppendText(std::string_view script, std::string_view piece);

// The Data choices of the New Event dialog, in EventDataKind order.
inline constexpr std::string_view kEventDataLabels[] = {
    "Nothing", "A whole number (int)", "A number (f32)", "True or false (bool)", "Text (string)", "A node (^e.Node)",
};
// The line that reads the event's data back ("value := data.(int)"), empty for None.
std::string EventData_Conversion(EventDataKind k, std::string_view alias);
// The event's name checks; empty when acceptable (no script lookups).
std::string EventName_Problem(std::string_view name);
// The description as a tag may hold it: trimmed, '"' and '`' made "'".
std::string EventDescription_Clean(std::string_view description);
// The comment and field lines of a new event, ending in ",\n".
std::string NewEvent_Source(std::string_view name, std::string_view description, EventDataKind kind,
                            std::string_view alias, bool global);
// Inserts `piece` at the start of line `at` of `text`, after putting a comma
// where the struct's last field lacks one; lines are rejoined with '\n'.
std::string Script_InsertField(std::string_view text, int64_t at, std::string_view piece);

// A field's default as it may stand inside `export:"default=..."`: quotes,
// backticks, backslashes and line breaks would end the tag or the literal,
// so such a value is refused (false).
bool FieldDefault_Literal(std::string_view value, std::string& out);

}  // namespace ambervane_editor
