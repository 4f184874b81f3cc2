// The inspector panel: the choice of inspector, the node inspector's
// sections, the common rows of the primary selected node and the reveal of
// a clicked control.
#include "editor/inspector_view/inspector_panel.h"

#include <algorithm>
#include <string>
#include <variant>

#include "editor/store/kind_style.h"
#include "editor/store/selection.h"
#include "editor/inspector_view/data_inspector.h"
#include "editor/inspector_view/kind_rows.h"
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/inspector_view/material_inspector.h"
#include "editor/inspector_view/theme_inspector.h"
#include "editor/inspector_view/number_field.h"
#include "editor/inspector_view/events_section.h"
#include "editor/inspector_view/script_fields.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::SceneNodeKind;

// Joins the field name and the node's index, so "name" and 3 give "inspector-name-3". With the
// index in the id, a widget's stored state is not carried over from one selected node to another.
std::string idText(std::string_view name, int64_t index) { return Inspector_Id(name, index); }

View numberRow(Ctx<Msg>* ctx, const State& s, NodeField f, int64_t index, double value, double step, float width,
               double lo, double hi, int decimals) {
  return Inspector_Number(ctx, s, index, f, value, step, width, lo, hi, decimals);
}

// This handler and the next two send no node index, just the new value or the flag with its value,
// so whoever handles the message has to take the edited node from the state. The index the rows
// receive goes into widget ids.
Msg onRenamed(std::string_view t) { return Msg_Make(Node_Renamed{std::string(t)}); }
Msg onVisible(bool v) { return Msg_Make(Node_Visibility_Changed{v}); }
Msg onFlag(NodeFlag f, bool v) { return Msg_Make(Node_Flag_Changed{f, v}); }
// Used for the Y rows. The 20-unit spacer and its gap stand in for the 20-wide button that
// linked() puts beside the X field, so both rows of a pair take the same room; change the two
// widths together.
View withSpacer(Ctx<Msg>* ctx, const View& field) {
  return row({field, View_Spacer{20}}, ctx->theme->spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

View mutedText(const Theme& th, std::string_view text, float size) { return Inspector_Text(text, th.fg_muted, size); }

}  // namespace

View Inspector_CommonRows(Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  // The lowest and highest finite double, which leaves a field unbounded in effect. Layer is the
  // one row here with a real range, 0 to 7.
  constexpr double kLo = -1.7976931348623157e308, kHi = 1.7976931348623157e308;
  std::vector<View> rows;
  Text_Input_Options nameOpts{.width = w.text, .padding = orvel::Vec2{th.spacing_sm, 2}};
  rows.push_back(inspectorRow(
      ctx, "Name", text_input_simple(ctx, n.name, onRenamed, widget_id_from_text(idText("name", index)), nameOpts)));
  std::string type = std::string(Kind_Style(n.kind).glyph) + "  " + std::string(ambervane::Enum_Name(n.kind));
  rows.push_back(inspectorRow(ctx, "Type", mutedText(th, type, th.font_sm)));
  // The link button sits on the X row alone but toggles the pair as a whole; the Y row gets an
  // empty place of the same size.
  rows.push_back(
      inspectorRow(ctx, "Position X",
                   linked(ctx, s, LinkedPair::Position,
                          numberRow(ctx, s, NodeField::Position_X, index, n.position.x, 1, w.number, kLo, kHi, 0))));
  rows.push_back(inspectorRow(
      ctx, "Position Y",
      withSpacer(ctx, numberRow(ctx, s, NodeField::Position_Y, index, n.position.y, 1, w.number, kLo, kHi, 0))));
  rows.push_back(inspectorRow(ctx, "Rotation",
                              numberRow(ctx, s, NodeField::Rotation, index, n.rotation, 5, w.number, kLo, kHi, 1)));
  rows.push_back(
      inspectorRow(ctx, "Scale X",
                   linked(ctx, s, LinkedPair::Scale,
                          numberRow(ctx, s, NodeField::Scale_X, index, n.scale.x, 0.1, w.number, kLo, kHi, 2))));
  rows.push_back(inspectorRow(
      ctx, "Scale Y",
      withSpacer(ctx, numberRow(ctx, s, NodeField::Scale_Y, index, n.scale.y, 0.1, w.number, kLo, kHi, 2))));
  rows.push_back(
      inspectorRow(ctx, "Layer", numberRow(ctx, s, NodeField::Layer, index, double(n.layer), 1, w.number, 0, 7, 0)));
  rows.push_back(inspectorRow(
      ctx, "Visible", checkbox_simple(ctx, n.visible, "", onVisible, widget_id_from_text(idText("visible", index)))));
  rows.push_back(inspectorRow(
      ctx, "Z index", numberRow(ctx, s, NodeField::Z_Index, index, double(n.zIndex), 1, w.number, kLo, kHi, 0)));
  // The flag is passed as the payload and comes back as the first argument of onFlag, so one plain
  // function can serve several flags without a capture.
  rows.push_back(inspectorRow(
      ctx, "Y sort",
      checkbox_payload(ctx, n.ySort, "", NodeFlag::Y_Sort, onFlag, widget_id_from_text(idText("Y_Sort", index)))));
  rows.push_back(inspectorRow(ctx, "Blend", enumSelect(ctx, n.blendMode, NodeTextField::Blend_Mode, index, w.text)));
  rows.push_back(
      inspectorRow(ctx, "Process", enumSelect(ctx, n.processMode, NodeTextField::Process_Mode, index, w.text)));
  rows.push_back(inspectorRow(ctx, "Groups",
                              text_input_payload(ctx, n.groups(), NodeTextField::Groups, Inspector_OnText,
                                                 widget_id_from_text(idText("Groups", index)), nameOpts)));
  // The rule has no width of its own: it is 1 high and relies on the Stretch alignment of the
  // column below to span the panel.
  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  rows.push_back(rule);
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

namespace {

// The tool whose own thing is the subject, while its selection still names it.
const ToolInspector* subjectTool(const State& s, const ToolSubject& subject) {
  // The first tool whose key matches decides. If it has no chosen callback, or the callback says
  // no, the answer is null and later tools are not asked. A tool without a subjectKey can't be a
  // subject at all.
  for (const ToolInspector* t : Tool_Inspectors())
    if (t->subjectKey && subject.tool == t->subjectKey) return t->chosen && t->chosen(s) ? t : nullptr;
  return nullptr;
}

// The size is compared as a signed number, so an index of -1 stays negative and fails; in an
// unsigned comparison it would become huge. With n = 0 no index passes.
bool names(int64_t i, size_t n) { return i >= 0 && i < int64_t(n); }

// The shared fallback. It gives Node only when there is a current scene and primaryNode is a valid
// index into it, which is what nodeInspector relies on.
InspectorChoice nodeOrNone(const State& s) {
  const SceneDef* scene = State_CurrentScene(s);
  return scene && names(s.primaryNode, scene->nodes.size()) ? InspectorChoice::Node : InspectorChoice::None;
}

}  // namespace

// Inspector_Choose goes through the same lookup, so for one unchanged state the choice Tool means
// this result is not null. inspectorView dereferences it on that ground.
const ToolInspector* Inspector_ChosenTool(const State& s) {
  const ToolSubject* t = std::get_if<ToolSubject>(&s.inspectorSubject);
  return t ? subjectTool(s, *t) : nullptr;
}

InspectorChoice Inspector_Choose(const State& s) {
  const Project& p = s.project;
  const InspectorSubject& subject = s.inspectorSubject;
  // A resource's subject shows while its editor still has that one open.
  auto resource = [&](int64_t index, int64_t selected, size_t n, InspectorChoice c) {
    // Both tests are needed. A subject of index 2 shows while the editor's selection is 2 and the
    // list has at least three entries; if the selection moves to 1, or the list shrinks to two,
    // the panel falls back to the node. The range test also rejects an index and a selection that
    // are both -1.
    return index == selected && names(index, n) ? c : nodeOrNone(s);
  };
  if (const auto* t = std::get_if<ThemeSubject>(&subject))
    return resource(t->index, s.theme.selection, p.themes.size(), InspectorChoice::Theme);
  if (const auto* m = std::get_if<MaterialSubject>(&subject))
    return resource(m->index, s.material.selection, p.materials.size(), InspectorChoice::Material);
  if (const auto* d = std::get_if<DataSubject>(&subject))
    return resource(d->index, s.dataEdit.selection, p.data.size(), InspectorChoice::Data);
  if (const auto* t = std::get_if<ToolSubject>(&subject))
    return subjectTool(s, *t) ? InspectorChoice::Tool : nodeOrNone(s);
  return nodeOrNone(s);
}

namespace {

// The node inspector: the note for several selected nodes, then the
// sections in their order.
View nodeInspector(Ctx<Msg>* ctx, const State& s, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  // Neither the scene pointer nor the index is tested here. Call this function only after
  // Inspector_Choose has returned Node for the same state.
  const SceneDef& scene = *State_CurrentScene(s);
  const NodeDef& n = scene.nodes[size_t(s.primaryNode)];
  std::vector<View> rows;
  // Both branches add exactly one view, so the rows that follow keep their positions in the list
  // when the selection grows from one node to two.
  if (s.selection.size() > 1)
    rows.push_back(Inspector_Text(std::to_string(s.selection.size()) + " nodes selected. Editing " + n.name +
                                      "; moving, nudging, copying and deleting act on all.",
                                  th.fg_muted, th.font_xs, 260));
  else
    rows.push_back(View_Spacer{0});
  rows.push_back(Inspector_CommonRows(ctx, s, n, s.primaryNode, w));
  // The node type's and the scripts' sections, then the Events section; the
  // tools' node rows (the plugins') come last.
  Inspector_NodeTypeSection(ctx, s, n, s.primaryNode, w, rows);
  Inspector_ScriptFields(ctx, s, n, s.primaryNode, w, rows);
  Inspector_EventsSection(ctx, s, s.primaryNode, w, rows);
  Inspector_KindRows(ctx, s, n, s.primaryNode, w, rows);
  for (const ToolInspector* t : Tool_Inspectors())
    if (t->nodeRows) t->nodeRows(ctx, s, s.primaryNode, w, rows);
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

// revealClicked looks up the scroll area's stored state under this key and inspectorView creates
// the area with it, so both must keep using the same text.
constexpr std::string_view kScrollKey = "inspector-scroll";

// After a click inside the scroll area, scrolls the smallest widget under
// the pointer fully into view with a 6-pixel margin.
void revealClicked(Ctx<Msg>* ctx) {
  // Acts only in the frame where the left button is released. The rectangles used below were
  // recorded before this frame's views are built.
  if (!ctx->input || !ctx->widgets || !ctx->input->released(Mouse_Button::Left)) return;
  Widget_Store& store = *ctx->widgets;
  Widget_ID scrollId = widget_id_from_text(kScrollKey);
  // A plain lookup that creates nothing: before the scroll area has been shown for the first time
  // there is no state, and nothing to reveal.
  auto it = store.states.find(scrollId);
  if (it == store.states.end()) return;
  const Rect area = it->second.last_rect;
  Vec2 p{ctx->input->mouse_pos[0], ctx->input->mouse_pos[1]};
  // The left and top edges count as inside, the right and bottom edges do not, so a point on the
  // border of two touching rectangles belongs to one of them.
  auto inside = [](const Rect& r, Vec2 q) { return q.x >= r.x && q.x < r.x + r.w && q.y >= r.y && q.y < r.y + r.h; };
  if (!(area.h > 0) || !inside(area, p)) return;
  // An overlay may cover the scroll area. A click that landed on one must not scroll the row
  // hidden beneath it.
  for (const Rect& o : store.overlay_rects_prev)
    if (inside(o, p)) return;
  // Half a unit of slack on each side keeps rounding from excluding a widget clipped exactly to
  // the area: x 100 with width 300 becomes 99.5 to 400.5.
  Rect grown{area.x - 0.5f, area.y - 0.5f, area.w + 1, area.h + 1};
  const Widget_State* best = nullptr;
  for (const auto& [id, st] : store.states) {
    // Skips the scroll area itself and states with old rectangles. When the store is at frame 10,
    // a widget last seen in frame 9 still counts and one from frame 8 does not.
    if (id == scrollId || st.last_frame + 1 < store.frame) continue;
    const Rect& c = st.clip_rect;
    // The clip rectangle tells which widgets belong to the scroll area: it has to be non-empty and
    // lie within the grown area.
    if (!(c.w > 0) || c.x < grown.x || c.y < grown.y || c.x + c.w > grown.x + grown.w || c.y + c.h > grown.y + grown.h)
      continue;
    // A widget as tall as the area or taller could never be shown whole, so it is no candidate.
    if (!inside(st.last_rect, p) || !(st.last_rect.h < area.h)) continue;
    // Of nested widgets under the pointer the one with the smallest surface wins, which picks a
    // control over a larger widget around it.
    if (!best || st.last_rect.w * st.last_rect.h < best->last_rect.w * best->last_rect.h) best = &st;
  }
  if (!best) return;
  // A reference into the widget's stored memory: changing it moves the scroll position directly,
  // ahead of the scroll() call for the same id later in this frame.
  float& offset = widget_memory<Scroll_Memory>(it->second).scroll_y;
  // For an area from 100 to 500, a widget ending at 510 adds 16 to the offset, and one starting at
  // 90 takes 16 off, but never below 0. The bottom edge is tested first, and only one of the two
  // corrections is made.
  float top = best->last_rect.y, bottom = top + best->last_rect.h;
  if (bottom + 6 > area.y + area.h)
    offset += bottom + 6 - (area.y + area.h);
  else if (top - 6 < area.y)
    offset = std::max(offset - (area.y - top + 6), 0.0f);
  else
    return;
  // The offset lives in the widget store and not in the editor state, so a message is sent to ask
  // for a frame. A click on a widget already in view with its margin returns earlier and sends
  // none.
  send(ctx, Msg_Make(Frame_Requested{}));
}

}  // namespace

View inspectorView(Ctx<Msg>* ctx, const State& s, float width) {
  const Theme& th = *ctx->theme;
  // Must run before the first row is built. The count becomes part of the tooltip ids, so starting
  // from 0 gives the same rows the same ids in each frame.
  RowTip_Reset();
  InspectorChoice choice = Inspector_Choose(s);
  if (choice == InspectorChoice::None)
    return col({Inspector_Text("Select a node in the scene tree or the viewport.", th.fg_muted, th.font_sm)}, 0,
               th.spacing_md);
  // Has to come before scroll() below, so that the corrected offset is in place when the area is
  // built.
  revealClicked(ctx);
  InspectorWidths w = Inspector_Widths(th, width);
  View body;
  switch (choice) {
    case InspectorChoice::Theme: body = themeInspector(ctx, s, s.theme.selection, w); break;
    // Needs no null test because the choice was made from the same state. A tool with a subjectKey
    // must also provide its inspector function, which is called unconditionally.
    case InspectorChoice::Tool: body = Inspector_ChosenTool(s)->inspector(ctx, s, w); break;
    case InspectorChoice::Material: body = materialInspector(ctx, s, s.material.selection, w); break;
    case InspectorChoice::Data: body = dataInspector(ctx, s, s.dataEdit.selection, w); break;
    case InspectorChoice::Node: body = nodeInspector(ctx, s, w); break;
    case InspectorChoice::None: break;
  }
  // The column takes the full sidebar width including its padding; Inspector_Widths has already
  // taken that padding off the controls.
  View column = col({body}, 0, th.spacing_md, width, 0, Main_Align::Start, Cross_Align::Stretch);
  return scroll(ctx, orvel::Vec2{0, 0}, column, widget_id_from_text(kScrollKey), 40);
}

}  // namespace ambervane_editor
