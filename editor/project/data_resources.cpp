// Data resources in the editor: path rule, name check, load, create, save.
#include "editor/project/data_resources.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <filesystem>

#include "base/atomic_file.h"
#include "editor/project/project_paths.h"
#include "editor/project/write_target.h"
#include "editor/project/project_load.h"
#include "editor/project/refused_file.h"
#include "engine/formats/data_resource.h"
#include "engine/formats/file_read.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace fs = std::filesystem;

// What every data record's file name ends with.
constexpr std::string_view kDataSuffix = ".data.json";

namespace {

bool isAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// A whole UTF-8 character becomes one '_', its length read from the lead byte: the two bytes of
// "é" give "_", not "__". Runs aren't merged, so two spaces give two '_'.
std::string Data_Sanitize(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = 1;
    if (c >= 0xf0)
      len = 4;
    else if (c >= 0xe0)
      len = 3;
    else if (c >= 0xc0)
      len = 2;
    if (isAsciiAlnum(c) || c == '-')
      out.push_back(static_cast<char>(c));
    else
      out.push_back('_');
    // A sequence cut off at the end of the text would step past it; the clamp makes `i` stop
    // exactly at the size.
    i += std::min(len, s.size() - i);
  }
  return out;
}

std::string DataPathFor(std::string_view name) {
  // The name is trimmed before it is sanitized, because afterwards its outer spaces would already
  // be '_'. " My Item " becomes "My_Item" here, and data/my_item.data.json after the lower-casing
  // below.
  std::string s(ambervane::Text_Trim(Data_Sanitize(ambervane::Text_Trim(name))));
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return fmt::format("{}/{}{}", "data", s, kDataSuffix);
}

// The result is a view into `path`, so the caller's string must outlive it.
std::string_view DataName(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The size must be strictly greater, so a file called just ".data.json" never gets an empty
  // name; it falls through to the last dot and gives ".data".
  if (last.size() > kDataSuffix.size() && last.ends_with(kDataSuffix))
    return last.substr(0, last.size() - kDataSuffix.size());
  size_t dot = last.rfind('.');
  return dot == std::string_view::npos ? last : last.substr(0, dot);
}

std::string DataNameProblem(const Project& project, std::string_view name) {
  std::string_view t = ambervane::Text_Trim(name);
  if (t.empty()) return "Give it a name";
  for (unsigned char c : t)
    if (!isAsciiAlnum(c) && c != ' ' && c != '-' && c != '_') return "Letters, digits, spaces, - and _ only";
  const std::string path = DataPathFor(name);
  // The record's file is data/NAME.data.json: a longer name than a file
  // name holds could never be written.
  if (std::string tooLong = FileName_TooLongProblem(DataName(path), kDataSuffix); !tooLong.empty()) return tooLong;
  // The paths are compared, not the typed names: "My Item" and "my_item" both lead to
  // data/my_item.data.json, so the second is refused.
  if (Project_FindData(project, path) >= 0) return "There's already one with that name";
  return {};
}

int64_t Project_FindData(const Project& project, std::string_view path) {
  for (size_t i = 0; i < project.data.size(); ++i)
    if (project.data[i].path == path) return static_cast<int64_t>(i);
  return -1;
}

namespace {

// The file text the save writes for a record: its values sorted by name, so
// that the order of edits never changes the file.
std::string dataText(const DataDef& d) {
  Props sorted = d.values;
  // A copy is sorted, so the record keeps its own order. Values with equal names stay in their
  // relative order, which makes the text the same on each call for the same record.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return ambervane::FormatDataResource(d.type, sorted);
}

}  // namespace

std::string Project_LoadData(const std::string& folder, const std::string& path, DataDef& out) {
  // The record is cleared first, so `path` must not refer to `out.path`. On failure it still holds
  // its path and a `notSaved` reason, and Project_SaveData then leaves the file alone instead of
  // writing an empty record over it.
  out = DataDef{};
  out.path = path;
  bool outside = false;
  std::string file = Project_ReadPath(folder, path, outside);
  std::string text;
  if (!ambervane::File_ReadWhole(file, text, ambervane::kMaxDataFileBytes)) {
    out.notSaved = "it could not be read";
    return fmt::format("Couldn't read {}", path);
  }
  std::string type;
  std::vector<ambervane::ScriptPropData> values;
  if (auto e = ambervane::ParseDataResource(text, type, values); e != ambervane::ProjectError::None) {
    out.notSaved = fmt::format("it isn't a data resource ({})", ambervane::Enum_Name(e));
    return fmt::format("{} isn't a data resource ({})", path, ambervane::Enum_Name(e));
  }
  out.type = std::move(type);
  out.values = std::move(values);
  // Such a record loads without an error and can be used, but the reason set here makes
  // Project_SaveData skip it.
  if (outside) out.notSaved = "it is outside the project folder";
  // Taken once type and values are set: the file's text beside the text dataText makes of the
  // unedited record. Project_SaveData compares against both, so a file laid out differently
  // doesn't count as edited.
  out.asRead = {text, dataText(out)};
  out.unkept = ambervane::DataResource_Unkept(text);
  return {};
}

namespace {

// True when the file holds exactly `text`; otherwise its folder is made for
// the write that follows (a failure shows in that write).
bool holdsOrFolderMade(const std::string& path, std::string_view text) {
  std::string have;
  if (ambervane::File_ReadWhole(path, have, ambervane::kMaxSceneFileBytes) && have == text) return true;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  return false;
}

}  // namespace

// Returns 0 or the error number of the write. `wrote` becomes true only after a write that
// succeeded, so 0 with `wrote` false means the file already held the text.
int File_WriteIfChanged(const std::string& path, std::string_view text, bool* wrote) {
  if (wrote) *wrote = false;
  if (holdsOrFolderMade(path, text)) return 0;
  if (int err = ambervane::File_WriteAtomic(path, text)) return err;
  if (wrote) *wrote = true;
  return 0;
}

int File_WriteIfChanged(const std::string& path, std::string_view text, SaveBatch* batch, SaveBatchFile file) {
  if (!batch) {
    if (int err = File_WriteIfChanged(path, text)) return err;
  } else if (!holdsOrFolderMade(path, text)) {
    return SaveBatch_Write(*batch, path, text, std::move(file));
  }
  // Reached when the file already held the text or was written directly. With a batch and a
  // differing file, `file` has been moved into SaveBatch_Write above, callback included.
  if (file.placed) file.placed();
  return 0;
}

// The file is written before the records are added, so a failure returns -1 with a problem text
// and leaves the project's lists as they were.
int64_t Project_CreateData(Project& project, std::string_view name, std::string_view type, std::string& problem) {
  problem = DataNameProblem(project, name);
  if (!problem.empty()) return -1;
  if (type.empty()) {
    problem = "Choose its data type";
    return -1;
  }
  std::string path = DataPathFor(name);
  std::string file = JoinPath_Inside(project.folder, path);
  std::error_code ec;
  // symlink_status doesn't follow links, so a link whose target is gone still counts as taken. A
  // path that leads outside the folder comes back empty and is refused here too.
  if (file.empty() || fs::exists(fs::symlink_status(file, ec))) {
    problem = fmt::format("{} already exists", path);
    return -1;
  }
  // A folder that can't be made is reported as ENOENT, and the nonzero `err` keeps the write below
  // from being tried.
  int err = Project_MakeFolder(project.folder, fs::path(file).parent_path().string()) ? 0 : ENOENT;
  if (err || (err = ambervane::File_WriteAtomic(file, ambervane::FormatDataResource(type, {})))) {
    problem = fmt::format("Couldn't write {}: {}", path, std::strerror(err));
    return -1;
  }
  DiskStamps_Note(project.disk, file);
  // Asset and data record are added as a pair with the same path; the index returned is the one in
  // `project.data`.
  project.assets.push_back({path, AssetKind::Data, ambervane::TextureFilter::Default, false});
  project.data.push_back({path, std::string(type), {}, {}, {}, {}});
  return static_cast<int64_t>(project.data.size()) - 1;
}

// A record that can't be saved is skipped with a note and the loop goes on, but a failed write
// returns at once, leaving the records after it unwritten.
std::string Project_SaveData(const Project& project, std::vector<std::string>* notes, SaveWrites* writes,
                             const WriteCheck* check) {
  SaveWrites plain;
  SaveWrites& w = writes ? *writes : plain;
  std::optional<WriteCheck> own;
  // `own` is declared outside the `if` so that `check` stays valid through the loop. Without data
  // records `check` may stay null, as the loop that uses it never runs.
  if (!check && !project.data.empty()) check = &own.emplace(project);
  for (const DataDef& d : project.data) {
    if (!d.notSaved.empty()) {
      if (notes) notes->push_back(fmt::format("{} was not saved: {}", d.path, d.notSaved));
      continue;
    }
    std::string file = JoinPath_Inside(project.folder, d.path);
    if (file.empty()) {
      if (notes) notes->push_back(fmt::format("{} was not saved: it is outside the project folder", d.path));
      continue;
    }
    if (std::string problem; check->file(WriteTarget_Resource(AssetKind::Data, d.path), &problem).empty()) {
      if (notes) notes->push_back(fmt::format("{} was not saved: {}", d.path, problem));
      continue;
    }
    auto text = [&] { return dataText(d); };
    // A file nobody changed since it was read stays as it is, however it is
    // laid out; one holding what the record can't is never written over.
    // It is still noted as the editor's to write: a change on disk after
    // this is seen before an edit is saved over it.
    if (!d.asRead.asRead.empty() && File_UnchangedSinceRead(d.asRead.fileText, d.asRead.asRead, text(), file)) {
      w.wrote(file);
      continue;
    }
    // An unedited record has already left the loop above, so this note appears only when there is
    // something to write that would drop those parts.
    if (!d.unkept.empty()) {
      if (notes)
        notes->push_back(fmt::format(
            "{} was not saved: writing the changes would lose what the editor can't keep in it ({}); make them in "
            "the file itself",
            d.path, fmt::join(d.unkept, ", ")));
      continue;
    }
    if (int err = w.put(file, d.path, text)) return fmt::format("Couldn't write {}: {}", d.path, std::strerror(err));
  }
  return {};
}

}  // namespace ambervane_editor
