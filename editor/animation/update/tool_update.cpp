// The Animation tool's bottom tab (showing it starts nothing), the atlas it
// edits as the browser's choice moves, the menu of the strip's frames, the
// atlas packings a project's files wait for, the packing of an atlas that
// left the project, the packings an export's file step held, the Aseprite
// file a Sprite can be animated from, the tool's number fields (an
// animation's fields, an atlas's padding), and the name being typed in the
// tab, which a node's change of animations ends.
#include <utility>

#include "editor/animation/model/aseprite_files.h"
#include "editor/animation/update/atlas_edit.h"
#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector/inspector_values.h"
#include "editor/store/inspector_subject.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::animation_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Animation};

std::optional<Msg> numberMsg(const NumberTarget& t, double value) {
  if (const auto* f = std::get_if<AnimField>(&t)) return Msg_Make(Anim_Field_Changed{*f, value});
  // Truncated toward zero, held inside the integer's range first.
  if (std::holds_alternative<AtlasPaddingTarget>(t))
    return Msg_Make(Atlas_Padding_Changed{Int_FromDouble(value, -9.2e18, 9.2e18)});
  return std::nullopt;
}

// An animation's number typed in takes the step the tab gives its own field
// message; an atlas's padding takes none.
bool numberClass(const UndoFrame& f, const NumberTarget& t, ChangeClass* out) {
  const auto* af = std::get_if<AnimField>(&t);
  if (!af) return false;
  *out = AnimEdit_Classify(f, AnimEditFamily{Anim_Field_Changed{*af, 0}});
  return true;
}

constexpr ToolFields kFields{.numberMsg = numberMsg, .numberClass = numberClass};

// The inspector gave the primary node another set of animations (its
// Animations choice, or an Aseprite file chosen as an AnimatedSprite's
// texture, whose tags it then plays): the name typed last in the tab named
// one of the animations it had, and is forgotten.
void aroundMessage(State& s, const Msg& m, ToolMessageStep step) {
  if (step != ToolMessageStep::Changed) return;
  const Node_Text_Changed* t = Msg_Get<Node_Text_Changed>(m);
  if (!t) return;
  bool newSet = t->field == NodeTextField::Animation_Set;
  if (t->field == NodeTextField::Texture) {
    const SceneDef* scene = State_CurrentScene(std::as_const(s));
    newSet = scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()) &&
             scene->nodes[size_t(s.primaryNode)].kind == ambervane::SceneNodeKind::AnimatedSprite &&
             Path_IsAseprite(t->value);
  }
  if (newSet) s.anim.nameText.clear();
}

// The edited atlas follows the browser, kept by its path (one that is gone
// hides the section): its row chosen opens it in the inspector, another row
// or a node chosen closes it.
void followSelection(State& s, const SelectionMoved& m) {
  const bool atlasRow = m.asset && m.asset->kind == AssetKind::Atlas;
  if (m.browserChosen && atlasRow) {
    s.atlas.path = m.asset->path;
    if (!m.primaryMoved) Inspector_Show(s, ToolSubject{"animation", -1, m.asset->path});
  }
  if ((m.browserChosen && s.chosenItem.kind != ProjectItemKind::None && !atlasRow) || m.primaryMoved)
    s.atlas.path.clear();
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Animation,
    .menuGraphs = kMenuGraphs,
    .selectionMoved = followSelection,
    .finishWrites = AtlasEdit_FinishPackings,
    .assetRemoved = AtlasEdit_AtlasRemoved,
    .aroundMessage = aroundMessage,
    .startHeld = AtlasEdit_StartHeld,
    .animatableFile = AsepriteEdit_AnimatableFile,
    .fields = &kFields,
};

}  // namespace ambervane_editor::animation_tool
