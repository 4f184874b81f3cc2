// The browser's previews of the Animation tool's assets: an Aseprite file's
// first frame, buttons and description (the picture above the image's
// import rows), and an animation set's animations and button.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "engine/formats/aseprite.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View AsepriteEdit_Preview(orvel::Ctx<Msg>* ctx, const State& s, const AssetDef& asset, int64_t index);
orvel::View AnimationSet_Preview(orvel::Ctx<Msg>* ctx, const State& s, std::string_view path);
// How often the Aseprite preview handed a picture to the renderer.
int64_t AsepritePreview_Uploads();
// Whether the file's canvas is small enough to compose and upload: no more
// than a scene's pictures may take.
bool AsepritePreview_Fits(const ambervane::Aseprite& ase);

}  // namespace ambervane_editor
