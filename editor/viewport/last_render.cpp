// The viewport's last render: empty until the viewport exists.
#include "editor/viewport/last_render.h"

namespace ambervane_editor {

const ViewportRender& Viewport_LastRender() {
  static const ViewportRender none;
  return none;
}

}  // namespace ambervane_editor
