// The code tabs' GPU painting: the editor painted through the shared GPU
// renderer into the target "code-editor-render" matches the same editor
// painted in software, pixel for pixel within a small tolerance (text,
// selection, caret, find bar, context menu, palette); without sharing or
// without a target there is no GPU backend and the tab paints in software.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "code_editor/editor.h"
#include "code_editor/editor_paint.h"
#include "code_editor/paint_surface.h"
#include "editor/gpu/code_link.h"
#include "editor/gpu/shared_gpu.h"
#include "code_editor/paint_surface.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "support/vulkan.h"

using namespace ambervane_editor;
namespace ce = code_editor;

namespace {

// Each test makes a headless UI renderer, draws an editor into a plain pixel surface and through
// the backend that Paint_GpuTarget hands out, and judges the bytes that come back. The fixture's
// software and onGpu are the two routes; compare measures how far their pictures differ, and inked
// guards against two blank pictures passing as equal. Both routes share the fixture's font, while
// the gpu state and the paint target are global, so SetUp and TearDown reset them around each
// test. A GPU picture needs begin, render, end and readPixels in that order.
constexpr int kW = 640, kH = 400;

class CodePaint : public ::testing::Test {
 protected:
  orvel::Renderer ui;
  ce::Code_Font font;
  void SetUp() override {
    // Values inherited from the shell could switch sharing off and leave the GPU route without a
    // backend.
    unsetenv("EDITOR_GPU_SHARE");
    unsetenv("EDITOR_PREVIEW_SOFTWARE");
    orvel::Renderer_Options o;
    o.validation = true;
    AMBERVANE_NEED_VULKAN();
    ASSERT_TRUE(orvel::renderer_init_headless(&ui, o)) << "a Vulkan device is there but none could be made";
    // Drops what an earlier test left in the global state before the code painting is linked to
    // it.
    gpu = SharedGPU{};
    SharedGPU_LinkCode();
    ASSERT_TRUE(ce::code_font_open(font, 15));
  }
  void TearDown() override {
    // The shared renderer draws on ui's device, so it goes first, while that device still exists.
    SharedGPU_Shutdown();
    code_editor::Paint_GpuTarget() = code_editor::Gpu_Target{};
    unsetenv("EDITOR_GPU_SHARE");
    unsetenv("EDITOR_PREVIEW_SOFTWARE");
    // GoogleTest runs TearDown even when SetUp stopped early, so there may be no device to
    // destroy.
    if (ui.device) {
      orvel::renderer_destroy(&ui);
      // Read after the destroy, so messages raised while the device is taken down count too.
      EXPECT_EQ(ui.validation_messages, 0u) << "the validation layer reported problems";
    }
  }

  // An editor showing text with colours, a wide character, a selection on
  // two lines and a second caret, at the font's metrics.
  ce::Editor makeEditor() {
    ce::Editor e;
    ce::editor_init(e);
    ce::buffer_set_text(e.buffer,
                        "package game\n\n// A comment with \u00e9 and \u4e16\u754c\nplayer_speed := 4.5\n"
                        "main :: proc() {\n\tname := \"hero\"\n\tif player_speed > 3 { fmt.println(name) }\n}\n");
    ce::editor_apply_font(e, font);
    ce::editor_fit(e, kW, kH);
    e.buffer.cursors[0].anchor = {3, 2};
    e.buffer.cursors[0].caret = {4, 6};
    e.buffer.cursors[0].has_selection = true;
    ce::Cursor second;
    // Anchor and caret coincide, so this cursor adds a caret without a selection.
    second.caret = second.anchor = {6, 4};
    e.buffer.cursors.push_back(second);
    return e;
  }

  std::vector<uint8_t> software(ce::Editor& e) {
    ce::Paint_Surface s;
    ce::surface_resize(s, kW, kH);
    ce::editor_render(e, s, &font);
    return s.pixels;
  }

  // Gives an empty vector when there is no backend; callers check for that, since compare finds no
  // difference in an empty picture.
  std::vector<uint8_t> onGpu(ce::Editor& e) {
    ce::Paint_Backend* b = code_editor::Paint_GpuTarget().begin(&ui, kW, kH);
    if (!b) return {};
    ce::Paint_Surface s;
    ce::surface_attach(s, b, kW, kH);
    ce::editor_render(e, s, &font);
    code_editor::Paint_GpuTarget().end();
    // The target is larger than the picture (640 is rounded up to 768), so the read names the
    // picture's own size.
    return code_editor::Paint_GpuTarget().readPixels(kW, kH);
  }
};

// Pixels whose channels differ by more than `tolerance`, and the largest
// difference of any channel.
struct Diff {
  int64_t pixels = 0;
  int largest = 0;
};
Diff compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  Diff d;
  // Stops at the end of the shorter array, so sizes have to be checked separately.
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int worst = 0;
    // Alpha is left out. With a tolerance of 2, the pixels 10,20,30 and 12,20,33 give a worst of 3
    // and count as one differing pixel.
    for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
    // Kept even within the tolerance, so a failure message can tell a near miss from a wrong
    // picture.
    d.largest = std::max(d.largest, worst);
    d.pixels += worst > tolerance;
  }
  return d;
}

int64_t inked(const std::vector<uint8_t>& px, ce::Color bg) {
  int64_t n = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i] != bg.r || px[i + 1] != bg.g || px[i + 2] != bg.b;
  return n;
}

TEST_F(CodePaint, TheGpuPathMatchesSoftware) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; they work on the
    // editor passed in.
    void (*setup)(ce::Editor&);
  };
  const Case cases[] = {
      {"text, selection and two carets", [](ce::Editor&) {}},
      {"the find bar with a query",
       [](ce::Editor& e) {
         ce::editor_run_action(e, ce::Action::Find);
         ce::editor_type(e, "player");
       }},
      {"the context menu", [](ce::Editor& e) { ce::editor_context_menu_open(e, 200, 120); }},
      {"the command palette",
       [](ce::Editor& e) {
         ce::editor_run_action(e, ce::Action::CommandPalette);
         ce::editor_type(e, "line");
       }},
      {"the light theme, scrolled sideways",
       [](ce::Editor& e) {
         e.theme = ce::preset_theme(ce::Theme_Preset::Ayu_Light);
         e.scroll_col = 3;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh editor for each case keeps an open menu, a query or a theme from reaching the next
    // one.
    ce::Editor e = makeEditor();
    c.setup(e);
    std::vector<uint8_t> want = software(e);
    std::vector<uint8_t> got = onGpu(e);
    ASSERT_EQ(got.size(), want.size()) << "the GPU path drew and read back " << kW << "x" << kH;
    // The background comes from the editor's theme because one case changes it. The bound of 5000
    // is about 2% of the 256000 pixels.
    EXPECT_GT(inked(got, e.theme.background), 5000) << "text and chrome were drawn";
    Diff d = compare(want, got, 2);
    EXPECT_EQ(d.pixels, 0) << "pixels off by more than 2 (largest difference " << d.largest << ")";
  }
}

TEST_F(CodePaint, NonAsciiCodeIsDrawnAsTheSameTextInAComment) {
  // On the GPU path and in software: a row of code holding non-ASCII
  // characters shows the pixels of the same row inside a block comment,
  // every token colour being one (no glyph is drawn over the characters
  // after them).
  struct Case {
    const char* what;
    std::string code;
  };
  const Case cases[] = {
      {"an accented identifier", "caf\u00e9x := caf\u00e9 + 1"},
      {"CJK", "\u65e5\u672c\u8a9e := 2"},
      {"an emoji", "x := \U0001F600 + y"},
      {"Hebrew", "\u05e9\u05dc\u05d5\u05dd := 3"},
      {"an invalid byte",
       "a\xff"
       "b := 4"},
  };
  // Code and comment normally differ in colour, which would hide whether the glyphs themselves
  // agree.
  auto oneColour = [](ce::Editor& e) {
    ce::Theme& t = e.theme;
    for (ce::Color* c : {&t.text_keyword, &t.text_builtin, &t.text_type, &t.text_string, &t.text_number,
                         &t.text_comment, &t.text_operator, &t.text_punct, &t.text_function, &t.text_constant,
                         &t.text_property, &t.text_directive, &t.text_attribute, &t.text_default})
      *c = t.text_default;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ce::Editor code = makeEditor(), comment = makeEditor();
    // Both texts have the same number of lines and hold the tested code on the second, so the
    // gutter and the row position match.
    ce::buffer_set_text(code.buffer, "x\n" + c.code + "\ny\n");
    ce::buffer_set_text(comment.buffer, "/*\n" + c.code + "\n*/\n");
    for (ce::Editor* e : {&code, &comment}) {
      oneColour(*e);
      // Removes the second caret and the selection, so both editors carry the same default cursor.
      e->buffer.cursors.resize(1);
      e->buffer.cursors[0] = ce::Cursor{};
    }
    // The strip starts right of the gutter, so line numbers do not count as ink, and is 40
    // character widths wide.
    int left = int(ce::editor_gutter_width(code)), right = left + int(40 * code.char_width);
    // Glyphs of the rows above and below may reach a few pixels into it.
    float row1 = ce::editor_title_bar_height(code) + code.line_height;
    int top = int(row1) + 3, bottom = int(row1 + code.line_height) - 3;
    // Cuts the strip out row by row, four bytes a pixel. An empty picture gives an empty strip, as
    // there is nothing to index into.
    auto row = [&](const std::vector<uint8_t>& px) {
      std::vector<uint8_t> out;
      for (int y = top; y < bottom && !px.empty(); ++y)
        out.insert(out.end(), px.begin() + (size_t(y) * kW + size_t(left)) * 4,
                   px.begin() + (size_t(y) * kW + size_t(right)) * 4);
      return out;
    };
    std::vector<uint8_t> softWant = row(software(comment)), softGot = row(software(code));
    EXPECT_GT(inked(softGot, code.theme.background), 50) << "the row holds text";
    // Both strips come from the same software painter, so no tolerance is allowed.
    EXPECT_EQ(compare(softWant, softGot, 0).pixels, 0) << "software";
    std::vector<uint8_t> gpuWant = row(onGpu(comment)), gpuGot = row(onGpu(code));
    // Without this an empty GPU strip would pass the comparison below.
    ASSERT_EQ(gpuGot.size(), softGot.size()) << "the GPU path drew and read back";
    EXPECT_EQ(compare(gpuWant, gpuGot, 2).pixels, 0) << "GPU";
  }
}

TEST_F(CodePaint, ManyGlyphSizesRefillTheAtlasAndStillMatch) {
  // Each size puts every glyph in the atlas again; large sizes fill it, so
  // it starts afresh in the middle of a picture.
  ce::Editor e = makeEditor();
  std::string all;
  // All 94 printable ASCII characters except the space, so each size asks for many different
  // glyphs.
  for (char ch = '!'; ch <= '~'; ++ch) all += ch;
  ce::buffer_set_text(e.buffer, all + "\n" + all + "\n");
  for (float px : {14.0f, 40.0f, 90.0f, 120.0f}) {
    SCOPED_TRACE(px);
    ce::code_font_resize(font, px);
    // The resize changes the metrics, so the editor has to take them over and be fitted again
    // before either route paints.
    ce::editor_apply_font(e, font);
    ce::editor_fit(e, kW, kH);
    std::vector<uint8_t> want = software(e);
    std::vector<uint8_t> got = onGpu(e);
    ASSERT_EQ(got.size(), want.size());
    Diff d = compare(want, got, 2);
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
  }
}

TEST_F(CodePaint, WithoutSharingOrATargetTheTabPaintsInSoftware) {
  struct Case {
    const char* what;
    const char* var;
    const char* value;
    int w, h;
    bool gpu;
  };
  const Case cases[] = {
      {"sharing on", nullptr, nullptr, kW, kH, true},
      {"EDITOR_GPU_SHARE=0", "EDITOR_GPU_SHARE", "0", kW, kH, false},
      {"EDITOR_PREVIEW_SOFTWARE set", "EDITOR_PREVIEW_SOFTWARE", "1", kW, kH, false},
      {"EDITOR_PREVIEW_SOFTWARE empty keeps sharing", "EDITOR_PREVIEW_SOFTWARE", "", kW, kH, true},
      {"no size, no target", nullptr, nullptr, 0, kH, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts without a shared renderer, so the outcome of the row before cannot decide
    // this one.
    SharedGPU_Shutdown();
    gpu = SharedGPU{};
    if (c.var) setenv(c.var, c.value, 1);
    ce::Paint_Backend* b = code_editor::Paint_GpuTarget().begin(&ui, c.w, c.h);
    EXPECT_EQ(b != nullptr, c.gpu);
    // end is called only after a begin that gave a backend.
    if (b) {
      EXPECT_NE(orvel::image_cache_find(&ui, "code-editor-render"), nullptr) << "the canvas finds the target";
      code_editor::Paint_GpuTarget().end();
    }
    if (c.var) unsetenv(c.var);
  }
}

TEST_F(CodePaint, ReleasingTheTargetFreesTheKeyForTheSoftwarePicture) {
  ce::Editor e = makeEditor();
  ASSERT_FALSE(onGpu(e).empty());
  ASSERT_NE(orvel::image_cache_find(&ui, "code-editor-render"), nullptr);
  // Release has to remove the cache entry as well as the target, since the software picture is
  // stored under the same key.
  code_editor::Paint_GpuTarget().release();
  EXPECT_EQ(orvel::image_cache_find(&ui, "code-editor-render"), nullptr);
  EXPECT_TRUE(code_editor::Paint_GpuTarget().readPixels(kW, kH).empty()) << "no target, no pixels";
  std::vector<uint8_t> px = software(e);
  ASSERT_TRUE(orvel::image_load_pixels(&ui, "code-editor-render", kW, kH, px, false));
  // The GPU path takes the key back from the software picture.
  EXPECT_FALSE(onGpu(e).empty());
  orvel::Image_Entry* entry = orvel::image_cache_find(&ui, "code-editor-render");
  ASSERT_NE(entry, nullptr);
  // The software picture was 640 wide, so a width of 768 also proves that the entry is the GPU
  // target again.
  EXPECT_EQ(entry->width, 768u) << "the target, rounded up to 256";
}

}  // namespace
