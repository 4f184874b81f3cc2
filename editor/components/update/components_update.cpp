// The Components family's messages: a component's tab opened, an instance
// added at the primary node, a new component started, a rename started in
// the browser, an instance made unique and the answer to closing a modified
// component's tab; and their undo labels.
#include <fmt/format.h>

#include <string>
#include <utility>

#include "editor/project/component_edit.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "editor/session/component_cases.h"
#include "editor/session/history.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Works on the primary node of the current scene. The component's name is read before the call, so
// the message can set the name the instance had beside the path of its new copy; it stays empty
// when no node is primary.
void madeUnique(State& s) {
  const SceneDef* scene = State_CurrentScene(s);
  std::string name;
  if (scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()))
    name = ComponentName(scene->nodes[size_t(s.primaryNode)].component());
  ComponentResult r = Scene_MakeInstanceUnique(s.project, s.currentScene, s.primaryNode);
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Can't make it unique: " + r.error);
    return;
  }
  // Reached only on success: the error return above leaves this count and the assets file as they
  // were.
  ++s.changedOutsideHistory;
  logLine(s, LogLevel::Info, fmt::format("This instance has its own copy of {} now: {}", name, r.path));
  Component_WriteAssetsFile(s);
}

// The answer to closing a modified component's tab. Whatever fails keeps
// the tab open with the changes in memory.
void closeChosen(State& s, ConfirmChoice choice) {
  // The index is copied out first because the reset wipes it. The reset comes before any check, so
  // each answer ends the question, and Cancel does nothing more.
  int64_t i = s.componentClose.scene;
  s.componentClose = ComponentCloseQuestion{};
  // The scene list also holds plain scenes, whose component path is empty; an answer for one of
  // those, or for an index out of range, is dropped.
  if (i < 0 || i >= int64_t(s.project.scenes.size()) || s.project.scenes[size_t(i)].component.empty()) return;
  SceneDef& scene = s.project.scenes[size_t(i)];
  if (choice == ConfirmChoice::Save) {
    std::string problem = Project_WriteComponent(s.project, scene);
    if (!problem.empty()) {
      logLine(s, LogLevel::Error, problem);
      return;
    }
    logLine(s, LogLevel::Info, "Saved " + scene.component);
    closeSceneTab(s, i);
  } else if (choice == ConfirmChoice::Discard) {
    // Read into a separate SceneDef, so a failed load returns with the edited nodes untouched.
    SceneDef loaded;
    std::string problem = Project_LoadComponent(s.project.folder, scene.component, loaded);
    if (!problem.empty()) {
      logLine(s, LogLevel::Error, problem);
      return;
    }
    // Only the nodes are replaced; the scene's other fields stay. The file stamp, saved mark and
    // history then follow, since the undo steps were made on nodes that are gone.
    scene.nodes = std::move(loaded.nodes);
    Project_StampFile(s.project, scene.component);
    Scene_MarkSaved(scene);
    History_DropScene(s, i);
    // The selection belongs to the current scene and counts into its old node list: a primary node
    // of 7 would lie past the end of a reloaded list of 3.
    if (i == s.currentScene) {
      s.primaryNode = -1;
      s.selection.clear();
    }
    logLine(s, LogLevel::Info, scene.component + ": changes thrown away");
    closeSceneTab(s, i);
  }
}

}  // namespace

void Components_Update(State& s, const ComponentsFamily& m) {
  Msg_Visit<void>(
      m, overloaded{
             [&](const Component_Opened& x) {
               int64_t i = x.value;
               // This value counts into the project's scenes, while the instance and rename
               // messages below count into its assets.
               if (i >= 0 && i < int64_t(s.project.scenes.size()) && !s.project.scenes[size_t(i)].component.empty()) {
                 const SceneDef& c = s.project.scenes[size_t(i)];
                 if (c.unread) {
                   // Nothing of its file is held: edits would have nowhere to go.
                   logLine(s, LogLevel::Warning, fmt::format("Can't edit {}: {}", c.component, c.notSaved));
                   return;
                 }
                 s.project.scenes[size_t(i)].opened = true;
                 openScene(s, i);
               }
             },
             [&](const Component_Instance_Added& x) {
               if (!Component_IsAsset(s, x.value)) return;
               // The instance lands at the primary node's world origin, or at the view's pan when
               // there is none: with primaryNode 2 of five nodes it takes transform 2, with -1 the
               // pan.
               Vec2 place = s.viewport.pan;
               if (const SceneDef* scene = State_CurrentScene(s);
                   scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()))
                 place = Scene_WorldTransforms(*scene)[size_t(s.primaryNode)].origin;
               Component_AddInstance(s, s.project.assets[size_t(x.value)].path, place);
             },
             [&](const Component_New&) {
               // Nothing is created yet: the add-node state opens with its search and highlight
               // cleared of earlier use, and newComponent marks what it was opened for.
               s.addNode.open = true;
               s.addNode.search.clear();
               s.addNode.highlight = 0;
               s.addNode.newComponent = true;
             },
             [&](const Component_Rename_Started& x) {
               if (!Component_IsAsset(s, x.value)) return;
               s.rename = RenameState{true, RenameKind::Component, x.value,
                                      ComponentName(s.project.assets[size_t(x.value)].path), false};
               Browser_RevealAsset(s, x.value);
             },
             [&](const Component_Made_Unique&) { madeUnique(s); },
             [&](const Component_Close_Chosen& x) { closeChosen(s, x.value); },
         });
}

// Only adding an instance and making one unique have a label here. Discarding edits on close has
// none, as closeChosen drops that scene's history itself.
ChangeClass Components_Classify(const UndoFrame& f, const ComponentsFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Component_Instance_Added&) { return f.sceneKind("Add an instance"); },
                           [&](const Component_Made_Unique&) { return f.nodeP(labelf("Make %s unique", f.n())); },
                       });
}

}  // namespace ambervane_editor
