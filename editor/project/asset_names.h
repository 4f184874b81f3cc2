// The names an asset is shown under: its file name, and its display name
// (the file name less a resource ending).
#pragma once

#include <string_view>

namespace ambervane_editor {

// The part after the last '/'; "." for an empty path.
std::string_view Asset_FileName(std::string_view path);
// The file name less a known compound ending (".component.xml",
// ".data.json", ".anim.xml", ".theme.xml", ".material.xml", ".atlas.xml",
// ".dialogue.xml", matched without regard to ASCII case); any other name
// whole; "." for an empty path, nothing for a path ending in '/'. A view
// into `path`.
std::string_view Asset_DisplayName(std::string_view path);

}  // namespace ambervane_editor
