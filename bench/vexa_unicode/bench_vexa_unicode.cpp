// Speed of the text engine's Unicode algorithms against established peers, on
// the same paragraphs in one run: bidi levels vs ICU ubidi, line breaking vs
// libunibreak, grapheme clusters vs ICU's character break iterator. Also the
// cost of building each property table on first use (target: under 5 ms).
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/ustring.h>
#include <linebreak.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "vexa/bidi/bidi_class.h"
#include "vexa/bidi/bidi_levels.h"
#include "vexa/itemize/grapheme.h"
#include "vexa/itemize/grapheme_props.h"
#include "vexa/itemize/script.h"
#include "vexa/linebreak/line_break.h"
#include "vexa/unicode/indic_category.h"
#include "vexa/unicode/joining.h"
#include "../bench_report.h"

namespace {

using Clock = std::chrono::steady_clock;
// Times vexa's bidi, line breaking and grapheme code against ICU and libunibreak on one generated
// set of paragraphs. main first times the initial lookup in each property table, which has to
// happen before any other work touches those tables. It then builds the paragraphs and converts
// them to code points and UTF-16 outside the timed parts. bestOf runs each algorithm over the
// whole set, and row prints and reports each pair. Results are summed into a checksum printed at
// the end, so the work can't be dropped as unused.
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Keeps one entry per code point, so the line breakers' arrays are indexed by code point and not
// by byte.
std::vector<int32_t> decode(const std::string& s) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < s.size();) {
    int w;
    out.push_back(vexa::bidi_utf8_decode(reinterpret_cast<const uint8_t*>(s.data()) + i, s.size() - i, w));
    i += static_cast<size_t>(w);
  }
  return out;
}

std::u16string toUtf16(const std::vector<int32_t>& cps) {
  std::u16string out;
  for (int32_t c : cps) {
    // Above the 16-bit range a code point becomes a surrogate pair. For U+1F600 the offset is
    // 0xF600: its top bits, 0x3D, give 0xD83D and its low ten bits, 0x200, give 0xDE00.
    if (c >= 0x10000) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

// Paragraphs of mixed scripts, built from sentences in rotation. No regional
// indicators: libunibreak 1.1 (Debian 12) aborts on them.
std::vector<std::string> makeParagraphs() {
  const char* const sentences[] = {
      "The quick brown fox jumps over the lazy dog, then rests (for 3.5 minutes) near the river. ",
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D, this is mixed text with 42 items. ",
      "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 \xD9\x84\xD8\xBA\xD8\xA9 "
      "\xD8\xAC\xD9\x85\xD9\x8A\xD9\x84\xD8\xA9 123 [note] \xD9\x88\xD9\x86\xD8\xB5. ",
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82\xE3"
      "\x80\x8C\xE5\xBC\x95\xE7\x94\xA8\xE3\x80\x8D\xE3\x82\x82\xE3\x81\x82\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99\xE3\x80"
      "\x82 ",
      "Emoji: \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB \xF0\x9F\x98\x80 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD and more "
      "text follows here. ",
      "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80 "
      "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0\xE0\xA4\xBF\xE0\xA4\xAF "
      "\xE0\xA4\xAD\xE0\xA4\xBE\xE0\xA4\xB7\xE0\xA4\xBE \xE0\xA4\xB9\xE0\xA5\x88\xE0\xA5\xA4 ",
      "Caf\xC3\xA9 na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D text, $12.50 per "
      "item; e-mail: a@b.c ",
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! \xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC "
      "\xCF\x83\xCE\xBF\xCF\x85 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5. ",
  };
  const int count = sizeof(sentences) / sizeof(sentences[0]);
  std::vector<std::string> paras;
  // Paragraphs hold 4 to 8 sentences. The starting sentence moves on by 3 each time, giving 0, 3,
  // 6, 1 and so on; as 3 and 8 share no factor, all eight get a turn at the start. Nothing is
  // random, so every run measures the same text.
  for (int p = 0; p < 400; p++) {
    std::string s;
    for (int k = 0; k < 4 + p % 5; k++) s += sentences[(p * 3 + k) % count];
    paras.push_back(s);
  }
  return paras;
}

// Returns the shortest of reps runs in milliseconds of wall time, the one least disturbed by other
// load.
template <class F>
double bestOf(int reps, F&& f) {
  double best = 1e300;
  for (int r = 0; r < reps; r++) {
    auto t = Clock::now();
    f();
    best = std::min(best, msSince(t));
  }
  return best;
}

}  // namespace

int main() {
  // First-use table builds, each timed on its first lookup in this process.
  struct Build {
    const char* name;
    void (*first)();
  };
  // Each entry must be the first use of its table in the process; a lookup made earlier would
  // leave only the cost of a plain read to measure.
  const Build builds[] = {
      {"Bidi_Class", [] { vexa::bidi_class_of(0x41); }},
      {"Grapheme break + Extended_Pictographic", [] { vexa::gcb_of(0x41); }},
      {"Indic_Conjunct_Break", [] { vexa::incb_of(0x41); }},
      {"Script", [] { vexa::script_of(0x41); }},
      {"Indic syllabic", [] { vexa::isc_of(0x41); }},
      {"Indic positional", [] { vexa::ipc_of(0x41); }},
      {"Line_Break", [] { vexa::lb_class_of(0x41); }},
      {"Joining", [] { vexa::joining_type(0x41); }},
  };
  // Let the clock ramp up first, so the build times are not start-up noise.
  {
    auto t = Clock::now();
    volatile unsigned spin = 0;
    while (msSince(t) < 100) spin = spin + 1;
  }
  std::printf("first-use table builds (target < 5 ms each):\n");
  for (const Build& b : builds) {
    auto t = Clock::now();
    b.first();
    const double ms = msSince(t);
    std::printf("  %-40s %7.3f ms\n", b.name, ms);
    bench_support::AtMost(std::string("first-use table build, ") + b.name, ms, 3, 5, " ms", "", true);
  }

  const std::vector<std::string> paras = makeParagraphs();
  // Both lists keep the order of paras, so the same index means the same paragraph in all three
  // forms.
  std::vector<std::vector<int32_t>> cps;
  std::vector<std::u16string> u16;
  size_t total_cp = 0, total_bytes = 0;
  for (const auto& p : paras) {
    cps.push_back(decode(p));
    u16.push_back(toUtf16(cps.back()));
    total_cp += cps.back().size();
    total_bytes += p.size();
  }
  std::printf("\n%zu paragraphs, %zu code points, %zu UTF-8 bytes; best of 7 runs\n\n", paras.size(), total_cp,
              total_bytes);
  const int reps = 7;
  unsigned long sink = 0;

  // Bidi levels: ours from UTF-8 (decoding included), ICU from UTF-16.
  std::vector<uint8_t> levels;
  std::vector<int> offsets;
  double ours_bidi = bestOf(reps, [&] {
    for (size_t i = 0; i < paras.size(); i++) {
      // Both sides get i & 1, which ICU takes as the paragraph level: even paragraphs run left to
      // right, odd ones right to left.
      vexa::resolve_levels(paras[i], i & 1, levels, offsets);
      sink += levels.back();
    }
  });
  UErrorCode err = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_open();
  double icu_bidi = bestOf(reps, [&] {
    for (size_t i = 0; i < u16.size(); i++) {
      // ICU calls do nothing when the error code already holds a failure, so it is cleared for
      // each paragraph; otherwise one failure would make all later ones look fast.
      err = U_ZERO_ERROR;
      ubidi_setPara(bidi, reinterpret_cast<const UChar*>(u16[i].data()), static_cast<int32_t>(u16[i].size()), i & 1,
                    nullptr, &err);
      const UBiDiLevel* l = ubidi_getLevels(bidi, &err);
      // ICU returns null for the levels on failure, so the pointer is tested before it is read.
      sink += l ? l[0] : 0;
    }
  });
  ubidi_close(bidi);

  // Line breaking: both over code point arrays.
  std::vector<uint8_t> allowed, required;
  double ours_lb = bestOf(reps, [&] {
    for (const auto& c : cps) {
      // The breaker writes through plain pointers, so both arrays need one slot per code point
      // before the call.
      allowed.resize(c.size());
      required.resize(c.size());
      vexa::find_line_breaks(c.data(), c.size(), allowed.data(), required.data());
      sink += allowed[c.size() / 2];
    }
  });
  // libunibreak's one-time set-up is done here, outside the timed runs.
  init_linebreak();
  std::vector<utf32_t> u32;
  std::vector<char> brks;
  double peer_lb = bestOf(reps, [&] {
    for (const auto& c : cps) {
      u32.assign(c.begin(), c.end());
      brks.resize(c.size());
      set_linebreaks_utf32(u32.data(), u32.size(), "en", brks.data());
      sink += static_cast<unsigned char>(brks[c.size() / 2]);
    }
  });

  // Grapheme clusters: ours over UTF-8, ICU over UTF-16.
  double ours_gr = bestOf(reps, [&] {
    for (const auto& p : paras) {
      vexa::Grapheme_Iterator it{p, 0};
      size_t s, e;
      while (vexa::grapheme_iter_next(it, s, e)) sink += e;
    }
  });
  err = U_ZERO_ERROR;
  // Opened once without text; each paragraph is attached with ubrk_setText, so the cost of opening
  // stays out of the timing.
  UBreakIterator* bi = ubrk_open(UBRK_CHARACTER, "en", nullptr, 0, &err);
  double icu_gr = bestOf(reps, [&] {
    for (const auto& p : u16) {
      err = U_ZERO_ERROR;
      ubrk_setText(bi, reinterpret_cast<const UChar*>(p.data()), static_cast<int32_t>(p.size()), &err);
      // ubrk_first gives boundary 0 and each ubrk_next the following one, up to the end of the
      // text, after which UBRK_DONE stops the loop.
      for (int32_t b = ubrk_first(bi); b != UBRK_DONE; b = ubrk_next(bi)) sink += static_cast<unsigned long>(b);
    }
  });
  ubrk_close(bi);

  // The ratio is the peer's time over ours, so above 1 means ours is faster: 2 ms against 5 ms
  // prints 2.50x. A tie counts as faster.
  auto row = [](const char* what, double ours, const char* peer, double theirs) {
    std::printf("%-20s ours %8.3f ms   %-22s %8.3f ms   %s/ours = %.2fx %s\n", what, ours, peer, theirs, peer,
                theirs / ours, theirs >= ours ? "(faster)" : "(SLOWER)");
    bench_support::RatioAtMost(what, ours, theirs, 3, " ms", 1, peer);
  };
  row("bidi levels", ours_bidi, "ICU ubidi", icu_bidi);
  row("line breaking", ours_lb, "libunibreak", peer_lb);
  row("grapheme clusters", ours_gr, "ICU break iterator", icu_gr);
  std::printf("\n(checksum %lu)\n", sink);
  return 0;
}
