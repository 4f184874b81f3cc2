// Sound conversion: ffmpeg on a worker with an argument vector and absolute
// paths, unique output names among pending conversions, and the repointing
// of the converted asset and its users.
#include "editor/assets/sound_convert.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "editor/assets/asset_paths.h"
#include "editor/store/audio_preview.h"
#include "editor/assets/tool_process.h"
#include "editor/project/assets_file.h"
#include "editor/project/outside_editor.h"
#include "editor/project/project_paths.h"
#include "editor/project/write_target.h"
#include "editor/store/console_log.h"
#include "engine/core/join_path.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

// Output names reserved by conversions still running (UI thread only).
std::vector<std::string>& pending() {
  static std::vector<std::string> names;
  return names;
}

std::string absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? ambervane::Path_Clean(path) : ambervane::Path_Clean(p.string());
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string folderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string stemOf(std::string_view file) {
  size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

// A free "stem.ogg" in `folder`: free on disk and among pending outputs.
std::string freeOutput(const std::string& folder, const std::string& stem) {
  for (int n = 0;; ++n) {
    // The number goes after as much of the name as still fits in a file
    // name: a source whose name fills one would get an output that can't
    // be written.
    const std::string end = n == 0 ? std::string(".ogg") : fmt::format("_{}.ogg", n);
    std::string name = std::string(Name_FitBytes(stem, FileName_MaxFor(end))) + end;
    std::string path = ambervane::JoinPath(folder, name);
    if (exists(path)) continue;
    if (std::find(pending().begin(), pending().end(), path) != pending().end()) continue;
    return path;
  }
}

bool replaceField(std::string& field, std::string_view from, std::string_view to) {
  if (field != from) return false;
  field = std::string(to);
  return true;
}

Msg work(AudioConvertJob job) { return Msg_Make(AudioConvert_Work(std::move(job))); }

}  // namespace

std::vector<std::string> AudioConvert_Args(const std::string& source, const std::string& output) {
  return {"-hide_banner", "-loglevel", "error", "-y", "-i", source, "-vn", "-c:a", "libvorbis", "-q:a", "5", output};
}

std::vector<std::string> AudioConvert_Pending() { return pending(); }

void AudioConvert_Release(std::string_view output) {
  auto& names = pending();
  auto it = std::find(names.begin(), names.end(), output);
  if (it != names.end()) names.erase(it);
}

Command Audio_Convert(State& s, const std::string& sourceIn, int64_t index) {
  std::string name(Asset_FileName(sourceIn));
  ProgramLookup ff = Script_FindEditorProgram("ffmpeg");
  if (!ff.found || ff.path.empty()) {
    logLine(
        s, LogLevel::Error,
        fmt::format("Converting {} needs ffmpeg (https://ffmpeg.org, or your package manager): Settings > Toolchain",
                    name));
    return {};
  }
  // Absolute paths: ffmpeg reads "name:" at the start of a path as a
  // protocol, and a path from a project file must never become one.
  const std::string source = absolute(sourceIn);
  const std::string folder = absolute(s.project.folder.empty() ? "." : s.project.folder);
  std::string outFolder;
  if (index < 0) {
    outFolder = ambervane::JoinPath(folder, "assets");
    std::error_code ec;
    std::filesystem::create_directories(outFolder, ec);
  } else {
    if (!ambervane::Path_IsInside(folder, source)) {
      logLine(s, LogLevel::Error, fmt::format("Converting {}: the file lies outside the project folder", name));
      return {};
    }
    outFolder = folderOf(source);
  }
  std::string output = freeOutput(outFolder, stemOf(name));
  if (!ambervane::Path_IsInside(folder, output)) {
    logLine(s, LogLevel::Error, fmt::format("Converting {}: the output would lie outside the project folder", name));
    return {};
  }
  // ffmpeg writes where it is told, through links too: the output must be
  // an .ogg inside the project after links, and none of its other files.
  const std::string rel = toSlashes(std::filesystem::path(output).lexically_relative(folder).string());
  if (std::string problem; WriteCheck(s.project).file(WriteTarget_SoundConversion(rel, name), &problem).empty()) {
    logLine(s, LogLevel::Error, problem);
    return {};
  }
  pending().push_back(output);
  logLine(s, LogLevel::Info, fmt::format("Converting {} to Ogg Vorbis...", name));
  return orvel::cmd_thread<Msg, AudioConvertJob>(AudioConvertJob{absolute(ff.path), source, output, index}, work);
}

Audio_Converted AudioConvert_Work(AudioConvertJob job) {
  Audio_Converted r{job.index, job.source, job.output, {}};
  std::vector<std::string> words{job.ffmpeg};
  for (std::string& a : AudioConvert_Args(job.source, job.output)) words.push_back(std::move(a));
  ToolProcessResult p = ToolProcess_Run(words, job.limitMs);
  if (!p.started) {
    r.problem = "couldn't run ffmpeg: " + p.error;
  } else if (p.timedOut) {
    r.problem = fmt::format("ffmpeg took longer than {} s and was stopped", job.limitMs / 1000.0);
  } else if (!p.exited || p.code != 0 || !exists(job.output)) {
    r.problem = ToolProcess_Trim(p.err);
    if (r.problem.empty()) r.problem = "ffmpeg failed";
  }
  return r;
}

int64_t AudioReplace_Uses(Project& p, std::string_view from, std::string_view to) {
  int64_t n = 0;
  auto props = [&](const Props& list) {
    for (const ScriptPropDef& d : list)
      if (d.value == from) return true;
    return false;
  };
  auto uses = [&](const NodeDef& node) {
    if (node.sound() == from || props(node.props()) || props(node.customProps())) return true;
    for (const MusicLayerDef& l : node.musicLayers())
      if (l.sound == from) return true;
    for (const NodeScriptDef& m : node.moreScripts())
      if (props(m.props)) return true;
    return false;
  };
  for (SceneDef& scene : p.scenes) {
    const NodeList& read = scene.nodes;
    for (size_t i = 0; i < read.size(); ++i) {
      // Only a node that names the file is written: the list is shared with
      // the undo history until then.
      if (!uses(read[i])) continue;
      NodeDef& node = scene.nodes[i];
      n += replaceField(node.soundMut(), from, to);
      for (MusicLayerDef& l : node.musicLayersMut()) n += replaceField(l.sound, from, to);
      for (ScriptPropDef& d : node.propsMut()) n += replaceField(d.value, from, to);
      for (NodeScriptDef& m : node.moreScriptsMut())
        for (ScriptPropDef& d : m.props) n += replaceField(d.value, from, to);
      for (ScriptPropDef& d : node.customPropsMut()) n += replaceField(d.value, from, to);
    }
  }
  for (GlobalDef& g : p.globals)
    for (ScriptPropDef& d : g.props) n += replaceField(d.value, from, to);
  return n;
}

void audioReplace(State& s, int64_t index, const std::string& source, const std::string& output) {
  const std::string folder = absolute(s.project.folder.empty() ? "." : s.project.folder);
  const std::string out = absolute(output);
  if (!ambervane::Path_IsInside(folder, out)) return;  // the Ogg file stays; nothing to point at it
  std::error_code ec;
  std::string rel = toSlashes(std::filesystem::path(out).lexically_relative(folder).string());
  if (rel.empty() || rel == ".") return;
  auto sourceOf = [&](const AssetDef& a) { return absolute(ambervane::JoinPath(s.project.folder, a.path)); };
  // The result names its asset by index; the list may have changed while
  // ffmpeg ran, so the index counts only while it still names the source.
  int64_t at = -1;
  if (index >= 0 && index < int64_t(s.project.assets.size()) && sourceOf(s.project.assets[size_t(index)]) == source)
    at = index;
  for (size_t i = 0; at < 0 && i < s.project.assets.size(); ++i)
    if (sourceOf(s.project.assets[i]) == source) at = int64_t(i);
  if (at < 0) {
    logLine(s, LogLevel::Warning,
            fmt::format("Converted {} to {}, but the asset changed meanwhile: nothing uses the new file yet",
                        Asset_FileName(source), rel));
    return;
  }
  AssetDef& asset = s.project.assets[size_t(at)];
  const std::string old = asset.path;
  AudioPreview_Unload(ambervane::JoinPath(s.project.folder, old));
  asset.path = rel;
  int64_t count = AudioReplace_Uses(s.project, old, rel);
  ++s.changedOutsideHistory;
  std::string problem = Scripts_WriteAssetsFile(s.project);
  if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
  std::string note = count >= 1
                         ? fmt::format("; {} use{} now play{} it", count, count == 1 ? "" : "s", count == 1 ? "s" : "")
                         : std::string();
  logLine(s, LogLevel::Info, fmt::format("Converted {} to {}{} (the old file is still there)", old, rel, note));
}

}  // namespace ambervane_editor
