// The UI control section: size, placement (anchored, or placed by the
// parent's layout), the rows of each control kind, font size, image with
// its 9-patch edges, the UI theme and the new-theme button.
#include <string>
#include <vector>

#include "editor/inspector_view/kind_section.h"
#include "editor/kind_edit/ui_edit.h"
#include "editor/project/scene_list.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::UIAnchor;
using ambervane::UILayout;
using K = ambervane::SceneNodeKind;

// Builds the section of a UI control and turns its edits into messages. uiInspectorRows checks the
// scene and the kind, then adds the size, placement, kind-specific and common rows in that order.
// The helpers number, check, enumChoice and choice take a UIField that both forms the widget's key
// and travels with the edit, so a field may be drawn only once per node. Text and image belong to
// the node rather than to its UI settings, and their edits leave as Node_Text_Changed instead.
Msg uiText(UIField f, std::string_view text) { return Msg_Make(UI_Setting_Changed{f, 0, std::string(text), false}); }

View number(const KindSection& k, UIField f, double value, double step, float width, double lo, double hi,
            int decimals) {
  // There is no callback here: the target tells numberField which setting its edits are for.
  return numberField(k.ctx, k.s, k.key("ui", ambervane::Enum_Name(f)), NumberTarget{UINumberTarget{f}}, value,
                     {.step = step, .width = width, .lo = lo, .hi = hi, .decimals = decimals});
}

View check(const KindSection& k, UIField f, bool value) {
  return KindSection_Check(k.ctx, k.key("ui", ambervane::Enum_Name(f)), value, [f](bool v) {
    return Msg_Make(UI_Setting_Changed{f, 0, "", v});
  });
}

// The current value goes in as the enum, but a picked option comes back as text and is sent that
// way, so the receiver parses the name.
template <class E>
View enumChoice(const KindSection& k, UIField f, E value) {
  return KindSection_EnumChoice(k.ctx, k.key("ui", ambervane::Enum_Name(f)), value, k.control,
                                [f](std::string_view o) { return uiText(f, o); });
}

// The shown text is put in temporary memory because a caller may pass a string that lives only for
// the call, such as a freshly built label.
View choice(const KindSection& k, UIField f, std::string_view shown, const std::vector<std::string>& options) {
  return KindSection_Choice(k.ctx, k.key("ui", ambervane::Enum_Name(f)), temp_string(shown),
                            KindSection_TempOptions(options), k.control,
                            [f](std::string_view o) { return uiText(f, o); });
}

// Takes the complete widget key, so node text and UI settings can use different key forms. Make
// turns the new text into a message and must copy it if the message is to keep it, since it gets
// only a view.
template <class Make>
View textRow(const KindSection& k, std::string_view key, std::string_view text, Make make) {
  Text_Input_Result r = _text_input_impl(k.ctx, text, widget_id_from_text(key),
                                         {.width = k.control, .padding = orvel::Vec2{k.theme().spacing_sm, 2}});
  if (r.edited) send(k.ctx, make(r.new_value));
  return r.view;
}

// Decides both whether a node gets this section and whether a parent counts as a control for
// placement. A new control kind has to be added here, or it gets no rows and its children are
// treated as having a plain parent.
bool isUI(K kind) {
  return kind == K::Panel || kind == K::Button || kind == K::ProgressBar || kind == K::TextField ||
         kind == K::ScrollBox || kind == K::RichText;
}

// These anchors stretch the control along at least one side, and only they get an edge margin row.
bool stretched(UIAnchor a) {
  return a == UIAnchor::Full || a == UIAnchor::Top_Wide || a == UIAnchor::Bottom_Wide || a == UIAnchor::Left_Tall ||
         a == UIAnchor::Right_Tall;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // Changes ASCII capitals only, 'R' (82) to 'r' (114); other bytes, including those of UTF-8
  // letters, pass through.
  for (char& c : out) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return out;
}

void placementRows(const KindSection& k, const SceneDef& scene) {
  const NodeDef& n = k.n;
  float wrap = k.control + 82;
  // Null when the node has no parent (a negative index) or the index lies outside the scene's
  // list.
  const NodeDef* parent =
      n.parent >= 0 && n.parent < int64_t(scene.nodes.size()) ? &scene.nodes[size_t(n.parent)] : nullptr;
  bool uiParent = parent && isUI(parent->kind);
  // A ScrollBox places its children whatever its layout setting says, which is why the hint below
  // calls it a column. uiParent is tested first because it also guards against a null parent.
  bool placed = uiParent && (parent->ui().layout != UILayout::None || parent->kind == K::ScrollBox);
  if (placed) {
    std::string word = parent->kind == K::ScrollBox ? "column" : lower(ambervane::Enum_Name(parent->ui().layout));
    k.hint("Placed by " + parent->name + "'s " + word + " layout: its position is ignored.", wrap);
    // Expand is offered only where children follow one another along a line; a grid's children get
    // the hint alone.
    if (parent->ui().layout == UILayout::Row || parent->ui().layout == UILayout::Column || parent->kind == K::ScrollBox)
      k.row("Expand", check(k, UIField::Expand, n.ui().expand));
    // A placed control ignores its anchor, so the anchor rows are left out.
    return;
  }
  k.row("Anchor", enumChoice(k, UIField::Anchor, n.ui().anchor));
  if (stretched(n.ui().anchor))
    k.row("Edge margin", number(k, UIField::Margin, n.ui().margin, 1, k.wide, -1e5, 1e5, 0));
  // There are three cases: no parent means the screen, a control means the control itself, and any
  // other node gives only its position.
  std::string to = !parent ? "the screen (the game area)" : uiParent ? parent->name : parent->name + "'s position";
  k.hint("Anchored to " + to + "; its position moves it from there.", wrap);
}

// Shared by Panel and ScrollBox. Grid columns and Justify depend on the chosen layout, so they are
// kept to panels; Align, Padding and Gap serve both.
void containerRows(const KindSection& k) {
  const ambervane::UISettings& u = k.n.ui();
  bool panel = k.n.kind == K::Panel;
  if (panel && u.layout == UILayout::Grid)
    k.row("Grid columns", number(k, UIField::Columns, double(u.columns), 1, k.wide, 1, 64, 0));
  k.row("Align", enumChoice(k, UIField::Align, u.align));
  if (panel && (u.layout == UILayout::Row || u.layout == UILayout::Column))
    k.row("Justify", enumChoice(k, UIField::Justify, u.justify));
  // The range starts at -1 because that value means the theme's own; 0 is a real setting, no
  // padding at all.
  k.row("Padding", number(k, UIField::Padding, u.padding, 1, k.wide, -1, 1e5, 0));
  k.row("Gap", number(k, UIField::Spacing, u.spacing, 1, k.wide, -1, 1e5, 0));
  k.hint("-1: the theme's.", k.control + 82);
}

View nodeTextRow(const KindSection& k) {
  return textRow(k, "inspector-Text-" + std::to_string(k.index), k.n.text(), [](std::string_view t) {
    return Msg_Make(Node_Text_Changed{NodeTextField::Text, std::string(t)});
  });
}

void buttonRows(const KindSection& k) {
  const ambervane::UISettings& u = k.n.ui();
  k.row("Text", nodeTextRow(k));
  std::vector<std::string> actions = UI_ActionChoices(k.s.project);
  // The action is shown by its label, and the picked label is what gets sent, so the receiver has
  // to map it back to an action.
  k.row("Action", choice(k, UIField::Action, UI_ActionLabel(u.action), actions));
  k.row("Can't be used", check(k, UIField::Disabled, u.disabled));
  k.row("Text align", enumChoice(k, UIField::Text_Align, u.textAlign));
}

void kindRows(const KindSection& k) {
  const ambervane::UISettings& u = k.n.ui();
  switch (k.n.kind) {
    case K::Panel:
      k.row("Layout", enumChoice(k, UIField::Layout, u.layout));
      containerRows(k);
      break;
    case K::ScrollBox: containerRows(k); break;
    case K::Button: buttonRows(k); break;
    case K::ProgressBar:
      k.row("Value", number(k, UIField::Value, u.value, 0.1, k.wide, -1e5, 1e5, 2));
      k.row("Min", number(k, UIField::Min, u.minValue, 1, k.wide, -1e5, 1e5, 2));
      k.row("Max", number(k, UIField::Max, u.maxValue, 1, k.wide, -1e5, 1e5, 2));
      k.row("Fills toward", enumChoice(k, UIField::Direction, u.direction));
      k.row("Show percent", check(k, UIField::Show_Value, u.showValue));
      k.row("Shows loading", check(k, UIField::Show_Loading, u.showLoading));
      break;
    case K::TextField:
      k.row("Text", nodeTextRow(k));
      // Unlike the text above it, the placeholder is one of the UI settings, so it is sent through
      // uiText.
      k.row("Placeholder", textRow(k, "inspector-ui-Placeholder-" + std::to_string(k.index), u.placeholder,
                                   [](std::string_view t) { return uiText(UIField::Placeholder, t); }));
      k.row("Max length", number(k, UIField::Max_Length, double(u.maxLength), 1, k.wide, 0, 10000, 0));
      k.row("Can't be used", check(k, UIField::Disabled, u.disabled));
      break;
    case K::RichText:
      k.row("Text", nodeTextRow(k));
      k.hint(
          "Tags: [color=#ff8000]gold[/color], [size=28]big[/size]. It wraps at its width (0: only at line breaks, "
          "\\n).",
          k.control + 82);
      break;
    default: break;
  }
}

void imageRows(const KindSection& k) {
  const ambervane::UISettings& u = k.n.ui();
  std::vector<std::string> images{"(None)"};
  for (const AssetDef& a : k.s.project.assets)
    if (a.kind == AssetKind::Image) images.push_back(a.path);
  // An empty texture is shown as "(None)", and picking that entry sends the same literal text for
  // the receiver to read as no image.
  std::string_view shown = k.n.texture.empty() ? std::string_view("(None)") : std::string_view(k.n.texture);
  k.row("Image", KindSection_Choice(
                     k.ctx, "inspector-texture-" + std::to_string(k.index), temp_string(shown),
                     KindSection_TempOptions(images), k.control,
                     [](std::string_view o) {
                       return Msg_Make(Node_Text_Changed{NodeTextField::Texture, std::string(o)});
                     },
                     "The theme's fill"));
  // The edges describe how an image is cut, so they are offered only once one is set.
  if (k.n.texture.empty()) return;
  // Two fields share one row at half the width each, with a gap of 4: a width of 120 gives 60 + 4
  // + 60.
  float half = k.wide / 2;
  auto pair = [&](UIField a, float va, UIField b, float vb) {
    return row({number(k, a, va, 1, half, 0, 1e5, 0), number(k, b, vb, 1, half, 0, 1e5, 0)}, 4);
  };
  // The margins are stored as left, top, right, bottom, so the first row holds indices 0 and 1 and
  // the second 2 and 3.
  k.row("Edges L / T", pair(UIField::Patch_Left, u.patchMargins[0], UIField::Patch_Top, u.patchMargins[1]));
  k.row("Edges R / B", pair(UIField::Patch_Right, u.patchMargins[2], UIField::Patch_Bottom, u.patchMargins[3]));
  k.hint("Edges: pixels of the image that don't stretch (a 9-patch); all 0 stretches it whole.", k.control + 82);
}

void commonRows(const KindSection& k) {
  const Theme& th = k.theme();
  const ambervane::UISettings& u = k.n.ui();
  K kind = k.n.kind;
  if (kind == K::Button || kind == K::TextField || kind == K::RichText)
    k.row("Font size", number(k, UIField::Text_Size, u.textSize, 1, k.wide, 0, 400, 0));
  // TextField and RichText are left out: they get no image row.
  if (kind == K::Panel || kind == K::Button || kind == K::ProgressBar || kind == K::ScrollBox) imageRows(k);
  std::vector<std::string> themes{"(its parent's)"};
  for (const AssetDef& a : k.s.project.assets)
    if (a.kind == AssetKind::Theme) themes.push_back(a.path);
  // An empty theme name means the control inherits, shown as "(its parent's)". That label is sent
  // as it stands when picked.
  k.row("UI theme", choice(k, UIField::Theme, u.theme.empty() ? std::string_view("(its parent's)") : u.theme, themes));
  Button_Options look = Inspector_ButtonLook(th, "inspector-ui-new-theme-" + std::to_string(k.index));
  // Added straight to the rows instead of through k.row, because the button has no label beside
  // it.
  k.rows.push_back(button(k.ctx, "\uF53F  New Theme for " + k.n.name, Msg_Make(Theme_Created{true}), look));
}

}  // namespace

void uiInspectorRows(const KindSection& k) {
  const SceneDef* scene = State_CurrentScene(k.s);
  // This has to come first: placementRows takes the scene by reference, and the rows below all
  // read the UI settings.
  if (!scene || !isUI(k.n.kind)) return;
  const ambervane::UISettings& u = k.n.ui();
  k.row("Width", number(k, UIField::Width, u.size.x, 1, k.wide, 0, 1e5, 0));
  k.row("Height", number(k, UIField::Height, u.size.y, 1, k.wide, 0, 1e5, 0));
  k.hint("0: as big as what's in it.", k.control + 82);
  placementRows(k, *scene);
  kindRows(k);
  commonRows(k);
}

}  // namespace ambervane_editor
