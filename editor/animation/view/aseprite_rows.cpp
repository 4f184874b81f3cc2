// The Aseprite rows of sprites and collision shapes.
#include "editor/animation/view/aseprite_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "editor/animation/update/aseprite_edit.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/store/undo_class.h"
#include "editor/project/aseprite_file_cache.h"
#include "editor/store/selection.h"
#include "engine/formats/aseprite_animations.h"
#include "orvel/core/temp_arena.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;

// An empty value is shown as "(none)". The picked option goes out word for word in
// Node_Text_Changed, "(none)" included, and `field` says which of the node's texts it is for.
View sliceChoice(const KindSection& k, std::string_view key, std::string_view value,
                 const std::vector<std::string>& options, NodeTextField field) {
  std::span<const std::string_view> opts = KindSection_TempOptions(options);
  return KindSection_Choice(k.ctx, key, value.empty() ? std::string_view("(none)") : value, opts, k.control,
                            [field](std::string_view o) {
                              return Msg_Make(Node_Text_Changed{field, std::string(o)});
                            });
}

}  // namespace

// Adds nothing when the node shows no Aseprite file or the file can't be read, so it can be called
// for any Sprite or AnimatedSprite. The rows mix what the node stores with what the file offers,
// and both can change separately.
void asepriteSpriteRows(const KindSection& k) {
  const NodeDef& n = k.n;
  const Theme& th = k.theme();
  std::string source = AsepriteEdit_NodeSource(n);
  if (source.empty()) return;
  AsepriteRef file = AsepriteEdit_File(k.s.project.folder, source);
  if (!file) return;
  // The control's width plus 82 for the label column: a control of 200 wraps the text at 282.
  const float wrap = k.control + 82;
  k.rows.push_back(
      Inspector_Text(fmt::format("\uF03E  Aseprite: {}", Path_LastElement(source)), th.fg, th.font_sm, wrap));
  // Gives no rows unless the node can be animated, so the loop needs no test of its own.
  for (View& v : AsepriteRows_AnimateHint(k.ctx, k.s, n, k.key("", "animate-aseprite"), wrap)) k.rows.push_back(v);
  // One tick box per layer that is not a group.
  std::vector<bool> shown = AsepriteEdit_LayersShown(*file, n.asepriteLayers());
  // `shown` is indexed by a layer's place in the file. Groups get no box but still count in `i`;
  // numbering only the boxes would shift the ticks to the wrong layers.
  for (size_t i = 0; i < file->layers.size(); ++i) {
    const ambervane::AsepriteLayer& l = file->layers[i];
    if (l.type == ambervane::AsepriteLayerType::Group) continue;
    // A layer hidden in Aseprite keeps its box, and the label explains why it may start out
    // unticked.
    std::string label = l.visible ? l.name : fmt::format("{} (hidden in Aseprite)", l.name);
    std::string key = fmt::format("inspector-aseprite-layer-{}-{}", l.name, k.index);
    Checkbox_Result r = _checkbox_impl(k.ctx, bool(shown[i]), label, widget_id_from_text(key));
    // The node isn't touched here. The message names the layer and its new state, and it is sent
    // only when the context has a message queue.
    if (r.changed && k.ctx->msgs) send(k.ctx, Msg_Make(Aseprite_Layer_Toggled{l.name, r.new_value}));
    k.rows.push_back(r.view);
  }
  // The slices that can be chosen, in file order.
  std::vector<std::string> pivots{"(none)"}, nines{"(none)"};
  // A slice with both a pivot and a 9-patch goes into both lists.
  for (const ambervane::AsepriteSlice& sl : file->slices) {
    if (sl.hasPivot) pivots.push_back(sl.name);
    if (sl.nineSlice) nines.push_back(sl.name);
  }
  // "(none)" is always in the list, so a size above 1 means the file offers a slice. A node that
  // already names one keeps the row even if the file no longer has it, so the name can be seen and
  // changed.
  if (pivots.size() > 1 || !n.pivotSlice().empty())
    k.row("Pivot slice", sliceChoice(k, fmt::format("inspector-pivot-slice-{}", k.index), n.pivotSlice(), pivots,
                                     NodeTextField::Pivot_Slice));
  // The pivot slice above applies to both sprite kinds, the 9-patch only to a Sprite.
  if (n.kind == K::Sprite) {
    if (nines.size() > 1 || !n.nineSlice().empty())
      k.row("9-patch", sliceChoice(k, fmt::format("inspector-nine-slice-{}", k.index), n.nineSlice(), nines,
                                   NodeTextField::Nine_Slice));
    if (!n.nineSlice().empty()) {
      // Two fields share the control's width less the gap: with 204 and a gap of 4 each gets 100.
      // Below 50 they stop shrinking.
      float w = std::max((k.control - th.spacing_xs) * 0.5f, 50.0f);
      NumberField_Options o{.step = 1, .width = w, .lo = 0, .hi = 10000, .decimals = 0};
      View fields = row({numberField(k.ctx, k.s, fmt::format("inspector-Nine_Width-{}", k.index),
                                     NumberTarget{NodeField::Nine_Width}, n.nineSize().x, o),
                         numberField(k.ctx, k.s, fmt::format("inspector-Nine_Height-{}", k.index),
                                     NumberTarget{NodeField::Nine_Height}, n.nineSize().y, o)},
                        th.spacing_xs);
      k.row("9-patch size", fields);
      k.rows.push_back(
          Inspector_Text("0: the slice's own size. The corners keep their size; the edges and middle "
                         "stretch.",
                         th.fg_muted, th.font_xs, wrap));
    }
  }
  // Joins the events of all frames into one line, counting frames from 0 and leaving out those
  // without any. Events on frames 0 and 3 read "frame 0: step; frame 3: hit".
  if (n.kind == K::AnimatedSprite) {
    std::string parts;
    for (int64_t t = 0; t < int64_t(file->frames.size()); ++t) {
      std::string ev = ambervane::Aseprite_FrameEvents(*file, t);
      if (!ev.empty()) parts += (parts.empty() ? "" : "; ") + fmt::format("frame {}: {}", t, ev);
    }
    if (!parts.empty())
      k.rows.push_back(Inspector_Text(fmt::format("Frame events (animation.onFrameEvent): {}", parts), th.fg_muted,
                                      th.font_xs, wrap));
  }
}

// AsepriteEdit_AnimatableFile decides whether there is anything to offer: an empty name means no
// rows, otherwise the hint comes first and the button after it.
std::vector<View> AsepriteRows_AnimateHint(Ctx<Msg>* ctx, const State& s, const NodeDef& n, std::string_view key,
                                           float wrap) {
  const std::string file = AsepriteEdit_AnimatableFile(s.project.folder, n);
  if (file.empty()) return {};
  const Theme& th = *ctx->theme;
  Button_Options o = Inspector_ButtonLook(th, key);
  View make =
      button(ctx, "\uf008  Make It an AnimatedSprite", Msg_Make(Node_Command{NodeCommand::Animate_Aseprite}), o);
  return {Inspector_Text(AsepriteEdit_AnimateHint(file), th.fg_muted, th.font_xs, wrap), make};
}

// With a player at 1 that shows no Aseprite file, its sprite at 2 and the shape at 3, both
// children of 1, the walk tests node 1, then its children, and returns 2. An index outside the
// scene gives -1.
int64_t AsepriteRows_SliceSprite(const SceneDef& scene, int64_t shape) {
  const int64_t count = int64_t(scene.nodes.size());
  if (shape < 0 || shape >= count) return -1;
  int64_t c = scene.nodes[size_t(shape)].parent;
  // The walk climbs one parent per step: at most as many steps as nodes.
  for (int64_t steps = 0; c >= 0 && c < count && steps <= count; ++steps) {
    if (!AsepriteEdit_NodeSource(scene.nodes[size_t(c)]).empty()) return c;
    // Only direct children count, in the order of the scene's nodes, so the first match wins when
    // a parent has several such sprites. The shape itself is passed over.
    for (int64_t i = 0; i < count; ++i)
      if (i != shape && scene.nodes[size_t(i)].parent == c && !AsepriteEdit_NodeSource(scene.nodes[size_t(i)]).empty())
        return i;
    // In a scene whose parents form a circle this climb would never reach a root. The step count
    // in the loop's condition ends it.
    c = scene.nodes[size_t(c)].parent;
  }
  return -1;
}

// Without a sprite to follow, the section appears only if the shape still names a slice. That
// keeps the stale name visible, together with the warning below.
void sliceShapeRows(const KindSection& k) {
  const Theme& th = k.theme();
  const SceneDef* scene = State_CurrentScene(k.s);
  if (!scene) return;
  int64_t sprite = AsepriteRows_SliceSprite(*scene, k.index);
  if (sprite < 0 && k.n.slice().empty()) return;
  std::vector<std::string> options{"(none)"};
  // With no sprite, or a file that can't be read, "(none)" remains the only option.
  if (sprite >= 0)
    if (AsepriteRef file = AsepriteEdit_File(k.s.project.folder, AsepriteEdit_NodeSource(scene->nodes[size_t(sprite)])))
      for (const ambervane::AsepriteSlice& sl : file->slices) options.push_back(sl.name);
  k.row("Slice",
        sliceChoice(k, fmt::format("inspector-slice-{}", k.index), k.n.slice(), options, NodeTextField::Slice));
  const float wrap = k.control + 82;
  if (sprite < 0)
    k.rows.push_back(Inspector_Text("No sprite showing an Aseprite file near it: the slice does nothing.", th.warning,
                                    th.font_xs, wrap));
  else
    k.rows.push_back(Inspector_Text(fmt::format("Follows {}'s Aseprite slice frame by frame (a hitbox); off where "
                                                "it's hidden.",
                                                scene->nodes[size_t(sprite)].name),
                                    th.fg_muted, th.font_xs, wrap));
}

}  // namespace ambervane_editor
