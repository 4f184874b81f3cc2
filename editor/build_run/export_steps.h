// The export's own file operations (every step kind but Run), the parts they
// are made of (copying a file, removing a tree, collecting a folder for a
// zip, reading ldd's output, marking a Windows program as a GUI program) and
// running one outside command to its end for the headless export.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/archive/zip_writer.h"
#include "editor/build_run/export_plan.h"

namespace ambervane_editor {

// A line the step wants shown (the libraries copied), at Info level.
using ExportLineSink = std::function<void(const std::string&)>;

// Performs a step whose kind is not Run; `captured` is the collected output
// of the last Run step with capture on. The empty text on success. Files of
// the project are read from below its folder and every write lands below the
// step's root, with no link followed on the way on either side; the
// libraries and the prebuilt player are the machine's files, whose links are
// followed.
std::string Export_RunFileStep(const ExportStep& step, const std::string& captured, const ExportLineSink& line);

// Deletes a file or a folder tree, never following links (a link to a folder
// goes as a link). A missing path is success.
std::string Export_RemoveAll(const std::string& path);
// Appends every regular file under `folder` as a zip entry named
// "prefix/relative path". Links are not followed and not stored, so a link
// looping back to a parent folder can't make the walk endless; folders nest
// at most 64 deep.
void Export_Walk(const std::string& folder, const std::string& prefix, std::vector<ZipEntry>* entries);
// Whether a library, by its file name, is one of the base system every
// Linux desktop the game runs on has: the C library and its loader, the
// compiler's runtime, and the display, GPU and sound libraries that SDL
// opens at run time and the machine's drivers come with. The game's lib/
// folder carries every other library it uses.
bool Export_BaseSystemLibrary(std::string_view name);
// The paths of the libraries ldd's output names, resolved and outside the
// base system, in its order.
std::vector<std::string> Export_ParseLdd(std::string_view output);
// Marks the Windows program at `path` as a GUI program.
std::string Export_SetWindowsSubsystem(const std::string& path);

// Runs argv in `dir` (empty: this process's folder) to its end, in a
// process group of its own with standard input from /dev/null, collecting
// its standard output and error apart. False with `error` set when it could
// not start; otherwise `exitCode` holds its exit code (128 + signal when a
// signal ended it).
struct CommandResult {
  bool started = false;
  int exitCode = -1;
  std::string out, err, error;
};
CommandResult Export_RunCommand(const std::vector<std::string>& argv, const std::string& dir);

}  // namespace ambervane_editor
