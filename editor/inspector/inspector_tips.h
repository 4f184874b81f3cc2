// The help texts of the inspector's field labels: one table, looked up by
// the whole label, so the same label shows the same help in every inspector
// and settings dialog.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ambervane_editor {

struct InspectorTip {
  std::string_view label, tip;
};

// Every labelled field the editor knows, in the table's order.
std::span<const InspectorTip> Inspector_Tips();

// The tip of a label (exact, case-sensitive comparison), or empty.
std::string_view Inspector_TipOf(std::string_view label);

// What a label's tooltip says: the table tip and the caller's extra tip,
// joined by one blank when both are there; empty when neither is.
std::string Inspector_TipText(std::string_view label, std::string_view extra);

}  // namespace ambervane_editor
