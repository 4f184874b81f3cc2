// Finding a part of a built view tree in tests.
#pragma once
#include <variant>

#include "orvel/core/view.h"

namespace test_support {

// The scroll of `id` in a built view, through dialogs, flex, clip and zone
// views and stacks (null when there is none).
inline const orvel::View_Scroll* find_scroll(const orvel::View& v, orvel::Widget_ID id) {
  if (const auto* sc = std::get_if<orvel::View_Scroll>(&v)) {
    if (sc->id == id) return sc;
    return sc->content ? find_scroll(*sc->content, id) : nullptr;
  }
  const orvel::View* child = nullptr;
  if (const auto* d = std::get_if<orvel::View_Dialog>(&v)) child = d->child;
  if (const auto* f = std::get_if<orvel::View_Flex>(&v)) child = f->child;
  if (const auto* c = std::get_if<orvel::View_Clip>(&v)) child = c->child;
  if (const auto* z = std::get_if<orvel::View_Zone>(&v)) child = z->child;
  if (child) return find_scroll(*child, id);
  if (const auto* st = std::get_if<orvel::View_Stack>(&v))
    for (const orvel::View& c : st->children)
      if (const orvel::View_Scroll* sc = find_scroll(c, id)) return sc;
  return nullptr;
}

}  // namespace test_support
