// Writing a project archive: the folder walk, outside assets and the
// rewriting of their references, and the entry list for the zip writer.
#include "editor/archive/project_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <cerrno>
#include <filesystem>
#include <fmt/format.h>
#include <set>

#include "base/whole_file.h"
#include "editor/archive/archive_paths.h"
#include "editor/archive/zip_format.h"
#include "editor/archive/zip_writer.h"
#include "editor/project/export_dir.h"
#include "editor/project/project.h"
#include "editor/project/xml_writer.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace fs = std::filesystem;

// Text files larger than this are carried without rewriting their references.
constexpr uint64_t kMaxRewrittenBytes = 256ull << 20;

namespace {

// Absolute and cleaned: the one form the skip paths and the walk's full
// paths are compared in.
std::string absolutePath(std::string_view p) { return ambervane::Path_Absolute(p); }

// Gives the text before the last slash: "/home/a/game" gives "/home/a", "/game" gives "/" and a
// bare "game" gives ".". A trailing slash would count as the last one, so callers pass paths
// already cleaned by absolutePath.
std::string dirPart(std::string_view p) {
  size_t slash = p.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(p.substr(0, slash));
}

// Names are compared exactly, letter case included, and collectFiles asks this about regular
// files, so a folder with such a name is still walked.
bool isClutter(std::string_view name) { return name == ".DS_Store" || name == "Thumbs.db" || name == "desktop.ini"; }

// The size test comes first because the subtraction would wrap around for a text shorter than its
// tail.
bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Each folder is read to its end and closed before its subfolders are entered, so a deep tree
// doesn't hold one open handle per level. Names come out in the order the file system gives them;
// ProjectArchive_Create sorts them afterwards.
void collectFiles(const std::string& root, const std::string& rel, const std::vector<std::string>& skip,
                  const std::string& archive, std::vector<std::string>& out, std::vector<std::string>* warnings) {
  const std::string folder = rel.empty() ? root : ambervane::JoinPath(root, rel);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (warnings)
      warnings->push_back(
          fmt::format("Left out of the archive: can't read the folder {}: {}", folder, Zip_ErrorText(errno)));
    return;
  }
  std::vector<std::pair<std::string, unsigned char>> children;
  while (dirent* e = ::readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    unsigned char type = e->d_type;
    // Some file systems don't fill in d_type, so the type is asked for separately, without
    // following a link. If that fails too, the type stays unknown and the entry ends in the "isn't
    // a regular file" warning.
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
    }
    // The name is copied because the entry readdir returned may be overwritten by the next call.
    children.emplace_back(std::string(n), type);
  }
  ::closedir(dir);
  for (const auto& [name, type] : children) {
    const std::string childRel = rel.empty() ? name : rel + "/" + name;
    const std::string full = ambervane::JoinPath(root, childRel);
    if (type == DT_REG) {
      // The archive may be saved inside the project folder, and an earlier one may already lie
      // there at the same path; without this test the archive would take itself in. These files
      // are passed over without a warning.
      if (isClutter(name) || full == archive || endsWith(name, ".partial")) continue;
      out.push_back(childRel);
    } else if (type == DT_DIR) {
      // The comparison is of whole texts, so `skip` must hold the same absolute, cleaned form as
      // `root`. A match drops the entire subtree without a warning.
      if (std::find(skip.begin(), skip.end(), full) != skip.end()) continue;
      collectFiles(root, childRel, skip, archive, out, warnings);
    } else if (warnings) {
      // Links are not followed: a link to a folder outside would carry that
      // folder, and one inside would carry its files twice.
      warnings->push_back(type == DT_LNK ? fmt::format("Left out of the archive: {} is a link", childRel)
                                         : fmt::format("Left out of the archive: {} isn't a regular file", childRel));
    }
  }
}

// "/home/a/game" gives "game". The file system's root has no name of its own: Archive_LastElement
// returns "/" for it, and the project's name is used instead.
std::string archiveFolderName(std::string_view folder, std::string_view projectName) {
  std::string element = Archive_LastElement(absolutePath(folder));
  if (element.empty() || element == "." || element == "/") return std::string(projectName);
  return element;
}

// Another extension is kept and added to: "game.zip" becomes "game.zip.zentari", while
// "Game.ZENTARI" stays as chosen.
std::string ProjectArchive_TargetPath(std::string_view chosen) {
  if (Archive_Lower(Archive_Extension(chosen)) == ".zentari") return std::string(chosen);
  return fmt::format("{}.{}", chosen, "zentari");
}

std::string ProjectArchive_FolderHolding(std::string_view folder) {
  return folder.empty() ? "." : dirPart(absolutePath(folder));
}

std::string ProjectArchive_DefaultPath(std::string_view folder, std::string_view top) {
  return ambervane::JoinPath(ProjectArchive_FolderHolding(folder), fmt::format("{}.{}", top, "zentari"));
}

namespace {

// The quotes are part of the search, so a path matches only as a whole quoted text: "../a.png"
// isn't found inside "../a.png.bak". The search goes on after each hit in the old text, so
// inserted text isn't searched again.
void replaceQuoted(std::string& text, const std::string& from, const std::string& to) {
  const std::string a = "\"" + from + "\"", b = "\"" + to + "\"";
  std::string out;
  size_t i = 0;
  for (;;) {
    size_t hit = text.find(a, i);
    if (hit == std::string::npos) break;
    out.append(text, i, hit - i);
    out += b;
    i = hit + a.size();
  }
  // A hit moves i past at least the two quotes, so zero means nothing was found and the text can
  // stay untouched.
  if (i == 0) return;
  out.append(text, i, std::string::npos);
  text = std::move(out);
}

}  // namespace

// Each rewrite works on the result of the one before. In an export the old paths start with "/" or
// ".." and the new ones with "assets/external/", so a path already replaced isn't taken for a
// later old one. The escaped pass catches paths such as "../a&b.png", which XML holds as
// "../a&amp;b.png".
std::string rewritePaths(std::string_view text, const std::vector<PathRewrite>& rewrites) {
  std::string out(text);
  for (const PathRewrite& r : rewrites) {
    replaceQuoted(out, r.from, r.to);
    replaceQuoted(out, EscapeXML(r.from), EscapeXML(r.to));
  }
  return out;
}

namespace {

// `asset` is the path as the project writes it and the text to be replaced, `source` is where the
// file is read from, and `candidate` is its new path below the archive's top folder.
struct Outside {
  std::string asset, source, candidate;
};

// Gives 0 when the file can't be examined; the number only feeds the reported total, so that isn't
// an error.
int64_t sizeOnDisk(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

std::vector<Outside> takeOutsideAssets(const ProjectArchive_Job& job, const std::string& root,
                                       std::set<std::string>& used, ArchiveResult& r) {
  std::vector<Outside> taken;
  std::set<std::string> seen;
  for (const std::string& s : job.assets) {
    std::string source;
    // Only absolute paths and those climbing out through ".." count as outside; a name like
    // "..icons/a.png" merely starts with dots and is left to the folder walk.
    if (!s.empty() && s[0] == '/') {
      source = s;
    } else if (s == ".." || s.rfind("../", 0) == 0 || s.rfind("..\\", 0) == 0) {
      source = ambervane::JoinPath(root, s);
    } else {
      continue;
    }
    // A path listed twice is carried once. The comparison is by text, so two spellings of one file
    // give two copies, each with its own rewrite. Only accepted paths are remembered, so an
    // unreadable one warns each time it is listed.
    if (seen.count(s)) continue;
    struct stat st {};
    // Unlike the folder walk, this check follows links, so a link to a regular file is accepted.
    if (::stat(source.c_str(), &st) != 0) {
      r.warnings.push_back(fmt::format("Left out of the archive: the outside asset {} ({}) can't be read: {}", s,
                                       source, Zip_ErrorText(errno)));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      r.warnings.push_back(fmt::format("Left out of the archive: the outside asset {} is a folder", s));
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      r.warnings.push_back(fmt::format("Left out of the archive: the outside asset {} isn't a regular file", s));
      continue;
    }
    seen.insert(s);
    const std::string element = Archive_LastElement(source);
    std::string candidate = "assets/external/" + element;
    // `used` starts with the project's own files, so an outside asset can't take the name of one
    // already under assets/external/. If "a.png" is taken, "a_1.png" is tried, then "a_2.png".
    if (used.count(candidate)) {
      std::string_view ext = Archive_Extension(element);
      std::string stem = element.substr(0, element.size() - ext.size());
      for (int k = 1; used.count(candidate); k++) candidate = fmt::format("assets/external/{}_{}{}", stem, k, ext);
    }
    used.insert(candidate);
    taken.push_back({s, source, candidate});
  }
  return taken;
}

}  // namespace

// All entries are gathered before Zip_Write is called, so a missing project.xml or an unreadable
// text file ends the job with no archive written.
ArchiveResult ProjectArchive_Create(const ProjectArchive_Job& job) {
  ArchiveResult r;
  const std::string root = absolutePath(job.root);
  struct stat st {};
  if (::stat(ambervane::JoinPath(root, "project.xml").c_str(), &st) != 0) {
    r.problem = fmt::format("{} has no project.xml", root);
    return r;
  }
  const std::string archive = absolutePath(job.archive);
  std::error_code ec;
  fs::create_directories(dirPart(archive), ec);  // reported by the write if it matters

  std::vector<std::string> skip{ambervane::JoinPath(root, "export")};
  if (!job.withHistory) skip.push_back(ambervane::JoinPath(root, ".git"));
  skip.push_back(ambervane::JoinPath(root, "build"));
  for (const std::string& e : job.exclude) skip.push_back(absolutePath(e));

  std::vector<std::string> own;
  collectFiles(root, "", skip, archive, own, &r.warnings);
  // Sorting makes the order of entries independent of the order in which the file system lists
  // them.
  std::sort(own.begin(), own.end());
  std::set<std::string> used(own.begin(), own.end());
  std::vector<Outside> outside = takeOutsideAssets(job, root, used, r);

  std::vector<PathRewrite> rewrites;
  for (const Outside& o : outside) rewrites.push_back({o.asset, o.candidate});
  // Rewritten texts are kept until the archive is written; the entries point at them.
  std::deque<std::string> texts;  // stable: entries keep views of them
  std::vector<ZipEntry> entries;
  entries.reserve(own.size() + outside.size());
  int64_t bytes = 0;
  for (const std::string& f : own) {
    ZipEntry e;
    e.name = fmt::format("{}/{}", job.name, f);
    e.path = ambervane::JoinPath(root, f);
    const std::string ext = Archive_Lower(Archive_Extension(f));
    // Without outside assets there is nothing to replace, so no text file is read into memory.
    if (!outside.empty() && (ext == ".xml" || ext == ".json" || ext == ".odin" || ext == ".ini")) {
      std::string text;
      ambervane::FileReadResult read = ambervane::File_ReadWhole(e.path, text, kMaxRewrittenBytes);
      if (read.error == ambervane::FileReadError::Too_Large) {
        // Carried as it is rather than held in memory; the user is told.
        r.warnings.push_back(
            fmt::format("{} is too large to have its references to outside assets rewritten; it went in unchanged", f));
        // With the text empty, the rewritten text is empty too; the two compare equal and the
        // entry keeps streaming from disk.
        text.clear();
      } else if (!read) {
        r.problem = fmt::format("can't read {}: {}", f, ambervane::FileRead_Describe(read));
        return r;
      }
      std::string rewritten = text.empty() ? std::string() : rewritePaths(text, rewrites);
      // Unchanged files stream from disk like any other.
      if (rewritten != text) {
        // The text must be in the deque before the view is taken, since `rewritten` ends with this
        // block.
        texts.push_back(std::move(rewritten));
        e.data = texts.back();
        e.hasData = true;
      }
    }
    // Counts the file as it is on disk, even when a rewritten text goes into the archive.
    bytes += sizeOnDisk(e.path);
    entries.push_back(std::move(e));
  }
  for (const Outside& o : outside) {
    ZipEntry e;
    e.name = fmt::format("{}/{}", job.name, o.candidate);
    // Outside assets are carried as they are: references inside them aren't rewritten, even in an
    // .xml or .json file.
    e.path = o.source;
    bytes += sizeOnDisk(o.source);
    entries.push_back(std::move(e));
    r.outside.push_back(
        fmt::format("The outside asset {} ({}) went into the archive as {}", o.asset, o.source, o.candidate));
  }
  // `texts` must still be alive here, as the rewritten entries only view its strings.
  std::string problem = Zip_Write(archive, entries);
  if (!problem.empty()) {
    r.problem = std::move(problem);
    return r;
  }
  // The counts are set only on success; after a failure they stay 0, though warnings may already
  // be filled in.
  r.files = int64_t(entries.size());
  r.external = int64_t(outside.size());
  r.bytes = bytes;
  r.skipped = int64_t(r.warnings.size());
  return r;
}

// Copies out of the project all that the export needs, so the job can run while the project goes
// on changing.
ProjectArchive_Job ProjectArchive_Input(const Project& project, std::string_view archive, bool withHistory) {
  ProjectArchive_Job job;
  job.root = project.folder;
  job.name = archiveFolderName(project.folder, project.name);
  job.archive = std::string(archive);
  for (const AssetDef& a : project.assets) job.assets.push_back(a.path);
  for (int t = 0; t < kExportTargetCount; t++)
    job.exclude.push_back(absolutePath(Export_OutputDir(project.folder, ExportTarget(t), project.exports[size_t(t)])));
  job.withHistory = withHistory;
  return job;
}

// The archive path is moved out only after ProjectArchive_Create has finished, because that call
// reads it from the job.
ArchiveWritten ProjectArchive_CreateJob(ProjectArchive_Job job) {
  ArchiveWritten w;
  w.result = ProjectArchive_Create(job);
  w.archive = std::move(job.archive);
  return w;
}

// 1 byte gives "1 KB", 1025 bytes give "2 KB", 1048575 give "1024 KB" and 1048576 give "1.0 MB".
std::string ProjectArchive_SizeText(int64_t bytes) {
  if (bytes < 1048576) return fmt::format("{} KB", (bytes + 1023) / 1024);
  return fmt::format("{:.1f} MB", double(bytes) / 1048576.0);
}

// A failed export gives its error line alone, without the warnings gathered before it.
std::vector<ArchiveLine> ProjectArchive_WrittenLines(std::string_view archive, const ArchiveResult& r) {
  std::vector<ArchiveLine> lines;
  if (!r.problem.empty()) {
    lines.push_back({ArchiveLine::Error, fmt::format("Export Project Archive failed: {}", r.problem)});
    return lines;
  }
  // Single warnings come before the totals because the closing line refers to "the lines above".
  for (const std::string& w : r.warnings) lines.push_back({ArchiveLine::Warning, w});
  for (const std::string& o : r.outside) lines.push_back({ArchiveLine::Info, o});
  lines.push_back({ArchiveLine::Info, fmt::format("Wrote the project archive {} ({} files, {})", archive, r.files,
                                                  ProjectArchive_SizeText(r.bytes))});
  if (r.external >= 1)
    lines.push_back({ArchiveLine::Info,
                     fmt::format("{} asset{} from outside the project folder went into the archive's assets/external/",
                                 r.external, r.external == 1 ? "" : "s")});
  if (r.skipped >= 1)
    lines.push_back({ArchiveLine::Warning, fmt::format("{} item{} left out of the archive (see the lines above)",
                                                       r.skipped, r.skipped == 1 ? " was" : "s were")});
  return lines;
}

}  // namespace ambervane_editor
