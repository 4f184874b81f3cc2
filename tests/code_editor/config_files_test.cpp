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

TEST(ConfigFiles, ColourTexts) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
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
  keymap_unbind(k, c);
  chord_parse("ctrl+d", &c);
  keymap_bind(k, c, Action::Copy);
  EXPECT_EQ(keymap_overrides_json(k, Platform::Other),
            "{\n  \"bind\": {\n    \"ctrl+d\": \"Copy\",\n    \"ctrl+k\": \"DeleteLine\"\n  },\n"
            "  \"unbind\": [\"ctrl+shift+k\"]\n}\n");
  Keymap back = keymap_default(Platform::Other);
  ASSERT_TRUE(keymap_apply_overrides(back, keymap_overrides_json(k, Platform::Other)));
  EXPECT_EQ(back.map, k.map);

  Theme t = preset_theme(Theme_Preset::Ayu_Light);
  EXPECT_EQ(theme_overrides_json(t, Theme_Preset::Ayu_Light), "{\n  \"base\": \"Ayu Light\",\n  \"colors\": {}\n}\n");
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
  while (lines >> kind >> chord) {
    Chord c;
    if (kind == "unbind") {
      if (chord_parse(chord, &c)) keymap_unbind(k, c);
      continue;
    }
    lines >> action;
    for (int a = 0; a < int(Action::Count); ++a) {
      std::string n(action_name(Action(a))), lowered = action;
      for (char& ch : n) ch = char(std::tolower(uint8_t(ch)));
      for (char& ch : lowered) ch = char(std::tolower(uint8_t(ch)));
      if (n == lowered && chord_parse(chord, &c)) keymap_bind(k, c, Action(a));
    }
  }
  return k;
}

TEST(ConfigFiles, Json5KeymapReadsLikePython) {
  AMBERVANE_NEED_ORACLE(test_support::is_executable("/usr/bin/python3"), "python3");
  std::string out;
  int rc =
      test_support::run_program({"/usr/bin/python3", "-c",
                                 "import json5,sys\nd=json5.loads(sys.stdin.read())\n"
                                 "for u in d.get('unbind',[]):\n  print('unbind', u) if isinstance(u,str) else None\n"
                                 "for k,v in d.get('bind',{}).items():\n  print('bind', k, v)\n"},
                                &out, {.input = kJson5Fixture});
  AMBERVANE_NEED_ORACLE(rc == 0, "python3-json5");
  Keymap ours = keymap_default(Platform::Other);
  ASSERT_TRUE(keymap_apply_overrides(ours, kJson5Fixture));
  EXPECT_EQ(ours.map, fromLines(out).map);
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
  ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return ENOSPC; }, nullptr);
  std::string keymapErr = editor_save_keymap(e);
  editor_apply_preset(e, Theme_Preset::Dark_Plus);
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_TRUE(keymapErr.starts_with("Couldn't write /tmp/keymap.json")) << keymapErr;
  EXPECT_TRUE(e.status.starts_with("Couldn't write /tmp/theme.json")) << e.status;
  e.config_dir.clear();
  EXPECT_EQ(editor_save_keymap(e), "") << "no folder, nothing to write";
}

}  // namespace
}  // namespace code_editor
