// The editor's small records: animations, menu items, script property values,
// extra node scripts, music layers, global scripts, viewport guides and
// animation sets. They carry the same fields as the engine's records but own
// their texts separately, so an editor record never shares storage with a
// scene read by the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/refused_file.h"
#include "engine/records/scene_records.h"

namespace ambervane_editor {

using ambervane::AnimationPlayMode;

// The list element records carry exactly the engine records' fields; the
// editor's node owns its own copies of them (a conversion copies every text).
using AnimationDef = ambervane::AnimationData;
using MenuItemDef = ambervane::MenuItemData;
using ScriptPropDef = ambervane::ScriptPropData;
using NodeScriptDef = ambervane::NodeScriptData;
using MusicLayerDef = ambervane::MusicLayerData;
using Props = std::vector<ScriptPropDef>;

// name "default", frames 0..last, 8 fps, looping, forward.
AnimationDef AnimationDef_Default();

struct GlobalDef {
  std::string script;
  Props props;
  bool operator==(const GlobalDef&) const = default;
};

struct Guide {
  bool vertical = false;
  float at = 0;  // world x of a vertical guide, world y of a horizontal one
  bool operator==(const Guide&) const = default;
};

struct AnimationSetDef {
  std::string path{};  // the set's file in the project; not written into it
  std::string texture{};
  int64_t columns = 1;
  int64_t rows = 1;
  float margin = 0;
  float spacing = 0;
  std::string autoplay{};
  std::vector<AnimationDef> animations{};
  // Why the record must not be written back, empty when it may be: its file
  // failed to load (writing the defaults would replace what the user had),
  // or it lies outside the project folder (read-only). A tool that edits or
  // replaces the record clears it.
  std::string notSaved{};
  // Values its file held that the reader refused: the file is left alone
  // while the record still writes what was read.
  RefusedOnRead refused{};
  bool operator==(const AnimationSetDef&) const = default;
};

// Property value lists hold only values that differ from their defaults:
// setting the default removes the entry, any other value sets or appends it.
void Props_Set(Props& props, std::string_view name, std::string_view value, std::string_view defaultValue);
// Value of the first entry named `name`, else the fallback (nothing copied).
std::string_view Props_Value(const Props& props, std::string_view name, std::string_view fallback);
inline bool propsEqual(const Props& a, const Props& b) { return a == b; }
inline bool NodeScripts_Equal(const std::vector<NodeScriptDef>& a, const std::vector<NodeScriptDef>& b) {
  return a == b;
}

}  // namespace ambervane_editor
