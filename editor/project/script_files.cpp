// Script files: names, templates, creation and the listing of the scripts folder.
#include "editor/project/script_files.h"

#include <dirent.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/utf8.h"
#include "base/whole_file.h"
#include "editor/project/assets_file.h"
#include "editor/project/project_paths.h"

namespace ambervane_editor {

namespace {

// What every script file's name ends with.
constexpr std::string_view kScriptSuffix = ".odin";

// The fixed pieces of each template; the script's name goes between every two.
constexpr std::string_view NODE_PIECES[] = {
    "package scripts\n\nimport e \"engine:.\"\nimport sdl \"vendor:sdl3\"\n\n/*\n",
    ": attach it to a node in the editor's inspector (Script).\n\nFields tagged `export:\"\"` show in the inspector "
    "and are saved in the scene. Options inside the\nquotes: default=<value> min=<n> max=<n> kind=scene. Untagged "
    "fields are the script's own state.\nself.node is the node it's attached to; self.scene and self.game are there "
    "too.\n*/\n",
    " :: struct {\n\tusing script: e.Script,\n\tspeed: f32 `export:\"default=100 min=0\"`,\n}\n\n@(init)\nregister_",
    " :: proc \"contextless\" () {\n\te.Script_Register(",
    ", {\n\t\t// Once, when the scene starts: every node exists (e.Scene_FindNode(self.scene, "
    "\"World/Ship\"))\n\t\tready = proc(self: ^",
    ") {\n\t\t},\n\t\t// Every frame, after the node's own update\n\t\tupdate = proc(self: ^",
    ", events: []sdl.Event, dt: f64) {\n\t\t},\n\t})\n}\n",
};
// Ten pieces, so fillTemplate writes the name nine times. Adding or splitting a piece puts one
// more copy of the name at the new seam.
constexpr std::string_view GLOBAL_PIECES[] = {
    "package scripts\n\nimport \"core:log\"\nimport e \"engine:.\"\nimport sdl \"vendor:sdl3\"\n\n/*\n",
    ": a global script. It runs for the whole game, across scenes, from when the game\nstarts (Project Settings > "
    "Globals lists the globals and sets their exported fields; every Play\nstarts from those values).\n\nAny script "
    "reaches it with e.Global(",
    "). e.Save_Game() saves its state as JSON and\ne.Load_Game() brings it back: fields that aren't exported (except "
    "save:\"-\" ones), and exported\nones tagged save:\"\" (exported fields are editor settings otherwise).\n*/\n",
    " :: struct {\n\tusing script: e.Script,\n\t// Set in Project Settings > Globals\n\tlives: int `export:\"default=3 "
    "min=0\"`,\n\t// The game's own state (saved, not shown in the editor)\n\tscore: int,\n}\n\n@(init)\nregister_",
    " :: proc \"contextless\" () {\n\te.Script_Register(",
    ", {\n\t\t// Once, when the game starts (after the scenes are built)\n\t\tready = proc(self: ^",
    ") {\n\t\t\tlog.infof(\"Starting with %d lives\", self.lives)\n\t\t},\n\t\t// Every frame, before the scene "
    "updates\n\t\tupdate = proc(self: ^",
    ", events: []sdl.Event, dt: f64) {\n\t\t},\n\t\t// The game switched scenes\n\t\tsceneChanged = proc(self: ^",
    ", scene: ^e.Scene) {\n\t\t},\n\t\t// Optional: draws over the scene, unmoved by the camera (a HUD). Set "
    "self.hidden to skip it\n\t\t// draw = proc(self: ^",
    ", renderer: ^sdl.Renderer) {},\n\t})\n}\n",
};
// Six pieces and five names. Unlike the other two, this template ends in e.Data_Register with the
// name as its sole argument, so it has no ready or update procedure.
constexpr std::string_view DATA_PIECES[] = {
    "package scripts\n\nimport e \"engine:.\"\n\n/*\n",
    ": a data type. Make data resources of it in the project browser (Data folder >\nNew Data Resource): files holding "
    "one value each, edited in the inspector, shared by everything\nthat loads them:\n\n\tstats := e.Data(",
    ", DATA_MY_RESOURCE)  // the constant is in assets.odin\n\nFields tagged `export:\"\"` are the resource's values; "
    "asset fields (e.TextureAsset, e.SoundAsset,\ne.FontAsset, e.DataAsset) pick a project asset.\n*/\n",
    " :: struct {\n\thealth: int `export:\"default=10 min=1\"`,\n\tspeed: f32 `export:\"default=100 "
    "min=0\"`,\n\tsprite: e.TextureAsset `export:\"\"`,\n}\n\n@(init)\nregister_",
    " :: proc \"contextless\" () {\n\te.Data_Register(",
    ")\n}\n",
};

// Joins N pieces with the name at each of the N - 1 seams: NODE_PIECES has seven pieces, so the
// name appears six times. The text is appended, not run through fmt, so the braces of the Odin
// code need no doubling. The name goes in unchecked; Project_CreateScript runs ScriptNameProblem
// on it first.
template <size_t N>
std::string fillTemplate(const std::string_view (&pieces)[N], std::string_view name) {
  std::string out = std::string(pieces[0]);
  for (size_t i = 1; i < N; ++i) {
    out.append(name);
    out.append(pieces[i]);
  }
  return out;
}

// Stands for a byte that is not part of well-formed UTF-8: past the Unicode
// range, so no class below takes it and a name holding one is refused.
constexpr uint32_t kBadByte = 0x110000;

// The code point at i, stepping i past it; a malformed byte is kBadByte (one
// byte at a time).
uint32_t decode(std::string_view s, size_t& i) {
  const ambervane::Utf8_Decoded d = ambervane::utf8_decode(s, i);
  i += size_t(d.width);
  // Width tells a malformed byte from a genuine U+FFFD in the text: the real character takes three
  // bytes in UTF-8, so only a replacement of width 1 becomes kBadByte.
  return d.cp == ambervane::Replacement_Character && d.width == 1 ? kBadByte : uint32_t(d.cp);
}

// Letter and case classes for the scripts' names: ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic. Other scripts' letters count as letters
// (not capitals), which accepts every valid name inside a name and refuses
// none that Odin allows.
bool isUpper(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 0xc0 && c <= 0xde && c != 0xd7) return true;
  if (c >= 0x100 && c <= 0x17f) return c % 2 == 0 && c != 0x138;
  if (c >= 0x391 && c <= 0x3ab && c != 0x3a2) return true;
  if (c >= 0x400 && c <= 0x42f) return true;
  return false;
}
// The Latin-1 superscripts two, three and one count as digits, so they may stand inside a name but
// can't begin it.
bool isDigit(uint32_t c) { return (c >= '0' && c <= '9') || c == 0xb2 || c == 0xb3 || c == 0xb9; }
bool isLetter(uint32_t c) {
  if ((c >= 'a' && c <= 'z') || isUpper(c)) return true;
  if (c == 0xaa || c == 0xb5 || c == 0xba) return true;
  // U+00D7 and U+00F7 are the multiplication and division signs, which sit in the middle of the
  // Latin-1 letters.
  if (c >= 0xc0 && c <= 0xff) return c != 0xd7 && c != 0xf7;
  return c >= 0x100 && c <= 0x10FFFF;  // beyond Latin-1: letters of other scripts
}
// Meant for code points isUpper accepts; whatever matches no range comes back unchanged.
// ScriptFileFor depends on it for file names, so a changed mapping would give an existing script's
// name another file.
uint32_t toLower(uint32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xc0 && c <= 0xde && c != 0xd7) return c + 32;
  if (c >= 0x100 && c <= 0x17f && c % 2 == 0 && c != 0x138) return c + 1;
  if (c >= 0x391 && c <= 0x3ab) return c + 32;
  if (c >= 0x410 && c <= 0x42f) return c + 32;
  // These capitals have their small letters 80 further on, not 32: U+0401 becomes U+0451, while
  // adding 32 would give U+0421, another capital.
  if (c >= 0x400 && c <= 0x40f) return c + 80;
  return c;
}

}  // namespace

std::string ScriptTemplate(std::string_view name) { return fillTemplate(NODE_PIECES, name); }
std::string GlobalScriptTemplate(std::string_view name) { return fillTemplate(GLOBAL_PIECES, name); }
std::string DataTypeTemplate(std::string_view name) { return fillTemplate(DATA_PIECES, name); }

// Tests run from general to specific, and the first failure gives the message. "2Fast" and
// "Player-2" fail inside the loop as invalid Odin names; "player" and "_Player" get through it and
// are turned down for their first character. An empty result means the name is acceptable, which
// is how Project_CreateScript reads it.
std::string ScriptNameProblem(std::string_view name) {
  if (name.empty()) return "give the script a name";
  size_t i = 0;
  bool first = true;
  uint32_t firstChar = 0;
  while (i < name.size()) {
    uint32_t c = decode(name, i);
    if (first) firstChar = c;
    if ((c != '_' && !isLetter(c) && !isDigit(c)) || (first && isDigit(c)))
      return fmt::format("'{}' isn't a valid Odin name (letters, digits and _, not starting with a digit)", name);
    first = false;
  }
  if (!isUpper(firstChar)) return "start it with a capital letter, like PlayerController";
  // The script's file is scripts/NAME.odin with NAME in snake case: past the
  // longest file name the file could never be written.
  const std::string rel = ScriptFileFor(name);
  // The length is measured on the file name because snake case can be longer than the name: "ABC"
  // is three bytes, its file "a_b_c" five before the suffix.
  const std::string_view file = std::string_view(rel).substr(rel.rfind('/') + 1);
  return FileName_TooLongProblem(file.substr(0, file.size() - kScriptSuffix.size()), kScriptSuffix);
}

// Each capital after the first character gets an underscore before it: "PlayerController" gives
// scripts/player_controller.odin and "Level2Boss" gives scripts/level2_boss.odin. Runs of capitals
// are split too, so "HUD" becomes h_u_d. Two names can share a file: "Player_controller" also
// gives player_controller, and the second one created is then told that the file already exists.
std::string ScriptFileFor(std::string_view name) {
  std::string out;
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    uint32_t c = decode(name, i);
    if (isUpper(c)) {
      if (!first) out.push_back('_');
      ambervane::utf8_append(out, toLower(c));
    } else {
      ambervane::utf8_append(out, c);
    }
    first = false;
  }
  return fmt::format("{}/{}{}", "scripts", out, kScriptSuffix);
}

// Everything that can refuse the script is tested before the disk is touched, so a bad or taken
// name leaves no scripts folder behind. `problem` is overwritten at the start and is empty on
// success; on failure the returned path is empty.
std::string Project_CreateScript(const Project& project, std::string_view name, ScriptKind kind, std::string& problem) {
  problem = ScriptNameProblem(name);
  if (!problem.empty()) return {};
  std::string rel = ScriptFileFor(name);
  std::string file = JoinPath_Inside(project.folder, rel);
  struct stat st {};
  if (file.empty()) {
    problem = fmt::format("{} would be outside the project folder: the editor writes nothing there", rel);
    return {};
  }
  // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
  // existing. stat would fail on it and let the write go ahead over the link.
  if (::lstat(file.c_str(), &st) == 0) {
    problem = fmt::format("{} already exists", rel);
    return {};
  }
  std::string dir = ambervane::JoinPath(project.folder, "scripts");
  if (!Project_MakeFolder(project.folder, dir)) {
    problem = fmt::format("couldn't create {}: {}", dir, std::strerror(ENOENT));
    return {};
  }
  // Data is the fallback branch: a kind added to ScriptKind would get the data type template until
  // it has a case here.
  std::string text = kind == ScriptKind::Node     ? ScriptTemplate(name)
                     : kind == ScriptKind::Global ? GlobalScriptTemplate(name)
                                                  : DataTypeTemplate(name);
  // The result is an errno value, zero for success, and strerror below turns it into the message.
  if (int err = ambervane::File_WriteAtomic(file, text)) {
    problem = fmt::format("couldn't write {}: {}", file, std::strerror(err));
    return {};
  }
  return rel;
}

std::vector<std::string> Project_ScriptFiles(const Project& project) {
  std::vector<std::string> out;
  std::string dir = ambervane::JoinPath(project.folder, "scripts");
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    // The view points into the directory entry, which the next readdir may overwrite; the format
    // call below copies the name before that.
    std::string_view n = e->d_name;
    if (!n.ends_with(".odin")) continue;
    struct stat st {};
    // stat follows links, so a link to a regular file is listed, while a folder named like
    // "old.odin" or a dangling link is skipped.
    if (::stat(ambervane::JoinPath(dir, n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out.push_back(fmt::format("scripts/{}", n));
  }
  ::closedir(d);
  // readdir gives no fixed order; sorting by bytes makes the list the same for the same files.
  std::sort(out.begin(), out.end());
  return out;
}

// Takes paths in the form Project_ScriptFiles returns, relative and without duplicates. The file's
// content is read in one case alone, when scripts/assets.odin is the single entry.
bool Scripts_HaveOwn(std::string_view projectFolder, const std::vector<std::string>& files) {
  // Only one entry can be the generated file: a longer list has a script.
  if (files.size() != 1) return !files.empty();
  if (files[0] != "scripts/assets.odin") return true;
  std::string file = JoinPath_Inside(std::string(projectFolder), files[0]);
  // When in doubt the answer is yes: a path that can't be resolved inside the project counts as
  // the user's script.
  if (file.empty()) return true;
  std::vector<uint8_t> head;
  ambervane::File_ReadStart(file, head, ASSETS_FILE_MARKER.size());
  // The marker must be the very start of the file. A file shorter than the marker compares unequal
  // and so counts as the user's own.
  return std::string_view(reinterpret_cast<const char*>(head.data()), head.size()) != ASSETS_FILE_MARKER;
}

// Lists the folder again at each call, with nothing cached, so a script added or deleted outside
// the editor shows at the next call.
bool Project_HasScripts(const Project& project) {
  return Scripts_HaveOwn(project.folder, Project_ScriptFiles(project));
}

}  // namespace ambervane_editor
