// The OS cursor: ten system cursors created on first use and kept until the
// windowing library shuts down.
#include "orvel/app/cursor.h"

#include "orvel/platform/platform.h"

namespace orvel {
namespace {
void* g_cursors[10] = {};
bool g_applied_once = false;
Cursor_Shape g_last = Cursor_Shape::Default;
int g_apply_count = 0;
}  // namespace

void cursor_apply_shape(Cursor_Shape shape) {
  if (g_applied_once && shape == g_last) return;
  int i = int(shape);
  if (i < 0 || i >= 10) return;
  if (!g_cursors[i]) g_cursors[i] = platform::create_system_cursor(i);
  if (!g_cursors[i]) return;  // not remembered: retried on the next change
  g_applied_once = true;
  g_last = shape;
  ++g_apply_count;
  platform::set_cursor(g_cursors[i]);
}

void cursor_cache_reset() {
  for (void*& c : g_cursors) c = nullptr;
  g_applied_once = false;
}

int cursor_apply_count() { return g_apply_count; }

}  // namespace orvel
