// What the Animation tool puts into the inspector: the edited atlas's own
// inspector, the sections of the AnimatedSprite and of the skeleton kinds,
// and the Aseprite rows that close the block of sprites and collision
// shapes.
#include "editor/animation/view/animated_sprite_rows.h"
#include "editor/animation/view/aseprite_rows.h"
#include "editor/animation/view/atlas_inspector.h"
#include "editor/animation/view/skeleton_rows.h"
#include "editor/inspector_view/tool_inspectors.h"

namespace ambervane_editor::animation_tool {

namespace {

using K = ambervane::SceneNodeKind;
constexpr K kKinds[] = {K::AnimatedSprite, K::Skeleton2D, K::Bone2D, K::SkinnedMesh, K::IKChain};

// The atlas chosen in the browser, while the project has it.
bool atlasChosen(const State& s) { return Project_FindAtlas(s.project, s.atlas.path) >= 0; }

orvel::View atlasView(orvel::Ctx<Msg>* ctx, const State& s, const InspectorWidths& w) {
  return atlasInspector(ctx, s, s.project.atlases[size_t(Project_FindAtlas(s.project, s.atlas.path))], w);
}

void kindRows(const KindSection& k) {
  if (k.n.kind == K::AnimatedSprite)
    animatedSpriteRows(k);
  else
    skeletonInspectorRows(k);
}

// A sprite showing an Aseprite file gets its layers and slices after its
// own rows; a collision shape, the slice it follows.
void closingRows(const KindSection& k) {
  if (k.n.kind == K::Sprite || k.n.kind == K::AnimatedSprite) asepriteSpriteRows(k);
  if (k.n.kind == K::CollisionShape) sliceShapeRows(k);
}

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .chosen = atlasChosen,
    .inspector = atlasView,
    .kinds = kKinds,
    .kindRows = kindRows,
    .closingRows = closingRows,
    .subjectKey = "animation",
};

}  // namespace ambervane_editor::animation_tool
