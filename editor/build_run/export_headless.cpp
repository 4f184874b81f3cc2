// The headless export: the same input, plan and file steps as the export
// inside the editor, run one after another on this thread.
#include "editor/build_run/export_headless.h"

#include <fmt/format.h>

#include <cctype>

#include "editor/build_run/export_destination.h"
#include "editor/build_run/export_plan.h"
#include "editor/build_run/export_steps.h"
#include "editor/build_run/toolchain.h"
#include "editor/build_run/toolchain_install.h"
#include "editor/project/project_load.h"
#include "editor/settings/settings.h"

namespace ambervane_editor {

namespace {

void line(std::FILE* f, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), f);
  std::fputc('\n', f);
  std::fflush(f);
}

void raw(std::FILE* f, const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

// The destinations outside the project that File > Export was never told to
// use for it, said with the switch that allows them; empty when there are
// none. The export.ini of a project someone sent chooses them, not the
// person at the command line.
std::string unconfirmedOutside(const Project& project, ExportTarget target) {
  std::string named;
  size_t count = 0;
  for (const ExportDestination& d :
       Export_OutsideDestinations(project.folder, target, project.exports[size_t(target)], false)) {
    if (Export_DestinationConfirmed(project.folder, d)) continue;
    named += (count++ ? " and " : "") + d.resolved;
  }
  if (named.empty()) return {};
  return fmt::format(
      "{} {} outside the project folder, and File > Export was never told to write there for this project: nothing "
      "was written (add {} to export there)",
      named, count == 1 ? "is" : "are", kAllowOutsideDestinationSwitch);
}

}  // namespace

int Export_Headless(const std::string& projectPath, const std::string& targetName, const std::string& settingsPath,
                    bool allowOutside, std::FILE* out, std::FILE* err) {
  ExportTarget target;
  if (!ExportTarget_FromName(targetName, &target)) {
    std::string names;
    for (int i = 0; i < kExportTargetCount; ++i)
      names += (i ? ", " : "") + std::string(ExportTarget_Name(ExportTarget(i)));
    line(err, fmt::format("Unknown export target '{}': {}", targetName, names));
    // The export folder (linux_x64) and the display name (Linux x86_64)
    // spell the target otherwise: say which name the command line wants.
    for (int i = 0; i < kExportTargetCount; ++i) {
      const std::string_view name = ExportTarget_Name(ExportTarget(i));
      std::string folder(name);
      for (char& c : folder) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (folder == targetName || EXPORT_TARGETS[i].name == targetName) {
        line(err, fmt::format("'{}' is {}'s {}; --export takes the target's name: {}", targetName, name,
                              folder == targetName ? "export folder" : "name in the Export dialog", name));
        break;
      }
    }
    return 1;
  }
  // Start-up gives no path when the command line named none: exporting
  // the demo project it would open instead is never what a build meant.
  if (projectPath.empty()) {
    line(err, fmt::format("--export {} needs the project folder after it: ambervane-editor --export {} PROJECT",
                          targetName, targetName));
    return 1;
  }
  // The settings give the compiler as they do to Play (its problems are
  // not reported here).
  SettingsLoad settings = Settings_Load(settingsPath);
  ProjectLoadResult loaded = Project_Load(projectPath);
  if (!loaded.error.empty()) {
    line(err, fmt::format("Couldn't open {}: {}", projectPath, loaded.error));
    return 1;
  }
  // What the editor's console would show on opening the project: a build
  // machine learns that a setting it has was not used.
  for (const std::string& w : loaded.warnings) line(err, "Warning: " + w);
  std::string display(EXPORT_TARGETS[int(target)].name);
  if (!allowOutside)
    if (std::string refused = unconfirmedOutside(loaded.project, target); !refused.empty()) {
      line(err, fmt::format("Export {}: {}", display, refused));
      return 1;
    }
  if (target == ExportTarget::Web && (!Toolchain_EmsdkDir().found || !Toolchain_SDLMixerDir().found)) {
    line(out, "Installing Emscripten for the web export (about 1 GB, once)...");
    if (std::string problem = installEmscripten(Toolchain_DataDir()); !problem.empty()) {
      line(err, "Installing Emscripten failed: " + problem);
      return 1;
    }
  }
  // The settings' compiler, else PATH, else the one the editor installed.
  ExportInput in = Export_Input(loaded.project, target, settings.settings.odin_path.view());
  std::string error;
  ExportPlan plan = Export_Plan(in, &error);
  if (error.empty() && in.odin.empty() && (in.hasScripts || in.prebuiltPlayer.empty()))
    error = "no Odin compiler to build the game with";
  if (!error.empty()) {
    line(err, fmt::format("Export {}: {}", display, error));
    return 1;
  }
  std::string captured;
  for (const ExportStep& s : plan.steps) {
    line(out, "-- " + s.label);
    if (s.kind != ExportStepKind::Run) {
      std::string e = Export_RunFileStep(s, captured, [&](const std::string& l) { line(out, l); });
      if (!e.empty()) {
        line(err, fmt::format("Export {}: {}", display, e));
        return 1;
      }
      continue;
    }
    std::string joined;
    for (const std::string& a : s.argv) joined += (joined.empty() ? "" : " ") + a;
    line(out, joined);
    CommandResult r = Export_RunCommand(s.argv, s.dir);
    raw(out, r.out);
    raw(err, r.err);
    if (s.capture) captured = r.out;
    if (!r.started || r.exitCode != 0) {
      if (!r.started) line(err, fmt::format("couldn't start {}: {}", s.argv.empty() ? "" : s.argv[0], r.error));
      line(err, fmt::format("Export {}: {} failed", display, s.label));
      return 1;
    }
  }
  line(out, fmt::format("Exported {} to {}{}", display, plan.outputDir,
                        plan.archive.empty() ? std::string() : " (and " + plan.archive + ")"));
  return 0;
}

}  // namespace ambervane_editor
