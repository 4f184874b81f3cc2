// What the Mixer puts into the inspector: the effects of the bus selected in
// its tab, and the section of the audio players (their bus, their music
// layers).
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/mixer/view/audio_rows.h"
#include "editor/mixer/view/bus_effects_inspector.h"
#include "editor/store/state.h"

namespace ambervane_editor::mixer_tool {

namespace {

using K = ambervane::SceneNodeKind;
constexpr K kKinds[] = {K::AudioPlayer, K::AudioPlayer2D, K::MusicPlayer};

bool busChosen(const State& s) { return s.mixer.bus >= 0 && s.mixer.bus < int64_t(s.project.buses.size()); }

orvel::View busInspector(orvel::Ctx<Msg>* ctx, const State& s, const InspectorWidths& w) {
  return busEffectsInspector(ctx, s, s.mixer.bus, w);
}

}  // namespace

extern const ToolInspector kToolInspector;
constinit const ToolInspector kToolInspector{
    .chosen = busChosen,
    .inspector = busInspector,
    .kinds = kKinds,
    .kindRows = audioInspectorRows,
    .subjectKey = "mixer",
};

}  // namespace ambervane_editor::mixer_tool
