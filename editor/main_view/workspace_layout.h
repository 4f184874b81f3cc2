// The workspace's layout arithmetic: how wide the side columns are for the
// width the workspace gets, and how high the open bottom panel and the
// scene tree are.
#pragma once

namespace ambervane_editor {

inline constexpr float kDivider = 6;
inline constexpr float kSideMin = 180;    // each side column
inline constexpr float kCentreMin = 200;  // the centre area
inline constexpr float kViewportMin = 160;
inline constexpr float kBottomMin = 90;
inline constexpr float kTreeMin = 120;
inline constexpr float kInspectorMin = 160;
inline constexpr float kCentreRightMin = 386;

struct WorkspaceColumns {
  float left = 0, right = 0, centre = 0;
};

// Side columns that do not fit beside a centre of 200 shrink in proportion,
// neither below 180; the stored widths stay as they are. Width 0 (before the
// first layout) uses them unscaled.
WorkspaceColumns Workspace_Columns(float width, float storedLeft, float storedRight);

// The open bottom panel's height in a workspace of that height, keeping the
// viewport at least 160 high and the panel at least 90.
float Workspace_BottomHeight(float height, float stored);

// The scene tree's height in a right column of that height, keeping the
// inspector at least 160 high and the tree at least 120, so the divider is
// drawn where it is grabbed. The stored height stays, for a taller window.
float Workspace_TreeHeight(float height, float stored);

}  // namespace ambervane_editor
