// keymap.json and theme.json: colour texts, the written layouts, reading
// JSON5 the way python3-json5 reads it, and write failures that are
// reported instead of shown as done.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "base/atomic_file.h"
#include "code_editor/config_files.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace code_editor {
namespace {

// Checks how the keymap and theme files are read, written and refused, first as plain texts and
// then through an editor with its own folder. Both formats hold just the differences from a base,
// so a test that reads one starts from the defaults. The JSON5 reading is compared with two
// outside readers, whose printed bindings fromLines() turns into a keymap. The editor tests load,
// change and save in that order, and follow the problem texts, notices and status the editor keeps
// between those calls.
Chord chord_of(const char* text) {
  Chord c;
  EXPECT_TRUE(chord_parse(text, &c)) << text;
  return c;
}

TEST(ConfigFiles, ColourTexts) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    // What color_hex gives back: eight lowercase digits, with ff for alpha when the text has none.
    // Three digits are doubled one by one, so #fa0 becomes #ffaa00ff.
    std::string hex;
  } cases[] = {{"three digits", "#fa0", true, "#ffaa00ff"},
               {"six digits", " 0d1016 ", true, "#0d1016ff"},
               {"eight digits", "#409FFF46", true, "#409fff46"},
               {"four digits", "#abcd", false, ""},
               {"not hex", "#12345g", false, ""},
               {"empty", "#", false, ""}};
  for (const Case& c : cases) {
    Color col;
    EXPECT_EQ(parse_color_hex(c.text, &col), c.ok) << c.what;
    // A refused text gives no colour to compare, so col is read just after a successful parse.
    if (c.ok) { EXPECT_EQ(color_hex(col), c.hex) << c.what; }
  }
  EXPECT_EQ(theme_field_title("scrollbar_thumb_hover"), "Scrollbar Thumb Hover");
}

TEST(ConfigFiles, WrittenLayouts) {
  EXPECT_EQ(keymap_overrides_json(keymap_default(Platform::Other), Platform::Other),
            "{\n  \"bind\": {\n\n  },\n  \"unbind\": []\n}\n");
  Keymap k = keymap_default(Platform::Other);
  Chord c;
  chord_parse("ctrl+k", &c);
  keymap_bind(k, c, Action::DeleteLine);
  chord_parse("ctrl+shift+k", &c);
  // Taking a default binding away has to be written down, or reading the file over the defaults
  // would bring it back.
  keymap_unbind(k, c);
  chord_parse("ctrl+d", &c);
  keymap_bind(k, c, Action::Copy);
  // Bindings come out in order of their chord texts, not in the order they were made: ctrl+d was
  // bound last and is written first.
  EXPECT_EQ(keymap_overrides_json(k, Platform::Other),
            "{\n  \"bind\": {\n    \"ctrl+d\": \"Copy\",\n    \"ctrl+k\": \"DeleteLine\"\n  },\n"
            "  \"unbind\": [\"ctrl+shift+k\"]\n}\n");
  // Reading needs the defaults underneath, as the text names three chords and the comparison
  // covers the whole map.
  Keymap back = keymap_default(Platform::Other);
  ASSERT_TRUE(keymap_apply_overrides(back, keymap_overrides_json(k, Platform::Other)));
  EXPECT_EQ(back.map, k.map);

  Theme t = preset_theme(Theme_Preset::Ayu_Light);
  EXPECT_EQ(theme_overrides_json(t, Theme_Preset::Ayu_Light), "{\n  \"base\": \"Ayu Light\",\n  \"colors\": {}\n}\n");
  // One colour is changed, so one is written; the rest come from the named base when the text is
  // read.
  t.cursor = {1, 2, 3, 255};
  std::string text = theme_overrides_json(t, Theme_Preset::Ayu_Light);
  EXPECT_EQ(text, "{\n  \"base\": \"Ayu Light\",\n  \"colors\": {\n    \"cursor\": \"#010203ff\"\n  }\n}\n");
  Theme read;
  Theme_Preset base;
  ASSERT_TRUE(theme_from_json(text, &read, &base));
  EXPECT_EQ(base, Theme_Preset::Ayu_Light);
  EXPECT_TRUE(read == t);
}

// A JSON5 keymap with comments, trailing commas, unquoted and single-quoted
// names: our reading gives the keymap python3-json5's and node's json5's
// readings give.
const std::string kJson5Fixture =
    "// my keys\n{\n  bind: {\n    'ctrl+k': 'deleteline', // any case\n    \"alt+z\": \"Undo\",\n"
    "    \"ctrl+-\": \"ZoomOut\",\n    \"hyper+q\": \"Copy\",\n    \"f2\": \"Copy\",\n  },\n"
    "  /* removed */ unbind: ['ctrl+shift+k', 'f8', 42,],\n}\n";

// Applies "bind CHORD ACTION" and "unbind CHORD" lines to the defaults.
Keymap fromLines(const std::string& out) {
  Keymap k = keymap_default(Platform::Other);
  std::istringstream lines(out);
  std::string kind, chord, action;
  // Splitting at blanks works because the fixture's chords and action names contain none.
  while (lines >> kind >> chord) {
    Chord c;
    if (kind == "unbind") {
      if (chord_parse(chord, &c)) keymap_unbind(k, c);
      // An unbind line has no third word. Reading an action here would swallow the first word of
      // the next line.
      continue;
    }
    lines >> action;
    for (int a = 0; a < int(Action::Count); ++a) {
      std::string n(action_name(Action(a))), lowered = action;
      for (char& ch : n) ch = char(std::tolower(uint8_t(ch)));
      for (char& ch : lowered) ch = char(std::tolower(uint8_t(ch)));
      // Names are compared in lowercase, so deleteline finds DeleteLine. A chord that doesn't
      // parse, or a name that no action has, leaves the keymap as it was.
      if (n == lowered && chord_parse(chord, &c)) keymap_bind(k, c, Action(a));
    }
  }
  return k;
}

TEST(ConfigFiles, Json5KeymapReadsLikePython) {
  AMBERVANE_NEED_ORACLE(test_support::is_executable("/usr/bin/python3"), "python3");
  std::string out;
  // The script passes over list entries that aren't strings, such as the 42. It prints unbind
  // lines first, which can't matter here, as the fixture has no chord in both lists.
  int rc =
      test_support::run_program({"/usr/bin/python3", "-c",
                                 "import json5,sys\nd=json5.loads(sys.stdin.read())\n"
                                 "for u in d.get('unbind',[]):\n  print('unbind', u) if isinstance(u,str) else None\n"
                                 "for k,v in d.get('bind',{}).items():\n  print('bind', k, v)\n"},
                                &out, {.input = kJson5Fixture});
  // A failed run is taken to mean the module isn't there. The node test looks for its module
  // beforehand, so a failed run there is a test failure.
  AMBERVANE_NEED_ORACLE(rc == 0, "python3-json5");
  Keymap ours = keymap_default(Platform::Other);
  ASSERT_TRUE(keymap_apply_overrides(ours, kJson5Fixture));
  EXPECT_EQ(ours.map, fromLines(out).map);
  // The two keymaps would also agree if both had passed over the lowercase name, so this binding
  // is looked up by itself.
  Chord k;
  chord_parse("ctrl+k", &k);
  EXPECT_EQ(keymap_resolve(ours, k), Action::DeleteLine);
}

TEST(ConfigFiles, Json5KeymapReadsLikeNode) {
  std::string json5 = test_support::source_path("third_party/json5/node_modules/json5");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && std::filesystem::exists(json5),
                        "node's json5 (scripts/setup-deps)");
  std::string out;
  int rc = test_support::run_program(
      {"node", "-e",
       "const J=require(process.argv[1]);let t='';process.stdin.on('data',d=>t+=d).on('end',()=>{"
       "const d=J.parse(t);for(const u of d.unbind||[])if(typeof u==='string')console.log('unbind',u);"
       "for(const [k,v] of Object.entries(d.bind||{}))console.log('bind',k,v);});",
       json5},
      &out, {.input = kJson5Fixture});
  ASSERT_EQ(rc, 0) << out;
  Keymap ours = keymap_default(Platform::Other);
  ASSERT_TRUE(keymap_apply_overrides(ours, kJson5Fixture));
  EXPECT_EQ(ours.map, fromLines(out).map);
}

TEST(ConfigFiles, WriteFailuresAreReported) {
  Editor e;
  editor_init(e);
  e.config_dir = "/tmp";
  // The hook answers "no space left" for any path, so both writes below fail without filling a
  // disk.
  ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return ENOSPC; }, nullptr);
  std::string keymapErr = editor_save_keymap(e);
  // Applying a preset saves the theme itself and reports through e.status, while the keymap's save
  // returns its error.
  editor_apply_preset(e, Theme_Preset::Dark_Plus);
  // The hook isn't tied to this editor, so it is taken out before the checks and before other
  // tests write files.
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_TRUE(keymapErr.starts_with("Couldn't write /tmp/keymap.json")) << keymapErr;
  EXPECT_TRUE(e.status.starts_with("Couldn't write /tmp/theme.json")) << e.status;
  e.config_dir.clear();
  EXPECT_EQ(editor_save_keymap(e), "") << "no folder, nothing to write";
}

// A keymap.json or theme.json that is there but does not read is reported
// once, with the place of the error; the editor works on with the defaults,
// and no change overwrites the file until it reads again.
TEST(ConfigFiles, AnUnreadableFileIsReportedAndNeverOverwritten) {
  struct Case {
    const char* what;
    const char* file;
    std::string text;  // empty: a folder stands where the file should be
    std::string where;
  };
  const Case cases[] = {
      {"keymap.json missing a comma", "keymap.json",
       "{\n  \"bind\": {\n    \"ctrl+shift+d\": \"DuplicateLineDown\"\n    \"alt+j\": \"MoveLineDown\",\n  },\n}\n",
       "line 4, column 5: "},
      {"keymap.json that is a list", "keymap.json", "[\"ctrl+k\"]\n", "line 1, column 1: not a JSON object"},
      {"keymap.json that is a folder", "keymap.json", "", "folder"},
      {"theme.json missing a quote", "theme.json",
       "{\n  \"base\": \"Dark+\",\n  \"colors\": {\"gutter_bg: \"#101010\"}\n}\n", "line 3, column "},
      {"theme.json cut short", "theme.json", "{\"base\": \"Dark+\", \"colors\": {", "line 1, column 30"},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir tmp("code_config");
    const std::string path = tmp / c.file;
    bool keymap = std::string_view(c.file) == "keymap.json";
    if (c.text.empty())
      std::filesystem::create_directories(path);
    else
      ASSERT_TRUE(test_support::write_file(path, c.text)) << c.what;
    Editor e;
    editor_init(e);
    e.config_dir = tmp.str();
    e.keymap_platform = Platform::Other;
    // Copied before loading, to show that a theme file that doesn't read changes no colour.
    const Theme startTheme = e.theme;
    // Both loads run in every case. The file not under test is missing, which is no problem, so
    // exactly one notice is expected.
    editor_load_keymap(e);
    editor_load_theme(e);
    EXPECT_EQ(e.keymap.map, keymap_default(Platform::Other).map) << c.what << ": the default bindings";
    EXPECT_TRUE(e.theme == startTheme) << c.what << ": the default theme";
    const std::string& problem = keymap ? e.keymap_file_problem : e.theme_file_problem;
    EXPECT_NE(problem.find(c.where), std::string::npos) << c.what << ": " << problem;
    ASSERT_EQ(e.config_notices.size(), 1u) << c.what;
    const std::string notice = e.config_notices[0].text;
    EXPECT_EQ(e.config_notices[0].path, path) << c.what;
    EXPECT_TRUE(notice.starts_with(path + " doesn't read (")) << c.what << ": " << notice;
    EXPECT_NE(notice.find(c.where), std::string::npos) << c.what << ": " << notice;
    EXPECT_NE(notice.find("left as it is"), std::string::npos) << c.what << ": " << notice;
    // Emptied so that the later checks see just what the next loads add.
    e.config_notices.clear();

    // A change: kept in memory, the file left byte for byte, the status says so.
    if (keymap) {
      // The binding changes the keymap in memory first; the save then returns why the file was
      // left alone, and the status text joins the two.
      keymap_bind(e.keymap, chord_of("ctrl+e"), Action::MoveLineEnd);
      std::string saved = editor_save_keymap(e);
      EXPECT_EQ(config_save_status(saved, "Imported"),
                "Imported (kept in memory only: " + path + " doesn't read (" + e.keymap_file_problem + "))")
          << c.what;
    } else {
      editor_apply_preset(e, Theme_Preset::Ayu_Light);
      EXPECT_TRUE(e.status.starts_with("Color theme: Ayu Light (kept in memory only: " + path))
          << c.what << ": " << e.status;
    }
    if (c.text.empty())
      EXPECT_TRUE(std::filesystem::is_directory(path)) << c.what;
    else
      EXPECT_EQ(test_support::read_file(path), c.text) << c.what << ": the file is left as it is";

    // Read again, still broken: nothing new to say, and the change stays.
    editor_load_keymap(e);
    // Loading again must not put the defaults back over the change: while the file doesn't read,
    // memory holds the one copy of it.
    editor_load_theme(e);
    EXPECT_TRUE(e.config_notices.empty()) << c.what << ": said once";
    if (keymap)
      EXPECT_EQ(keymap_resolve(e.keymap, chord_of("ctrl+e")), Action::MoveLineEnd) << c.what << ": kept in memory";
    else
      EXPECT_EQ(e.theme_base, Theme_Preset::Ayu_Light) << c.what << ": kept in memory";

    // Mended by hand: it is read, said once, and changes are written to it again.
    std::filesystem::remove_all(path);
    // The mended theme names Dark+ while memory holds Ayu Light, so the check of theme_base below
    // shows that the file's content was taken.
    ASSERT_TRUE(
        test_support::write_file(path, keymap ? "{\"bind\": {\"alt+j\": \"MoveLineDown\"}}" : "{\"base\": \"Dark+\"}"));
    editor_load_keymap(e);
    editor_load_theme(e);
    ASSERT_EQ(e.config_notices.size(), 1u) << c.what;
    EXPECT_EQ(e.config_notices[0].text, path + " reads again: changes are saved to it") << c.what;
    // Good news comes through the same list as problems, and this flag tells them apart.
    EXPECT_FALSE(e.config_notices[0].problem) << c.what;
    if (keymap) {
      EXPECT_EQ(keymap_resolve(e.keymap, chord_of("alt+j")), Action::MoveLineDown) << c.what;
      EXPECT_EQ(editor_save_keymap(e), "") << c.what;
      // The binding that came from the mended file must still be there after the save, which
      // writes the file anew.
      EXPECT_NE(test_support::read_file(path).find("\"alt+j\": \"MoveLineDown\""), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(e.theme_base, Theme_Preset::Dark_Plus) << c.what;
      // A preset other than the one in the file, so finding its name there proves that writing
      // works again.
      editor_apply_preset(e, Theme_Preset::Ayu_Light);
      EXPECT_NE(test_support::read_file(path).find("Ayu Light"), std::string::npos) << c.what;
    }
  }
}

// A missing file is no problem: the defaults hold and the first change
// writes it.
TEST(ConfigFiles, AMissingFileIsWrittenOnTheFirstChange) {
  test_support::Temp_Dir tmp("code_config");
  Editor e;
  editor_init(e);
  e.config_dir = tmp.str();
  e.keymap_platform = Platform::Other;
  editor_load_keymap(e);
  editor_load_theme(e);
  // A missing file must leave no problem text behind, since a recorded problem is what goes with a
  // save being refused in the test above.
  EXPECT_TRUE(e.config_notices.empty());
  EXPECT_TRUE(e.keymap_file_problem.empty());
  keymap_bind(e.keymap, chord_of("ctrl+e"), Action::MoveLineEnd);
  EXPECT_EQ(editor_save_keymap(e), "");
  EXPECT_NE(test_support::read_file(tmp / "keymap.json").find("ctrl+e"), std::string::npos);
}

}  // namespace
}  // namespace code_editor
