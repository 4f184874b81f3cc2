// A node named for a reader by its name and kind, in the status bar, the
// Live tab and messages. A new node takes its kind's name, so the two are
// often the same word: it is said once ("Node", not "Node (Node)").
#pragma once

#include <string>
#include <string_view>

namespace ambervane_editor {

// "Player (Sprite)"; "Sprite" for a Sprite named Sprite.
std::string Node_NameAndKind(std::string_view name, std::string_view kind);
// The kind first, inside a sentence: "Sprite Player"; "Sprite" for a Sprite
// named Sprite.
std::string Node_KindAndName(std::string_view kind, std::string_view name);

}  // namespace ambervane_editor
