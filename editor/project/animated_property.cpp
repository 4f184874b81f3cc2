// The labels of the properties an Animator's tracks animate.
#include "editor/project/animated_property.h"

#include "engine/gameplay/animator.h"

namespace ambervane_editor {

std::string AnimatedProperty_Label(std::string_view key) {
  if (key == "event") return "Events";
  for (const ambervane::AnimatorProperty& p : ambervane::Animator_Properties())
    if (p.key == key) return std::string(p.label);
  if (key.starts_with(kAnimatedScriptPrefix))
    return std::string(key.substr(kAnimatedScriptPrefix.size())) + " (script)";
  return std::string(key);
}

}  // namespace ambervane_editor
