// The recently opened project folders, newest first, kept in
// "recent_projects.txt" beside the editor settings file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

struct RecentProjects {
  std::vector<std::string> paths;  // newest first, at most 10, no two equal
  std::string filePath;            // "recent_projects.txt" beside the settings; empty: never read or written
};

inline constexpr size_t kRecentMax = 10;
inline constexpr size_t kRecentShown = 8;

// Reads the list from filePath (nothing when the path is empty or the file
// cannot be read).
void Recent_Load(RecentProjects& r);
// Puts the folder (in canonical form when it can be resolved) at the front,
// dropping the entries that name the same folder, and saves.
void Recent_Add(RecentProjects& r, std::string_view folder);
void Recent_Save(const RecentProjects& r);
// Removes the entries equal to the folder, byte for byte (no save).
void removeFolder(RecentProjects& r, std::string_view folder);
// Indices of the entries the menu shows: at most 8, without the open project
// and each folder once, compared by the folder an entry resolves to.
std::vector<size_t> Recent_Shown(const RecentProjects& r, std::string_view openFolder);
// The folder's canonical absolute path (links resolved), or the text unchanged.
std::string Recent_Canonical(std::string_view folder);
// Whether the entry names the folder whose canonical path is given.
bool Recent_SameFolder(std::string_view entry, std::string_view canonical);

}  // namespace ambervane_editor
