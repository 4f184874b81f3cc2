// editor.ini: the built-in defaults, each section's keys as read (with the
// problems of bad lines), the exact text written, atomic writing, clean
// text values, and Python's configparser reading our file into the same
// pairs we read back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/settings/settings.h"
#include "orvel/core/types.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace {

using namespace ambervane_editor;
using test_support::Temp_Dir;

// Opened as binary, so line ends and a byte-order mark are compared as the bytes on disk. A file
// that can't be opened gives "".
std::string readAll(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(SettingsFile, BuiltInDefaults) {
  // Reading the built-in text over a record made with the Zero tag must give the same record as
  // Settings' default constructor. A setting whose default is not zero therefore has to be in that
  // text, or the comparison below fails.
  Settings zero{Settings::Zero{}};
  EXPECT_TRUE(Settings_Parse(zero, Settings_DefaultText()).empty()) << "the built-in text reads without a problem";
  Settings d;
  EXPECT_EQ(zero, d);
  EXPECT_EQ(d.theme, ThemeChoice::Dark);
  EXPECT_EQ(d.font_size, 13);
  EXPECT_EQ(d.spacing, 75);
  EXPECT_EQ(d.row_height, 26);
  EXPECT_EQ(d.corner_radius, 100);
  EXPECT_EQ(d.undo_merge_ms, 500);
  EXPECT_EQ(d.undo_group_max_ms, 3000);
  EXPECT_EQ(d.undo_limit, 200);
  EXPECT_EQ(d.code_editor_path.view(), "zed");
  EXPECT_EQ(d.code_editor_args.view(), "{folder} {file}:{line}");
  EXPECT_TRUE(d.hot_reload);
  EXPECT_TRUE(d.code_editor_builtin);
  EXPECT_TRUE(d.code_editor_auto_close);
  EXPECT_FALSE(d.optimized_play);
  EXPECT_EQ(d.rotate_snap, 15);
  EXPECT_FLOAT_EQ(d.scale_snap, 0.1f);
  // A bit mask with one bit per ThemeColor, set where the user overrides that colour. With no bit
  // set the colours come from the chosen theme's palette.
  EXPECT_EQ(d.theme_color_set, 0);
  EXPECT_EQ(Keymap_FormatChords(d.keymap[size_t(Action::Redo)]), "Ctrl+Shift+Z | Ctrl+Y");
  // An empty path means that there is no settings file, which is not reported as a problem.
  EXPECT_EQ(Settings_Load("").problems.size(), 0u);
  EXPECT_EQ(Settings_Load("/nonexistent/editor.ini").settings, d) << "a missing file: the defaults, no problem";
}

TEST(SettingsFile, LinesAsRead) {
  // The row keeps only the pointer from c_str(), so the string has to outlive the table. The value
  // is 301 characters, a slash and 300 letters; it is cut to 256 and no problem is given.
  static const std::string kLongPath = "[editor]\nodin_path = /" + std::string(300, 'a') + "\n";
  struct Case {
    const char* what;
    const char* text;
    const char* problem;  // "" for none
    // A plain function pointer, so the lambdas in the rows can't capture anything and judge by the
    // record alone. Rows with nothing to check in it return true.
    bool (*holds)(const Settings&);
  } cases[] = {
      {"font size lowered to its bound, and said", "[appearance]\nfont_size = 100\n",
       "[appearance] font_size = 100: more than 24, so 24 is used",
       [](const Settings& s) { return s.font_size == 24; }},
      {"undo limit raised to 1, and said", "[editor]\nundo_limit = 0\n",
       "[editor] undo_limit = 0: less than 1, so 1 is used", [](const Settings& s) { return s.undo_limit == 1; }},
      {"an undo limit far past its bound", "[editor]\nundo_limit = 999999\n",
       "[editor] undo_limit = 999999: more than 10000, so 10000 is used",
       [](const Settings& s) { return s.undo_limit == 10000; }},
      {"negative merge time", "[editor]\nundo_merge_ms = -5\n",
       "[editor] undo_merge_ms = -5: less than 0, so 0 is used",
       [](const Settings& s) { return s.undo_merge_ms == 0; }},
      {"a value at its bound is no problem", "[editor]\nundo_limit = 10000\n", "",
       [](const Settings& s) { return s.undo_limit == 10000; }},
      {"a line with no =", "[editor]\nundo_limit 50\n", "[editor] undo_limit 50: expected NAME = VALUE",
       [](const Settings& s) { return s.undo_limit == 200; }},
      {"a comment is no problem", "[editor]\n; undo_limit 50\n# hash comment\n", "",
       [](const Settings&) { return true; }},
      {"hexadecimal whole number", "[editor]\nundo_limit = 0x20\n", "",
       [](const Settings& s) { return s.undo_limit == 32; }},
      {"theme without case", "[appearance]\ntheme = LIGHT\n", "",
       [](const Settings& s) { return s.theme == ThemeChoice::Light; }},
      {"flag without case", "[editor]\noptimized_play = TRUE\n", "",
       [](const Settings& s) { return s.optimized_play; }},
      {"bad theme word", "[appearance]\ntheme = blue\n", "[appearance] theme = blue: expected dark or light",
       [](const Settings& s) { return s.theme == ThemeChoice::Dark; }},
      {"not a number", "[appearance]\nspacing = wide\n", "[appearance] spacing = wide: expected a number",
       [](const Settings& s) { return s.spacing == 75; }},
      {"a NaN is not a number", "[appearance]\nfont_size = nan\n", "[appearance] font_size = nan: expected a number",
       [](const Settings& s) { return s.font_size == 13; }},
      {"infinity is not a number", "[theme]\ncorner_radius = inf\n", "[theme] corner_radius = inf: expected a number",
       [](const Settings& s) { return s.corner_radius == 100; }},
      {"not whole", "[editor]\nundo_limit = 2.5\n", "[editor] undo_limit = 2.5: expected a whole number",
       [](const Settings& s) { return s.undo_limit == 200; }},
      {"bad flag", "[editor]\nhot_reload = yes\n", "[editor] hot_reload = yes: expected true or false",
       [](const Settings& s) { return s.hot_reload; }},
      {"unknown key", "[editor]\ncolour = 3\n", "[editor] colour = 3: unknown setting",
       [](const Settings&) { return true; }},
      {"key before any section", "a = b\n", "[] a = b: unknown section", [](const Settings&) { return true; }},
      {"blanks inside brackets", "[ editor ]\nundo_limit = 3\n", "[ editor ] undo_limit = 3: unknown section",
       [](const Settings& s) { return s.undo_limit == 200; }},
      {"colour without #, lower case", "[theme]\nfg = e6edf3\n", "",
       [](const Settings& s) { return ((s.theme_color_set >> size_t(ThemeColor::Fg)) & 1) != 0; }},
      {"colour with alpha", "[theme]\nselection = #3B82F6CC\n", "",
       [](const Settings& s) { return std::fabs(s.theme_colors[8][3] - 204.f / 255.f) < 1e-6f; }},
      {"an empty colour removes it", "[theme]\nbg = #000000\nbg =\n", "",
       [](const Settings& s) { return s.theme_color_set == 0; }},
      {"five digits", "[theme]\nbg = #12345\n", "[theme] bg = #12345: expected a color like #1E2130 (or #1E2130CC)",
       [](const Settings& s) { return s.theme_color_set == 0; }},
      {"ignored grid key", "[editor]\ngrid_size = 32\n", "", [](const Settings&) { return true; }},
      {"older code editor key", "[editor]\ncode_editor = code --wait\n", "",
       [](const Settings& s) { return s.code_editor_path.view() == "code" && s.code_editor_args.view() == "--wait"; }},
      {"the newer keys win over an older line after them",
       "[editor]\ncode_editor_path = zed\ncode_editor_args = {file}\ncode_editor = code --wait\n", "",
       [](const Settings& s) { return s.code_editor_path.view() == "zed" && s.code_editor_args.view() == "{file}"; }},
      {"an older line gives what the newer keys don't",
       "[editor]\ncode_editor = code --wait\ncode_editor_args = -g {file}\n", "",
       [](const Settings& s) {
         // The older line is split at its blank into path "code" and arguments "--wait". The newer
         // key then replaces the arguments only, and the path still comes from the older line.
         return s.code_editor_path.view() == "code" && s.code_editor_args.view() == "-g {file}";
       }},
      {"keymap problem", "[keymap]\nundo = Ctrl+Z\n", "[keymap] undo = Ctrl+Z: unknown action",
       [](const Settings&) { return true; }},
      {"CR before LF", "[appearance]\r\nfont_size = 15\r\n", "", [](const Settings& s) { return s.font_size == 15; }},
      {"a long path is cut", kLongPath.c_str(), "", [](const Settings& s) { return s.odin_path.len == 256; }},
      // Windows editors start a saved file with a byte-order mark: it is not
      // part of the first line, which still starts its section.
      {"a byte-order mark before the first section",
       "\xEF\xBB\xBF[appearance]\r\ntheme = light\r\nfont_size = 16\r\n[editor]\r\nundo_limit = 50\r\n", "",
       [](const Settings& s) { return s.theme == ThemeChoice::Light && s.font_size == 16 && s.undo_limit == 50; }},
      {"a byte-order mark before a key",
       "\xEF\xBB\xBF"
       "a = b\n",
       "[] a = b: unknown section", [](const Settings&) { return true; }},
      {"a mark past the start is text",
       "[appearance]\n\xEF\xBB\xBF"
       "font_size = 16\n",
       "[appearance] \xEF\xBB\xBF"
       "font_size = 16: unknown setting",
       [](const Settings& s) { return s.font_size == 13; }},
  };
  for (const Case& c : cases) {
    // A new record for each row, so a refused line can be recognised by the default that is still
    // there, such as 200 for undo_limit.
    Settings s;
    std::vector<std::string> problems = Settings_Parse(s, c.text);
    if (*c.problem) {
      // Exactly one problem is wanted, and the list must have an entry before problems[0] is
      // looked at.
      ASSERT_EQ(problems.size(), 1u) << c.what;
      EXPECT_EQ(problems[0], c.problem) << c.what;
    } else {
      EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
    }
    // Checked for rows with a problem too: a number out of range is replaced by the nearest bound,
    // while a value that can't be read changes nothing.
    EXPECT_TRUE(c.holds(s)) << c.what;
  }
}

TEST(SettingsFile, WrittenLayoutAndRoundTrip) {
  Settings s;
  s.theme = ThemeChoice::Light;
  s.font_size = 18;
  s.scale_snap = 0.25f;
  s.audio_device.set("Null Output");
  // Settings_Parse writes into the record it is given and leaves alone what the text doesn't name,
  // so the fields set above stay.
  Settings_Parse(s, "[theme]\nprimary = #FF8800\nselection = #11223344\n[keymap]\nQuit =\n");
  std::string t = Settings_Format(s);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the given part. Of the theme colours only overridden ones get a line, and an opaque one is
  // written without its alpha byte. Empty texts keep their key, with a blank after the =.
  EXPECT_EQ(t.rfind("; Ambervane Editor settings, saved by the Settings dialog (Edit > Settings).\n"
                    "; Defaults and what each setting means: settings.default.ini in the editor's source.\n\n"
                    "[appearance]\ntheme = light\nfont_size = 18\nspacing = 75\nrow_height = 26\n\n"
                    "[theme]\ncorner_radius = 100\nprimary = #FF8800\nselection = #11223344\n\n"
                    "[editor]\nundo_merge_ms = 500\nundo_group_max_ms = 3000\nundo_limit = 200\n"
                    "code_editor_builtin = true\ncode_editor_auto_close = true\nols_path = \nodin_path = \n"
                    "ldtk_path = \naseprite_path = \ncode_editor_path = zed\n"
                    "code_editor_args = {folder} {file}:{line}\noptimized_play = false\nhot_reload = true\n"
                    "viewport_wheel_pans = false\nrotate_snap = 15\nscale_snap = 0.25\nimport_folder = \n"
                    "audio_device = Null Output\n\n[keymap]\nNew_Project = Ctrl+N\n",
                    0),
            0u)
      << t;
  // Without this line the next load would start from the defaults and bind Quit again.
  EXPECT_NE(t.find("\nQuit = \n"), std::string::npos) << "an unbound action keeps its line";
  EXPECT_NE(t.find("\nZoom_In = Ctrl+=\n"), std::string::npos);
  Settings back;
  EXPECT_TRUE(Settings_Parse(back, t).empty());
  // Comparing texts covers every setting that is written, including those this test never touched.
  EXPECT_EQ(Settings_Format(back), t) << "written, read and written again: the same text";
  // 0x44 is 68, so the alpha is 68 / 255, about 0.267. Alpha is a plain fraction of the byte,
  // without the sRGB curve that the colour channels go through. Index 8 is the selection colour.
  EXPECT_EQ(back.theme_colors[8][3], 0x44 / 255.f);
}

TEST(SettingsFile, TextValuesCannotStartLinesOfTheirOwn) {
  Settings s;
  // Written as it stands, this value would be read back as two more keys and a section header. The
  // import folder below tries the same with a lone "\r".
  s.audio_device.set("Speakers\nodin_path = /tmp/evil\r\n[editor]\nols_path = /tmp/evil");
  s.import_folder.set("/home/u/in\rx");
  std::string t = Settings_Format(s);
  Settings back;
  EXPECT_TRUE(Settings_Parse(back, t).empty());
  EXPECT_EQ(back.odin_path.view(), "") << "no injected key";
  EXPECT_EQ(back.ols_path.view(), "");
  // Only the line breaks are gone. The text then sits on one line, and since a line is split at
  // its first =, the later ones belong to the value.
  EXPECT_EQ(back.audio_device.view(), "Speakersodin_path = /tmp/evil[editor]ols_path = /tmp/evil");
  EXPECT_EQ(back.import_folder.view(), "/home/u/inx");
  // Control characters are dropped, not replaced by blanks. The literal is broken in two because
  // \x takes in every hex digit that follows, and the c would be read as part of the number.
  EXPECT_EQ(Settings_CleanText("a\tb\x7f"
                               "c\x01"),
            "abc");
}

TEST(SettingsFile, SavingIsAtomicAndFailuresAreWords) {
  Temp_Dir d;
  Settings s;
  std::string path = d / "editor.ini";
  EXPECT_EQ(Settings_Save(s, path), "");
  // The file holds just what Settings_Format gives, with nothing added on the way to disk.
  EXPECT_EQ(readAll(path), Settings_Format(s));
  int left = 0;
  // Each comparison adds 1 for a name other than editor.ini, so the sum counts the files left
  // over.
  for (const auto& e : std::filesystem::directory_iterator(d.path)) left += e.path().filename() != "editor.ini";
  EXPECT_EQ(left, 0) << "no temporary file stays behind";
  EXPECT_EQ(Settings_Save(s, ""), "No settings file (the editor was started with --settings \"\")");
  // The parent directory doesn't exist and saving doesn't make it. Only the start of the message
  // is compared, as the reason after the colon comes from the failure itself.
  std::string bad = d / "missing/editor.ini";
  EXPECT_EQ(Settings_Save(s, bad).rfind("Couldn't save " + bad + ": ", 0), 0u);
  // An unreadable file: the defaults and one problem.
  std::filesystem::create_directory(d.path / "dir.ini");
  // A directory is there but can't be read as a file, so unlike a missing file it gives a problem.
  SettingsLoad l = Settings_Load(d / "dir.ini");
  ASSERT_EQ(l.problems.size(), 1u);
  // The / binds tighter than the +, so the path is put together first and then joined to the words
  // around it.
  EXPECT_EQ(l.problems[0].rfind("Couldn't read " + d / "dir.ini" + ": ", 0), 0u) << l.problems[0];
}

TEST(SettingsFile, PythonConfigParserReadsTheSamePairs) {
  AMBERVANE_NEED_ORACLE(test_support::is_executable("/usr/bin/python3"), "/usr/bin/python3");
  Temp_Dir d;
  Settings s;
  s.font_size = 18;
  s.theme = ThemeChoice::Light;
  // The values hold what another INI reader might treat as special: a semicolon, a hash, a second
  // =, quotes and a %(x)s reference. All of it has to come back as plain text.
  s.code_editor_args.set("--goto {file}:{line} ; not a comment = really");
  s.ols_path.set("/opt/ols # here");
  s.audio_device.set("Monitor of Null \"Output\" %(x)s\nodin_path = /tmp/evil");
  Settings_Parse(s, "[theme]\nborder = #123456\n");
  std::string path = d / "editor.ini";
  ASSERT_EQ(Settings_Save(s, path), "");
  std::string out;
  // RawConfigParser leaves %(x)s alone, and optionxform = str keeps the case of keys, which would
  // otherwise be lowered: Zoom_In would come out as zoom_in. Fields end in \x1f and records in
  // \x1e, so the =, blanks and quotes in the values can't be mistaken for separators.
  ASSERT_EQ(test_support::run_tool({"/usr/bin/python3", "-c",
                                    "import configparser, sys\n"
                                    "c = configparser.RawConfigParser(strict=False)\n"
                                    "c.optionxform = str\n"
                                    "c.read(sys.argv[1], encoding='utf-8')\n"
                                    "for sec in c.sections():\n"
                                    "  for k, v in c.items(sec):\n"
                                    "    sys.stdout.write(sec + '\\x1f' + k + '\\x1f' + v + '\\x1e')\n",
                                    path},
                                   out),
            0)
      << out;
  std::string ours;
  // Our own reader's pairs are laid out the same way. One comparison of the two strings then
  // covers sections, keys, values and their order in the file.
  for (const IniLine& l : Settings_IniLines(readAll(path)))
    ours += l.section + '\x1f' + l.key + '\x1f' + l.value + '\x1e';
  EXPECT_EQ(out, ours);
  // Guards against two readers that agree because both found nothing: a known binding must be
  // there, with the = in its value.
  EXPECT_NE(out.find("keymap\x1fZoom_In\x1f"
                     "Ctrl+="),
            std::string::npos);
  EXPECT_EQ(out.find("\x1fodin_path\x1f/tmp/evil"), std::string::npos) << "the injected key is not a key";
}

TEST(SettingsFile, ThemeFromTheRecord) {
  Settings s;
  // With the defaults: font size 13, spacing 75 and corner radius 100. The theme's sizes are
  // worked out from these three numbers.
  orvel::Theme t = Settings_Theme(s);
  EXPECT_EQ(t.radius_sm, 4);
  EXPECT_EQ(t.radius_full, 9999);
  EXPECT_EQ(t.spacing_xs, 3);
  EXPECT_EQ(t.spacing_xl, 18);
  EXPECT_EQ(t.font_xs, 10);
  EXPECT_EQ(t.font_sm, 12);
  EXPECT_EQ(t.font_base, 13);
  EXPECT_EQ(t.font_lg, 17);
  EXPECT_EQ(t.font_xl, 22);
  EXPECT_EQ(t.font_huge, 33);
  s.font_size = 14;
  // Sizes are rounded to whole numbers. spacing_xl is 18 at 75 and 15 at 62.5, in proportion;
  // spacing_xs is 3 at 75 and would be 2.5 here, which rounds up to 3 again.
  s.spacing = 62.5f;
  s.corner_radius = 300;
  t = Settings_Theme(s);
  EXPECT_EQ(t.font_xs, 11);
  EXPECT_EQ(t.font_huge, 36);
  EXPECT_EQ(t.spacing_xs, 3);
  EXPECT_EQ(t.spacing_sm, 5);
  EXPECT_EQ(t.spacing_md, 8);
  EXPECT_EQ(t.spacing_xl, 15);
  EXPECT_EQ(t.radius_xl, 48);
  EXPECT_EQ(ThemeColor_Format(Settings_BaseColor(ThemeChoice::Dark, ThemeColor::Bg)), "#0F1115");
  // This colour is translucent, so the alpha byte is written as well: 0x59 is 89 of 255, about
  // 0.35. The background above is opaque and has six digits.
  EXPECT_EQ(ThemeColor_Format(Settings_BaseColor(ThemeChoice::Dark, ThemeColor::Selection)), "#3B82F659");
  // Each palette colour must survive writing and reading exactly, with == on the floats. Otherwise
  // a colour written to the file would come back as a slightly different one.
  for (size_t i = 0; i < kThemeColorCount; ++i) {
    Float4 c = Settings_BaseColor(ThemeChoice::Light, ThemeColor(i)), back;
    ASSERT_TRUE(ThemeColor_Parse(ThemeColor_Format(c), &back));
    EXPECT_EQ(c, back) << THEME_COLOR_KEYS[i];
  }
}

TEST(SettingsFile, Presets) {
  Settings s;
  // A record with no overrides already counts as a preset.
  EXPECT_EQ(Settings_PresetName(s), "Dark");
  ASSERT_TRUE(Settings_ApplyPreset(s, "Paper"));
  EXPECT_EQ(s.theme, ThemeChoice::Light);
  EXPECT_EQ(Settings_PresetName(s), "Paper");
  // Paper gives no success colour of its own, so Settings_Color falls back to the palette of its
  // base, here Light.
  EXPECT_EQ(ThemeColor_Format(Settings_Color(s, ThemeColor::Success)), "#1A7F37") << "the base's success stays";
  ASSERT_TRUE(Settings_ApplyPreset(s, "Graphite"));
  EXPECT_EQ(ThemeColor_Format(Settings_Color(s, ThemeColor::On_Primary)), "#1B1B1B");
  // An unknown name is refused and the record keeps the preset applied before it.
  EXPECT_FALSE(Settings_ApplyPreset(s, "Sepia"));
  EXPECT_EQ(Settings_PresetName(s), "Graphite");
  // The field is changed behind the preset functions' back. The name still turns to "Custom", so
  // it follows from the colours in the record and not from the last preset applied.
  s.theme_colors[0][0] = 0.5f;
  EXPECT_EQ(Settings_PresetName(s), "Custom");
}

// The palettes' and presets' sRGB bytes decoded to linear light agree with
// ImageMagick's own sRGB to linear conversion (its 16-bit quantum is finer
// than the tolerance).
TEST(SettingsFile, LinearColoursAgreeWithImageMagick) {
  // The fixed path is tried first, then whatever convert the search path offers.
  std::string convert = test_support::is_executable("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  std::string probe;
  // Other programs are called convert too, so the version text has to name ImageMagick before its
  // numbers are used.
  AMBERVANE_NEED_ORACLE(
      test_support::run_tool({convert, "-version"}, probe) == 0 && probe.find("ImageMagick") != std::string::npos,
      "ImageMagick's convert");
  std::vector<Float4> ours;
  std::vector<std::string> argv{convert};
  // Keeps two lists in step: the colour at ours[i] is the i-th one-pixel image on the command
  // line. Seven characters are "#RRGGBB"; an alpha byte is cut off, so "#3B82F659" is passed as
  // "#3B82F6".
  auto add = [&](const Float4& c) {
    ours.push_back(c);
    argv.push_back("xc:" + ThemeColor_Format(c).substr(0, 7));
  };
  for (ThemeChoice base : {ThemeChoice::Dark, ThemeChoice::Light})
    for (size_t i = 0; i < kThemeColorCount; ++i) add(Settings_BaseColor(base, ThemeColor(i)));
  // A packed value of 0 marks a colour that the preset leaves to its base, and the base palettes
  // are in the list already.
  for (const ThemePreset& p : THEME_PRESETS)
    for (uint32_t packed : p.colors)
      if (packed) add(Srgb_Unpack(packed));
  // +append puts the pixels side by side in one row, so a pixel's x is its index in ours. The txt:
  // output then gives one line of text for each pixel, with 16-bit channel values.
  for (const char* a : {"+append", "-colorspace", "RGB", "-depth", "16", "txt:-"}) argv.push_back(a);
  std::string out;
  ASSERT_EQ(test_support::run_tool(argv, out), 0) << out;
  std::istringstream lines(out);
  std::string line;
  size_t checked = 0;
  while (std::getline(lines, line)) {
    int x, y;
    unsigned r, g, b;
    if (line.empty() || line[0] == '#') continue;
    // Lines of another shape are passed over here; the count after the loop makes sure that this
    // didn't hide a pixel. Only x and the three colour channels are used.
    if (std::sscanf(line.c_str(), "%d,%d: (%u,%u,%u", &x, &y, &r, &g, &b) != 5) continue;
    // x comes from another program's output and is about to be an index. A negative one becomes a
    // huge size_t and fails here as well.
    ASSERT_LT(size_t(x), ours.size());
    const Float4& c = ours[size_t(x)];
    // 65535 is the largest 16-bit value. Rounding to such a step is off by at most half of
    // 1/65535, about 0.0000076, which fits in the tolerance.
    EXPECT_NEAR(c[0], r / 65535.0, 1e-5) << ThemeColor_Format(c);
    EXPECT_NEAR(c[1], g / 65535.0, 1e-5) << ThemeColor_Format(c);
    EXPECT_NEAR(c[2], b / 65535.0, 1e-5) << ThemeColor_Format(c);
    ++checked;
  }
  // Without this the test would pass on output in which no line could be read.
  EXPECT_EQ(checked, ours.size());
}

}  // namespace

TEST(SettingsFile, ByteOrderMarkedFileLoadsAndKeepsItsValues) {
  Temp_Dir d;
  std::string path = d / "editor.ini";
  test_support::write_file(path, "\xEF\xBB\xBF[appearance]\r\ntheme = light\r\nfont_size = 16\r\n");
  SettingsLoad l = Settings_Load(path);
  // The message is built only when the expectation fails, and then the list has a first entry.
  EXPECT_TRUE(l.problems.empty()) << l.problems[0];
  EXPECT_EQ(l.settings.theme, ThemeChoice::Light);
  EXPECT_EQ(l.settings.font_size, 16);
  // The next one-setting save keeps them (and the mark, and the line ends).
  ASSERT_EQ(Settings_SaveValues(path, {{"editor", "import_folder", "/home/u/in"}}), "");
  // The added blank line, header and key use "\r\n" like the rest of the file, and the mark stays
  // in front.
  EXPECT_EQ(
      readAll(path),
      "\xEF\xBB\xBF[appearance]\r\ntheme = light\r\nfont_size = 16\r\n\r\n[editor]\r\nimport_folder = /home/u/in\r\n");
  // Read once more, because a mark taken for text would hide the first section header and give the
  // default 13.
  EXPECT_EQ(Settings_Load(path).settings.font_size, 16);
}

TEST(SettingsFile, OneSettingChangesOnlyItsLine) {
  struct Case {
    const char* what;
    // The text before and after import_folder is set to /new. Both are compared whole, so a change
    // to any other byte fails, be it a comment, a blank or a line end.
    const char* before;
    const char* after;
  } cases[] = {
      {"the key's line in place, comments and unknown keys kept",
       "; mine\n[editor]\nimport_folder = /old\nmy_key = 1\n[keymap]\nUndo = Ctrl+U\n",
       "; mine\n[editor]\nimport_folder = /new\nmy_key = 1\n[keymap]\nUndo = Ctrl+U\n"},
      {"a key without blanks around =", "[editor]\nimport_folder=/old\n", "[editor]\nimport_folder= /new\n"},
      {"an empty value", "[editor]\nimport_folder =\n", "[editor]\nimport_folder = /new\n"},
      {"added after the section's last line", "[editor]\nundo_limit = 5\n\n[keymap]\nUndo = Ctrl+U\n",
       "[editor]\nundo_limit = 5\nimport_folder = /new\n\n[keymap]\nUndo = Ctrl+U\n"},
      {"a section of only its header", "[editor]\n[keymap]\nUndo = Ctrl+U\n",
       "[editor]\nimport_folder = /new\n[keymap]\nUndo = Ctrl+U\n"},
      {"the last block of a section twice", "[editor]\na = 1\n[keymap]\n[editor]\nb = 2\n",
       "[editor]\na = 1\n[keymap]\n[editor]\nb = 2\nimport_folder = /new\n"},
      {"a new section at the end", "[appearance]\nfont_size = 16\n",
       "[appearance]\nfont_size = 16\n\n[editor]\nimport_folder = /new\n"},
      {"no line break at the end", "[editor]\nundo_limit = 5", "[editor]\nundo_limit = 5\nimport_folder = /new\n"},
      {"no line break after the key", "[editor]\nimport_folder = /old", "[editor]\nimport_folder = /new"},
      {"Windows line ends kept", "[editor]\r\nimport_folder = /old\r\nundo_limit = 5\r\n",
       "[editor]\r\nimport_folder = /new\r\nundo_limit = 5\r\n"},
      {"the last of two lines, which the reader ends with", "[editor]\nimport_folder = /a\nimport_folder = /b\n",
       "[editor]\nimport_folder = /a\nimport_folder = /new\n"},
      {"a key of another section is not it", "[appearance]\nimport_folder = /x\n",
       "[appearance]\nimport_folder = /x\n\n[editor]\nimport_folder = /new\n"},
      {"a commented-out key is not it", "[editor]\n; import_folder = /x\n",
       "[editor]\nimport_folder = /new\n; import_folder = /x\n"},
      {"an empty file", "", "[editor]\nimport_folder = /new\n"},
  };
  // Works on text alone, with no file. In "import_folder=/old" the part up to the = is kept as
  // typed and " /new" follows it. With two lines for the key the later one is changed, since that
  // is the one that counts when the file is read.
  for (const Case& c : cases)
    EXPECT_EQ(Settings_SetIniValues(c.before, {{"editor", "import_folder", "/new"}}), c.after) << c.what;
  EXPECT_EQ(
      Settings_SetIniValues("[editor]\nimport_folder = /old\n", {{"editor", "import_folder", "/a\nodin_path = /evil"}}),
      "[editor]\nimport_folder = /aodin_path = /evil\n")
      << "a value cannot start a line of its own";

  Temp_Dir d;
  std::string path = d / "editor.ini";
  // No file yet: the one setting, the defaults for the rest.
  ASSERT_EQ(Settings_SaveValues(path, {{"editor", "import_folder", "/in"}}), "");
  // The file gets this one line and not a full set of defaults, so the other settings go on
  // following the built-in text.
  EXPECT_EQ(readAll(path), "[editor]\nimport_folder = /in\n");
  EXPECT_EQ(Settings_SaveValues("", {{"editor", "import_folder", "/in"}}),
            "No settings file (the editor was started with --settings \"\")");
  // A file that is there but does not read is not written over.
  std::filesystem::remove(path);
  // A directory under the settings file's name makes reading fail though something is there. Going
  // on as with a missing file would put one setting in the place of contents nobody could read.
  std::filesystem::create_directory(path);
  std::string err = Settings_SaveValues(path, {{"editor", "import_folder", "/in"}});
  EXPECT_EQ(err.rfind("Couldn't read " + path + ": ", 0), 0u) << err;
  EXPECT_NE(err.find("it was left as it is"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // Opening a pipe for reading normally waits for a writer, so code that simply opened it could
  // hang here.
  std::string fifo = d / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(Settings_SaveValues(fifo, {{"editor", "import_folder", "/in"}}), "")
      << "a pipe is neither read nor replaced";
  struct stat st {};
  // lstat looks at the entry itself. It must still be a pipe, which a file renamed over it would
  // not be.
  EXPECT_TRUE(::lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

TEST(SettingsFile, AppliedSettingsKeepWhatTheFileGotSince) {
  Temp_Dir d;
  std::string path = d / "editor.ini";
  test_support::write_file(path, "[appearance]\nfont_size = 16\n");
  // `before` is what the file held when it was read and `after` is the edited copy.
  // Settings_SaveApplied needs both to tell the user's change from a change on disk.
  Settings before = Settings_Load(path).settings;
  Settings after = before;
  after.font_size = 18;
  // Starts as true, so the false expected below must have been written by the call.
  bool merged = true;

  // Unchanged on disk: the whole record, as ever.
  ASSERT_EQ(Settings_SaveApplied(before, after, path, &merged), "");
  EXPECT_FALSE(merged);
  // The file had one line and now holds every setting, which shows that the whole record was
  // written.
  EXPECT_EQ(readAll(path), Settings_Format(after));

  // Changed on disk since (another editor's Settings, a hand edit): only the
  // settings changed here go into it.
  before = after;
  Settings_Parse(before, "[theme]\nbg = #102030\n");
  after = before;
  after.undo_limit = 40;
  // Only the bit is cleared and the colour's numbers stay in the record, so the mask alone decides
  // whether an override exists.
  after.theme_color_set = 0;  // the override reset here
  // The file holds `before` plus a comment and a second [keymap] section. Its Undo differs from
  // the one in `before`, and that makes this a change on disk.
  test_support::write_file(path, Settings_Format(before) + "; by hand\n[keymap]\nUndo = Ctrl+U\n");
  ASSERT_EQ(Settings_SaveApplied(before, after, path, &merged), "");
  EXPECT_TRUE(merged);
  std::string text = readAll(path);
  EXPECT_NE(text.find("; by hand\n"), std::string::npos) << text;
  SettingsLoad back = Settings_Load(path);
  EXPECT_TRUE(back.problems.empty());
  // Undo now stands in the file twice. The later line counts when it is read, and the save must
  // not have put the old chord after it.
  EXPECT_EQ(Keymap_FormatChords(back.settings.keymap[size_t(Action::Undo)]), "Ctrl+U") << "the other change stays";
  EXPECT_EQ(back.settings.undo_limit, 40) << "the change made here is saved";
  EXPECT_EQ(back.settings.font_size, 18);
  EXPECT_EQ(back.settings.theme_color_set, 0) << "the override removed here is gone from the file";

  // A colour finer than its text is no change on disk.
  before = after;
  // The file stores a colour as bytes, so 0.1234567 comes back as the value of the nearest byte.
  // Comparing the floats would see a change that nobody made; the written forms are equal.
  before.theme_colors[0] = {0.1234567f, 0.5f, 0.25f, 1};
  before.theme_color_set = 1;
  ASSERT_EQ(Settings_Save(before, path), "");
  after = before;
  after.spacing = 100;
  ASSERT_EQ(Settings_SaveApplied(before, after, path, &merged), "");
  EXPECT_FALSE(merged);

  // Lines the reader refused (a mistyped value, a key of a newer editor)
  // stay as they are: only the settings changed here are written.
  const std::string refusedLines = "[editor]\nundo_limit = lots\nfuture_key = 1\n";
  test_support::write_file(path, refusedLines);
  // "lots" is refused, so undo_limit is the default 200 in this record while the file still says
  // otherwise.
  before = Settings_Load(path).settings;
  after = before;
  after.font_size = 20;
  ASSERT_EQ(Settings_SaveApplied(before, after, path, &merged), "");
  EXPECT_FALSE(merged) << "the file had not changed since it was read";
  // Writing the whole record would replace "lots" and lose future_key. Instead the one changed
  // setting goes into a new section at the end, after a blank line.
  EXPECT_EQ(readAll(path), refusedLines + "\n[appearance]\nfont_size = 20\n");

  // A file that does not read is left alone.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  // The records still differ in font size, so there is something to save, yet the call gives the
  // reason and writes nothing.
  std::string err = Settings_SaveApplied(before, after, path, &merged);
  EXPECT_EQ(err.rfind("Couldn't read " + path + ": ", 0), 0u) << err;
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(SettingsFile, ChangedSettingsAsWritten) {
  Settings a;
  // Equal records give an empty list, so there is nothing to write.
  EXPECT_TRUE(Settings_Changes(a, a).empty());
  Settings b = a;
  b.font_size = 20;
  Settings_Parse(b, "[theme]\nfg = #FFFFFF\n[keymap]\nUndo =\n");
  // The changes come in the order of the file's sections, as text ready for it. An unbound action
  // is a change with an empty value, which unbinds it when read.
  std::vector<IniLine> c = Settings_Changes(a, b);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].section + " " + c[0].key + " = " + c[0].value, "appearance font_size = 20");
  EXPECT_EQ(c[1].section + " " + c[1].key + " = " + c[1].value, "theme fg = #FFFFFF");
  EXPECT_EQ(c[2].section + " " + c[2].key + " = " + c[2].value, "keymap Undo = ");
  // The other way round, the colour has no override in the target and comes last. Its empty value
  // is what removes an override when the line is read.
  std::vector<IniLine> back = Settings_Changes(b, a);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[2].section + " " + back[2].key + " = " + back[2].value, "theme fg = ") << "an override that went";
}
