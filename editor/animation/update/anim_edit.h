// The Animation tab's model: which list of animations it edits (a sprite's
// own, a set file, or an Aseprite file's tags, read only), the selected
// animation, and how the tab's messages change them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/store/state.h"

namespace ambervane_editor {

enum class AnimSourceKind : int64_t { None = 0, Node = 1, Set = 2, Aseprite = 3 };

// The resolved source: pointers into the project (or into `owned` for an
// Aseprite file's temporary set), valid until the project changes.
struct AnimSource {
  AnimSourceKind kind = AnimSourceKind::None;
  NodeDef* node = nullptr;
  int64_t nodeIndex = -1;
  AnimationSetDef* set = nullptr;
  int64_t setIndex = -1;
  std::string path;
  const std::string* texture = nullptr;  // changed through `set` (a node's is set in the inspector)
  int64_t* columns = nullptr;
  int64_t* rows = nullptr;
  float* margin = nullptr;
  float* spacing = nullptr;
  std::string* autoplay = nullptr;
  std::vector<AnimationDef>* animations = nullptr;
  bool readOnly = false;
  std::shared_ptr<AnimationSetDef> owned;  // the Aseprite file's set
};

// The source the tab edits. Views pass a const state: the pointers are then
// read only by convention.
AnimSource AnimEdit_Source(const State& s);

struct AnimSelection {
  AnimSource source;
  AnimationDef* anim = nullptr;  // null for no source or an empty list
  int64_t index = -1;
};
AnimSelection AnimEdit_Selection(const State& s);

// The sheet's frame count (columns x rows, at least 1) of a source.
int64_t AnimSource_Frames(const AnimSource& src);

// The frame the preview shows: the playing frame, or the range's start
// (its end for the reversed modes) while stopped.
int64_t AnimEdit_PreviewFrame(const State& s, const AnimationDef& a, int64_t frames);

// The animation the viewport's sprite plays while the bottom panel shows
// the Animation tab: the tab's selected animation; empty otherwise.
std::string AnimEdit_ViewportAnimation(const State& s);

// The label the tab's header gives its source.
std::string AnimSource_Label(const State& s, const AnimSource& src);

}  // namespace ambervane_editor
