// The drop-down chooser: a field showing the value and, while open, a list
// of the options in an overlay below (or above) it. Picking an option sends
// that option's message; the application changes the value.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "orvel/core/temp_arena.h"
#include "orvel/widgets/widget_common.h"

namespace orvel {

struct Select_Step {
  View view;
  int key_pick = -1;         // option chosen with Up/Down
  std::vector<int> clicked;  // option rows clicked this frame
};

Select_Step select_core(Ctx_Base* ctx, std::string_view value, std::span<const std::string_view> options, Widget_ID id,
                        float width = 0, std::string_view placeholder = {}, bool disabled = false);

// The list's scroll container identity, derived from the select's.
Widget_ID select_list_id(Widget_ID id);

template <class Msg>
View _select_impl(Ctx<Msg>* ctx, std::string_view value, std::span<const std::string_view> options,
                  std::span<const Msg> option_msgs, Widget_ID id, float width = 0, std::string_view placeholder = {},
                  bool disabled = false) {
  Select_Step s = select_core(ctx, value, options, id, width, placeholder, disabled);
  if (s.key_pick >= 0 && size_t(s.key_pick) < option_msgs.size()) send(ctx, option_msgs[size_t(s.key_pick)]);
  for (int i : s.clicked)
    if (i >= 0 && size_t(i) < option_msgs.size()) send(ctx, option_msgs[size_t(i)]);
  return s.view;
}

template <class Msg>
View select_simple(Ctx<Msg>* ctx, std::string_view value, std::span<const std::string_view> options,
                   Msg (*on_change)(std::string_view), Widget_ID id, float width = 0, std::string_view placeholder = {},
                   bool disabled = false) {
  std::vector<Msg> msgs;
  msgs.reserve(options.size());
  for (std::string_view o : options) msgs.push_back(on_change(o));
  return _select_impl<Msg>(ctx, value, options, msgs, id, width, placeholder, disabled);
}

template <class Msg, class Payload>
View select_payload(Ctx<Msg>* ctx, std::string_view value, std::span<const std::string_view> options, Payload payload,
                    Msg (*on_change)(Payload, std::string_view), Widget_ID id, float width = 0,
                    std::string_view placeholder = {}, bool disabled = false) {
  std::vector<Msg> msgs;
  msgs.reserve(options.size());
  for (std::string_view o : options) msgs.push_back(on_change(payload, o));
  return _select_impl<Msg>(ctx, value, options, msgs, id, width, placeholder, disabled);
}

}  // namespace orvel
