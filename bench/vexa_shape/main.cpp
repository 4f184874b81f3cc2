// Shaping speed against HarfBuzz on the same fonts and texts:
//  1. uncached shaping of one run (a cache miss) against hb_shape;
//  2. a cache hit against hb_shape of the same run (goal: 20x faster);
//  3. a 10 KB mixed-script paragraph through layout_paragraph against
//     HarfBuzz + ICU bidi + libunibreak doing the same steps.
// Prints times per call and the ratios. Run by hand on a quiet machine.
#include <hb.h>
#include <linebreak.h>
#include <unicode/ubidi.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ambervane_fonts/fonts.h"
#include "vexa/bidi/bidi_levels.h"
#include "vexa/font.h"
#include "vexa/itemize/script.h"
#include "vexa/layout/layout.h"
#include "vexa/shape/cache.h"
#include "../bench_report.h"

namespace {

using Clock = std::chrono::steady_clock;

// Loads five fonts into both vexa and HarfBuzz and times the two on the same texts. load gives
// back a Bench_Font whose bytes back the HarfBuzz font, and main skips the fonts whose ok is
// false. The row loop sends each text through side_by_side for uncached shaping and through
// seconds_per_call for cache hits. The paragraph part then compares layout_paragraph with
// reference_paragraph over the same font order. Timed code leaves a result in g_sink or in a
// reused output vector, and one HarfBuzz buffer serves all of the HarfBuzz work.
struct Bench_Font {
  std::string name;
  std::vector<uint8_t> bytes;
  vexa::Font font;
  hb_font_t* hb = nullptr;
  bool ok = false;
};

// Never returns null: with empty bytes or a parse error it returns early with ok false and hb
// null, so callers must test ok before they use either font.
std::unique_ptr<Bench_Font> load(const std::string& name, std::vector<uint8_t> bytes) {
  auto f = std::make_unique<Bench_Font>();
  f->name = name;
  f->bytes = std::move(bytes);
  if (f->bytes.empty() || vexa::font_load(f->bytes, f->font) != vexa::Parse_Error::None) return f;
  // Read-only mode makes the blob point into f->bytes without a copy, so that vector must stay
  // unchanged and alive as long as the HarfBuzz font.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(f->bytes.data()), unsigned(f->bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  f->hb = hb_font_create(face);
  // The font holds a reference to its face, and the face to its blob, so dropping the local
  // references here frees nothing until hb_font_destroy.
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  f->ok = true;
  return f;
}

// A file that can't be opened gives an empty vector, which load turns into a font with ok false.
std::vector<uint8_t> read_file(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The calling thread's CPU time in seconds: other programs on a busy
// machine don't count in it.
double cpu_now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// CPU time per call: batches of about 20 ms, the shortest of 15 (the one
// least disturbed by caches shared with the rest of a busy machine), or one
// batch of at least `min_time` for long work.
template <typename F>
double seconds_per_call(F&& f, double min_time = 0.02) {
  size_t n = 1;
  double s = 0;
  for (;;) {
    double t0 = cpu_now();
    for (size_t i = 0; i < n; i++) f();
    s = cpu_now() - t0;
    if (s >= min_time) break;
    // Far below the target the batch grows by 8, near it by 2. With 0.02 s, a first batch of 1 ms
    // is under 1.25 ms, so the next ones take about 8, 16 and 32 ms, and the last is accepted.
    n *= s < min_time / 16 ? 8 : 2;
  }
  // Long work is not repeated: the batch that reached min_time is already the answer.
  if (min_time > 0.1) return s / double(n);
  // The batch that ended the loop counts as the first of the 15, so 14 more follow.
  double best = s;
  for (int k = 0; k < 14; k++) {
    double t0 = cpu_now();
    for (size_t i = 0; i < n; i++) f();
    best = std::min(best, cpu_now() - t0);
  }
  return best / double(n);
}

// Two pieces of work timed in turns, batch by batch, so that both meet the
// same load: the shortest batch of each, per call.
template <typename A, typename B>
std::pair<double, double> side_by_side(A&& a, B&& b) {
  // Doubles the call count until one batch takes at least 5 ms. Work of 2 us per call stops at
  // 4096 calls, about 8.2 ms, because 2048 calls take only 4.1 ms.
  auto batch_of = [](auto& f) {
    size_t n = 1;
    for (;;) {
      double t0 = cpu_now();
      for (size_t i = 0; i < n; i++) f();
      if (cpu_now() - t0 >= 0.005) return n;
      n *= 2;
    }
  };
  // Each side gets its own count, so a fast and a slow function both run long enough to measure;
  // the division below brings them back to time per call.
  size_t na = batch_of(a), nb = batch_of(b);
  double best_a = 1e30, best_b = 1e30;
  for (int k = 0; k < 40; k++) {
    double t0 = cpu_now();
    for (size_t i = 0; i < na; i++) a();
    double t1 = cpu_now();
    for (size_t i = 0; i < nb; i++) b();
    double t2 = cpu_now();
    best_a = std::min(best_a, (t1 - t0) / double(na));
    best_b = std::min(best_b, (t2 - t1) / double(nb));
  }
  return {best_a, best_b};
}

// Writes to a volatile can't be optimised away, so storing a result here keeps the timed work that
// produced it.
volatile float g_sink;

void hb_shape_run(hb_font_t* font, const std::string& text, hb_buffer_t* buf) {
  // Clearing also resets direction, script and language, which is why they are guessed again once
  // the new text is in.
  hb_buffer_clear_contents(buf);
  hb_buffer_add_utf8(buf, text.data(), int(text.size()), 0, int(text.size()));
  hb_buffer_guess_segment_properties(buf);
  hb_shape(font, buf, nullptr, 0);
  unsigned n;
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  g_sink = n ? float(pos[0].x_advance) : 0;
}

// Script of the first code point that has one of its own.
vexa::parse::Tag script_of_text(const std::string& text) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    int w = 1;
    int32_t cp = vexa::bidi_utf8_decode(p + i, text.size() - i, w);
    // Steps at least one byte, so a reported width of zero can't stall the loop.
    i += size_t(w > 0 ? w : 1);
    uint32_t s = vexa::script_of(cp);
    // Common, inherited and unknown code points don't decide the script: in "10 apples" the digits
    // and the space are passed over and the "a" gives Latin. Text with nothing else in it, such as
    // "123", ends at the Latin fallback below.
    if (s != vexa::script_tag("Comn") && s != vexa::script_tag("Zinh") && s != vexa::script_tag("Zzzz"))
      return vexa::shape::shaping_script_tag(s);
  }
  return vexa::parse::make_tag('l', 'a', 't', 'n');
}

// HarfBuzz + ICU + libunibreak doing what layout_paragraph does: bidi
// levels, runs split by font coverage and script, shaping each run, break
// opportunities.
float reference_paragraph(const std::string& text, const std::vector<Bench_Font*>& fonts, hb_buffer_t* buf) {
  // Static, so that repeated timed calls reuse the storage instead of allocating it each time.
  static std::vector<UChar> u16;
  static std::vector<char> breaks;
  // UTF-16 never needs more units than UTF-8 has bytes: one to three bytes become one unit, four
  // become two. The extra unit leaves room for the terminator.
  u16.resize(text.size() + 1);
  int32_t len = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8(u16.data(), int32_t(u16.size()), &len, text.data(), int32_t(text.size()), &err);
  UBiDi* bidi = ubidi_open();
  ubidi_setPara(bidi, u16.data(), len, UBIDI_DEFAULT_LTR, nullptr, &err);
  int32_t runs = ubidi_countRuns(bidi, &err);
  g_sink = float(runs);
  // libunibreak writes one result per UTF-8 byte, not per character, so the array has the text's
  // byte length.
  breaks.resize(text.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), "en", breaks.data());
  // Itemize by font and script over UTF-8, as the engine does.
  float width = 0;
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  size_t start = 0;
  hb_font_t* run_font = nullptr;
  hb_script_t run_script = HB_SCRIPT_INVALID;
  // Shapes the open run from start to end and adds its advances to width. It reads start and
  // run_font by reference, so it must be called before they move on to the next run.
  auto flush = [&](size_t end) {
    // At the first code point no run is open yet and run_font is still null, so that call does
    // nothing.
    if (!run_font || end <= start) return;
    hb_buffer_clear_contents(buf);
    // Passes the whole text with an offset and a length, so HarfBuzz sees the characters around
    // the run as context, which matters for Arabic joining.
    hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(start), int(end - start));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(run_font, buf, nullptr, 0);
    unsigned n;
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; i++) width += float(pos[i].x_advance);
  };
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    int w = 1;
    int32_t cp = vexa::bidi_utf8_decode(p + i, text.size() - i, w);
    // The first font in the list that has the glyph wins; if none has it, the first font is used,
    // so the list must not be empty.
    hb_font_t* f = fonts[0]->hb;
    for (Bench_Font* bf : fonts) {
      hb_codepoint_t g;
      if (hb_font_get_nominal_glyph(bf->hb, hb_codepoint_t(cp), &g)) {
        f = bf->hb;
        break;
      }
    }
    hb_script_t s = hb_unicode_script(uf, hb_codepoint_t(cp));
    // Spaces, digits and marks take the script of the run they follow, so a space after a Hebrew
    // word causes no script split, though a change of font still can. At the start of the text
    // there is no run to follow and they keep their own value.
    if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED) s = run_script == HB_SCRIPT_INVALID ? s : run_script;
    if (f != run_font || s != run_script) {
      flush(i);
      start = i;
      run_font = f;
      run_script = s;
    }
    i += size_t(w > 0 ? w : 1);
  }
  // A run is shaped when the next one begins, so the last one has to be flushed here.
  flush(text.size());
  ubidi_close(bidi);
  return width;
}

}  // namespace

int main(int argc, char** argv) {
  // "--profile ROW" shapes one row's text uncached for ten seconds and
  // prints nothing else, for a profiler.
  int profile_row = argc == 3 && std::string(argv[1]) == "--profile" ? std::atoi(argv[2]) : -1;
  using ambervane_fonts::Embedded_Font;
  auto emb = [](Embedded_Font e) {
    auto b = ambervane_fonts::embedded_font(e);
    return std::vector<uint8_t>(b.begin(), b.end());
  };
  const std::string noto = "/usr/share/fonts/truetype/noto/";
  // Row::font and the indices used for the stack count into this list, so its order matters. A
  // font that failed to load keeps its slot.
  std::vector<std::unique_ptr<Bench_Font>> fonts;
  fonts.push_back(load("Inter", emb(Embedded_Font::Inter_Regular)));
  fonts.push_back(load("OpenSans", emb(Embedded_Font::Open_Sans)));
  fonts.push_back(load("NotoSansHebrew", read_file(noto + "NotoSansHebrew-Regular.ttf")));
  fonts.push_back(load("NotoSansArabic", read_file(noto + "NotoSansArabic-Regular.ttf")));
  fonts.push_back(load("NotoSansDevanagari", read_file(noto + "NotoSansDevanagari-Regular.ttf")));
  for (auto& f : fonts)
    if (!f->ok) std::printf("font %s missing: its rows are skipped\n", f->name.c_str());
  struct Row {
    size_t font;
    std::string text;
  };
  // The paragraph below takes its Hebrew, Arabic and Devanagari from rows 3, 4 and 5, so new rows
  // belong at the end.
  const Row rows[] = {
      {0, "Settings"},
      {0, "The quick brown fox jumps over the lazy dog. AVA office"},
      {1, "Typography: AVATAR, official waffles"},
      {2, "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D5\u05E2\u05D5\u05D3"},
      {3,
       "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u0643\u064A\u0641 "
       "\u062D\u0627\u0644\u0643"},
      {4, "\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E \u0915\u093F\u0930\u094D\u0915"},
  };
  hb_buffer_t* buf = hb_buffer_create();
  std::vector<vexa::shape::Shaped_Glyph> out;
  std::printf("%-20s %-10s %12s %12s %12s %10s %10s\n", "font", "chars", "vexa miss", "hb_shape", "vexa hit", "miss/hb",
              "hb/hit");
  // The two start at opposite ends because worst means the largest miss ratio but the smallest hit
  // ratio. With a miss of 3 us, hb_shape at 6 us and a hit of 0.2 us, a row gives 0.50 and 30.
  double worst_miss = 0, worst_hit = 1e30;
  if (profile_row >= 0 && size_t(profile_row) < std::size(rows)) {
    const Row& r = rows[profile_row];
    Bench_Font& f = *fonts[r.font];
    vexa::parse::Tag tag = script_of_text(r.text);
    auto t0 = Clock::now();
    // The clock is read once per 1000 shapings, which keeps it out of the profile.
    while (std::chrono::duration<double>(Clock::now() - t0).count() < 10)
      for (int i = 0; i < 1000; i++) g_sink = vexa::shape::shape_text(f.font, r.text, tag, 0, 16, out);
    return 0;
  }
  for (const Row& r : rows) {
    Bench_Font& f = *fonts[r.font];
    if (!f.ok) continue;
    vexa::parse::Tag tag = script_of_text(r.text);
    float size = 16;
    auto [miss, hb] = side_by_side([&] { g_sink = vexa::shape::shape_text(f.font, r.text, tag, 0, size, out); },
                                   [&] { hb_shape_run(f.hb, r.text, buf); });
    vexa::Cache cache;
    vexa::cache_make(cache);
    // Fills the new cache before timing starts, so the calls measured below are hits.
    vexa::shape_text_cached(f.font, r.text, cache, tag, 0, size);
    double hit = seconds_per_call([&] {
      auto g = vexa::shape_text_cached(f.font, r.text, cache, tag, 0, size);
      g_sink = g.empty() ? 0 : g[0].x_advance;
    });
    std::printf("%-20s %-10zu %10.2fus %10.2fus %10.3fus %10.2f %10.1f\n", f.name.c_str(), r.text.size(), miss * 1e6,
                hb * 1e6, hit * 1e6, miss / hb, hb / hit);
    worst_miss = std::max(worst_miss, miss / hb);
    worst_hit = std::min(worst_hit, hb / hit);
  }
  std::printf("worst uncached/HarfBuzz ratio %.2f (goal <= 0.6), worst HarfBuzz/cache-hit ratio %.1f (goal >= 20)\n",
              worst_miss, worst_hit);
  bench_support::Result("worst uncached shaping against hb_shape", bench_support::Num(worst_miss, 2, "x"),
                        "<= 0.6x hb_shape", "hb_shape, same runs", worst_miss <= 0.6);
  bench_support::Result("worst cache hit against hb_shape", bench_support::Num(worst_hit, 1, "x faster"),
                        ">= 20x faster than hb_shape", "hb_shape, same runs", worst_hit >= 20);
  // The 10 KB mixed paragraph.
  std::vector<Bench_Font*> stack;
  // This is the fallback order for both engines: Inter first, then the script fonts that loaded.
  for (size_t i : {size_t(0), size_t(2), size_t(3), size_t(4)})
    if (fonts[i]->ok) stack.push_back(fonts[i].get());
  std::string para;
  // Adds whole sentences until the text reaches 10240 bytes, so it ends slightly above that.
  while (para.size() < 10240)
    para += "Release notes: the editor " + rows[3].text + " now opens " + rows[4].text + " projects, " + rows[5].text +
            " and more. ";
  std::vector<const vexa::Font*> vstack;
  for (Bench_Font* b : stack) vstack.push_back(&b->font);
  vexa::Layout_Options o;
  o.fonts = vstack;
  o.size = 16;
  o.max_width = 600;
  std::vector<vexa::Layout_Line> lines;
  // The cache is made inside the timed call, so every call starts empty and its set-up is part of
  // the cold time. The 1.0 s minimum selects the single long batch.
  double cold = seconds_per_call(
      [&] {
        vexa::Cache cache;
        vexa::cache_make(cache);
        vexa::layout_paragraph(para, o, cache, lines);
      },
      1.0);
  vexa::Cache warm_cache;
  vexa::cache_make(warm_cache);
  // One untimed layout fills the cache for the warm measurement.
  vexa::layout_paragraph(para, o, warm_cache, lines);
  double warm = seconds_per_call([&] { vexa::layout_paragraph(para, o, warm_cache, lines); }, 1.0);
  double ref = seconds_per_call([&] { g_sink = reference_paragraph(para, stack, buf); }, 1.0);
  std::printf(
      "10 KB mixed paragraph (%zu bytes, %zu lines): layout_paragraph cold cache %.3f ms, warm cache %.3f ms;"
      " HarfBuzz + ICU bidi + libunibreak %.3f ms\n",
      para.size(), lines.size(), cold * 1e3, warm * 1e3, ref * 1e3);
  std::printf("paragraph ratios: cold/reference %.2f, warm/reference %.2f\n", cold / ref, warm / ref);
  hb_buffer_destroy(buf);
  for (auto& f : fonts)
    if (f->ok) {
      // Only fonts with ok set own these handles. Their bytes are still alive here, since the list
      // is freed when main returns.
      hb_font_destroy(f->hb);
      vexa::font_destroy(f->font);
    }
  return 0;
}
