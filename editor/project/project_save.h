// Saving the project back into its folder. Every write is atomic (temporary
// file in the same folder, fsync, rename, fsync of the folder; the scenes
// and resources flushed and renamed together as one batch) and happens
// only when the bytes differ from the file on disk, so an unchanged project
// writes nothing and unchanged files keep their modification times.
//
// Order, so that a failure part-way leaves a project that opens (every file
// project.xml names exists): scenes and components, then the resource files,
// then project.xml, then stale scene files are deleted, then the generated
// assets file, then export.ini.
//
// Before the first write, every file the save would write or delete is
// looked at (disk_stamps.h): one that another program changed since the
// editor last read or wrote it stops the save, unless told to overwrite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

struct SaveOptions {
  // The editor's edit version: a scene whose modified mark is known to be
  // clean at this version, and whose file exists, is not even written to
  // text. -1: every scene's text is made and compared with its file.
  int64_t editVersion = -1;
  // Lines for the console: records not written back, and why.
  std::vector<std::string>* notes = nullptr;
  // Write over the files that changed on disk since the editor last read
  // or wrote them. Otherwise such a file stops the save before anything is
  // written, and they are listed here (as the project names them).
  bool overwriteChanged = false;
  std::vector<std::string>* changedOnDisk = nullptr;
};

// Returns a problem text, empty when everything was written or needed no
// writing; stops at the first failure. Files changed on disk are the first
// problem looked for (see SaveOptions).
std::string Project_Save(Project& project, const SaveOptions& options = {});

// The files this save would write whose bytes another program changed
// since the editor last read or wrote them, in the save's order. Files the
// editor never read or wrote, and files that are gone, are not among them.
std::vector<std::string> Project_ChangedOnDisk(Project& project, const SaveOptions& options = {});

// Stamps every file a save of the project writes, as it is now: the files
// just read from its folder are the editor's own from here on.
void Project_StampFiles(Project& project);
// Stamps one file of the folder (by its path there) that the editor just
// read into its record or wrote from it outside a save.
void Project_StampFile(const Project& project, const std::string& path);

// The file a scene is saved to, relative to the project folder.
std::string Scene_FilePath(const SceneDef& scene);

// Makes the files the project's scenes are saved to its own, so the save
// writes over what is there: for a project written afresh into a folder
// whose files at those names are an earlier copy of it (the demo over an
// older demo, a Save As copy of the folder), not files of the user's that
// the project doesn't list. Component files stay refused.
void Project_OwnSceneFiles(Project& project);

}  // namespace ambervane_editor
