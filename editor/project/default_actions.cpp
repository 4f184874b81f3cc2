// Comparing input actions.
#include "editor/project/default_actions.h"

namespace ambervane_editor {

bool actionsEqual(const std::vector<ActionDef>& a, const std::vector<ActionDef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Floats compare as floats: a NaN deadzone or direction never matches.
    if (a[i].name != b[i].name || !(a[i].deadzone == b[i].deadzone)) return false;
    if (a[i].bindings != b[i].bindings) return false;
  }
  return true;
}

}  // namespace ambervane_editor
