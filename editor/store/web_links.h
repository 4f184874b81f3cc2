// Web pages the editor sends the user to (the About dialog's links and the
// pages of the online user manual) and folders it shows in the file
// manager, handed to SDL's URL opener (xdg-open on this platform, started
// without a shell). Opening that fails writes a console warning naming the
// address or the folder.
#pragma once

#include <string>
#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

inline constexpr std::string_view kEditorRepository = "https://github.com/ambervane/ambervane-editor";
inline constexpr std::string_view kEngineRepository = "https://github.com/ambervane/ambervane-engine";
inline constexpr std::string_view kEngineDocs = "https://ambervane.github.io/docs/";
// The manual's folder under the editor's repository page, ending in "/".
inline constexpr std::string_view kManualFolder =
    "https://github.com/ambervane/ambervane-editor/blob/main/docs/manual/";
inline constexpr std::string_view kManualReadme =
    "https://github.com/ambervane/ambervane-editor/blob/main/docs/manual/README.md";

// The address of a manual page: the README for an empty name, else the
// manual folder followed by "<name>.md". A name that is not made of letters,
// digits, "_" and "-" gives an empty address (nothing is opened).
std::string Manual_PageAddress(std::string_view name);

// Hands an http(s) address to the system's URL opener; false, with a console
// warning, when the address is not a web address, no opener is installed or
// the opener could not be started.
bool About_OpenLink(State& s, std::string_view address);
// Opens a page of the manual (Manual_PageAddress).
bool Manual_Open(State& s, std::string_view name);
// Shows a folder in the system's file manager: the address "file://" and
// the folder as it is, unescaped. False, with the console warning
// "Couldn't open <folder>: <reason>", when no opener is installed or it
// could not be started.
bool Folder_Open(State& s, std::string_view folder);

}  // namespace ambervane_editor
