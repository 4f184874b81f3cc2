// The Dialogue tab's graph: the shown dialogue's nodes as boxes at their
// positions, an arrow for every jump and option to another node, and the
// pointer handling that selects, drags and adds nodes.
#pragma once

#include <string>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/types.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

inline constexpr float kDialogueBoxW = 130, kDialogueBoxH = 38;

// The graph canvas's top-left on screen as laid out last frame; the test
// driver reads it to click and drag nodes.
extern Vec2 dialogueGraphOrigin;

struct DialogueGraphBox {
  Vec2 position;
  std::string name;
  std::string summary;
  bool isStart = false, selected = false;
};
struct DialogueGraphLink {
  Vec2 from, to;
  std::string label;
};
struct DialogueGraphData {
  std::vector<DialogueGraphBox> boxes;
  std::vector<DialogueGraphLink> links;
  orvel::Color textColor, mutedColor, selectionColor, boxColor, borderColor, backgroundColor, startColor;
  float textSize = 11;
};

// The preview line of a node: its first Line step as "speaker: text" (or the
// text), cut to 20 bytes and "…" when 23 bytes or longer, never inside a
// UTF-8 character.
std::string DialogueGraph_Summary(const ambervane::DialogueNode& node);

// Fills the record's boxes and links for a dialogue. A link goes to the first
// node, in node order, of its target's name; the names are looked up through
// an index made once per build, so a build grows with nodes plus links.
void DialogueGraph_Build(const ambervane::DialogueData& d, int64_t selected, DialogueGraphData* out);

// The lowest node top the graph makes room for. Positions come from files:
// one far below (or not finite) would make the canvas so tall that nothing
// in the tab could be drawn or reached; such a node lies past the graph's end.
inline constexpr float kDialogueGraphMaxY = 1e7f;

// The graph canvas's height: room for every node down to the lowest one
// (up to kDialogueGraphMaxY), at least 180.
float DialogueGraph_Height(const ambervane::DialogueData& d);

void DialogueGraph_Paint(DialogueGraphData* d, const orvel::Canvas_Painter& p);

// Handles this frame's pointer on the graph and returns the canvas.
orvel::View dialogueGraph(orvel::Ctx<Msg>* ctx, const State& s, const DialogueDef& def, float panelWidth);

}  // namespace ambervane_editor
