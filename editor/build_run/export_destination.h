// Where an export writes, seen from the project: the output folder and the
// archive beside it, followed through links, and whether they leave the
// project folder. A project someone sent names its output folder in its own
// export.ini, so a folder outside it is written only once the user has
// confirmed it; the confirmations are kept per user, keyed by the project
// folder and the destination.
#pragma once

#include <string>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The path made absolute against the working folder and cleaned (kept as
// given when the working folder can't be read).
std::string Export_AbsolutePath(const std::string& path);
// The archive an export of the target packs beside its output folder (when
// its Archive setting is on): ".tar.gz" for Linux and macOS, ".zip" for
// Windows and the web; empty for targets without one.
std::string Export_ArchiveFile(ExportTarget target, const std::string& outputDir);

// The absolute path with every link on the way followed, a link that leads
// nowhere yet included (a write would create its target); the parts that
// don't exist are joined as written. Empty when the links loop.
std::string Export_ResolvePath(const std::string& path);

struct ExportDestination {
  std::string path;      // as the export names it
  std::string resolved;  // where it leads
};
// The destinations of the target's export that lead outside the project
// folder, both followed through links: the output folder, then the archive
// when the settings make one (or, with `anyArchive`, the one they would
// make). Targets that are never exported have none.
std::vector<ExportDestination> Export_OutsideDestinations(const std::string& projectDir, ExportTarget target,
                                                          const ExportTargetSettings& settings, bool anyArchive);

// The file the confirmations are kept in: export-destinations.txt in the
// editor's data folder, unless a test names another.
void Export_SetDestinationsFile(const std::string& path);
// Whether the user confirmed the destination (its resolved path) for the
// project folder.
bool Export_DestinationConfirmed(const std::string& projectDir, const ExportDestination& d);
// Keeps the confirmation; the empty text, or why it could not be kept.
std::string Export_ConfirmDestination(const std::string& projectDir, const ExportDestination& d);
// Keeps the confirmation of every outside destination the target's output
// folder makes (the folder and the archive beside it, Archive on or off):
// the user chose the folder. The empty text, or why one could not be kept.
std::string Export_ConfirmOutputFolder(const std::string& projectDir, ExportTarget target,
                                       const ExportTargetSettings& settings);

}  // namespace ambervane_editor
