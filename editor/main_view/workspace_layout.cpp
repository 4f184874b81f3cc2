// The workspace's layout arithmetic.
#include "editor/main_view/workspace_layout.h"

#include <algorithm>
#include <cmath>

namespace ambervane_editor {

namespace {

float atLeastOr(float v, float lo) { return std::isnan(v) || v < lo ? lo : v; }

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

float Workspace_BottomHeight(float h, float stored) {
  if (h <= 0) return stored;
  return std::min(std::max(stored, kBottomMin), std::max(h - kDivider - kViewportMin, kBottomMin));
}

}  // namespace ambervane_editor
