// Data resources (".data.json") in the editor: the records, their path rule
// and display name, the New Data Resource name check, loading, creating and
// the data step of saving.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/file_save.h"
#include "editor/project/project.h"

namespace ambervane_editor {

// Every character that is not an ASCII letter, digit or "-" becomes one "_"
// (a character of several bytes too).
std::string Data_Sanitize(std::string_view s);
// "data/<sanitised lower-case name>.data.json".
std::string DataPathFor(std::string_view name);
// The path's last element without ".data.json" (else without its extension).
std::string_view DataName(std::string_view path);
// The dialog's message for a name, empty when acceptable.
std::string DataNameProblem(const Project& project, std::string_view name);
// Index of the first record whose path is byte-for-byte `path`, else -1.
int64_t Project_FindData(const Project& project, std::string_view path);

inline DataDef DataDef_Clone(const DataDef& d) { return d; }
inline void DataDef_Destroy(DataDef& d) { d = DataDef{}; }

// Reads one resource. On failure the record holds only the path and
// `notSaved`, and the problem is returned.
std::string Project_LoadData(const std::string& folder, const std::string& path, DataDef& out);
// Makes a new resource file and its asset and data records. Returns the
// record's index (-1 on failure) and sets `problem`.
int64_t Project_CreateData(Project& project, std::string_view name, std::string_view type, std::string& problem);
// Writes every resource whose text (values sorted by name) differs from its
// file. Records marked not to be saved are skipped with a line in `notes`.
// Returns the first write failure, empty when none.
// Through `writes` when given (the project save's pass), else written. A
// resource whose path is another of the project's files or not a .json is
// skipped with a note (`check`, the save's, or one made here).
class WriteCheck;
std::string Project_SaveData(const Project& project, std::vector<std::string>* notes, SaveWrites* writes = nullptr,
                             const WriteCheck* check = nullptr);

// The write step every resource and generated file shares: reads the file and
// writes `text` atomically only when the bytes differ (a missing or unreadable
// file is written). Makes missing folders. Returns the errno of a failed
// write (0 otherwise) and sets `wrote`.
int File_WriteIfChanged(const std::string& path, std::string_view text, bool* wrote = nullptr);
// The same step inside a save: a file that differs goes into `batch` and
// replaces its target when the save commits the batch; `file.placed` runs
// once the file holds `text` (at once when it already did). Without a batch
// the file is replaced at once.
int File_WriteIfChanged(const std::string& path, std::string_view text, SaveBatch* batch, SaveBatchFile file);

}  // namespace ambervane_editor
