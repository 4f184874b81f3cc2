// Making a font's MSDF atlas with msdf-atlas-gen: the up-to-date test (the
// font's time and the texts' characters), the character set file, the job
// and its console lines.
#include "editor/assets/font_msdf.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "base/atomic_file.h"
#include "base/utf8.h"
#include "editor/assets/asset_paths.h"
#include "editor/assets/font_charset.h"
#include "editor/project/write_target.h"
#include "editor/assets/import_options.h"
#include "editor/assets/tool_process.h"
#include "editor/build_run/toolchain.h"
#include "editor/project/xml_writer.h"
#include "editor/store/console_log.h"
#include "engine/core/join_path.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

// Makes MSDF atlases with an external tool on a worker thread. fontMakeMSDF does all that needs
// the project first: it checks paths, gathers characters, tests whether the atlas is current and
// writes the character set file. It then hands a self-contained job to `work`, whose
// Font_MSDF_Made message fontMSDFMade turns into a console line and an entry in the made list. The
// `making` count rises with each job handed out and falls with its message, so `work` must send
// one on failure too.
struct MSDFJob {
  std::string tool, font, charset, assetPath;
  int64_t limitMs = kMSDFLimitMs;
};

std::string absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  // When the system can't make the path absolute, it is used as given.
  return ec ? path : ambervane::Path_Clean(p.string());
}

bool modTime(const std::string& path, struct timespec* t) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  *t = st.st_mtim;
  return true;
}

// Nanoseconds decide within the same second: 10 s + 5 ns is earlier than 10 s + 9 ns, and equal
// times are not earlier.
bool earlier(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Runs on the worker thread, so it uses only its own copy of the job and never touches State.
Msg work(MSDFJob job) {
  std::string problem = FontMSDF_Run(job.tool, job.font, job.charset, job.limitMs);
  return Msg_Make(Font_MSDF_Made{job.assetPath, job.font, problem});
}

// Whether the atlas description holds every one of `extra` (sorted).
bool atlasHolds(const std::string& description, const std::vector<char32_t>& extra) {
  if (extra.empty()) return true;
  std::vector<char32_t> held = FontCharset_InAtlas(description);
  // std::includes needs both lists sorted; FontCharset_InAtlas sorts its own.
  return std::includes(held.begin(), held.end(), extra.begin(), extra.end());
}

}  // namespace

std::string FontMSDF_LackingLine(std::string_view assetPath, const std::vector<char32_t>& lacking) {
  constexpr size_t kShown = 8;
  std::string shown;
  for (size_t i = 0; i < lacking.size() && i < kShown; ++i) {
    if (i) shown += ", ";
    ambervane::utf8_append(shown, lacking[i]);
    shown += fmt::format(" (U+{:04X})", uint32_t(lacking[i]));
  }
  // For ten lacking characters, eight are listed and " ..." follows, while the count in the line
  // still says 10.
  if (lacking.size() > kShown) shown += " ...";
  return fmt::format("{}: the font has no glyph for {} character{} the game's texts use, so they don't show in it: {}",
                     assetPath, lacking.size(), lacking.size() == 1 ? "" : "s", shown);
}

std::string FontMSDF_Run(const std::string& tool, const std::string& font, const std::string& charset,
                         int64_t limitMs) {
  std::vector<std::string> words{tool};
  for (std::string& a : FontMSDF_Args(font, charset)) words.push_back(std::move(a));
  ToolProcessResult r = ToolProcess_Run(words, limitMs);
  if (!r.started) return fmt::format("couldn't run {}: {}", tool, r.error);
  // Tested before the exit status, so a stopped run is reported as a timeout and not as a plain
  // failure. The default limit of 120000 ms reads as 120 s.
  if (r.timedOut) return fmt::format("{}: msdf-atlas-gen took longer than {} s and was stopped", font, limitMs / 1000);
  if (!r.exited || r.code != 0) return ToolProcess_Trim(fmt::format("{}: {}\n{}", font, r.out, r.err));
  return {};
}

std::string FontMSDF_Tool() { return Toolchain_ShaderTools().tools.msdfAtlasGen; }

std::vector<std::string> FontMSDF_Args(const std::string& font, const std::string& charset) {
  return {"-font",     font,
          "-charset",  charset,
          "-type",     "msdf",
          "-format",   "bmp",
          "-imageout", font + ".msdf.bmp",
          "-json",     font + ".msdf.json",
          "-size",     "48",
          "-pxrange",  "4"};
}

Command fontMakeMSDF(State& s, const AssetDef& asset, bool force) {
  std::string tool = FontMSDF_Tool();
  if (tool.empty()) {
    logLine(
        s, LogLevel::Warning,
        fmt::format("{}: no font tool (Settings > Toolchain): its MSDF atlas isn't made", Asset_FileName(asset.path)));
    return {};
  }
  const std::string folder = absolute(s.project.folder.empty() ? "." : s.project.folder);
  const std::string font = absolute(ambervane::JoinPath(s.project.folder, asset.path));
  if (!ambervane::Path_IsInside(folder, font)) {
    logLine(s, LogLevel::Error, fmt::format("{}: the font lies outside the project folder", asset.path));
    return {};
  }
  // The tool writes the atlas beside the font: never over another of the
  // project's files, nor out through a link.
  const WriteCheck check(s.project);
  // Each file the tool would write is checked before anything is written; the first one refused
  // ends the attempt.
  for (const WriteTarget& t : WriteTarget_FontAtlas(asset.path))
    if (std::string problem; check.file(t, &problem).empty()) {
      logLine(s, LogLevel::Error, problem);
      return {};
    }
  // The fixed set and the characters of the texts that draw with the font;
  // those the font lacks can't be in its atlas and are said once, here.
  const std::vector<char32_t> wanted = FontCharset_TextCharacters(s.project, asset.path);
  const std::vector<char32_t> lacking = FontCharset_Lacking(font, wanted);
  std::vector<char32_t> extra;
  // Both lists must be sorted alike, and `lacking` keeps the order of `wanted`. With U+2014 and
  // U+4E00 wanted and U+4E00 lacking, `extra` holds U+2014 alone.
  std::set_difference(wanted.begin(), wanted.end(), lacking.begin(), lacking.end(), std::back_inserter(extra));
  struct timespec fontTime {
  }, jsonTime{};
  struct stat st {};
  // Nothing is made when image and layout exist, the layout is no older than the font, and it
  // holds every extra character. As `extra` leaves out what the font lacks, such characters don't
  // cause a new atlas at each save.
  if (!force && ::stat((font + ".msdf.bmp").c_str(), &st) == 0 && modTime(font, &fontTime) &&
      modTime(font + ".msdf.json", &jsonTime) && !earlier(jsonTime, fontTime) && atlasHolds(font + ".msdf.json", extra))
    return {};
  // An error here isn't looked at, since the write below fails and reports it if the folder is
  // missing.
  std::error_code ec;
  std::filesystem::create_directories("build/fonts", ec);
  // One file per font: the atlases of several fonts are made at once.
  const std::string charset = absolute(fmt::format("build/fonts/msdf_charset_{:016x}.txt", Hash_Fnv1a64(font)));
  if (ambervane::File_WriteAtomic(charset, FontCharset_Text(extra)) != 0) {
    logLine(s, LogLevel::Error, fmt::format("{}: couldn't write {}", asset.path, charset));
    return {};
  }
  // Logged only past the up-to-date test, so a current atlas doesn't repeat the warning.
  if (!lacking.empty()) logLine(s, LogLevel::Warning, FontMSDF_LackingLine(asset.path, lacking));
  logLine(s, LogLevel::Info, fmt::format("Making the MSDF atlas of {}...", asset.path));
  // Raised after the last early return, so an attempt that starts no job leaves the count alone.
  ++s.fontAtlases.making;
  return orvel::cmd_thread<Msg, MSDFJob>(MSDFJob{absolute(tool), font, charset, asset.path}, work);
}

void fontMSDFMade(State& s, const Font_MSDF_Made& m) {
  if (s.fontAtlases.making > 0) --s.fontAtlases.making;
  if (!m.problem.empty()) {
    logLine(s, LogLevel::Error, fmt::format("{}: {}", m.path, m.problem));
    return;
  }
  logLine(s, LogLevel::Info, fmt::format("Made the MSDF atlas of {}", m.path));
  std::vector<std::string>& made = s.fontAtlases.made;
  // A path is listed once however often its atlas is made, while madeCount rises each time, so a
  // remake still shows as a change.
  if (std::find(made.begin(), made.end(), m.path) == made.end()) made.push_back(m.path);
  ++s.fontAtlases.madeCount;
}

Command FontMSDF_MakeAll(State& s) {
  std::vector<Command> jobs;
  for (size_t i = 0; i < s.project.assets.size(); ++i) {
    // A copy: the console lines written on the way may not move the list,
    // but the asset record is read after them.
    const AssetDef asset = s.project.assets[i];
    if (asset.kind != AssetKind::Font || !asset.msdf || Asset_IsBitmapFont(asset.path)) continue;
    Command c = fontMakeMSDF(s, asset, false);
    // An empty command means the atlas is current or couldn't be started; the other fonts still
    // get their jobs.
    if (c.kind != orvel::Command_Kind::None) jobs.push_back(std::move(c));
  }
  return orvel::cmd_batch_list<Msg>(jobs);
}

}  // namespace ambervane_editor
