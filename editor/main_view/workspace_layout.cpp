// The workspace's layout arithmetic.
#include "editor/main_view/workspace_layout.h"

#include <algorithm>
#include <cmath>

namespace ambervane_editor {

namespace {

float atLeastOr(float v, float lo) { return std::isnan(v) || v < lo ? lo : v; }

// A pane's stored size in a split of that length, kept at its own minimum
// and leaving the other pane its minimum beyond the divider; a length of 0
// (before the first layout) leaves it as stored.
float fitPane(float length, float stored, float ownMin, float otherMin) {
  if (length <= 0) return stored;
  return std::min(std::max(stored, ownMin), std::max(length - kDivider - otherMin, ownMin));
}

}  // namespace

WorkspaceColumns Workspace_Columns(float w, float a, float b) {
  if (w > 0 && a + b > w - 2 * kDivider - kCentreMin) {
    float k = std::max(w - 2 * kDivider - kCentreMin, 0.0f) / (a + b);
    a = atLeastOr(a * k, kSideMin);
    b = atLeastOr(b * k, kSideMin);
  }
  WorkspaceColumns c;
  c.left = a;
  c.right = b;
  c.centre = std::max(w - a - b - 2 * kDivider, kCentreMin);
  return c;
}

float Workspace_BottomHeight(float h, float stored) { return fitPane(h, stored, kBottomMin, kViewportMin); }

float Workspace_TreeHeight(float h, float stored) { return fitPane(h, stored, kTreeMin, kInspectorMin); }

}  // namespace ambervane_editor
