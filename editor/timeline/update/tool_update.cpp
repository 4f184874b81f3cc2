// The Timeline and States tabs' upkeep around every message, the menus of
// the States graph and the Timeline's tracks and keys, and the pose the
// viewport previews while the Timeline shows its Animator's clip.
#include "editor/store/tool_updates.h"
#include "editor/timeline/update/timeline_follow.h"

namespace ambervane_editor::timeline_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::States, GraphKind::Timeline_Track, GraphKind::Timeline_Key};

// The clip at the playhead, while the Timeline's tab shows and previews it.
bool previewPose(const State& s, PreviewPose* out) {
  if (!s.layout.bottomPanelOpen || s.layout.bottomTab != BottomTab::Timeline || !s.timeline.preview) return false;
  *out = {s.timeline.scene, s.timeline.node, s.timeline.clip, s.timeline.time};
  return true;
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Timeline,
    .menuGraphs = kMenuGraphs,
    .afterMessage = Timeline_AfterMessage,
    .aroundMessage = Timeline_AroundMessage,
    .previewPose = previewPose,
};

}  // namespace ambervane_editor::timeline_tool
