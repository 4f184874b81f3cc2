// Scene transitions and the loading scene in the Project Settings dialog's
// working copy: the kind by its exact name, the duration clamped to 0..10 s,
// the colour from "#RRGGBB" or "#RRGGBBAA" only.
#include <algorithm>
#include <cmath>

#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

constexpr std::string_view kNoLoadingScene = "(none: every scene is built at the start)";

void transitionChanged(ambervane::Transition& t, const Project_Settings_Transition_Changed& x) {
  switch (x.field) {
    case TransitionField::Kind: {
      ambervane::TransitionKind k{};
      if (ambervane::Enum_FromName(x.text, k)) t.kind = k;
      break;
    }
    case TransitionField::Duration: {
      // A NaN takes the lower end, as every clamp of a typed number does.
      double v = std::isnan(x.value) ? 0.0 : std::clamp(x.value, 0.0, 10.0);
      t.duration = float(v);
      break;
    }
    case TransitionField::Color: {
      ambervane::Color c;
      if (ambervane::ParseColor(x.text, c)) t.color = c;
      break;
    }
  }
}

}  // namespace

void SceneFlowEdit_Update(State& s, const SceneFlowEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Project_Settings_Transition_Changed& x) {
                           transitionChanged(s.projectSettingsWork.transition, x);
                         },
                         [&](const Project_Settings_Loading_Changed& x) {
                           s.projectSettingsWork.loadingScene = x.value == kNoLoadingScene ? std::string() : x.value;
                         },
                     });
}

}  // namespace ambervane_editor
