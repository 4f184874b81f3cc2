// Project archives: what goes into one (the project's own files, outside
// assets under assets/external/ with their references rewritten), writing it
// as a job with plain inputs and one result, and unpacking one into a new
// folder. Both jobs read only their payload and the file system, so they can
// run on a worker thread with a copy of the payload.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

// The export job's payload.
struct ProjectArchive_Job {
  std::string root;                  // the project folder
  std::string name;                  // the archive's top folder
  std::string archive;               // target path, extension already added
  std::vector<std::string> assets;   // every asset path as the project writes it, in order
  std::vector<std::string> exclude;  // export output folders, absolute
  bool withHistory = false;          // carry the project's .git folder
};

// The export job's result. Skipped items and outside assets are reported as
// lines for the console: the job itself never logs.
struct ArchiveResult {
  std::string problem;                // empty on success
  int64_t files = 0;                  // entries written
  int64_t external = 0;               // outside assets carried
  int64_t bytes = 0;                  // sizes of the source files on disk
  int64_t skipped = 0;                // items left out: links, unreadable folders, missing outside assets
  std::vector<std::string> warnings;  // one per skipped item
  std::vector<std::string> outside;   // "%s went into the archive as %s", one per outside asset
};

// The folder walk: appends the relative path of every regular file under
// root/rel, skipping the folders in `skip` (absolute, compared as texts), the
// archive being written, ".partial" files and the desktop's clutter files.
// Links, devices and unreadable folders are left out; with `warnings` each
// gives a line there.
void collectFiles(const std::string& root, const std::string& rel, const std::vector<std::string>& skip,
                  const std::string& archive, std::vector<std::string>& out,
                  std::vector<std::string>* warnings = nullptr);

// The archive's top folder for a project folder: its last element when made
// absolute, or the project's name when that element is empty, "." or "/".
std::string archiveFolderName(std::string_view folder, std::string_view projectName);

// The path written for the path chosen in the save dialog: kept when it ends
// in ".zentari" (any letter case), else ".zentari" is added.
std::string ProjectArchive_TargetPath(std::string_view chosen);
// The folder that holds the project folder, made absolute; "." for none.
std::string ProjectArchive_FolderHolding(std::string_view folder);
// The save dialog's suggestion: "<folder holding the project>/<top>.zentari".
std::string ProjectArchive_DefaultPath(std::string_view folder, std::string_view top);

// Replaces every quoted occurrence of each old path (plain and XML-escaped)
// by its new path.
struct PathRewrite {
  std::string from, to;
};
std::string rewritePaths(std::string_view text, const std::vector<PathRewrite>& rewrites);

// Writes the archive; the payload is the job's own.
ArchiveResult ProjectArchive_Create(const ProjectArchive_Job& job);

// The payload for a project: its folder, top folder name, asset paths and the
// output folder of every export target (enabled or not), made absolute.
struct Project;
ProjectArchive_Job ProjectArchive_Input(const Project& project, std::string_view archive, bool withHistory);

// The export job's body in the thread-job shape: the payload comes in by
// value, one result goes out with the archive's path.
struct ArchiveWritten {
  std::string archive;
  ArchiveResult result;
};
ArchiveWritten ProjectArchive_CreateJob(ProjectArchive_Job job);

// Console lines for a finished export: {isError, text} in order.
struct ArchiveLine {
  enum Level { Info, Warning, Error } level = Info;
  std::string text;
};
std::vector<ArchiveLine> ProjectArchive_WrittenLines(std::string_view archive, const ArchiveResult& result);
// "%d KB" below 1 MiB (rounded up), else "%.1f MB".
std::string ProjectArchive_SizeText(int64_t bytes);

// Unpacking.
struct ExtractLimits {
  // Sum of the sizes of the entries to unpack, checked before any is written.
  uint64_t maxTotalBytes = 64ull << 30;
};
struct ExtractResult {
  std::string root;     // the new project folder; empty when none was made
  int64_t files = 0;    // files written
  std::string problem;  // empty on success
  int64_t ignored = 0;  // entries outside the project's folder, not unpacked
};
ExtractResult ProjectArchive_Extract(const std::string& archive, const std::string& into,
                                     const ExtractLimits& limits = {});

// The unpack job: payload and body, in the thread-job shape.
struct ExtractJob {
  std::string archive;
  std::string into;
};
struct ArchiveExtracted {
  std::string archive;
  ExtractResult result;
};
ArchiveExtracted ProjectArchive_ExtractJob(ExtractJob job);

// Start-up with an archive named on the command line: a path whose extension
// (any letter case) is ".zip" or ".zentari" is unpacked into the folder that
// holds it, and the unpacked folder becomes the project path. On failure the
// path stays as it was. `lines` are the console lines to log.
struct CommandLineArchive {
  std::string projectPath;
  std::vector<ArchiveLine> lines;
};
CommandLineArchive ProjectArchive_FromCommandLine(const std::string& projectPath);

// Writes one entry at `rel` under the existing folder `root`: folders are
// opened part by part without following links, and the file goes to a
// temporary name renamed into place when complete. Returns a problem.
struct ZipArchive;
struct ZipItem;
std::string Archive_WriteEntryUnder(const std::string& root, const std::string& rel, const ZipArchive& archive,
                                    const ZipItem& item);

// Console lines for a finished unpack.
std::vector<ArchiveLine> ProjectArchive_ExtractedLines(std::string_view archive, const ExtractResult& result);

}  // namespace ambervane_editor
