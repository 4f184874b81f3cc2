// The per-frame context every view and widget receives: the theme, the
// labels, this window's input and widget store, the renderer and the target
// being drawn, and the message queue that `send` appends to.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "orvel/core/input.h"
#include "orvel/core/types.h"

namespace orvel {

struct Widget_Store;
struct Renderer;
struct Window_Target;

// Built-in widget texts (month names, weekday abbreviations, ...).
using Labels = std::array<std::string, 28>;

// Fills all 28 defaults when label 4 (the first month) is empty; otherwise
// leaves every entry as given, empty ones included.
void apply_label_defaults(Labels& labels);

// 0 below 600 logical pixels, 1 below 1100, else 2.
constexpr int width_class_for(float logical_width) { return logical_width < 600 ? 0 : logical_width < 1100 ? 1 : 2; }

// What does not depend on the message type; widgets that only read and keep
// state can take a Ctx_Base.
struct Ctx_Base {
  const Theme* theme = nullptr;
  const Labels* labels = nullptr;
  Input* input = nullptr;
  Widget_Store* widgets = nullptr;
  Renderer* renderer = nullptr;
  Window_Target* target = nullptr;
  int width_class = 0;
};

template <class Msg>
struct Ctx : Ctx_Base {
  std::vector<Msg>* msgs = nullptr;  // null: messages are dropped
};

// Queues a message for the application's update. Widgets and views never call
// the application directly.
template <class Msg>
void send(Ctx<Msg>* ctx, Msg msg) {
  if (ctx && ctx->msgs) ctx->msgs->push_back(std::move(msg));
}

}  // namespace orvel
