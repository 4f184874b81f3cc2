// The camera tool section: a parallax layer's image, follow factors and
// repeats; a camera zone's room and slide time; a camera view's rectangle,
// shown camera, zoom and border.
#include <string>
#include <vector>

#include "editor/inspector_view/kind_section.h"
#include "editor/project/node_ops.h"
#include "orvel/core/temp_arena.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;
using C = CameraToolField;

// Builds the inspector rows of three camera node kinds, chosen by the node's kind in
// cameraToolInspectorRows; a node of another kind gets no rows. The rows are made from the node's
// current values, and a control changes nothing itself. Checkboxes, follow sliders and the camera
// choice send Camera_Tool_Changed through camMsg, while the number boxes name their destination in
// a NumberTarget. The field's enum name is also part of the control's key.
Msg camMsg(C f, float value, bool flag = false, std::string text = {}) {
  return Msg_Make(Camera_Tool_Changed{f, value, flag, std::move(text)});
}

View check(const KindSection& k, C f, bool value) {
  return KindSection_Check(k.ctx, k.key("cam", ambervane::Enum_Name(f)), value,
                           [f](bool v) { return camMsg(f, 0, v); });
}

// Decimals and step come before the bounds here, and all of them are plain numbers, so a swapped
// argument still compiles.
View number(const KindSection& k, C f, double value, int decimals, double step, double lo, double hi) {
  return numberField(k.ctx, k.s, k.key("cam", ambervane::Enum_Name(f)), NumberTarget{CameraToolNumber{f}}, value,
                     {.step = step, .width = k.wide, .lo = lo, .hi = hi, .decimals = decimals});
}

// The rectangle is the node's own shape and not a camera setting, so the target is a NodeField and
// the key has no "cam" part. The lower bound of 1 keeps a side from reaching zero.
View size(const KindSection& k, NodeField f, double value) {
  return numberField(k.ctx, k.s, k.key("", ambervane::Enum_Name(f)), NumberTarget{f}, value,
                     {.step = 16, .width = k.wide, .lo = 1, .hi = 100000, .decimals = 0});
}

// The factor runs from 0 to 1 in steps of 0.01 and has 0.5 as its default value. The lambda copies
// `f`, so it doesn't depend on this call's arguments.
View follow(const KindSection& k, C f, float value) {
  ValueSlider_Options o{.lo = 0, .hi = 1, .step = 0.01f, .decimals = 2, .width = k.control};
  o.defaultValue = 0.5f;
  return KindSection_Slider(k.ctx, k.key("cam", ambervane::Enum_Name(f)), value, o,
                            [f](float v) { return camMsg(f, v); });
}

void parallaxRows(const KindSection& k) {
  const ambervane::CameraToolSettings& t = k.n.cameraTools();
  k.row("Image", textureSelect(k.ctx, k.s, k.index, k.n.texture, k.control, false));
  k.row("Follows camera X", follow(k, C::Factor_X, t.factor.x));
  k.row("Follows camera Y", follow(k, C::Factor_Y, t.factor.y));
  k.hint(
      "1: moves with the world; 0.5: half as fast (far away); 0: stays on the screen (a sky). Its children move with "
      "it.",
      k.control + 82);
  k.row("Repeat across", check(k, C::Repeat_X, t.repeatX));
  k.row("Repeat down", check(k, C::Repeat_Y, t.repeatY));
}

void zoneRows(const KindSection& k) {
  k.row("Room width", size(k, NodeField::Shape_Width, k.n.shapeSize().x));
  k.row("Room height", size(k, NodeField::Shape_Height, k.n.shapeSize().y));
  // A slide time of 0 is within the range; the upper end is 10, with steps of 0.1.
  k.row("Slide time", number(k, C::Transition, k.n.cameraTools().transition, 2, 0.1, 0, 10));
  k.hint(
      "While the scene's camera is in it, the camera can't show past it; entering another zone slides the view over "
      "in the slide time.",
      k.control + 82);
}

void viewRows(const KindSection& k) {
  const ambervane::CameraToolSettings& t = k.n.cameraTools();
  k.row("View width", size(k, NodeField::Shape_Width, k.n.shapeSize().x));
  k.row("View height", size(k, NodeField::Shape_Height, k.n.shapeSize().y));
  // The first entry stands for no camera, so the list is never empty, even without a current scene
  // or without a Camera node in it.
  std::vector<std::string> cameras{"(choose a Camera)"};
  if (const SceneDef* scene = State_CurrentScene(k.s))
    for (size_t i = 0; i < scene->nodes.size(); ++i)
      if (scene->nodes[i].kind == K::Camera) cameras.push_back(Scene_NodePath(*scene, k.index, int64_t(i)));
  // An empty setting is shown with exactly the text of the first option, so the two literals have
  // to stay the same.
  std::string_view shown = k.n.viewCamera().empty() ? std::string_view("(choose a Camera)") : k.n.viewCamera();
  k.row("Shows camera",
        KindSection_Choice(k.ctx, k.key("cam", "Camera"), temp_string(shown), KindSection_TempOptions(cameras),
                           k.control, [](std::string_view o) { return camMsg(C::Camera, 0, false, std::string(o)); }));
  // The zoom's lower bound is 0.01 and not 0, so this box can't set an empty zoom.
  k.row("View zoom", number(k, C::Zoom, t.zoom, 2, 0.1, 0.01, 100));
  k.row("Border", number(k, C::Border, t.border, 0, 1, 0, 32));
  k.hint(
      "Draws what that camera sees (times the zoom) into this rectangle. Put it on a screen layer (the scene's "
      "settings) so the main camera doesn't move it.",
      k.control + 82);
}

}  // namespace

void cameraToolInspectorRows(const KindSection& k) {
  switch (k.n.kind) {
    case K::ParallaxLayer: parallaxRows(k); break;
    case K::CameraZone: zoneRows(k); break;
    case K::CameraView: viewRows(k); break;
    default: break;
  }
}

}  // namespace ambervane_editor
