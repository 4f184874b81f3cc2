// Sharp font atlases: msdf-atlas-gen makes a font's MSDF atlas (an image
// and a JSON layout beside the font file) on a worker thread, so the
// window keeps drawing while it runs; the console says when it starts and
// how it ended.
#pragma once

#include <string>
#include <vector>

#include "editor/project/project.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/store/update.h"

namespace ambervane_editor {

// How long msdf-atlas-gen may take before it is killed.
inline constexpr int64_t kMSDFLimitMs = 2 * 60 * 1000;

// The characters every atlas holds: printable ASCII and Latin-1 from the
// no-break space on. An atlas holds these and the characters of the texts
// that draw with its font (font_charset.h).
inline constexpr std::string_view kMSDFCharset = "[32, 126], [160, 255]";

// The console line for characters of the texts that a font lacks: the
// font, how many, and the first few of them.
std::string FontMSDF_LackingLine(std::string_view assetPath, const std::vector<char32_t>& lacking);

// The program, or empty when the shader tools hold none.
std::string FontMSDF_Tool();

// The 16 arguments after the program, in order.
std::vector<std::string> FontMSDF_Args(const std::string& font, const std::string& charset);

// Runs the program on one font and waits: empty when it made the atlas,
// else why not (the console's detail).
std::string FontMSDF_Run(const std::string& tool, const std::string& font, const std::string& charset,
                         int64_t limitMs = kMSDFLimitMs);

// Makes the font's atlas when it is missing, older than the font or
// without a character the texts drawing with it need (always with `force`): a job, or the empty command when nothing is to be done or
// it cannot start (the console says why).
Command fontMakeMSDF(State& s, const AssetDef& asset, bool force);

// A finished atlas job: its console line; a made atlas is listed for the
// viewport's preview to pick up.
void fontMSDFMade(State& s, const Font_MSDF_Made& m);

// The atlases of every font asset whose MSDF switch is on, each made when
// missing or older than its font: what saving the project runs, and what
// running or exporting the game will run first.
Command FontMSDF_MakeAll(State& s);

}  // namespace ambervane_editor
