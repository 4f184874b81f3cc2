// The script file preview: what a file registers with the engine (script
// types with the nodes that run them, their fields and events from the last
// script build, data types), and a button that opens the file. The file's
// text is read once per (path, modification time, size).
#include <fmt/format.h>

#include <filesystem>

#include "base/whole_file.h"
#include "editor/assets/asset_paths.h"
#include "editor/assets/script_registrations.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/preview_cache.h"
#include "editor/main_view/preview_pane.h"
#include "editor/project/node_ops.h"
#include "engine/core/join_path.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Finds the names a script file registers by searching its text, then joins them with what the
// project and the script catalog know about them. scriptInfoPreview gets the text from a slot that
// survives between frames, has scriptLines append the lines of each script name, adds the data
// types itself, and puts the lines in a scroll area under a fixed header. Usages and data counts
// come from the project and are current at each build, while fields and events are as fresh as the
// catalog.
struct ScriptText {
  bool read = false;
  std::string text;
};

PreviewSlot<ScriptText>& slot() {
  static PreviewSlot<ScriptText> s;
  return s;
}

// `read` is kept apart from the text so that an empty file, which registers nothing, is not
// reported as unreadable.
ScriptText readScript(const std::string& path) {
  ScriptText t;
  t.read = bool(ambervane::File_ReadWhole(path, t.text, uint64_t{16} << 20));
  return t;
}

// {"speed", "target"} becomes "speed, target"; an empty list gives an empty string.
std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out;
}

// Appends one script's block to `lines`. `usageRow` belongs to the caller and keeps counting
// across the file's scripts: if it restarted for each script, usage rows of two scripts would
// share widget ids.
void scriptLines(Ctx<Msg>* ctx, const State& s, std::string_view name, int64_t& usageRow, std::vector<View>& lines) {
  const Theme& th = *ctx->theme;
  lines.push_back(Preview_Title(ctx, fmt::format("\uF121  {}", name)));
  // A script listed among the project's globals is described as global and its node usages are not
  // looked up.
  bool global = false;
  for (const GlobalDef& g : s.project.globals) global = global || g.script == name;
  if (global) {
    lines.push_back(Preview_Detail(ctx, "Global script: runs for the whole game (Project Settings > Globals)"));
  } else {
    lines.push_back(Preview_Detail(ctx, "Node script"));
    std::vector<ScriptUsage> uses = Script_Usages(s.project, name);
    if (uses.empty()) {
      lines.push_back(Preview_Detail(ctx, "Not attached to any node yet: pick it in a node's Script section."));
    } else {
      lines.push_back(
          Preview_Detail(ctx, fmt::format("Attached to {} node{}:", uses.size(), uses.size() == 1 ? "" : "s")));
      for (const ScriptUsage& u : uses) {
        const SceneDef& scene = s.project.scenes[size_t(u.scene)];
        std::string path = Scene_NodePath(scene, -1, u.node);
        // The label supplies its own " / " after the scene's name, so the path's leading slash
        // goes: scene "Level" with "/Player/Gun" reads "Level / Player/Gun".
        if (!path.empty() && path[0] == '/') path.erase(0, 1);
        // The id is needed before the row exists, because the hover test that picks the text
        // colour uses it. clickable_left below must get the same id or the colour would not follow
        // the pointer.
        Widget_ID id = widget_id_from_text(fmt::format("preview-script-usage-{}", usageRow++));
        // The pointer over the row colours its text as a link.
        const bool over = widget_hovered(ctx, id);
        std::string label = fmt::format("{} {} / {}", scene.component.empty() ? "\uF008" : "\uF1B3", scene.name, path);
        if (over) Preview_Frame().hovered.push_back(label);
        View text = Preview_Text(ctx, label, over ? th.primary : th.fg, th.font_xs,
                                 Preview_Frame().textWidth - 2 * th.spacing_sm);
        View box = col({text}, 0, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Start, {}, th.radius_sm);
        lines.push_back(clickable_left(ctx, box, Msg_Make(Script_Usage_Clicked{u.scene, u.node}), id));
      }
    }
  }
  // A script the catalog doesn't list simply gets no field or event lines; its title and usages
  // above don't depend on the catalog.
  for (const ScriptDesc& d : s.scriptCatalog.scripts) {
    if (d.name != name) continue;
    if (!d.fields.empty()) {
      // Node fields also show their hint: a field "target" with the hint "Door" is listed as
      // "target (^Door)".
      std::vector<std::string> f;
      for (const ScriptFieldDesc& x : d.fields)
        f.push_back(x.type == ScriptFieldType::Node ? fmt::format("{} (^{})", x.name, x.hint) : x.name);
      lines.push_back(Preview_Detail(ctx, "Fields: " + joinNames(f)));
    }
    if (!d.events.empty()) {
      std::vector<std::string> e;
      // Just the part after the last dot is shown, so "Door.Opened" becomes "Opened"; a name
      // without a dot stays whole.
      for (const ScriptEventDesc& x : d.events) {
        size_t dot = x.name.rfind('.');
        e.push_back(dot == std::string::npos ? x.name : x.name.substr(dot + 1));
      }
      lines.push_back(Preview_Detail(ctx, "Events: " + joinNames(e)));
    }
  }
  lines.push_back(View_Spacer{th.spacing_xs});
}

}  // namespace

// `relative` is the path inside the project folder. It is used for the name and the error text,
// the joined path for reading, and the absolute one for the Open button.
View scriptInfoPreview(Ctx<Msg>* ctx, const State& s, const std::string& relative) {
  const Theme& th = *ctx->theme;
  const std::string joined = ambervane::JoinPath(s.project.folder, relative);
  // The error code overload keeps a filesystem failure from throwing while the pane is built; the
  // joined path is used instead.
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(joined, ec);
  const std::string absolute = ec ? joined : ambervane::Path_Clean(abs.string());
  std::vector<View> lines;
  const ScriptText& t = slot().get(joined, FileStamp_Of(joined), readScript);
  if (!t.read) {
    lines.push_back(Preview_Error(ctx, fmt::format("Couldn't read {}", relative)));
  } else {
    // The names come back as views, so the text must stay alive and unchanged while the lines are
    // built. `t` refers to the stored text, not to a copy.
    std::vector<std::string_view> scripts = ScriptFile_FindRegistrations(t.text, "Script_Register(");
    std::vector<std::string_view> datas = ScriptFile_FindRegistrations(t.text, "Data_Register(");
    int64_t usageRow = 0;
    for (std::string_view name : scripts) scriptLines(ctx, s, name, usageRow, lines);
    for (std::string_view name : datas) {
      int64_t n = 0;
      // The comparison adds 1 for each data resource of this type and 0 for the others.
      for (const DataDef& d : s.project.data) n += d.type == name;
      lines.push_back(Preview_Title(ctx, fmt::format("\uF1C0  {}", name)));
      lines.push_back(Preview_Detail(
          ctx, fmt::format("Data type: {} data resource{} (the browser's Data folder)", n, n == 1 ? "" : "s")));
      lines.push_back(View_Spacer{th.spacing_xs});
    }
    if (scripts.empty() && datas.empty())
      lines.push_back(Preview_Detail(ctx, "Registers no script or data type: helper code the scripts share."));
    // Asked only when the file registers scripts, since the data type lines use nothing from the
    // catalog.
    if (!scripts.empty() && s.scriptCatalog.status != ScriptCatalogStatus::Ready)
      lines.push_back(
          Preview_Detail(ctx, fmt::format("Build Scripts{} to see their fields.", keyParen(s, Action::Build_Scripts))));
  }
  Button_Options o;
  o.id = widget_id_from_text("preview-script-open");
  o.font_size = th.font_sm;
  o.padding = {th.spacing_sm, 2};
  Preview_Frame().texts.emplace_back("Open");
  // The name gives up 70 of the text width to leave room for the Open button at the right.
  View header = row({Preview_Text(ctx, fmt::format("\uF1C9  {}", Asset_FileName(relative)), th.fg, th.font_sm,
                                  Preview_Frame().textWidth - 70),
                     flex(View_Spacer{}), button(ctx, "Open", Msg_Make(Script_Open_File{absolute, 1}), o)},
                    0, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  View list = col(std::span<const View>(lines), 2, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  View body = scroll(ctx, {0, 0}, list, widget_id_from_text("preview-script-scroll"), 40);
  // The list takes the height left under the header, so the Open button stays in place while the
  // lines scroll.
  return col({header, flex(body)}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
