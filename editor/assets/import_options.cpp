// The import options' update: filter and MSDF switches, the atlas request,
// and the start and the result of a sound conversion.
#include "editor/assets/import_options.h"

#include <fmt/format.h>

#include "base/case_fold.h"
#include "editor/assets/asset_paths.h"
#include "editor/assets/font_msdf.h"
#include "editor/assets/sound_convert.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

// Applies the import option messages to the editor state. AssetImport_Update sends each message to
// its handler, and a handler that has to start slow work returns a Command whose outcome comes
// back as a later message, as Audio_Convert's does in Audio_Converted. Messages name assets by
// index, so the handlers look the index up again on arrival. A changed switch also raises
// changedOutsideHistory.
bool endsWithFold(std::string_view s, std::string_view end) {
  // The size test must come first: with a shorter s the unsigned subtraction would wrap and substr
  // would throw.
  return s.size() >= end.size() && ambervane::Text_EqualFold(s.substr(s.size() - end.size()), end);
}

// Null for a negative index or one past the end, so a message about an asset that is gone does
// nothing. The pointer leads into the project's own list: use it before assets are added or
// removed.
AssetDef* assetAt(State& s, int64_t index) {
  if (index < 0 || index >= int64_t(s.project.assets.size())) return nullptr;
  return &s.project.assets[size_t(index)];
}

void filterChanged(State& s, const Asset_Filter_Changed& m) {
  AssetDef* a = assetAt(s, m.index);
  // Choosing the current filter again neither raises the change counter nor logs a line.
  if (!a || a->filter == m.filter) return;
  a->filter = m.filter;
  ++s.changedOutsideHistory;
  logLine(s, LogLevel::Info, fmt::format("{}: {}", Asset_FileName(a->path), TextureFilter_Label(m.filter, false)));
}

Command msdfChanged(State& s, const Asset_MSDF_Changed& m) {
  AssetDef* a = assetAt(s, m.index);
  // A bitmap font's flag can't be switched either way.
  if (!a || a->msdf == m.on || Asset_IsBitmapFont(a->path)) return {};
  a->msdf = m.on;
  ++s.changedOutsideHistory;
  // Switching off only clears the flag; no command is started.
  return m.on ? fontMakeMSDF(s, *a, false) : Command{};
}

Command converted(State& s, const Audio_Converted& m) {
  // Released before the outcome is looked at, so a failed conversion gives its output name back
  // too; a name left pending would be skipped by later conversions.
  AudioConvert_Release(m.output);
  if (!m.problem.empty()) {
    logLine(s, LogLevel::Error, fmt::format("Converting {}: {}", Asset_FileName(m.source), m.problem));
    return {};
  }
  // A negative index means the conversion began during an import: there is no asset to repoint, so
  // the Ogg file is imported instead.
  if (m.index < 0) {
    Tool_ImportFile(s, m.output);
    return {};
  }
  audioReplace(s, m.index, m.source, m.output);
  return {};
}

}  // namespace

std::string_view TextureFilter_Label(ambervane::TextureFilter f, bool projectWide) {
  switch (f) {
    case ambervane::TextureFilter::Default:
      return projectWide ? "Smooth (Aseprite files: pixels)" : "The project's setting";
    case ambervane::TextureFilter::Smooth: return "Smooth";
    case ambervane::TextureFilter::Pixel: return "Pixels (pixel art)";
  }
  return "";
}

ambervane::TextureFilter Asset_EffectiveFilter(const Project& p, const AssetDef& a) {
  using F = ambervane::TextureFilter;
  if (a.filter != F::Default) return a.filter;
  if (p.textureFilter != F::Default) return p.textureFilter;
  // Reached only when asset and project both say Default: "art/Hero.ASE" then gives Pixel,
  // "art/hero.png" Smooth.
  return endsWithFold(a.path, ".aseprite") || endsWithFold(a.path, ".ase") ? F::Pixel : F::Smooth;
}

bool Asset_IsBitmapFont(std::string_view path) { return endsWithFold(path, ".fnt"); }

Command AssetImport_Update(State& s, const AssetImportFamily& m) {
  return Msg_Visit<Command>(
      m, overloaded{
             [&](const Asset_Filter_Changed& x) -> Command {
               filterChanged(s, x);
               return {};
             },
             [&](const Asset_MSDF_Changed& x) { return msdfChanged(s, x); },
             [&](const Font_MSDF_Make_Requested& x) -> Command {
               AssetDef* a = assetAt(s, x.value);
               return a ? fontMakeMSDF(s, *a, true) : Command{};
             },
             [&](const Audio_Convert_Requested& x) -> Command {
               AssetDef* a = assetAt(s, x.value);
               // The index travels with the job and returns in Audio_Converted, where it selects
               // between replacing and importing.
               return a ? Audio_Convert(s, ambervane::JoinPath(s.project.folder, a->path), x.value) : Command{};
             },
             [&](const Audio_Converted& x) { return converted(s, x); },
             [&](const Font_MSDF_Made& x) -> Command {
               fontMSDFMade(s, x);
               return {};
             },
         });
}

}  // namespace ambervane_editor
