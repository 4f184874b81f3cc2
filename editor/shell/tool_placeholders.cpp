// Placeholders for the tool handlers whose tools are not built yet: each
// takes its messages and says so on the console, never pretending the work
// was done. Scene settings are handled by the project model already.
#include <string>

#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "editor/project/scene_list.h"

namespace ambervane_editor {

#define AMBERVANE_PLACEHOLDER_(name, what) \
  bool name(State& s, const Msg& m, Command&) { return Tool_NotBuilt(s, m, what); }
AMBERVANE_PLACEHOLDER_(SettingsDialog_Update, "The settings dialog")
AMBERVANE_PLACEHOLDER_(LDtkEdit_Update, "LDtk levels")
AMBERVANE_PLACEHOLDER_(AsepriteEdit_Update, "Aseprite files")
AMBERVANE_PLACEHOLDER_(TileMapEdit_Update, "Tile map settings")
AMBERVANE_PLACEHOLDER_(TilePaint_Update, "Tile painting")
AMBERVANE_PLACEHOLDER_(Timeline_Update, "The timeline")
AMBERVANE_PLACEHOLDER_(UIEdit_Update, "UI control settings")
AMBERVANE_PLACEHOLDER_(LightEdit_Update, "Light settings")
AMBERVANE_PLACEHOLDER_(TouchEdit_Update, "Touch control settings")
AMBERVANE_PLACEHOLDER_(NodeScripts_Update, "Node scripts")
AMBERVANE_PLACEHOLDER_(AssetImport_Update, "Asset import options")
AMBERVANE_PLACEHOLDER_(AtlasEdit_Update, "The atlas editor")
AMBERVANE_PLACEHOLDER_(SkeletonEdit_Update, "The skeleton editor")
AMBERVANE_PLACEHOLDER_(DialogueEdit_Update, "The dialogue editor")
AMBERVANE_PLACEHOLDER_(Plugins_Update, "Editor plugins")
AMBERVANE_PLACEHOLDER_(DialogueBoxEdit_Update, "Dialogue box settings")
AMBERVANE_PLACEHOLDER_(LineEdit_Update, "Line settings")
AMBERVANE_PLACEHOLDER_(ShaderEdit_Update, "The shader editor")
AMBERVANE_PLACEHOLDER_(NavEdit_Update, "Navigation settings")
AMBERVANE_PLACEHOLDER_(Live_Update, "Live game inspection")
AMBERVANE_PLACEHOLDER_(States_Update, "The state-machine editor")
AMBERVANE_PLACEHOLDER_(CameraTools_Update, "Camera tool settings")
AMBERVANE_PLACEHOLDER_(ThemeEdit_Update, "The UI theme editor")
AMBERVANE_PLACEHOLDER_(TraceEdit_Update, "Collision tracing")
AMBERVANE_PLACEHOLDER_(ProjectSettings_Update, "The project settings dialog")
AMBERVANE_PLACEHOLDER_(AnimEdit_Update, "The animation editor")
AMBERVANE_PLACEHOLDER_(CodeTabs_Update, "The code editor")
AMBERVANE_PLACEHOLDER_(Mixer_Update, "The audio mixer")
AMBERVANE_PLACEHOLDER_(BusEffects_Update, "Bus effects")
AMBERVANE_PLACEHOLDER_(MusicLayers_Update, "Music layers")
#undef AMBERVANE_PLACEHOLDER_

bool SceneSettings_Update(State& s, const Msg& m, Command&) {
  SceneSettingsMsg sm;
  if (const auto* x = Msg_Get<Scene_Screen_Layer_Toggled>(m))
    sm = *x;
  else if (const auto* x = Msg_Get<Scene_Background_Changed>(m))
    sm = *x;
  else if (const auto* x = Msg_Get<Scene_Gravity_Toggled>(m))
    sm = *x;
  else if (const auto* x = Msg_Get<Scene_Gravity_Changed>(m))
    sm = *x;
  else
    return false;
  return SceneSettings_Update(s.project, sm);
}

}  // namespace ambervane_editor
