// An asset's import options: the texture filter of an image, the sharp
// (MSDF) atlas switch of a font, and the conversion of a sound, with the
// labels the filter select and its console line share.
#pragma once

#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

// "The project's setting" (or, project-wide, "Smooth (Aseprite files:
// pixels)"), "Smooth", "Pixels (pixel art)"; empty outside the enumeration.
std::string_view TextureFilter_Label(ambervane::TextureFilter f, bool projectWide);

// The filter an image is drawn with: its own, else the project's, else
// pixels for Aseprite files and smooth for the rest.
ambervane::TextureFilter Asset_EffectiveFilter(const Project& project, const AssetDef& asset);

// Whether a path names a bitmap font (".fnt", any case).
bool Asset_IsBitmapFont(std::string_view path);

}  // namespace ambervane_editor
