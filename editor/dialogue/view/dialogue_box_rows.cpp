// The dialogue box section: which dialogue the box plays and from which
// node, its size, typing speed, letter size, padding, colours, switches and
// font, a button that shows its dialogue in the Dialogue tab, and a hint of
// how the player and scripts drive it.
#include "editor/dialogue/view/dialogue_box_rows.h"

#include <fmt/format.h>

#include <cctype>
#include <string>

#include "editor/inspector_view/kind_section.h"
#include "editor/project/asset_names.h"
#include "editor/project/dialogue_files.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using F = DialogueBoxField;

// Builds the message for a changed row: each field uses one of the number, the text or the flag,
// and the arguments it doesn't use keep their defaults. The field tells the receiver which of them
// counts.
Msg boxMsg(F f, float value, std::string text = {}, bool flag = false) {
  return Msg_Make(DialogueBox_Setting_Changed{f, value, std::move(text), flag});
}

// "inspector-dialogue-<Field>-<index>".
std::string id(const KindSection& k, F f) { return k.key("dialogue", ambervane::Enum_Name(f)); }

View choice(const KindSection& k, F f, std::string_view shown, const std::vector<std::string>& options) {
  // The entry's own text is sent, so picking the first entry sends "(None)" or "(the dialogue's
  // start)" as it stands. The rows below map an empty setting to that text for display.
  return KindSection_Choice(k.ctx, id(k, f), shown, KindSection_TempOptions(options), k.control,
                            [f](std::string_view t) { return boxMsg(f, 0, std::string(t)); });
}

// Steps are whole numbers without decimals, and `reset` becomes the slider's default value, which
// is separate from the value shown.
View slider(const KindSection& k, F f, float value, float lo, float hi, float reset) {
  ValueSlider_Options o{.lo = lo, .hi = hi, .step = 1, .decimals = 0, .width = k.control};
  o.defaultValue = reset;
  return KindSection_Slider(k.ctx, id(k, f), value, o, [f](float v) { return boxMsg(f, v); });
}

View check(const KindSection& k, F f, bool value) {
  return KindSection_Check(k.ctx, id(k, f), value, [f](bool v) { return boxMsg(f, 0, {}, v); });
}

// The picker works on linear colour while the setting goes out as hex text, so the value is
// converted on the way in and formatted on the way out.
View color(const KindSection& k, F f, ambervane::Color c) {
  Color_Picker_Result r = _color_picker_impl(k.ctx, Color_ToLinear(c), widget_id_from_text(id(k, f)), k.control);
  if (r.changed) {
    // The picker edits red, green and blue; the alpha is kept.
    std::string hex = color_to_hex(r.new_value).substr(0, 6);
    // The six colour digits are uppercased and the alpha is added afterwards in lowercase: ff8000
    // with alpha 128 is sent as "#FF800080", with alpha 255 as "#FF8000ff".
    for (char& ch : hex) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // Sent on a change alone; a message in each frame would rewrite the setting with what it
    // already holds.
    send(k.ctx, boxMsg(f, 0, fmt::format("#{}{:02x}", hex, c.a)));
  }
  return r.view;
}

// "(None)" comes first, so the list has an entry even when the project has no asset of this kind.
// The paths are copied in the project's asset order.
std::vector<std::string> assetPaths(const State& s, AssetKind kind) {
  std::vector<std::string> v{"(None)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == kind) v.push_back(a.path);
  return v;
}

}  // namespace

void dialogueBoxInspectorRows(const KindSection& k) {
  const NodeDef& n = k.n;
  const ambervane::DialogueBoxSettings& b = n.dialogueBox();
  const Theme& th = k.theme();
  // The choices come from the asset list, while the lookup below searches the project's dialogues
  // by path.
  k.row("Dialogue", choice(k, F::Dialogue, n.dialogue().empty() ? std::string_view("(None)") : n.dialogue(),
                           assetPaths(k.s, AssetKind::Dialogue)));
  // A negative result means not found, so it has to be tested before it is used as an index.
  const int64_t d = Project_FindDialogue(k.s.project, n.dialogue());
  // A path the project doesn't list (removed from it, or typed) plays in
  // the editor while its file stays, but the export doesn't carry it.
  if (d < 0 && !n.dialogue().empty()) k.warning(n.dialogue() + " isn't in the project.");
  // The first entry stands for an empty start name. An empty start counts as found from the
  // outset, so it brings no warning.
  std::vector<std::string> starts{"(the dialogue's start)"};
  bool startFound = n.dialogueStart().empty();
  // For a dialogue that isn't found the list keeps its first entry alone. The start-node warning
  // below is left out too, since there are no nodes to compare with.
  if (d >= 0)
    for (const ambervane::DialogueNode& node : k.s.project.dialogues[size_t(d)].data.nodes) {
      starts.push_back(node.name);
      startFound = startFound || node.name == n.dialogueStart();
    }
  k.row("Start node",
        choice(k, F::Start, n.dialogueStart().empty() ? std::string_view("(the dialogue's start)") : n.dialogueStart(),
               starts));
  // A start kept from another dialogue: the box would show nothing.
  if (d >= 0 && !startFound)
    k.warning(fmt::format("{} has no node {}: the box shows nothing until you pick one.", Asset_FileName(n.dialogue()),
                          n.dialogueStart()));
  // The three numbers are the lowest value, the highest value and the default: a width runs from
  // 16 to 1920 with 600 as its default.
  k.row("Box width", slider(k, F::Width, b.size.x, 16, 1920, 600));
  k.row("Box height", slider(k, F::Height, b.size.y, 16, 1080, 140));
  k.row("Type speed", slider(k, F::Type_Speed, b.typeSpeed, 0, 200, 40));
  k.row("Letter size", slider(k, F::Font_Size, b.fontSize, 6, 96, 20));
  k.row("Box padding", slider(k, F::Padding, b.padding, 0, 64, 14));
  k.row("Box color", color(k, F::Background, b.background));
  k.row("Text color", color(k, F::Text_Color, b.textColor));
  k.row("Name color", color(k, F::Name_Color, b.nameColor));
  k.row("Chosen color", color(k, F::Pick_Color, b.pickColor));
  k.row("Starts playing", check(k, F::Autostart, b.autostart));
  k.row("Hide when done", check(k, F::Hide_When_Done, b.hideWhenDone));
  k.row("Box font",
        choice(k, F::Font, b.font.empty() ? std::string_view("(None)") : b.font, assetPaths(k.s, AssetKind::Font)));
  k.rows.push_back(button(k.ctx, "\uF086  Edit in the Dialogue tab",
                          Msg_Make(Dialogue_View{DialogueViewOp::Show, 0, n.dialogue(), {}}),
                          {.id = widget_id_from_text(fmt::format("inspector-dialogue-edit-{}", k.index)),
                           .bg = th.surface,
                           .fg = th.fg,
                           .radius = th.radius_sm,
                           .padding = {th.spacing_sm, 2},
                           .font_size = th.font_xs}));
  k.hint(
      "The player continues with ui_accept (Space, Enter, a click) and picks options with ui_up / ui_down. "
      "Scripts: e.DialogueBox_Start(box, \"Node\"); its onCommand runs your commands.",
      k.control + 82);
}

}  // namespace ambervane_editor
