// The inspector's rows, tooltips, link buttons, widths and shared controls.
#include "editor/inspector_view/inspector_rows.h"

#include <algorithm>
#include <cmath>

#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector/inspector_tips.h"
#include "editor/inspector_view/number_field.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Tooltips of field labels numbered in this frame (the UI thread's own).
thread_local int rowTipCount = 0;

// The picked colour leaves as text, "#" followed by the digits from color_to_hex, in the same
// message that the node's text fields use.
Msg onColor(orvel::Color c) {
  std::string hex = color_to_hex(c);
  return Msg_Make(Node_Text_Changed{NodeTextField::Color, "#" + hex});
}
Msg onCentered(bool v) { return Msg_Make(Node_Flag_Changed{NodeFlag::Centered, v}); }

}  // namespace

InspectorWidths Inspector_Widths(const Theme& th, float width) {
  InspectorWidths w;
  // Takes off the padding on both sides, the 82-unit label column, the gap after it and 14 units
  // more. With spacing_md 12 and spacing_sm 8, a width of 300 leaves 172; a very narrow panel
  // still gets 80.
  w.control = std::max(width - 2 * th.spacing_md - 82 - th.spacing_sm - 14, 80.0f);
  w.text = std::min(w.control, 200.0f);
  // Keeps 20 units and a gap free for the link button. The rows without a button use the same
  // width, so the number fields line up.
  w.number = std::min(w.control - 20 - th.spacing_xs, 120.0f);
  return w;
}

float Inspector_Width(const State& s) {
  float w = s.layout.rightWidth;
  float W = s.layout.workspaceSize.x;
  // With both sidebars at 300 in a workspace of 700, 600 exceeds 488, so the right one becomes 300
  // * 488 / 600 = 244. A workspace width of 0 skips the scaling and returns the stored width.
  if (W > 0 && s.layout.leftWidth + w > W - 212) {
    float total = s.layout.leftWidth + w;
    // In a workspace narrower than 212 this is reached even with a total of 0, hence the test
    // before dividing; the inner max keeps the result from going negative. The 180 minimum applies
    // in this branch alone.
    if (total > 0) w = w * std::max(W - 212, 0.0f) / total;
    w = std::max(w, 180.0f);
  }
  return w;
}

InspectorWidths Inspector_Widths(const Theme& th, const State& s) { return Inspector_Widths(th, Inspector_Width(s)); }

std::span<const std::string> Inspector_AssetDisplayNames(Ctx_Base*, const Project& p) {
  // One cache for the UI thread: the names, the fingerprint of the paths
  // they were made from, and whether this frame has checked it already (the
  // state does not change while a frame's views are built).
  struct Cache {
    std::vector<std::string> names;
    uint64_t fingerprint = 0;
    const Project* project = nullptr;
    bool made = false, checkedThisFrame = false;
  };
  thread_local Cache cache;
  // Further calls for the same project in a frame stop here, without hashing. A call for a
  // different project is checked again and may refill the vector, which ends the span handed out
  // before.
  if (cache.checkedThisFrame && cache.project == &p) return cache.names;
  uint64_t h = 1469598103934665603ull;  // FNV-1a 64 over the paths and their ends
  for (const AssetDef& a : p.assets) {
    for (unsigned char c : a.path) h = (h ^ c) * 1099511628211ull;
    // Mixing in a byte after each path marks where it ends; otherwise the lists "ab", "c" and "a",
    // "bc" would give the same fingerprint.
    h = (h ^ 0xFFu) * 1099511628211ull;
  }
  // The names are rebuilt on the first call, when the fingerprint differs, or when the count
  // differs. The count test also keeps one name per asset, which Inspector_AssetChoices needs as
  // it indexes names by asset position.
  if (!cache.made || h != cache.fingerprint || cache.names.size() != p.assets.size()) {
    cache.names.clear();
    cache.names.reserve(p.assets.size());
    for (const AssetDef& a : p.assets) cache.names.emplace_back(Asset_DisplayName(a.path));
    cache.fingerprint = h;
    cache.made = true;
  }
  cache.project = &p;
  cache.checkedThisFrame = true;
  // The temp arena's reset clears the mark, so no caller has to announce a new frame. The lambda
  // captures nothing and gets the cache through the pointer, which stays valid as long as the
  // thread does.
  temp_on_reset([](void* c) { static_cast<Cache*>(c)->checkedThisFrame = false; }, &cache);
  return cache.names;
}

void RowTip_Reset() { rowTipCount = 0; }
int RowTip_Count() { return rowTipCount; }

View tipLabel(Ctx_Base* ctx, std::string_view label, const View& labelView, std::string_view tip) {
  std::string text = Inspector_TipText(label, tip);
  if (text.empty()) return labelView;
  // Only labels that have a help text take a number. Ids therefore depend on the order in which
  // rows are built, and RowTip_Reset has to start each pass.
  ++rowTipCount;
  Widget_ID id = widget_id_from_text("row-tip-" + std::to_string(rowTipCount));
  return tooltip(ctx, labelView, text, id, 0);
}

Button_Options Inspector_ButtonLook(const Theme& th, std::string_view id) {
  return Button_Options{.id = widget_id_from_text(id),
                        .bg = th.surface,
                        .fg = th.fg,
                        .radius = th.radius_sm,
                        .padding = orvel::Vec2{th.spacing_sm, 2},
                        .font_size = th.font_xs,
                        .text_align = Cross_Align::Center};
}

View Inspector_Text(std::string_view text, orvel::Color color, float size, float wrap) {
  View_Text t;
  // Puts the text into the frame's temporary storage, so a caller may pass a string that dies
  // right after the call, as the note about several selected nodes does.
  t.str = temp_string(text);
  t.size = size;
  t.color = color;
  t.max_width = wrap;
  return t;
}

View inspectorRow(Ctx<Msg>* ctx, std::string_view label, const View& control, std::string_view tip) {
  const Theme& th = *ctx->theme;
  View labelView = tipLabel(ctx, label, Inspector_Text(label, th.fg_muted, th.font_sm), tip);
  // The 82 here is the same label width that Inspector_Widths subtracts; change both together or
  // the controls no longer fit the panel.
  View labelCol = col({labelView}, 0, 0, 82);
  return row({labelCol, control}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

View settingRow(Ctx<Msg>* ctx, std::string_view label, const View& control) {
  const Theme& th = *ctx->theme;
  // With no tip of its own to pass on, a settings row shows a tooltip only when the tip table has
  // a text for its label.
  View labelView = tipLabel(ctx, label, Inspector_Text(label, th.fg, th.font_sm), {});
  View labelCol = col({labelView}, 0, 0, 120);
  return row({labelCol, control}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

View linked(Ctx<Msg>* ctx, const State& s, LinkedPair pair, const View& control) {
  const Theme& th = *ctx->theme;
  // Slot 1 holds the Scale link and slot 0 the Position link.
  bool on = s.inspector.linked[pair == LinkedPair::Scale ? 1 : 0];
  std::string name(ambervane::Enum_Name(pair));
  // The id holds the pair's name but no node index, because the link state belongs to the
  // inspector and not to a node.
  Button_Options o{.id = widget_id_from_text("inspector-link-" + name),
                   .bg = on ? th.primary : th.surface,
                   .fg = on ? th.on_primary : th.fg_muted,
                   .radius = th.radius_sm,
                   .padding = orvel::Vec2{0, 1},
                   .font_size = th.font_xs,
                   .width = 20};
  View b = button(ctx, on ? "\uF0C1" : "\uF127", Msg_Make(Inspector_Link_Toggled{pair}), o);
  const char* tip =
      on ? "Unlink: change X and Y separately" : "Link X and Y: changing one changes the other in proportion";
  View t = tooltip(ctx, b, tip, widget_id_from_text("inspector-link-tip-" + name));
  return row({control, t}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

std::string Inspector_Id(std::string_view name, int64_t index) {
  return "inspector-" + std::string(name) + "-" + std::to_string(index);
}

View Inspector_Number(Ctx<Msg>* ctx, const State& s, int64_t index, NodeField field, double value, double step,
                      float width, double lo, double hi, int decimals) {
  return numberField(ctx, s, Inspector_Id(ambervane::Enum_Name(field), index), NumberTarget{field}, value,
                     {.step = step, .width = width, .lo = lo, .hi = hi, .decimals = decimals});
}

Msg Inspector_OnText(NodeTextField field, std::string_view text) {
  // The message owns a copy of the text, so it does not depend on the buffer behind the view once
  // this returns.
  return Msg_Make(Node_Text_Changed{field, std::string(text)});
}

View Inspector_TextField(Ctx<Msg>* ctx, int64_t index, std::string_view text, float width) {
  const Theme& th = *ctx->theme;
  return text_input_payload(ctx, text, NodeTextField::Text, Inspector_OnText,
                            widget_id_from_text(Inspector_Id("Text", index)),
                            {.width = width, .padding = orvel::Vec2{th.spacing_sm, 2}});
}

View Inspector_Flag(Ctx<Msg>* ctx, int64_t index, bool checked) {
  return checkbox_simple(ctx, checked, "", onCentered, widget_id_from_text(Inspector_Id("Centered", index)));
}

View textureSelect(Ctx<Msg>* ctx, const State& s, int64_t index, std::string_view value, float width,
                   bool withAtlases) {
  // Paths are views into the state, which outlives the frame's painting.
  std::vector<std::string_view> options{"(None)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Image || (withAtlases && a.kind == AssetKind::Atlas)) options.push_back(a.path);
  // An empty value is shown as "(None)". A path that is not among the options is still shown as it
  // stands.
  std::string_view shown = value.empty() ? std::string_view("(None)") : value;
  std::span<const std::string_view> opts(options);
  // Option 0 sends the text "(None)" itself, not an empty string. The lambda may refer to the
  // local options because lazySelect calls it before returning and does not keep it.
  return lazySelect(ctx, shown, opts, widget_id_from_text("inspector-texture-" + std::to_string(index)), width,
                    "Choose an image", [&](size_t i) { return Inspector_OnText(NodeTextField::Texture, options[i]); });
}

orvel::Color Color_ToLinear(ambervane::Color c) {
  // The standard sRGB decoding: a straight line for dark values and a power curve above. Bytes up
  // to 10 take the line, since 10 / 255 is about 0.039; byte 128 gives about 0.216 and 255 gives
  // 1.
  auto lin = [](uint8_t b) {
    float v = float(b) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return orvel::Color{lin(c.r), lin(c.g), lin(c.b), 1};
}

View Inspector_ColorPicker(Ctx<Msg>* ctx, int64_t index, ambervane::Color color, float width) {
  // The stored bytes go in as a linear colour, and a pick comes back through onColor as hex text.
  // The colour's own alpha is not passed on; the picker gets 1.
  return color_picker(ctx, Color_ToLinear(color), onColor,
                      widget_id_from_text("inspector-color-" + std::to_string(index)), width);
}

}  // namespace ambervane_editor
