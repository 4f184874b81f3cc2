// What each tool folder's view part puts into the inspector (its
// view/tool_inspector.cpp): an inspector of its own for a thing it selected
// (the Mixer's bus), the section of the node kinds it owns, the rows that
// close the kind block of other kinds, and rows after the node inspector's
// sections. The list is generated from the tool folders
// (editor/CMakeLists.txt), in name order; a field a tool has nothing for
// stays null (or empty). The inspector calls the records in place of naming
// the tools, so where they draw follows the order written beside each field.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

struct ToolInspector {
  // Whether the tool's own selection names a thing for its own inspector
  // (`inspector`): the panel shows it while the state's inspector subject
  // is the tool's (`subjectKey`).
  bool (*chosen)(const State& s) = nullptr;
  orvel::View (*inspector)(orvel::Ctx<Msg>* ctx, const State& s, const InspectorWidths& w) = nullptr;
  // The section of a node of one of `kinds`, under the kind's caption.
  std::span<const ambervane::SceneNodeKind> kinds = {};
  void (*kindRows)(const KindSection& k) = nullptr;
  // Rows after the kind's own section of every node (they look at the
  // kind themselves), tools in name order.
  void (*closingRows)(const KindSection& k) = nullptr;
  // Rows after all of the node inspector's sections, tools in name order.
  void (*nodeRows)(orvel::Ctx<Msg>* ctx, const State& s, int64_t node, const InspectorWidths& w,
                   std::vector<orvel::View>& rows) = nullptr;
  // The key a ToolSubject of this tool's own inspector carries (the tool's
  // folder name); the inspector shows `inspector` for such a subject while
  // `chosen` holds. Null for a tool without an own inspector.
  const char* subjectKey = nullptr;
};

// Every tool's record, in tool name order. (Generated into the views floor,
// which the inspector's library links for it.)
std::span<const ToolInspector* const> Tool_Inspectors();

}  // namespace ambervane_editor
