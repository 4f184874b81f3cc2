// Renders saved by test scripts: RGBA pixels written as a PNG through a
// temporary file in the same folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/core/types.h"

namespace orvel {
struct Renderer;
struct Paint_Log;
}  // namespace orvel

namespace ambervane_editor {

// Where a script's picture goes. A relative path is inside the test's work
// folder (AMBERVANE_SCRIPT_WORK, which the UI test runner sets; without it
// the current folder), its folders made as needed. Under the runner a path
// that leaves that folder is refused, since tests that run side by side
// would write the same file: empty with *why.
std::string Script_PicturePath(std::string_view path, std::string* why);

// Writes w x h RGBA pixels to path (as Script_PicturePath places it) as a
// PNG. Returns "" on success, else why
// not: "no render yet" when there is no picture (w or h 0, or too few
// bytes), "can't write PATH" when the file cannot be written.
std::string Script_SavePng(const std::vector<uint8_t>& rgba, int32_t w, int32_t h, const std::string& path);

// Called once a frame is painted: writes the window's frame as a PNG when
// save_window_render asked for it, and reports that line.
void Script_FramePainted(orvel::Renderer* r);

// What the last painted frame drew, for checks that read where texts went.
// Painting is recorded from the first call on, so that call (and any before
// the frame after it is painted) has nothing yet: null.
const orvel::Paint_Log* Script_LastPaint();

// A text a painting showed, a wrapped text's lines joined back into one,
// and the colour it was painted in.
struct Painted_Text {
  std::string text;
  orvel::Color color;
};
// The texts of log whose line sits inside area and inside every clip it
// was painted under (a text scrolled or clipped away is not shown), in
// painting order.
std::vector<Painted_Text> Script_PaintedTexts(const orvel::Paint_Log& log, orvel::Rect area);

}  // namespace ambervane_editor
