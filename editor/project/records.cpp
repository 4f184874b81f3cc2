// Small editor records: defaults and property-list operations.
#include "editor/project/records.h"

#include <cstddef>

namespace ambervane_editor {

AnimationDef AnimationDef_Default() {
  AnimationDef a;
  a.name = "default";
  a.start = 0;
  a.end = -1;
  a.fps = 8;
  a.loop = true;
  a.playMode = AnimationPlayMode::Forward;
  return a;
}

void Props_Set(Props& props, std::string_view name, std::string_view value, std::string_view defaultValue) {
  for (size_t i = 0; i < props.size(); ++i) {
    if (props[i].name != name) continue;
    if (value == defaultValue)
      props.erase(props.begin() + static_cast<std::ptrdiff_t>(i));
    else
      props[i].value.assign(value);
    // Only the first entry of that name is touched. After an erase the index no longer names the
    // same entry, so the search ends here.
    return;
  }
  if (value == defaultValue) return;
  props.push_back(ScriptPropDef{std::string(name), std::string(value)});
}

std::string_view Props_Value(const Props& props, std::string_view name, std::string_view fallback) {
  // The result points into props or at the fallback's characters, so it must be used before either
  // changes or goes away.
  for (const auto& p : props)
    if (p.name == name) return p.value;
  return fallback;
}

}  // namespace ambervane_editor
