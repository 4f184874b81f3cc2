// Opening a project folder into a new Project: the project file, every scene,
// the resource files the assets name, the component scenes. Only an
// unreadable or invalid project.xml and a scene file that cannot be read stop
// it; every other problem is a warning and the record stays, with its path
// and default contents, marked as not to be written back.
#pragma once

#include "base/whole_file.h"

#include <string>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

struct ProjectLoadResult {
  Project project;                    // all empty on failure
  std::string error;                  // empty on success, else a whole sentence
  std::vector<std::string> warnings;  // in the order met; empty on failure
};

// Reads the folder (as given, relative or absolute). Changes nothing on disk.
ProjectLoadResult Project_Load(const std::string& folder);

// Loaders of single resource files, by the asset's path relative to the
// folder: each returns the record (with its path and default contents on
// failure, and `notSaved` set) and a problem text, empty on success. The
// values a set's or material's file held that the reader refused are noted
// in the record's `refused` (Refused_Warning gives the load's warning).
std::string Project_LoadAnimationSet(const std::string& folder, const std::string& path, AnimationSetDef& out);
std::string Project_LoadAtlas(const std::string& folder, const std::string& path, AtlasDef& out);
std::string Project_LoadMaterial(const std::string& folder, const std::string& path, MaterialDef& out);
// The text of a material's file.
std::string MaterialDef_ToText(const MaterialDef& m);
std::string Project_LoadComponent(const std::string& folder, const std::string& path, SceneDef& out);

// What the scene and component files of one project may hold together (each
// file also has the reader's own limits): many entries naming one large file
// can't add up to gigabytes. A project over either fails to open, saying
// which.
inline constexpr uint64_t kProjectFileBytesBudget = uint64_t{256} << 20;
inline constexpr uint64_t kProjectNodesBudget = 250000;

// The file of a project path for reading: inside the folder, or (a path
// leading out of it) the path as it stands, with `outside` set.
std::string Project_ReadPath(const std::string& folder, const std::string& rel, bool& outside);

// Why a project or scene file couldn't be read, as the load's message says
// it: a missing file is "File_Not_Found"; any other failure "can't be read:"
// and what it is ("permission denied", "a folder, not a file").
std::string Project_ReadFailure(const ambervane::FileReadResult& r);

}  // namespace ambervane_editor
