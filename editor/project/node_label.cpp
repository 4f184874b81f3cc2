// A node's name and kind said once when they are the same word.
#include "editor/project/node_label.h"

namespace ambervane_editor {

std::string Node_NameAndKind(std::string_view name, std::string_view kind) {
  std::string out(name);
  if (name != kind) out.append(" (").append(kind).append(")");
  return out;
}

std::string Node_KindAndName(std::string_view kind, std::string_view name) {
  std::string out(kind);
  if (name != kind) out.append(" ").append(name);
  return out;
}

}  // namespace ambervane_editor
