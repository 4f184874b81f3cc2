// The C face's calls on nodes, dialogue boxes, the log and the script
// registry: each checks what it is given and turns it into the engine's own
// records (the player's main loop lives in player_main.cpp).
#include "engine/player/player_api.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/records/enum_names.h"
#include "engine/ui/ui_nodes.h"

using namespace ambervane;

namespace {

// A string from the C side; a negative or absurd length reads as empty.
std::string_view view(AvString s) {
  if (!s.data || s.len <= 0 || s.len > (int64_t(1) << 30)) return {};
  return {s.data, size_t(s.len)};
}

constexpr int64_t kMaxScriptSize = int64_t(1) << 20;
constexpr int64_t kMaxFields = 4096;

bool fieldFits(const AvScriptField& f, int64_t size) {
  return f.offset >= int64_t(sizeof(ScriptHead)) && f.offset < size && f.type >= 0 &&
         f.type < int32_t(Enum_Count<ScriptFieldType>()) && f.storage >= 0 &&
         f.storage <= int32_t(ScriptValueType::U64);
}

std::unordered_map<const ScriptInfo*, void (*)(void*, double)>& cUpdates() {
  static std::unordered_map<const ScriptInfo*, void (*)(void*, double)> all;
  return all;
}

DialogueBox* box(void* p) { return Node_As<DialogueBox>(static_cast<Node*>(p)); }

}  // namespace

extern "C" {

bool AvScript_Register(const AvScriptType* t) {
  if (!t || view(t->name).empty() || t->size < int64_t(sizeof(ScriptHead)) || t->size > kMaxScriptSize) return false;
  if (t->fieldCount < 0 || t->fieldCount > kMaxFields || (t->fieldCount > 0 && !t->fields)) return false;
  if (t->align < 0 || t->align > 4096 || (t->align & (t->align - 1)) != 0) return false;
  ScriptInfo info;
  info.name = std::string(view(t->name));
  info.file = std::string(view(t->file));
  info.line = t->line;
  info.size = t->size;
  info.align = t->align;
  for (int64_t i = 0; i < t->fieldCount; ++i) {
    const AvScriptField& f = t->fields[i];
    if (view(f.name).empty() || !fieldFits(f, t->size)) return false;
    ScriptField sf;
    sf.name = std::string(view(f.name));
    sf.type = ScriptFieldType(f.type);
    sf.odinType = ScriptValueType(f.storage);
    sf.offset = size_t(f.offset);
    sf.defaultValue = std::string(view(f.defaultValue));
    info.fields.push_back(std::move(sf));
  }
  info.ready = t->ready;
  ScriptInfo* kept = nullptr;
  if (t->update) {
    // The engine hands its update the frame's events too; the C side takes
    // the time only. The record a script's data belongs to is found through
    // its node, so one trampoline serves every type.
    info.update = [](void* self, FrameEvents, double dt) {
      auto* head = static_cast<ScriptHead*>(self);
      if (!head->node) return;
      for (NodeScript* s : Node_Scripts(head->node))
        if (s->data == self)
          if (auto it = cUpdates().find(s->info); it != cUpdates().end()) return it->second(self, dt);
    };
  }
  kept = Script_Register(std::move(info));
  if (t->update && kept && !cUpdates().count(kept)) cUpdates()[kept] = t->update;
  return true;
}

void* AvScene_FindNode(void* scene, AvString name) {
  auto* sc = static_cast<Scene*>(scene);
  if (!sc) return nullptr;
  std::string_view n = view(name);
  for (Node* node : sc->nodes)
    if (node && node->name == n) return node;
  return nullptr;
}

void AvNode_Position(void* node, float* x, float* y) {
  auto* n = static_cast<Node*>(node);
  if (x) *x = n ? n->position.x : 0;
  if (y) *y = n ? n->position.y : 0;
}

void AvNode_SetPosition(void* node, float x, float y) {
  if (auto* n = static_cast<Node*>(node)) n->position = {x, y};
}

void AvNode_SetVisible(void* node, bool visible) {
  if (auto* n = static_cast<Node*>(node)) n->visible = visible;
}

void AvLog_Write(int32_t level, AvString text) {
  LogLevel l = level <= 0   ? LogLevel::Debug
               : level == 1 ? LogLevel::Info
               : level == 2 ? LogLevel::Warning
                            : LogLevel::Error;
  Log_Write(l, view(text));
}

void* AvDialogue_FindBox(void* scene, AvString name) {
  void* n = AvScene_FindNode(scene, name);
  return box(n) ? n : nullptr;
}

bool AvDialogue_Start(void* b, AvString startNode) {
  DialogueBox* d = box(b);
  if (!d) return false;
  DialogueBox_Start(d, view(startNode));
  return d->runner.state != DialogueState::Idle;
}

void AvDialogue_Hold(void* b) {
  if (DialogueBox* d = box(b)) DialogueBox_Hold(d);
}

void AvDialogue_Release(void* b) {
  if (DialogueBox* d = box(b)) DialogueBox_Release(d);
}

bool AvDialogue_Running(void* b) {
  DialogueBox* d = box(b);
  return d && d->runner.state != DialogueState::Idle && d->runner.state != DialogueState::Finished;
}

}  // extern "C"
