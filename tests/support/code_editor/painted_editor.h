// A code editor showing a text in a software surface of its own, without a
// title bar, at the embedded code font's metrics: what painting tests draw
// into and read back.
#pragma once

#include <string>
#include <vector>

#include "code_editor/editor_paint.h"

namespace test_support {

struct Painted_Editor {
  code_editor::Editor e;
  code_editor::Paint_Surface s;
  code_editor::Code_Font font;
  // The glyphs of the last frame, as they went into it.
  std::vector<code_editor::Drawn_Glyph> drawn;
  explicit Painted_Editor(const std::string& text, int w = 800, int h = 240) {
    code_editor::editor_init(e);
    code_editor::buffer_set_text(e.buffer, text);
    code_editor::code_font_open(font, 14);
    code_editor::editor_apply_font(e, font);
    e.show_title_bar = false;
    code_editor::surface_resize(s, w, h);
    code_editor::editor_fit(e, w, h);
    s.drawn = &drawn;
  }
  void paint() {
    drawn.clear();
    code_editor::editor_render(e, s, &font);
  }
};

}  // namespace test_support
