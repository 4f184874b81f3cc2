// The physics section: bodies with their layers, surface and material,
// collision shapes with their shape rows and point lists, ray casts and
// joints, with the hints that explain a kind and the warnings about set-ups
// that cannot work.
#include "editor/inspector_view/physics_rows.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "editor/project/scene_writer.h"
#include "editor/store/scene_queries.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::CollisionShapeKind;
using ambervane::JointKind;
using K = ambervane::SceneNodeKind;

// Turns the selected physics node into inspector rows. physicsInspectorRows picks a builder by
// node kind, and the builder adds rows, hints and warnings to the KindSection in the order they
// appear. Controls read the node's current values, and the edits handled here leave as messages
// rather than changing the scene. Warnings are worked out afresh on each build by walking parent
// indices in scene.nodes, so k.index must be the position of k.n in the current scene.
constexpr double kMaxFinite = std::numeric_limits<double>::max();

// Area is left out on purpose: it goes through bodyRows too, but gets no friction, bounce or
// material rows.
bool isSolidBody(K k) { return k == K::StaticBody || k == K::DynamicBody || k == K::CharacterMover; }

// The number field of a node number, keyed "inspector-<field>-<index>".
View number(const KindSection& k, NodeField field, int decimals, double value, double step, double lo, double hi) {
  // The field's enum name is part of the key, so one node must not show two rows for the same
  // field at once. Radius and Shape_Height occur in several shape cases, but only one case runs.
  return numberField(k.ctx, k.s, k.key("", ambervane::Enum_Name(field)), NumberTarget{field}, value,
                     {.step = step, .width = k.wide, .lo = lo, .hi = hi, .decimals = decimals});
}

// The callback keeps the flag by value, so it stays valid after this function has returned.
View flag(const KindSection& k, NodeFlag f, bool value) {
  return KindSection_Check(k.ctx, k.key("", ambervane::Enum_Name(f)), value, [f](bool v) {
    return Msg_Make(Node_Flag_Changed{f, v});
  });
}

// The callback copies the option it receives into the message unchanged, placeholder labels such
// as "(none)" included; no mapping back to an empty name happens at this point.
View textChoice(const KindSection& k, std::string_view key, std::string_view shown,
                std::span<const std::string_view> options, NodeTextField field) {
  return KindSection_Choice(k.ctx, key, shown, options, k.control, [field](std::string_view o) {
    return Msg_Make(Node_Text_Changed{field, std::string(o)});
  });
}

// The index of the nearest body above `node`, or -1.
int64_t nearestBody(const SceneDef& scene, int64_t node) {
  // The search starts at the parent, so a body is never its own nearest body. An index outside the
  // list gives -1 at once.
  int64_t p = node >= 0 && node < int64_t(scene.nodes.size()) ? scene.nodes[size_t(node)].parent : -1;
  // The guard ends the walk if parents form a loop: with 3 nodes it takes at most 4 steps. A
  // parent index past the end of the list stops it as well.
  for (size_t guard = 0; p >= 0 && p < int64_t(scene.nodes.size()) && guard <= scene.nodes.size(); ++guard) {
    if (NodeKind_IsBody(scene.nodes[size_t(p)].kind)) return p;
    p = scene.nodes[size_t(p)].parent;
  }
  return -1;
}

// Which shapes `hasShape` looks for: any, the round ones a mover moves as,
// or those with an area (a Segment is a line and gives its body no mass).
enum class ShapeFilter { Any, Round, WithArea };

bool passes(ShapeFilter f, CollisionShapeKind shape) {
  switch (f) {
    case ShapeFilter::Any: return true;
    case ShapeFilter::Round: return shape == CollisionShapeKind::Circle || shape == CollisionShapeKind::Capsule;
    case ShapeFilter::WithArea: return shape != CollisionShapeKind::Segment;
  }
  // Each enumerator returns above; a value outside them accepts every shape.
  return true;
}

// Whether some enabled CollisionShape of the filter's shapes has `body` as
// its nearest body.
bool hasShape(const SceneDef& scene, int64_t body, ShapeFilter filter) {
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    const NodeDef& c = scene.nodes[i];
    // The cheap tests come first, so the walk up the tree runs only for enabled shapes that pass
    // the filter.
    if (c.kind != K::CollisionShape || c.disabled() || !passes(filter, c.shape())) continue;
    // Only the nearest body counts. If body A holds body B and B holds a Circle, the Circle
    // belongs to B, and A still has no shape.
    if (nearestBody(scene, int64_t(i)) == body) return true;
  }
  return false;
}

// Returns a pointer into the project's list, valid only while that list is unchanged. If two
// materials share a path the first wins; an unknown path gives null.
const MaterialDef* findMaterial(const Project& p, std::string_view path) {
  for (const MaterialDef& m : p.materials)
    if (m.path == path) return &m;
  return nullptr;
}

// Text beyond 511 characters is cut off. The arguments go through C variadics, so a std::string
// has to be passed as c_str() and an int64_t cast to match %lld.
std::string fmt(const char* format, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// `mat` is null in two cases, told apart by the node's material name: an empty name means the
// body's own values and shows no note, a name that was not found shows the warning.
void materialRows(const KindSection& k, const MaterialDef* mat) {
  const Theme& th = k.theme();
  std::vector<std::string> options{"(the body's own)"};
  for (const MaterialDef& m : k.s.project.materials) options.push_back(m.path);
  std::string_view shown =
      k.n.material().empty() ? std::string_view("(the body's own)") : std::string_view(k.n.material());
  // `options` is a local vector, so its texts and the shown one go to temporary storage that
  // outlasts this function.
  k.row("Material", textChoice(k, "inspector-material-" + std::to_string(k.index), temp_string(shown),
                               KindSection_TempOptions(options), NodeTextField::Material));
  Button_Options look{.id = widget_id_from_text("inspector-new-material-" + std::to_string(k.index)),
                      .bg = th.surface,
                      .fg = th.fg,
                      .font_size = th.font_sm};
  k.row("", button(k.ctx, "New Material", Msg_Make(Material_Created{true}), look));
  if (mat)
    k.hint(fmt("Friction %.2f, bounce %.2f, density %.2f from the material (select it in the browser to change them).",
               double(mat->material.friction), double(mat->material.restitution), double(mat->material.density)),
           k.control + 82);
  else if (!k.n.material().empty())
    k.warning(fmt("%s isn't one of the project's materials: the body's own values are used.", k.n.material().c_str()),
              k.control + 82);
}

void dynamicBodyRows(const KindSection& k, bool ownValues) {
  const NodeDef& n = k.n;
  // Density is editable here only while the body uses its own values; with a found material it
  // comes from there, and this row would have no effect.
  if (ownValues) k.row("Density", number(k, NodeField::Density, 2, n.density(), 0.1, 0, 1000));
  // Negative scales are allowed: -1 makes the body fall upwards at normal strength.
  k.row("Gravity", number(k, NodeField::Gravity_Scale, 2, n.gravityScale(), 0.1, -100, 100));
  k.row("Damping", number(k, NodeField::Linear_Damping, 2, n.linearDamping(), 0.1, 0, 100));
  k.row("Spin damp", number(k, NodeField::Angular_Damping, 2, n.angularDamping(), 0.1, 0, 100));
  k.row("No rotation", flag(k, NodeFlag::Fixed_Rotation, n.fixedRotation()));
  k.row("Bullet", flag(k, NodeFlag::Bullet, n.bullet()));
}

// A dynamic body's mass comes from its shapes' areas times its density;
// without mass the physics leaves it where it is, as if it were static.
void masslessWarning(const KindSection& k, const SceneDef& scene, float density, bool fromMaterial) {
  // Written as a negated comparison so that NaN lands here too, along with 0 and negative
  // densities.
  if (!(density > 0))
    k.warning(fromMaterial ? "Its material's density is 0, so it has no mass and never moves: give the material a "
                             "density above 0."
                           : "With density 0 it has no mass and never moves: give it a density above 0.");
  else if (!hasShape(scene, k.index, ShapeFilter::WithArea))
    k.warning(
        "Segment shapes have no area, so it has no mass and never moves: give it a Rectangle, Circle, Capsule "
        "or Polygon shape.");
}

void bodyRows(const KindSection& k, const SceneDef& scene) {
  const NodeDef& n = k.n;
  bool solid = isSolidBody(n.kind);
  // Stays null for an Area, for an empty name and for a name the project does not have.
  const MaterialDef* mat = solid && !n.material().empty() ? findMaterial(k.s.project, n.material()) : nullptr;
  // A missing material counts as no material. With a name that is not found, the Friction, Bounce
  // and Density rows come back, in line with the warning in materialRows that the body's own
  // values are used.
  bool ownValues = solid && !mat;
  bodySurfaceRows(k, ownValues);
  if (solid) materialRows(k, mat);
  if (n.kind == K::Area) k.hint("Reports bodies entering and leaving it (on the layers in Collides); stops nothing.");
  if (n.kind == K::CharacterMover) {
    k.row("Floor angle", number(k, NodeField::Floor_Max_Angle, 0, n.floorMaxAngle(), 5, 0, 89));
    // Checked apart from the general shape test below: a mover with only a Rectangle gets this
    // warning alone, one with no shape gets both.
    if (!hasShape(scene, k.index, ShapeFilter::Round))
      k.warning("Needs a Capsule or Circle CollisionShape under it: that's what it moves as.");
  }
  if (n.kind == K::DynamicBody) dynamicBodyRows(k, ownValues);
  // The missing shape is reported first, so masslessWarning runs only for a body that has an
  // enabled shape and can blame density or Segments. It gets the density in force, the material's
  // if one was found.
  if (!hasShape(scene, k.index, ShapeFilter::Any))
    k.warning("Add a CollisionShape under it to give it a shape, or make shapes from its sprite below.");
  else if (n.kind == K::DynamicBody)
    masslessWarning(k, scene, mat ? mat->material.density : n.density(), mat != nullptr);
  k.heading("Collision from sprite");
  collisionFromSpriteRows(k);
}

void collisionShapeRows(const KindSection& k, const SceneDef& scene) {
  const NodeDef& n = k.n;
  shapeRows(k);
  k.row("Disabled", flag(k, NodeFlag::Disabled, n.disabled()));
  k.row("One way", flag(k, NodeFlag::One_Way, n.oneWay()));
  if (n.oneWay())
    k.hint("A platform: only its top stops what lands on it; bodies pass through from below and the sides.");
  // Nodes in between that are not bodies are passed over, so a shape may sit several levels below
  // its body without this warning.
  if (nearestBody(scene, k.index) < 0)
    k.warning(
        "Not under a body: this shape does nothing. Move it under a StaticBody, DynamicBody, CharacterMover or Area.");
}

void rayCastRows(const KindSection& k) {
  const NodeDef& n = k.n;
  // The target may lie in any direction at any distance, so the bounds are merely the largest
  // finite doubles, which keep infinity out of the range.
  k.row("Target X", number(k, NodeField::Target_X, 0, n.target().x, 1, -kMaxFinite, kMaxFinite));
  k.row("Target Y", number(k, NodeField::Target_Y, 0, n.target().y, 1, -kMaxFinite, kMaxFinite));
  k.row("Hits", layerGrid(k, true, n.collisionMask()));
  k.row("Enabled", flag(k, NodeFlag::Enabled, n.enabled()));
  k.row("Skip own body", flag(k, NodeFlag::Exclude_Parent, n.excludeParent()));
  k.hint("Casts from the node to the target (relative to it) after every physics step.");
}

std::string_view jointHint(JointKind kind) {
  switch (kind) {
    case JointKind::Revolute: return "A hinge at the joint: body B turns around it.";
    case JointKind::Distance:
      return "Keeps the joint and the offset point (on body B) apart: a rod, a rope (limits) or a spring.";
    case JointKind::Prismatic:
      return "Body B slides along the joint's X axis (rotate the joint to aim it) without turning.";
    case JointKind::Weld: return "Glues the bodies together; a spring makes it bend.";
    case JointKind::Wheel:
      return "Body B slides along the joint's X axis on a spring and spins freely: a wheel's suspension.";
  }
  // Reached only for a value outside the enumerators; the hint is then empty.
  return {};
}

void jointRows(const KindSection& k, const SceneDef& scene) {
  const NodeDef& n = k.n;
  std::string idx = std::to_string(k.index);
  k.row("Kind",
        KindSection_EnumChoice(k.ctx, "inspector-joint-kind-" + idx, n.jointKind(), k.control, [](std::string_view o) {
          return Msg_Make(Node_Text_Changed{NodeTextField::Joint_Kind, std::string(o)});
        }));
  // The lists differ only in their first entry: an empty body A has a meaning of its own, while an
  // empty body B leaves the joint unfinished and is warned about below.
  std::vector<std::string> a{"(body above, or the world)"}, b{"(none)"};
  // Bodies are offered and stored by name, not by index, so two bodies with the same name appear
  // as two equal entries. The count at the end warns when body B's name is ambiguous.
  for (const NodeDef& x : scene.nodes)
    if (NodeKind_IsBody(x.kind)) {
      a.push_back(x.name);
      b.push_back(x.name);
    }
  std::string_view shownA =
      n.bodyA().empty() ? std::string_view("(body above, or the world)") : std::string_view(n.bodyA());
  std::string_view shownB = n.bodyB().empty() ? std::string_view("(none)") : std::string_view(n.bodyB());
  k.row("Body A", textChoice(k, "inspector-body-a-" + idx, temp_string(shownA), KindSection_TempOptions(a),
                             NodeTextField::Body_A));
  k.row("Body B", textChoice(k, "inspector-body-b-" + idx, temp_string(shownB), KindSection_TempOptions(b),
                             NodeTextField::Body_B));
  k.hint(jointHint(n.jointKind()));
  if (n.jointKind() == JointKind::Distance) {
    k.row("Offset X", number(k, NodeField::Offset_X, 0, n.jointOffset().x, 1, -kMaxFinite, kMaxFinite));
    k.row("Offset Y", number(k, NodeField::Offset_Y, 0, n.jointOffset().y, 1, -kMaxFinite, kMaxFinite));
  }
  // A Weld leaves no free movement to limit or drive, so it skips these rows. The spring rows
  // below are shown for all kinds.
  if (n.jointKind() != JointKind::Weld) {
    const char* unit = n.jointKind() == JointKind::Revolute ? "°" : "px";
    // Limits and motor can differ in unit. A Wheel slides along its axis but its motor spins it,
    // so it shows "Lower px" and "Speed °/s"; a Revolute uses degrees for both, a Prismatic pixels
    // for both.
    bool turning = n.jointKind() == JointKind::Revolute || n.jointKind() == JointKind::Wheel;
    k.row("Limit", flag(k, NodeFlag::Limit, n.enableLimit()));
    // fmt returns a string that dies at the end of the statement, so the label is copied to
    // temporary storage first.
    k.row(temp_string(fmt("Lower %s", unit)), number(k, NodeField::Lower, 0, n.lower(), 1, -kMaxFinite, kMaxFinite));
    k.row(temp_string(fmt("Upper %s", unit)), number(k, NodeField::Upper, 0, n.upper(), 1, -kMaxFinite, kMaxFinite));
    k.row("Motor", flag(k, NodeFlag::Motor, n.enableMotor()));
    k.row(turning ? "Speed °/s" : "Speed px/s",
          number(k, NodeField::Motor_Speed, 0, n.motorSpeed(), 10, -kMaxFinite, kMaxFinite));
    k.row("Strength", number(k, NodeField::Max_Motor, 0, n.maxMotor(), 1000, 0, kMaxFinite));
  }
  k.row("Spring", flag(k, NodeFlag::Spring, n.enableSpring()));
  k.row("Stiffness Hz", number(k, NodeField::Hertz, 1, n.hertz(), 0.5, 0, 120));
  k.row("Damping", number(k, NodeField::Damping, 2, n.dampingRatio(), 0.1, 0, 10));
  k.row("Bodies collide", flag(k, NodeFlag::Collide_Connected, n.collideConnected()));
  if (n.bodyB().empty()) {
    k.warning("Choose body B: the body it connects.");
  } else {
    // Nodes of every kind are counted, not just the bodies listed above: a body and a non-body
    // sharing the name give 2 and the first warning.
    int64_t count =
        std::count_if(scene.nodes.begin(), scene.nodes.end(), [&](const NodeDef& x) { return x.name == n.bodyB(); });
    if (count > 1)
      k.warning(fmt("%lld nodes are named %s: the first is used.", static_cast<long long>(count), n.bodyB().c_str()));
    else if (count == 0)
      k.warning(fmt("No node named %s in this scene.", n.bodyB().c_str()));
  }
}

}  // namespace

View layerGrid(const KindSection& k, bool mask, uint64_t bits) {
  const Theme& th = k.theme();
  // Eight buttons with seven gaps of 2 fill the control's width, hence the 14 taken off. A width
  // of 174 gives buttons of 20; a width of 100 would give 10.75, so they stay at 14 and the grid
  // grows wider than the control.
  float b = std::max((k.control - 14) * 0.125f, 14.0f);
  const char* word = mask ? "mask" : "layer";
  std::vector<View> lines;
  for (int r = 0; r < 2; ++r) {
    std::vector<View> buttons;
    for (int c = 0; c < 8; ++c) {
      // Layers are counted from 1 but bits from 0: the third button of the second row is layer 11,
      // held in bit 10.
      int layer = r * 8 + c + 1;
      bool on = (bits >> (layer - 1)) & 1;
      // The id holds the word, the layer and the node index, because a body shows two of these
      // grids at once and their buttons must not share an identity.
      Button_Options o{
          .id = widget_id_from_text(fmt("inspector-%s-%d-%lld", word, layer, static_cast<long long>(k.index))),
          .bg = on ? th.primary : th.surface,
          .fg = on ? th.on_primary : th.fg_muted,
          .radius = th.radius_sm,
          .padding = orvel::Vec2{0, 1},
          .font_size = th.font_xs,
          .width = b};
      buttons.push_back(button(k.ctx, std::to_string(layer), Msg_Make(Node_Layer_Toggled{mask, layer}), o));
    }
    lines.push_back(row(std::move(buttons), 2));
  }
  return col(std::move(lines), 2);
}

void bodySurfaceRows(const KindSection& k, bool showSurface) {
  k.row("Layers", layerGrid(k, false, k.n.collisionLayer()));
  k.row("Collides", layerGrid(k, true, k.n.collisionMask()));
  // Layers and Collides stay even when a material is in use, since only the surface values can
  // come from it.
  if (!showSurface) return;
  k.row("Friction", number(k, NodeField::Friction, 2, k.n.friction(), 0.1, 0, 10));
  k.row("Bounce", number(k, NodeField::Restitution, 2, k.n.restitution(), 0.1, 0, 1));
}

View pointsField(const KindSection& k, const std::vector<Vec2>& points, float width) {
  const Theme& th = k.theme();
  std::string key = "inspector-points-" + std::to_string(k.index);
  Widget_ID id = widget_id_from_text(key);
  // `widgets` may be null, in which case the field counts as not focused.
  bool focused = k.ctx->widgets && k.ctx->widgets->focused_id == id;
  bool staged = k.s.inspector.numberEdit.id == id;
  // The staged text sits in the inspector's single number edit slot, which this field shares with
  // others. Once focus has gone, the slot is released here; the test on the id keeps this from
  // ending another field's edit.
  if (staged && !focused) send(k.ctx, Msg_Make(Number_Edit_Ended{id}));
  // While typing, the staged text is shown as it stands; showing the formatted points instead
  // would rewrite unfinished input such as "0,0 10,". Without focus the node's own points are
  // shown.
  std::string_view shown =
      staged && focused ? std::string_view(k.s.inspector.numberEdit.text) : temp_string(FormatPoints(points));
  Text_Input_Result r = _text_input_impl(
      k.ctx, shown, id, {.placeholder = "x,y x,y x,y", .width = width, .padding = orvel::Vec2{th.spacing_sm, 2}});
  if (r.edited) send(k.ctx, Msg_Make(Node_Points_Changed{id, std::string(r.new_value)}));
  return r.view;
}

void shapeRows(const KindSection& k) {
  const NodeDef& n = k.n;
  k.row("Shape", KindSection_EnumChoice(k.ctx, "inspector-shape-" + std::to_string(k.index), n.shape(), k.control,
                                        [](std::string_view o) {
                                          return Msg_Make(Node_Text_Changed{NodeTextField::Shape, std::string(o)});
                                        }));
  // `lo` is 1 for a width or height and 0.5 for a radius, so the smallest circle is also 1 across.
  auto size = [&](NodeField f, double v, double lo) { return number(k, f, 0, v, 1, lo, 100000); };
  switch (n.shape()) {
    case CollisionShapeKind::Rectangle:
      k.row("Width", size(NodeField::Shape_Width, n.shapeSize().x, 1));
      k.row("Height", size(NodeField::Shape_Height, n.shapeSize().y, 1));
      break;
    case CollisionShapeKind::Circle: k.row("Radius", size(NodeField::Radius, n.radius(), 0.5)); break;
    // The height uses the same field as a Rectangle's, so both shapes read and edit one stored
    // value.
    case CollisionShapeKind::Capsule:
      k.row("Radius", size(NodeField::Radius, n.radius(), 0.5));
      k.row("Height", size(NodeField::Shape_Height, n.shapeSize().y, 1));
      k.hint("Upright; the height includes the round ends.");
      break;
    case CollisionShapeKind::Polygon:
      k.row("Points", pointsField(k, n.points(), k.control));
      k.hint("x,y pairs separated by spaces; 3 to 8 points, made convex.");
      break;
    case CollisionShapeKind::Segment:
      k.row("Points", pointsField(k, n.points(), k.control));
      k.hint("Two x,y points separated by a space.");
      break;
  }
}

void physicsInspectorRows(const KindSection& k) {
  const SceneDef* scene = State_CurrentScene(k.s);
  // Without a current scene there is no tree to check against, so no rows are added.
  if (!scene) return;
  switch (k.n.kind) {
    case K::StaticBody:
    case K::DynamicBody:
    case K::CharacterMover:
    case K::Area: bodyRows(k, *scene); break;
    case K::CollisionShape: collisionShapeRows(k, *scene); break;
    case K::RayCast: rayCastRows(k); break;
    case K::Joint: jointRows(k, *scene); break;
    // Other node kinds have no physics rows, so calling this for them is harmless.
    default: break;
  }
}

}  // namespace ambervane_editor
