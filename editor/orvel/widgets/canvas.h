// Canvas and deferred views: escape hatches that carry a typed user pointer
// and procedure through views that know nothing of the application's types.
// Each generic builder stores a small per-type thunk that restores the types.
#pragma once
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/widget_common.h"

namespace orvel {

namespace detail {

template <class T>
struct Canvas_Box {
  T* user = nullptr;
  void (*draw)(T*, const Canvas_Painter&) = nullptr;
};

template <class T>
void canvas_dispatch(void* box, const Canvas_Painter& painter) {
  auto* b = static_cast<Canvas_Box<T>*>(box);
  if (b && b->draw) b->draw(b->user, painter);
}

template <class C, class T>
View sized_tramp(void* ctx, void* data, void* build, Vec2 size) {
  auto f = reinterpret_cast<View (*)(C*, T*, Vec2)>(build);
  return f(static_cast<C*>(ctx), static_cast<T*>(data), size);
}

}  // namespace detail

// Keeps the canvas's state alive (the painter records its rectangle there)
// and returns its identity (bit 63 set; generated when id is 0).
Widget_ID canvas_touch(Ctx_Base* ctx, Widget_ID id);

template <class T>
View canvas(Ctx_Base* ctx, T* user, void (*draw)(T*, const Canvas_Painter&), Widget_ID id = 0, float width = 0,
            float height = 0, float min_w = 0, float min_h = 0, Cursor_Shape cursor = Cursor_Shape::Default) {
  id = canvas_touch(ctx, id);
  auto* box = temp_new(detail::Canvas_Box<T>{user, draw});
  View_Canvas v;
  v.id = id;
  v.user = box;
  v.draw = &detail::canvas_dispatch<T>;
  v.size = Vec2{width, height};
  v.min = Vec2{min_w, min_h};
  v.cursor = cursor;
  return v;
}

// A view built at paint time for the size the layout gives it; measures as
// (min_w, min_h). ctx and data must live until the frame is painted.
template <class C, class T>
View sized(C* ctx, T* data, View (*build)(C*, T*, Vec2), float min_w = 0, float min_h = 0) {
  View_Deferred v;
  v.ctx = static_cast<void*>(ctx);
  v.data = static_cast<void*>(data);
  v.build_raw = reinterpret_cast<void*>(build);
  v.trampoline = &detail::sized_tramp<C, T>;
  v.min = Vec2{min_w, min_h};
  return v;
}

}  // namespace orvel
