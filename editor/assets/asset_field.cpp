// Asset fields in scripts: the handle types, the usage lines and the edit.
#include "editor/assets/asset_field.h"

#include "editor/assets/asset_paths.h"
#include "editor/project/data_resources.h"
#include "editor/project/script_struct.h"
#include "editor/store/open_scripts.h"
#include "editor/store/script_fields.h"

namespace ambervane_editor {

namespace {

// Fills "%s" in order.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto it = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    // A placeholder is filled only while arguments remain; a surplus "%s" is copied as it stands.
    // Inserted text isn't scanned again, so a path that itself holds "%s" comes through unchanged.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && it != args.end()) {
      out += *it++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// The text of the comment line above the new field. The kinds listed here must match those of
// AssetField_HandleType: a kind with a handle type but no case here would get an empty comment
// line.
std::string usageLine(AssetKind kind, std::string_view alias, std::string_view field, std::string_view dataType) {
  switch (kind) {
    case AssetKind::Image: return fill("texture := %s.Asset_Texture(self.game, self.%s)", {alias, field});
    case AssetKind::Audio: return fill("%s.Game_PlaySound(self.game, self.%s)", {alias, field});
    case AssetKind::Font: return fill("font := %s.Asset_Font(self.game, self.%s, 24)", {alias, field});
    case AssetKind::Data: return fill("values := %s.Data(%s, self.%s)", {alias, dataType, field});
    case AssetKind::Music: return fill("%s.AudioPlayer_SetSound(player, self.%s.path) (a MusicPlayer)", {alias, field});
    case AssetKind::Component:
      // The alias is passed twice because fill uses up one argument per placeholder.
      return fill("%s.Scene_AddComponent(self.scene, self.%s, position = %s.Node_GetWorldPosition(self.node))",
                  {alias, field, alias});
    case AssetKind::Animation:
      return fill("%s.AnimatedSprite_UseAnimations(sprite, self.%s) (an AnimatedSprite)", {alias, field});
    default: return {};
  }
}

// A path that would break out of the tag's quotes or the raw string.
bool unsafeInTag(std::string_view path) {
  for (char c : path)
    if (c == '"' || c == '`' || c == '\\' || c == '\n' || c == '\r') return true;
  return false;
}

// The checks every drop makes before the script's text is needed.
AssetFieldEdit check(const Project& p, int64_t asset) {
  AssetFieldEdit e;
  // Tested while still signed: cast to size_t first, -1 would become a huge index.
  if (asset < 0 || asset >= int64_t(p.assets.size())) {
    e.message = "No asset";
    return e;
  }
  const AssetDef& a = p.assets[size_t(asset)];
  std::string file(Asset_FileName(a.path));
  if (AssetField_HandleType(a.kind).empty()) {
    e.message = file + " has no handle type for a script field";
    return e;
  }
  if (unsafeInTag(a.path)) {
    e.message = file + " can't become a script field: its path holds a quote, a backtick or a backslash";
    return e;
  }
  // Here ok means only that the asset may become a field; text is still empty, so a caller must
  // not hand this result on as a finished edit.
  e.ok = true;
  return e;
}

}  // namespace

std::string_view AssetField_HandleType(AssetKind kind) {
  switch (kind) {
    case AssetKind::Image: return "TextureAsset";
    case AssetKind::Audio: return "SoundAsset";
    case AssetKind::Font: return "FontAsset";
    case AssetKind::Data: return "DataAsset";
    case AssetKind::Music: return "MusicAsset";
    case AssetKind::Component: return "ComponentAsset";
    case AssetKind::Animation: return "AnimationAsset";
    default: return {};
  }
}

AssetFieldEdit AssetField_InsertIntoText(const Project& p, int64_t asset, std::string_view script,
                                         std::string_view scriptPath) {
  AssetFieldEdit e = check(p, asset);
  if (!e.ok) return e;
  // Cleared again so that the early returns below report a refusal; it is set once the text is
  // complete.
  e.ok = false;
  const AssetDef& a = p.assets[size_t(asset)];
  std::string file(Asset_FileName(a.path));
  ScriptStruct st = NodeField_FindStruct(script, {});
  if (!st.found) {
    e.message =
        std::string(Asset_FileName(scriptPath)) + " has no script struct (a struct with `using script: e.Script`)";
    return e;
  }
  std::string stem = file;
  // Cuts at the first dot, so "hero.anim.xml" gives "hero". A name that starts with a dot is kept
  // whole, as its stem would be empty.
  if (size_t dot = file.find('.'); dot != std::string::npos && dot > 0) stem = file.substr(0, dot);
  std::string field = NodeField_Name(stem, st.fieldNames);
  std::string tag = "default=" + a.path;
  // Stays "T" in the usage line when the project has no data record for the path or the record
  // names no type; the tag then gets no kind.
  std::string dataType = "T";
  if (a.kind == AssetKind::Data)
    if (int64_t d = Project_FindData(p, a.path); d >= 0 && !p.data[size_t(d)].type.empty()) {
      dataType = p.data[size_t(d)].type;
      tag += " kind=" + dataType;
    }
  // With alias e, field hero and the image assets/hero.png, the second line reads: hero:
  // e.TextureAsset `export:"default=assets/hero.png"`, and ends in a comma and a newline, so the
  // closing line follows intact.
  std::string decl =
      fill("\t// %s\n\t%s: %s.%s `export:\"%s\"`,\n",
           {usageLine(a.kind, st.alias, field, dataType), field, st.alias, AssetField_HandleType(a.kind), tag});
  std::string text(script);
  CommaPlace comma = Struct_MissingComma(text, st.closeLine);
  // The comma adds no line, so closeLine still points at the struct's end for the insertion below.
  if (comma.needed) Script_InsertAt(text, comma.line, comma.column, ",");
  if (!Script_InsertAt(text, st.closeLine, 0, decl)) {
    e.message = "The code editor couldn't take the field";
    return e;
  }
  e.ok = true;
  e.text = std::move(text);
  e.caretLine = st.closeLine + 2;
  e.message = "Added " + field + " to " + st.name + ": " + file + " (save, and it's set from the scene)";
  return e;
}

AssetFieldEdit AssetField_Insert(const State& s, int64_t asset) {
  const std::string* shown = Scripts_Shown(s);
  if (!shown) return {false, "No script is shown", {}, 0};
  // Run before the script is read, so a refused asset is reported ahead of any problem with the
  // script.
  AssetFieldEdit e = check(s.project, asset);
  if (!e.ok) return e;
  const std::string& path = *shown;
  // A tab the code editor has not opened reads as an empty script.
  std::optional<std::string> text = Scripts_Text(path);
  if (!text) text.emplace();
  e = AssetField_InsertIntoText(s.project, asset, *text, path);
  if (!e.ok) return e;
  // The same edit made in the tab's buffer (undoable, the server told):
  // the comma when one is missing, then the comment and field lines.
  ScriptStruct st = NodeField_FindStruct(*text, "");
  // These views point into e.text, which must stay unchanged until decl is built. closeLine comes
  // from the unedited text and is therefore the index of the new comment line, with the field
  // right after it.
  std::vector<std::string_view> lines = Script_Lines(e.text);
  size_t first = size_t(st.closeLine);
  if (first + 1 >= lines.size()) return {false, "The code editor couldn't take the field", {}, 0};
  std::string decl = std::string(lines[first]) + "\n" + std::string(lines[first + 1]) + "\n";
  // Takes the text from before the edit and a caret line counted from 0, hence the minus one. On
  // failure the finished edit is dropped, and the caller gets no text.
  if (!CodeTab_InsertField(path, *text, st.closeLine, decl, e.caretLine - 1))
    return {false, "The code editor couldn't take the field", {}, 0};
  return e;
}

}  // namespace ambervane_editor
