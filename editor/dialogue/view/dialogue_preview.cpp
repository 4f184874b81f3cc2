// The preview pane's summary of a dialogue asset: its node count, what
// plays it, and the way to the Dialogue tab.
#include "editor/dialogue/view/dialogue_preview.h"

#include <fmt/format.h>

#include "editor/main_view/preview_pane.h"
#include "editor/project/dialogue_files.h"

namespace ambervane_editor {

orvel::View DialoguePreview(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& a, const std::string&) {
  int64_t d = Project_FindDialogue(s.project, a.path);
  int64_t nodes = d < 0 ? 0 : int64_t(s.project.dialogues[size_t(d)].data.nodes.size());
  std::string line =
      fmt::format("A dialogue of {} node{}: edit it in the bottom panel's Dialogue tab; a DialogueBox node plays it.",
                  nodes, nodes == 1 ? "" : "s");
  return Preview_Short(ctx, a, [&] {
    return std::vector<orvel::View>{
        Preview_Detail(ctx, line),
        Preview_SmallButton(ctx, "\uF086  Edit in the Dialogue tab",
                            Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Dialogue)}), "preview-dialogue-edit")};
  });
}

}  // namespace ambervane_editor
