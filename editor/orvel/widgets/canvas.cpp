/*
 * Registers a canvas's state under the same bit-63 identity that it hands back.
 */
#include "orvel/widgets/canvas.h"

namespace orvel {

Widget_ID canvas_touch(Ctx_Base* ctx, Widget_ID id) {
  Widget_Store& store = *ctx->widgets;
  if (id == 0) id = widget_auto_id(store);
  id |= ID_BIT63;
  widget_use(store, id, Widget_Kind::Canvas);
  return id;
}

}  // namespace orvel
