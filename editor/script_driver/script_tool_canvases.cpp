// The gesture the tools' canvas commands share (their graphs' boxes clicked
// or dragged); the commands themselves live in the tools' checks.
#include <string>

#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"

namespace ambervane_editor {

bool Script_BoxGesture(const ScriptLine& l, orvel::Vec2 p, BoxGesture g) {
  if (g == BoxGesture::Left) {
    Script_LeftClick(p);
  } else if (g == BoxGesture::Right) {
    Script_RightClick(p);
  } else {
    orvel::Vec2 q{p.x + float(atoi(l.args, 1, 0)), p.y + float(atoi(l.args, 2, 0))};
    drag(p, q, 4, 1, 0);
  }
  report(true, l.line);
  return false;
}

}  // namespace ambervane_editor
