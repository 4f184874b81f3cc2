// A colour with its alpha: the colour picker (red, green and blue) over an
// "Alpha" value slider (0 to 255, reset to the default's alpha). Either one
// sends the whole colour as text ("#rrggbb", or "#rrggbbaa" when not opaque).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/store/msg.h"
#include "engine/records/basic_types.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct ColorAlphaRow {
  std::string_view pickerKey, alphaKey;
  ambervane::Color color;
  uint8_t defaultAlpha = 255;
  float width = 200;
};

// `make(text)` is the message queued for the colour's new text.
template <class Make>
orvel::View ColorAlphaRow_View(orvel::Ctx<Msg>* ctx, const ColorAlphaRow& r, Make make);

// The row without its messages: the view and the colour texts it sends.
struct ColorAlphaRow_Step {
  orvel::View view;
  std::vector<std::string> sent;
};
ColorAlphaRow_Step ColorAlphaRow_Core(orvel::Ctx<Msg>* ctx, const ColorAlphaRow& r);

template <class Make>
orvel::View ColorAlphaRow_View(orvel::Ctx<Msg>* ctx, const ColorAlphaRow& r, Make make) {
  ColorAlphaRow_Step st = ColorAlphaRow_Core(ctx, r);
  for (std::string& t : st.sent) orvel::send(ctx, make(std::move(t)));
  return st.view;
}

}  // namespace ambervane_editor
