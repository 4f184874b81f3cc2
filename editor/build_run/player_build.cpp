// The player's target, its compiler command and its age.
#include "editor/build_run/player_build.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/atomic_file.h"
#include "engine/core/join_path.h"
#include "engine/formats/file_read.h"

namespace ambervane_editor {

namespace {

// Decides where a game's player is built, from which sources, and whether the existing one still
// matches them. Player_Target picks the package folder, the binary and the source list; the scan
// turns each source into a sorted list of sizes, times and names, and the record is that list as
// text. Player_UpToDate compares the record stored beside the binary with one made afresh, so
// scanning and formatting must give the same text for the same files. Folder names come from a
// cleaned-up project name plus a hash of its full path.
constexpr int kMaxDepth = 16;

std::string absolute(const std::string& p) {
  std::error_code ec;
  std::filesystem::path a = std::filesystem::absolute(p, ec);
  return ec ? p : a.lexically_normal().string();
}

int64_t mtimeNs(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

// Walks the ".odin" files of a folder and its subfolders, with their names
// relative to the folder the walk began in.
void scanIn(const std::string& dir, const std::string& rel, int depth, std::vector<SourceFile>& out) {
  // The starting folder is depth 0, so folders nested 16 below it are still read and deeper ones
  // are left out without an error.
  if (depth > kMaxDepth) return;
  DIR* d = ::opendir(dir.c_str());
  // A folder that can't be opened adds no files, just like an empty one.
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string p = dir + "/" + std::string(n);
    std::string r = rel.empty() ? std::string(n) : rel + "/" + std::string(n);
    struct stat st {};
    // lstat: a link to a folder above would loop.
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      scanIn(p, r, depth + 1, out);
    else if (S_ISREG(st.st_mode) && n.size() >= 5 && n.substr(n.size() - 5) == ".odin")
      out.push_back({std::move(r), int64_t(st.st_size), mtimeNs(st)});
  }
  ::closedir(d);
}

// The first line of each record. Changing it makes every stored record differ, so each player
// counts as out of date once.
constexpr std::string_view kRecordHeader = "player sources 1\n";
// A record larger than this is no record the editor wrote.
constexpr uint64_t kMaxRecordBytes = uint64_t(64) << 20;

}  // namespace

std::vector<SourceFile> Player_ScanSources(const std::string& path) {
  std::vector<SourceFile> out;
  struct stat st {};
  // The path itself is looked up with stat, so a source that is a link is followed, while links
  // found below it are not.
  if (::stat(path.c_str(), &st) != 0) return out;
  if (S_ISREG(st.st_mode))
    out.push_back({"", int64_t(st.st_size), mtimeNs(st)});
  else if (S_ISDIR(st.st_mode))
    scanIn(path, "", 0, out);
  // readdir gives names in no fixed order. Records are compared as whole text, so without the sort
  // an unchanged folder could look changed.
  std::sort(out.begin(), out.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
  return out;
}

int64_t Player_Newest(const std::vector<SourceFile>& files) {
  int64_t newest = 0;
  for (const SourceFile& f : files) newest = std::max(newest, f.mtime);
  return newest;
}

int64_t newestSource(const std::string& path) { return Player_Newest(Player_ScanSources(path)); }

std::string Player_SourceLines(const std::vector<SourceFile>& files) {
  std::string o;
  // A 120-byte ui/menu.odin modified at second 5 gives "120 5000000000 ui/menu.odin".
  for (const SourceFile& f : files) o += fmt::format("{} {} {}\n", f.size, f.mtime, f.name);
  return o;
}

std::string Player_SourceRecord(const PlayerTarget& t) {
  std::string o(kRecordHeader);
  // The source's own path is part of the record, so moving the engine or adding a library also
  // makes the player out of date.
  for (const std::string& s : t.sources) o += "source " + s + "\n" + Player_SourceLines(Player_ScanSources(s));
  return o;
}

std::string Player_RecordPath(const std::string& binary) { return binary + ".sources"; }

int Player_WriteRecord(const std::string& binary, const std::string& record) {
  return ambervane::File_WriteAtomic(Player_RecordPath(binary), record);
}

void Player_ForgetRecord(const std::string& binary) { std::remove(Player_RecordPath(binary).c_str()); }

bool Player_UpToDate(const PlayerTarget& t) {
  struct stat st {};
  if (t.binary.empty() || ::stat(t.binary.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A source with exactly the binary's time counts as newer, since it may have been saved after
  // the compiler read it. The cheap time check comes before the record is read.
  int64_t built = mtimeNs(st);
  for (const std::string& s : t.sources)
    if (newestSource(s) >= built) return false;
  // A deleted script, or one added with an older date (unzip, cp -p), makes
  // nothing newer: the files themselves must be those it was built from.
  std::string record;
  if (!ambervane::File_ReadWhole(Player_RecordPath(t.binary), record, kMaxRecordBytes)) return false;
  return record == Player_SourceRecord(t);
}

std::string Player_BuildOutput(const PlayerTarget& t) { return t.binary + ".building"; }

uint32_t Fnv1a32(std::string_view s) {
  uint32_t h = 2166136261u;
  // Bytes are taken as unsigned: a negative char would be sign-extended before the xor and change
  // the hash for non-ASCII paths. The multiplication wraps modulo 2^32 by design of FNV-1a.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// "Jeu é" becomes "Jeu__": one '_' for the space and one for the two bytes of é. A stray or
// cut-off byte still moves the loop on by at least one.
std::string sanitize(std::string_view s) {
  std::string o;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    o += keep ? char(c) : '_';
    // One '_' per code point: skip a multi-byte character's continuation bytes.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    size_t j = i + 1;
    while (j < s.size() && j < i + len && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    i = j;
  }
  return o;
}

// "My Game" with hash 0x1a gives "My_Game-1a". The name is at most 64 + 1 + 8 = 73 bytes, and the
// hash tells apart projects whose folders share a name.
std::string Build_FolderName(std::string_view base, uint32_t hash) {
  std::string stem = sanitize(base);
  // The sanitized text is ASCII: any byte is a boundary.
  if (stem.size() > kBuildFolderStemMax) stem.resize(kBuildFolderStemMax);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", hash);
  return stem + "-" + hex;
}

PlayerTarget Player_Target(const PlayerTargetInput& in, std::string* error) {
  PlayerTarget t;
  // The first problem is kept: a folder that can't be made is why the entry
  // file in it can't be written either.
  auto note = [&](std::string problem) {
    if (!t.problem.empty()) return;
    t.problem = std::move(problem);
    if (error) *error = t.problem;
  };
  auto under = [&](const std::string& rel) {
    std::string p = in.workDir.empty() ? rel : ambervane::JoinPath(in.workDir, rel);
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (ec) note("couldn't create " + absolute(p) + ": " + ec.message());
    return absolute(p);
  };
  // Without scripts, games can share one player: the prebuilt one if given, which has no sources
  // or package folder, else one compiled from the engine's own "player" package.
  if (!in.hasScripts) {
    if (!in.prebuilt.empty()) {
      t.binary = in.prebuilt;
      t.prebuilt = true;
      return t;
    }
    t.dir = ambervane::JoinPath(in.engineDir, "player");
    t.binary = ambervane::JoinPath(under("build/player"), "player");
    t.sources = {in.engineDir};
    if (!in.library.empty()) t.sources.push_back(in.library);
    return t;
  }
  std::string project = absolute(in.projectFolder);
  std::string base = std::filesystem::path(project).filename().string();
  std::string dir = under("build/players/" + Build_FolderName(project.empty() ? "." : base, Fnv1a32(project)));
  std::string mainPath = ambervane::JoinPath(dir, "main.odin");
  std::string old;
  // The file is rewritten only when its text differs. It lies in one of the target's sources, so a
  // needless write would give it a new time and force a rebuild on each call.
  if (!ambervane::ReadWholeFile(mainPath, old) || old != kPlayerMainOdin)
    if (int e = ambervane::File_WriteAtomic(mainPath, kPlayerMainOdin); e != 0)
      note("couldn't write " + mainPath + ": " + std::strerror(e));
  t.dir = dir;
  t.binary = ambervane::JoinPath(dir, "player");
  t.project = project;
  // The package folder also holds the player and its record, but the scan takes only ".odin" files
  // there, so a build's own output doesn't make it stale.
  t.sources = {in.engineDir, ambervane::JoinPath(project, "scripts"), dir};
  if (!in.library.empty()) t.sources.push_back(in.library);
  return t;
}

std::vector<std::string> Player_BuildCommand(const std::string& odin, const std::string& engineDir,
                                             const PlayerTarget& t, const std::string& out, bool optimized) {
  std::vector<std::string> a = {odin, "build", t.dir, "-collection:engine=" + engineDir};
  if (!t.project.empty()) a.push_back("-collection:project=" + t.project);
  if (optimized) a.push_back("-o:speed");
  a.push_back("-out:" + out);
  return a;
}

// s[n] is the first byte left out. While it is a continuation byte the cut would split a
// character, so it moves back: "aé" is 3 bytes, and a limit of 2 gives "a".
std::string_view Utf8_CutAt(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace ambervane_editor
