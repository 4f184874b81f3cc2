// DragonBones exports (a skeleton `_ske.json`, a texture atlas `_tex.json`
// and its picture) converted into engine data: a scene of a Skeleton2D with
// Bone2D children, a Sprite or SkinnedMesh per shown slot and an Animator
// with the bone animations, an atlas record of the picture, and warnings
// naming what was left out. Reads and writes no files.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/atlas_file.h"
#include "engine/records/scene_records.h"

namespace ambervane {

struct DragonBonesResult {
  SceneData scene;
  AtlasData atlas;
  std::vector<std::string> warnings;  // on failure, exactly the reason
  bool ok = false;
};

// `atlasPath` becomes every display node's texture, `imagePath` the atlas
// record's picture.
DragonBonesResult DragonBones_Convert(std::string_view skeleton, std::string_view atlasText, std::string_view atlasPath,
                                      std::string_view imagePath);

// The picture a `_tex.json` names ("imagePath"), when it is a plain file
// name or a path that stays in the atlas file's folder; empty otherwise
// (absent, absolute, or climbing out with "..").
std::string DragonBones_ImagePath(std::string_view atlasText, bool* refused = nullptr);

}  // namespace ambervane
