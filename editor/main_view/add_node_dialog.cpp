// The Add Node dialog's view: shortcuts, search, headed rows, the list's
// height and the reveal of the highlight.
#include "editor/main_view/add_node_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/store/kind_style.h"
#include "editor/store/selection.h"
#include "editor/project/add_node_entries.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

Msg onSearch(std::string_view t) { return Msg_Make(Add_Node_Search_Changed{std::string(t)}); }
Msg onCancel() { return Msg_Make(Add_Node_Cancelled{}); }

View text(std::string_view s, orvel::Color c, float size, Text_Overflow overflow = Text_Overflow::Visible) {
  View_Text t;
  t.str = temp_string(s);
  t.color = c;
  t.size = size;
  t.overflow = overflow;
  return t;
}

// FNV-1a 32 of the search text: the reveal's memory of which list it saw.
uint32_t fnv32(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

struct Revealed {
  bool valid = false;
  int64_t highlight = 0;
  uint32_t hash = 0;
};

std::string_view heading(const AddNodeEntry& e) {
  if (!e.typeName.empty()) return kAddNodeOwnTypes;
  int64_t k = int64_t(e.kind);
  if (k < 0 || k >= ambervane::kSceneNodeKindCount) return {};
  return ambervane::SCENE_NODE_CATEGORY_NAMES[size_t(ambervane::SCENE_NODE_KINDS[k].category)];
}

std::string_view entryName(const AddNodeEntry& e) {
  return e.typeName.empty() ? ambervane::Enum_Name(e.kind) : std::string_view(e.typeName);
}

View entryRow(Ctx<Msg>* ctx, const AddNodeEntry& e, bool highlighted, float R) {
  const Theme& th = *ctx->theme;
  Widget_ID id = widget_id_from_text("add-node-" + std::string(entryName(e)));
  bool hovered = widget_hovered(*ctx->widgets, id);
  orvel::Color bg = highlighted ? th.primary : hovered ? th.surface : th.bg;
  orvel::Color labelColor = highlighted ? th.on_primary : th.fg, descColor = highlighted ? th.on_primary : th.fg_muted;
  std::string label = std::string(Kind_Style(e.kind).glyph) + "  " + std::string(entryName(e));
  // A description longer than the row ends in an ellipsis rather than at
  // the row's edge.
  View body = col({text(label, labelColor, th.font_base, Text_Overflow::Ellipsis),
                   text(e.description, descColor, th.font_xs, Text_Overflow::Ellipsis)},
                  2, 8, 0, R, Main_Align::Start, Cross_Align::Stretch, bg, th.radius_sm);
  Msg click = e.typeName.empty() ? Msg_Make(Add_Node_Kind_Chosen{e.kind}) : Msg_Make(Add_Node_Type_Chosen{e.typeName});
  return clickable_left(ctx, body, std::move(click), id);
}

}  // namespace

AddNodeMetrics AddNode_Metrics(const Theme& th) {
  AddNodeMetrics m;
  m.row = std::ceil(th.font_base * 1.35f + th.font_xs * 1.35f + 2 + 2 * 8);
  m.heading = std::ceil(2 * 8 + th.font_sm * 1.35f);
  return m;
}

float DialogList_Height(float content, float R, float windowHeight, float room) {
  content = std::max(content, R);
  if (!(windowHeight > 0)) return content;
  return std::min({content, std::max(windowHeight - room, 3 * R), 520.0f});
}

float AddNode_ListHeight(float content, float R, float windowHeight) {
  return DialogList_Height(content, R, windowHeight, 230);
}

bool AddNode_RevealOffset(float y, float R, float height, float offset, bool firstRow, float* out) {
  if (y < 0) return false;
  float bottom = y + R + 4;
  if (bottom > offset + height) {
    *out = bottom - height;
    return true;
  }
  if (offset > y - 4) {
    *out = firstRow ? 0 : std::max(y - 4, 0.0f);
    return true;
  }
  return false;
}

View AddNode_DialogView(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  const AddNodeDialog& d = s.addNode;
  static const Widget_ID dialogId = widget_id_from_text(kAddNodeDialogKey);
  static const Widget_ID searchId = widget_id_from_text(kAddNodeSearchKey);
  static const Widget_ID listId = widget_id_from_text(kAddNodeListKey);
  if (!d.open) return dialog(ctx, false, View_Spacer{}, onCancel, dialogId);

  // Up, Down and Enter act on the list even while the search has the focus.
  shortcut(ctx, Shortcut{Key::Up, 0}, Msg_Make(Add_Node_Highlight_Moved{-1}));
  shortcut(ctx, Shortcut{Key::Down, 0}, Msg_Make(Add_Node_Highlight_Moved{1}));
  shortcut(ctx, Shortcut{Key::Enter, 0}, Msg_Make(Add_Node_Confirmed{}));

  // The search field.
  Text_Input_Options so;
  so.placeholder = "Search node types";
  so.clear_button = true;
  View search = row({flex(text_input_simple(ctx, d.search, onSearch, searchId, so))}, 0, 0, 0, 0, Main_Align::Start,
                    Cross_Align::Center);

  // The entries under their headings.
  std::vector<AddNodeEntry> entries = AddNode_Entries(d.search, s.scriptCatalog);
  AddNodeMetrics mt = AddNode_Metrics(th);
  std::vector<View> items;
  float y = 0, highlightY = -1;
  std::string_view last;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string_view h = heading(entries[i]);
    if (i == 0 || h != last) {
      items.push_back(col({text(h, th.fg_muted, th.font_sm)}, 0, 8, 0, mt.heading, Main_Align::End));
      y += mt.heading + 2;
      last = h;
    }
    bool highlighted = int64_t(i) == d.highlight;
    if (highlighted) highlightY = y;
    items.push_back(entryRow(ctx, entries[i], highlighted, mt.row));
    y += mt.row + 2;
  }
  if (entries.empty()) items.push_back(text("No node types match '" + d.search + "'", th.fg_muted, th.font_sm));
  // The rows leave the scroll bar its own strip at the right.
  const float kDialogWidth = 420, padding = th.spacing_lg, kBarRoom = 12;
  View content = col(std::span<const View>(items), 2, 0, kDialogWidth - 2 * padding - kBarRoom, 0, Main_Align::Start,
                     Cross_Align::Stretch);

  // The list.
  float winW = 0, winH = 0;
  window_logical_size(ctx, &winW, &winH);
  float height = AddNode_ListHeight(y - 2, mt.row, winH);
  // Keep the highlight in view, once per highlight and search text. This
  // runs before the list is built: painting writes the built list's offset
  // back as its scroll, so an offset set after it would be lost.
  static Revealed revealed;
  uint32_t hash = fnv32(d.search);
  auto st = ctx->widgets->states.find(listId);
  if ((!revealed.valid || revealed.highlight != d.highlight || revealed.hash != hash) &&
      st != ctx->widgets->states.end()) {
    revealed = {true, d.highlight, hash};
    float& offset = widget_memory<Scroll_Memory>(st->second).scroll_y;
    float to = 0;
    if (AddNode_RevealOffset(highlightY, mt.row, height, offset, d.highlight == 0, &to)) {
      offset = to;
      send(ctx, Msg_Make(Frame_Requested{}));
    }
  }
  // A fixed width: a filling scroll is built at paint time, too late for a
  // dialog, which is painted after the frame's context is gone.
  View list = scroll(ctx, orvel::Vec2{kDialogWidth - 2 * padding, height}, content, listId, 40);

  // Title, subtitle, footer and the dialog.
  View title = text(d.newComponent ? "New Component" : "Add Node", th.fg, th.font_lg);
  std::string sub;
  const SceneDef* scene = State_CurrentScene(s);
  if (d.newComponent)
    sub = "The component's root: what it is (a Sprite, an Area, a CharacterMover...). Its name is the component's.";
  else if (scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()))
    sub = "Adds a child of " + scene->nodes[size_t(s.primaryNode)].name + ".";
  else
    sub = "Adds a top-level node to " + (scene ? scene->name : std::string()) + ".";
  View subtitle = text(sub, th.fg_muted, th.font_xs);
  Button_Options co;
  co.id = widget_id_from_text(kAddNodeCancelKey);
  co.bg = th.primary;
  co.fg = th.on_primary;
  View footer = row({flex(View_Spacer{}), button(ctx, "Cancel", onCancel(), co)}, 0, 0, 0, 0, Main_Align::Start,
                    Cross_Align::Center);
  View body =
      col({title, search, list, subtitle, footer}, th.spacing_md, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  return dialog(ctx, true, body, onCancel, dialogId, searchId, kDialogWidth, 480, padding);
}

}  // namespace ambervane_editor
