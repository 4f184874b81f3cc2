// A UI context with no window: theme, labels, input, widget store and the
// message list wired together, so a benchmark can build a panel's view in a
// loop exactly as a frame would.
#pragma once

#include <vector>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/input.h"
#include "orvel/widget/widget_store.h"

namespace bench_support {

struct HeadlessUi {
  orvel::Theme theme;
  orvel::Labels labels;
  orvel::Input input;
  orvel::Widget_Store store;
  std::vector<ambervane_editor::Msg> msgs;
  orvel::Ctx<ambervane_editor::Msg> ctx;

  HeadlessUi() {
    orvel::apply_label_defaults(labels);
    orvel::widget_store_init(store);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &store;
    ctx.msgs = &msgs;
  }
  // The context points into the record.
  HeadlessUi(const HeadlessUi&) = delete;
  HeadlessUi& operator=(const HeadlessUi&) = delete;
};

}  // namespace bench_support
