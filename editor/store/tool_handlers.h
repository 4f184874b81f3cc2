// The tool handlers of the dispatch chain. Each tool that is not built yet
// has a placeholder here that takes its family's messages and writes one
// console line saying so; the tool's own module replaces its placeholder.
#pragma once

#include "editor/store/update.h"

namespace ambervane_editor {

#define AMBERVANE_TOOL_HANDLERS(X)                                                                                    \
  X(ContextMenu_Update, "Context menus")                                                                              \
  X(ViewportTools_Update, "Guides and alignment")                                                                     \
  X(SettingsDialog_Update, "The settings dialog")                                                                     \
  X(Session_Update, "Opening, creating and switching projects") X(ProjectArchive_Update, "Project archives")          \
      X(Git_Update, "The Git tab") X(LDtkEdit_Update, "LDtk levels") X(AsepriteEdit_Update, "Aseprite files")         \
          X(TileMapEdit_Update, "Tile map settings") X(TilePaint_Update, "Tile painting")                             \
              X(Timeline_Update, "The timeline") X(UIEdit_Update, "UI control settings")                              \
                  X(LightEdit_Update, "Light settings") X(TouchEdit_Update, "Touch control settings")                 \
                      X(NodeScripts_Update, "Node scripts") X(AssetImport_Update, "Asset import options") X(          \
                          AtlasEdit_Update, "The atlas editor") X(SkeletonEdit_Update, "The skeleton editor")         \
                          X(DialogueEdit_Update, "The dialogue editor") X(Plugins_Update, "Editor plugins") X(        \
                              DialogueBoxEdit_Update, "Dialogue box settings") X(LineEdit_Update, "Line settings")    \
                              X(ShaderEdit_Update, "The shader editor") X(NavEdit_Update, "Navigation settings")      \
                                  X(Live_Update, "Live game inspection") X(States_Update, "The state-machine editor") \
                                      X(CameraTools_Update, "Camera tool settings")                                   \
                                          X(SceneFlowEdit_Update, "Scene transitions")                                \
                                              X(ThemeEdit_Update, "The UI theme editor")                              \
                                                  X(MaterialEdit_Update, "The physics material editor")               \
                                                      X(TraceEdit_Update, "Collision tracing")                        \
                                                          X(ProjectSettings_Update, "The project settings dialog")    \
                                                              X(SceneSettings_Update, "Scene settings")               \
                                                                  X(AnimEdit_Update, "The animation editor")          \
                                                                      X(CodeTabs_Update, "The code editor")           \
                                                                          X(Mixer_Update, "The audio mixer")          \
                                                                              X(BusEffects_Update, "Bus effects") X(  \
                                                                                  MusicLayers_Update, "Music layers")

#define AMBERVANE_DECLARE_TOOL_HANDLER_(name, what) bool name(State& s, const Msg& m, Command& cmd);
AMBERVANE_TOOL_HANDLERS(AMBERVANE_DECLARE_TOOL_HANDLER_)
#undef AMBERVANE_DECLARE_TOOL_HANDLER_

// The updates of the families the editor's own folders handle.
Command Workspace_Update(State& s, const Msg& m);
Command Tree_Update(State& s, const Msg& m);
Command Browser_Update(State& s, const Msg& m);
Command AddNode_Update(State& s, const Msg& m);

// Writes "<what> is not built yet (<variant>)" once for a message a user
// triggered (ticks and worker results pass silently); returns true, so the
// message counts as taken.
bool Tool_NotBuilt(State& s, const Msg& m, const char* what);

}  // namespace ambervane_editor
