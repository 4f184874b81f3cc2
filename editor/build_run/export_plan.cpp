// The export plan: checks, then the steps of each target group, and the two
// generated texts (the macOS Info.plist and the web page template).
#include "editor/build_run/export_plan.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <unordered_map>

#include "editor/build_run/export_destination.h"
#include "editor/build_run/player_main_odin.h"
#include "editor/build_run/toolchain.h"
#include "editor/project/export_dir.h"
#include "editor/project/project_paths.h"
#include "editor/project/write_target.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

const ExportTargetInfo EXPORT_TARGETS[kExportTargetCount] = {
    {"Linux x86_64", ExportGroup::Desktop,
     "One executable, the project's files and SDL inside it (with Single file off: data/ beside it; without the "
     "engine's static SDL: lib/). The archive is a .tar.gz."},
    {"Linux ARM64", ExportGroup::Desktop, "Needs an ARM64 machine or CI to build."},
    {"Windows x86_64", ExportGroup::Desktop, "Needs Windows (or CI) to build."},
    {"Windows ARM64", ExportGroup::Desktop, "Needs Windows (or CI) to build."},
    {"macOS x86_64", ExportGroup::Desktop,
     "Needs a Mac (or CI) to build; distributing needs signing and notarization."},
    {"macOS ARM64", ExportGroup::Desktop, "Needs a Mac (or CI) to build; distributing needs signing and notarization."},
    {"Web (WebAssembly)", ExportGroup::Web,
     "index.html and its files: serve the folder over HTTP. The archive is a .zip (itch.io takes it as is). Sound "
     "starts after the player first clicks or presses a key (a browser rule); images must be PNG or BMP."},
    {"Steam", ExportGroup::Store, "Uploads desktop builds with the Steamworks SDK."},
    {"PlayStation 5", ExportGroup::Console, "Needs Sony's SDK (licensed developers only)."},
    {"Xbox Series X|S", ExportGroup::Console, "Needs Microsoft's GDK (licensed developers only)."},
    {"Nintendo Switch", ExportGroup::Console, "Needs Nintendo's SDK (licensed developers only)."},
};

const std::string_view kExportMainOdin = kPlayerMainOdin;

bool ExportTarget_FromName(std::string_view name, ExportTarget* out) {
  for (int i = 0; i < kExportTargetCount; ++i)
    if (ExportTarget_Name(ExportTarget(i)) == name) {
      *out = ExportTarget(i);
      return true;
    }
  return false;
}

std::string Export_Sanitize(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if ((c & 0xC0) == 0x80) continue;  // the rest of a character already replaced
    bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    out += keep ? char(c) : '_';
  }
  return out;
}

namespace {

std::string_view trim(std::string_view s) {
  const std::string_view space = " \t\r\n\v\f";
  size_t a = s.find_first_not_of(space);
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(space) - a + 1);
}

std::string displayName(ExportTarget t) { return std::string(EXPORT_TARGETS[int(t)].name); }

bool isDesktop(ExportTarget t) { return int(t) <= int(ExportTarget::macOS_ARM64); }
bool isWindows(ExportTarget t) { return t == ExportTarget::Windows_x64 || t == ExportTarget::Windows_ARM64; }
bool isMac(ExportTarget t) { return t == ExportTarget::macOS_x64 || t == ExportTarget::macOS_ARM64; }

// `inner` is `outer` or lies below it ("/" or "\" after the prefix).
bool within(const std::string& outer, const std::string& inner) {
  if (inner == outer) return true;
  if (inner.size() <= outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
  char next = inner[outer.size()], last = outer.empty() ? 0 : outer.back();
  return next == '/' || next == '\\' || last == '/' || last == '\\';
}

// Where a path really leads, links followed as far as it exists.
std::string realPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  return ec ? ambervane::Path_Clean(path) : real.lexically_normal().string();
}

std::string xmlEscape(std::string_view s) {
  std::string out;
  for (char c : s) switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  return out;
}

ExportStep step(ExportStepKind kind, std::string label) {
  ExportStep s;
  s.kind = kind;
  s.label = std::move(label);
  return s;
}
ExportStep pathStep(ExportStepKind kind, std::string label, std::string path) {
  ExportStep s = step(kind, std::move(label));
  s.path = std::move(path);
  return s;
}
ExportStep runStep(std::string label, std::vector<std::string> argv) {
  ExportStep s = step(ExportStepKind::Run, std::move(label));
  s.argv = std::move(argv);
  return s;
}

ExportStep copyProjectStep(const ExportInput& in, const std::string& folder) {
  ExportStep s = pathStep(ExportStepKind::Copy_Project_Files, "Copy the project's files", folder);
  s.source = in.projectDir;
  s.files = in.files;
  return s;
}
ExportStep projectFileStep(const ExportInput& in, const std::string& folder) {
  ExportStep s = pathStep(ExportStepKind::Write_File, "Write project.xml (without development settings)",
                          ambervane::JoinPath(folder, "project.xml"));
  s.data = in.projectXml;
  return s;
}
ExportStep copyPrebuilt(const ExportInput& in, const std::string& exe) {
  ExportStep s = pathStep(ExportStepKind::Copy_File, "Copy the prebuilt player", exe);
  s.source = in.prebuiltPlayer;
  return s;
}
std::string odinProgram(const ExportInput& in) { return in.odin.empty() ? std::string("odin") : in.odin; }

// The project's files: packed into the executable, or copied beside it.
void addProjectFiles(const ExportInput& in, const std::string& exe, const std::string& outputDir,
                     std::vector<ExportStep>* steps) {
  if (in.settings.singleFile) {
    ExportStep s = pathStep(ExportStepKind::Pack, "Put the project's files inside the game", exe);
    s.source = in.projectDir;
    s.files = in.files;
    s.data = in.projectXml;
    steps->push_back(std::move(s));
  } else {
    std::string data = ambervane::JoinPath(outputDir, "data");
    steps->push_back(copyProjectStep(in, data));
    steps->push_back(projectFileStep(in, data));
  }
}

// The names an export writes below its output folder, in the order it
// writes them, each once: what its archive holds, so files an earlier
// export left in the folder never ship with this one.
struct OutputNames {
  std::vector<std::string> names;
  PathSet seen;
  // Folders filled with files whose names are known only once they are
  // written (the libraries ldd names, a signature): each goes whole.
  std::vector<std::string> folders;
  void add(const std::string& name) {
    if (seen.insert(name)) names.push_back(ambervane::Path_Clean(name));
  }
  void addFolder(const std::string& name) {
    folders.push_back(ambervane::Path_Clean(name));
    add(name);
  }
  // Whether something else written takes `entry`, the file name of the
  // executable, as its folder.
  bool folderNamed(const std::string& entry) const {
    for (const std::string& f : folders)
      if (f == entry) return true;
    for (const std::string& n : names)
      if (n.size() > entry.size() && n.compare(0, entry.size(), entry) == 0 && n[entry.size()] == '/') return true;
    return false;
  }
  // The project's files and project.xml in `folder` (relative to the output
  // folder), or nothing when they go inside the executable.
  void addData(const ExportInput& in, const std::string& folder) {
    for (const std::string& f : in.files) add(folder + "/" + f);
    add(folder + "/project.xml");
  }
};

// The tar archive beside the output folder, of exactly `written`: tar reads
// them from a list (one name after another, each ended by a zero byte, so
// any name is taken as written) that the step before writes into the build
// folder.
void addTarArchive(const ExportInput& in, const OutputNames& written, ExportPlan* plan) {
  plan->archive = Export_ArchiveFile(plan->target, plan->outputDir);
  std::string base = Export_BaseName(plan->outputDir);
  ExportStep list =
      pathStep(ExportStepKind::Write_File, "List the archive's files",
               ambervane::JoinPath(in.buildDir, std::string(ExportTarget_Name(plan->target)) + ".archive-files"));
  for (const std::string& name : written.names) {
    list.data += base == "." ? name : base + "/" + name;
    list.data += '\0';
  }
  std::string listFile = list.path;
  plan->steps.push_back(std::move(list));
  plan->steps.push_back(
      runStep("Pack the archive", {"tar", "-czf", plan->archive, "-C", Export_ParentFolder(plan->outputDir), "--null",
                                   "--verbatim-files-from", "-T", listFile}));
}

// A file's identity on disk, or false when the path names nothing.
bool fileId(const std::string& path, FileId* id) {
  const std::optional<FileId> found = Path_FileId(path);
  if (found) *id = *found;
  return found.has_value();
}

// The first of the project's own files (`files`, then `keptFiles`) that
// the export would write over: a name it writes below the output folder, a
// file in a folder it fills whole, or its archive. A path is one of them
// when it spells the same path, or when both are there on disk and are the
// same file; a file not there yet is no loss. Empty when it replaces none.
std::string replacedProjectFile(const ExportInput& in, const std::string& out, const OutputNames& written,
                                const std::string& archive) {
  std::vector<std::pair<std::string, const std::string*>> own;
  for (const std::vector<std::string>* list : {&in.files, &in.keptFiles})
    for (const std::string& rel : *list) own.emplace_back(ambervane::JoinPath(in.projectDir, rel), &rel);
  std::vector<std::string> paths;
  for (const auto& entry : own) paths.push_back(entry.first);
  const ProjectFileIndex index(paths);
  auto replaced = [&](const std::string& path) -> const std::string* {
    const int64_t at = index.find(path);
    return at < 0 ? nullptr : own[size_t(at)].second;
  };
  for (const std::string& n : written.names)
    if (const std::string* rel = replaced(ambervane::JoinPath(out, n))) return *rel;
  if (!written.folders.empty()) {
    // The folders holding them, for the folders the export fills whole.
    std::map<FileId, const std::string*> byFolder;
    std::unordered_map<std::string, FileId> folderIds;
    for (const auto& [path, rel] : own) {
      FileId id;
      if (!fileId(path, &id)) continue;
      std::string folder = Export_ParentFolder(path);
      auto [it, added] = folderIds.try_emplace(folder);
      if (added && !fileId(folder, &it->second)) it->second = {};
      if (it->second != FileId{}) byFolder.emplace(it->second, rel);
    }
    for (const std::string& f : written.folders) {
      const std::string folder = ambervane::JoinPath(out, f);
      for (const auto& [path, rel] : own)
        if (within(folder, path)) return *rel;
      FileId id;
      if (fileId(folder, &id))
        if (auto it = byFolder.find(id); it != byFolder.end()) return *it->second;
    }
  }
  if (!archive.empty())
    if (const std::string* rel = replaced(archive)) return *rel;
  return {};
}

}  // namespace

std::string Export_ParentFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Export_BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string b = slash == std::string::npos ? path : path.substr(slash + 1);
  return b.empty() ? std::string(".") : b;
}

std::string Export_Name(const ExportTargetSettings& settings, ExportField field, std::string_view projectName) {
  std::string_view name = trim(settings.name);
  if (!name.empty()) return std::string(name);
  return field == ExportField::Executable_Name ? Export_Sanitize(projectName) : std::string(projectName);
}

std::string Export_NotImplementedReason(ExportTarget target) {
  std::string name = displayName(target);
  if (isDesktop(target))
    return fmt::format(
        "{} games are built on {} (or with its prebuilt player, which releases carry, for projects without scripts)",
        name, name);
  return name + " export isn't implemented yet";
}

std::string Export_MacInfoPlist(std::string_view name, std::string_view identifier) {
  std::string id(trim(identifier));
  if (id.empty()) {
    std::string app = Export_Sanitize(name);
    for (char& c : app) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    id = "org.ambervane." + app;
  }
  std::string n = xmlEscape(name);
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
  out += "<plist version=\"1.0\">\n<dict>\n";
  auto entry = [&](std::string_view key, std::string_view value) {
    out += fmt::format("\t<key>{}</key>\n\t{}\n", key, value);
  };
  entry("CFBundleName", "<string>" + n + "</string>");
  entry("CFBundleExecutable", "<string>" + n + "</string>");
  entry("CFBundleIdentifier", "<string>" + xmlEscape(id) + "</string>");
  entry("CFBundlePackageType", "<string>APPL</string>");
  entry("CFBundleShortVersionString", "<string>1.0</string>");
  entry("LSMinimumSystemVersion", "<string>15.0</string>");
  entry("NSHighResolutionCapable", "<true/>");
  out += "</dict>\n</plist>\n";
  return out;
}

std::string Export_WebShell(std::string_view title) {
  return "<!doctype html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         xmlEscape(title) +
         "</title>\n"
         "<style>\n"
         "html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }\n"
         "canvas { display: block; position: absolute; left: 50%; top: 50%; transform: translate(-50%, -50%); "
         "outline: none; }\n"
         "</style>\n"
         "</head>\n"
         "<body>\n"
         "<canvas id=\"canvas\" tabindex=\"-1\" oncontextmenu=\"event.preventDefault()\"></canvas>\n"
         "<script>\n"
         "(function () {\n"
         "  var canvas = document.getElementById('canvas');\n"
         "  function fit() {\n"
         "    if (canvas.width === 0 || canvas.height === 0) return;\n"
         "    var scale = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);\n"
         "    var w = Math.floor(canvas.width * scale) + 'px', h = Math.floor(canvas.height * scale) + 'px';\n"
         "    if (canvas.style.width !== w) canvas.style.width = w;\n"
         "    if (canvas.style.height !== h) canvas.style.height = h;\n"
         "  }\n"
         "  window.addEventListener('resize', fit);\n"
         "  new MutationObserver(fit).observe(canvas, { attributes: true, attributeFilter: ['width', 'height', "
         "'style'] });\n"
         "  window.Module = { canvas: canvas };\n"
         "})();\n"
         "</script>\n"
         "{{{ SCRIPT }}}\n"
         "</body>\n"
         "</html>\n";
}

// What the steps of one target are planned from, and what they add up.
struct PlanWork {
  const ExportInput& in;
  const ExportTargetSettings& set;
  ExportPlan& plan;
  std::vector<ExportStep>& steps;
  std::string exeName;
  bool prebuilt = false;
  std::string package;                   // the Odin package the game is built from
  std::vector<std::string> collections;  // the compiler's -collection arguments
  // What the export writes below the output folder, and the executable's
  // name among it (a macOS app holds its own).
  OutputNames written;
  std::string exeEntry;

  // The desktop compile line up to its output: package, collections, speed.
  std::vector<std::string> compile() const {
    std::vector<std::string> argv{odinProgram(in), "build", package};
    argv.insert(argv.end(), collections.begin(), collections.end());
    if (set.optimize) argv.push_back("-o:speed");
    return argv;
  }
};

// Where the game can't go: over the project, into its own folders, among the
// editor's files. The sentence saying so, or empty.
std::string outputFolderProblem(const ExportInput& in, const std::string& outputDir, const std::string& out,
                                const std::string& project) {
  if (within(out, project))
    return fmt::format(
        "The output folder {} contains the project; choose a folder inside it (like export/) or elsewhere", outputDir);
  for (const char* folder : {"scenes", "assets", "scripts"})
    if (within(ambervane::JoinPath(project, folder), out))
      return fmt::format("The output folder {} is inside the project's {}/ folder", outputDir, folder);
  for (const std::string& own : in.ownFolders)
    if (within(realPath(own), realPath(out)))
      return fmt::format(
          "The output folder {} is among the editor's own files ({}): an export there would replace them; choose a "
          "folder of your own",
          outputDir, own);
  return {};
}

// The executable's (or app's) name as the target's file system takes it;
// the sentence saying why not, or empty.
std::string exeNameProblem(ExportTarget t, const std::string& exeName) {
  // "." or ".." would make the executable's path the output folder or its parent.
  bool folderName = exeName.empty() || exeName == "." || exeName == "..";
  if ((t == ExportTarget::Linux_x64 || t == ExportTarget::Linux_ARM64) &&
      exeName.find_first_of("/\\") != std::string::npos)
    return fmt::format("The executable name '{}' can't contain a slash", exeName);
  if ((t == ExportTarget::Linux_x64 || t == ExportTarget::Linux_ARM64) && folderName)
    return fmt::format("The executable name '{}' can't be empty, \".\" or \"..\"", exeName);
  if (isWindows(t) && exeName.find_first_of("/\\:") != std::string::npos)
    return fmt::format("The executable name '{}' can't contain a slash or colon", exeName);
  if (isMac(t) && exeName.find_first_of("/\\:") != std::string::npos)
    return fmt::format("The app name '{}' can't contain a slash or colon", exeName);
  if (isMac(t) && folderName) return fmt::format("The app name '{}' can't be empty, \".\" or \"..\"", exeName);
  // The name becomes a file's (NAME, NAME.exe) or the app folder's
  // (NAME.app): past the longest file name it could never be written.
  if (isDesktop(t)) {
    const std::string_view ending = isWindows(t) ? ".exe" : isMac(t) ? ".app" : "";
    if (!FileName_TooLongProblem(exeName, ending).empty())
      return fmt::format("The {} name is too long for a file name (at most {} bytes)", isMac(t) ? "app" : "executable",
                         FileName_MaxFor(ending));
  }
  return {};
}

// A Linux game: the executable, the project's files, the libraries it uses
// in lib/ and the archive.
void planLinux(PlanWork& w) {
  const ExportInput& in = w.in;
  std::string exe = ambervane::JoinPath(w.plan.outputDir, w.exeName);
  // The libraries beside the game in lib/: the built game is told to look
  // there, the prebuilt player was linked so. The run path is an RPATH,
  // not a RUNPATH, so that the libraries in lib/ find each other there too.
  bool bundle = false;
  std::string listed = exe;
  if (w.prebuilt) {
    w.steps.push_back(copyPrebuilt(in, exe));
    bundle = w.set.bundleLibraries;
    // The editor's own file, never one an export wrote.
    listed = in.prebuiltPlayer;
  } else {
    std::vector<std::string> argv = w.compile();
    argv.push_back("-out:" + exe);
    bundle = w.set.bundleLibraries && !in.staticSDL;
    if (bundle) argv.push_back("-extra-linker-flags:-Wl,--disable-new-dtags,-rpath,$ORIGIN/lib");
    w.steps.push_back(runStep("Build the game", std::move(argv)));
  }
  addProjectFiles(in, exe, w.plan.outputDir, &w.steps);
  w.exeEntry = w.exeName;
  w.written.add(w.exeName);
  if (!w.set.singleFile) w.written.addData(in, "data");
  if (bundle) {
    ExportStep ldd = runStep("Find the libraries it uses", {"ldd", listed});
    ldd.capture = true;
    w.steps.push_back(std::move(ldd));
    w.steps.push_back(pathStep(ExportStepKind::Copy_Libraries, "Copy the libraries it uses",
                               ambervane::JoinPath(w.plan.outputDir, "lib")));
    // Which libraries ldd names is known only then: the folder goes whole.
    w.written.addFolder("lib");
  }
  if (w.set.archive) addTarArchive(in, w.written, &w.plan);
}

// A Windows game: the executable, the SDL2 DLLs beside it, the project's
// files and the zip.
void planWindows(PlanWork& w) {
  const ExportInput& in = w.in;
  std::string exe = ambervane::JoinPath(w.plan.outputDir, w.exeName + ".exe");
  w.exeEntry = w.exeName + ".exe";
  w.written.add(w.exeEntry);
  if (w.prebuilt) {
    w.steps.push_back(copyPrebuilt(in, exe));
    if (w.set.hideConsole) w.steps.push_back(pathStep(ExportStepKind::Hide_Console, "Hide the console window", exe));
  } else {
    std::vector<std::string> argv = w.compile();
    if (w.set.hideConsole) argv.push_back("-subsystem:windows");
    argv.push_back("-out:" + exe);
    w.steps.push_back(runStep("Build the game", std::move(argv)));
    if (!in.staticSDL && w.set.bundleLibraries && !in.sdlLibraries.empty()) {
      ExportStep s = pathStep(ExportStepKind::Copy_Dlls, "Copy the SDL2 DLLs", w.plan.outputDir);
      s.files = in.sdlLibraries;
      for (const std::string& dll : in.sdlLibraries) w.written.add(Export_BaseName(dll));
      w.steps.push_back(std::move(s));
    }
  }
  addProjectFiles(in, exe, w.plan.outputDir, &w.steps);
  if (!w.set.singleFile) w.written.addData(in, "data");
  if (w.set.archive) {
    w.plan.archive = Export_ArchiveFile(w.plan.target, w.plan.outputDir);
    ExportStep s = pathStep(ExportStepKind::Zip, "Pack the archive", w.plan.archive);
    s.source = w.plan.outputDir;
    s.files = std::move(w.written.names);
    w.steps.push_back(std::move(s));
  }
}

// A macOS app: its executable, Info.plist and the project's files inside
// it, signed ad hoc on a Mac, and the archive.
void planMac(PlanWork& w) {
  const ExportInput& in = w.in;
  std::string app = ambervane::JoinPath(w.plan.outputDir, w.exeName + ".app");
  std::string contents = ambervane::JoinPath(app, "Contents");
  std::string exe = ambervane::JoinPath(contents, "MacOS/" + w.exeName);
  w.steps.push_back(pathStep(ExportStepKind::Make_Dir, "Create the app", ambervane::JoinPath(contents, "MacOS")));
  if (w.prebuilt) {
    w.steps.push_back(copyPrebuilt(in, exe));
  } else {
    std::vector<std::string> argv = w.compile();
    argv.push_back("-out:" + exe);
    w.steps.push_back(runStep("Build the game", std::move(argv)));
  }
  ExportStep plist =
      pathStep(ExportStepKind::Write_File, "Write Info.plist", ambervane::JoinPath(contents, "Info.plist"));
  plist.data = Export_MacInfoPlist(w.exeName, w.set.identifier);
  w.steps.push_back(std::move(plist));
  std::string data = ambervane::JoinPath(contents, "Resources/data");
  w.steps.push_back(copyProjectStep(in, data));
  w.steps.push_back(projectFileStep(in, data));
  const std::string inApp = w.exeName + ".app/Contents/";
  w.written.add(inApp + "MacOS/" + w.exeName);
  w.written.add(inApp + "Info.plist");
  w.written.addData(in, inApp + "Resources/data");
  if (isMac(in.host)) {
    w.steps.push_back(runStep("Sign the app (ad hoc)", {"codesign", "--force", "--deep", "-s", "-", app}));
    w.written.addFolder(inApp + "_CodeSignature");
  }
  if (w.set.archive) addTarArchive(in, w.written, &w.plan);
}

// A web page: the game built for WebAssembly, the staged files and the page
// linked by Emscripten, and the zip.
void planWeb(PlanWork& w) {
  const ExportInput& in = w.in;
  std::string stage = ambervane::JoinPath(in.buildDir, "web");
  std::string object = ambervane::JoinPath(stage, "game.wasm.o");
  std::string staged = ambervane::JoinPath(stage, "data");
  std::string shell = ambervane::JoinPath(stage, "shell.html");
  std::string web = ambervane::JoinPath(in.engineDir, "web");
  w.steps.push_back(pathStep(ExportStepKind::Make_Dir, "Create the build folder", stage));
  if (!in.webMixerBuilt)
    w.steps.push_back(runStep("Build SDL3_mixer for the web (once)",
                              {"bash", in.webMixerScript, in.emsdkDir, in.sdlMixerDir, in.webBuildDir}));
  if (!in.box2dWebBuilt)
    w.steps.push_back(runStep("Build Box2D for the web (once)",
                              {"bash", ambervane::JoinPath(in.engineDir, "tools/build_box2d.sh"), in.emsdkDir}));
  std::vector<std::string> argv{odinProgram(in), "build", w.package, "-target:js_wasm32", "-build-mode:obj"};
  argv.insert(argv.end(), w.collections.begin(), w.collections.end());
  if (w.set.optimize) argv.push_back("-o:speed");
  argv.push_back("-out:" + object);
  w.steps.push_back(runStep("Build the game for WebAssembly", std::move(argv)));
  w.steps.push_back(pathStep(ExportStepKind::Remove_Tree, "Clear the staged files", staged));
  w.steps.push_back(copyProjectStep(in, staged));
  w.steps.push_back(projectFileStep(in, staged));
  ExportStep page = pathStep(ExportStepKind::Write_File, "Write the page template", shell);
  page.data = Export_WebShell(Export_Name(w.set, ExportField::Page_Title, in.projectName));
  w.steps.push_back(std::move(page));
  std::vector<std::string> link{Export_EmccPath(in.emsdkDir),
                                ambervane::JoinPath(web, "main.c"),
                                object,
                                ambervane::JoinPath(in.webBuildDir, "libSDL3_mixer.a"),
                                ambervane::JoinPath(in.engineDir, "box2d/lib/box2d_web.o"),
                                "-o",
                                ambervane::JoinPath(w.plan.outputDir, "index.html"),
                                "-sUSE_SDL=3",
                                "-sUSE_SDL_TTF=3",
                                "-sALLOW_MEMORY_GROWTH",
                                "--js-library",
                                ambervane::JoinPath(web, "odin_env.js"),
                                "--pre-js",
                                ambervane::JoinPath(web, "odin_env_pre.js"),
                                "--shell-file",
                                shell,
                                "--preload-file=" + staged + "@/data"};
  if (w.set.optimize) link.push_back("-O2");
  w.steps.push_back(runStep("Link with Emscripten", std::move(link)));
  for (const char* page : {"index.html", "index.js", "index.wasm", "index.data"}) w.written.add(page);
  if (w.set.archive) {
    w.plan.archive = Export_ArchiveFile(w.plan.target, w.plan.outputDir);
    ExportStep s = runStep("Pack the archive", {"python3", "-m", "zipfile", "-c", w.plan.archive, "index.html",
                                                "index.js", "index.wasm", "index.data"});
    s.dir = w.plan.outputDir;
    w.steps.push_back(std::move(s));
  }
}

ExportPlan Export_Plan(const ExportInput& in, std::string* error) {
  error->clear();
  ExportTarget t = in.target;
  std::string name = displayName(t);
  auto fail = [&](std::string message) {
    *error = std::move(message);
    return ExportPlan{};
  };
  if (int(t) >= int(ExportTarget::Steam)) return fail(Export_NotImplementedReason(t));
  ExportPlan plan;
  plan.target = t;
  plan.outputDir = Export_OutputDir(in.projectDir, t, in.settings);
  std::string out = ambervane::Path_Clean(plan.outputDir), project = ambervane::Path_Clean(in.projectDir);
  if (std::string problem = outputFolderProblem(in, plan.outputDir, out, project); !problem.empty())
    return fail(std::move(problem));
  if (!in.scriptsOutside.empty()) return fail("The game can't be built: " + in.scriptsOutside);
  bool prebuilt = !in.hasScripts && !in.prebuiltPlayer.empty();
  if (isDesktop(t) && t != in.host && !prebuilt) {
    if (in.hasScripts)
      return fail(
          fmt::format("A project with scripts exports for {} only on {} (its game is compiled there)", name, name));
    return fail(fmt::format("No prebuilt {} player next to the editor (releases carry one for every platform)", name));
  }
  if (!in.refused.empty())
    return fail(fmt::format("The asset path {} leaves the project folder: a game never ships it", in.refused[0]));
  if (!in.unlisted.empty()) {
    const size_t more = in.unlisted.size() - 1;
    return fail(fmt::format("{}, so the exported game wouldn't have it: import it again or stop naming it{}",
                            in.unlisted[0], more == 0 ? "" : fmt::format(" ({} more like it)", more)));
  }

  const ExportTargetSettings& set = in.settings;
  std::string exeName = Export_Name(set, ExportField::Executable_Name, in.projectName);
  if (std::string problem = exeNameProblem(t, exeName); !problem.empty()) return fail(std::move(problem));
  if (isMac(t) && !prebuilt && !in.staticSDL)
    return fail(
        "macOS games need the engine's static SDL (its tools/build_sdl_static.sh): an app can't rely on Homebrew's");

  PlanWork w{in, set, plan, plan.steps, exeName, prebuilt, {}, {}, {}, {}};
  w.steps.push_back(pathStep(ExportStepKind::Make_Dir, "Create the output folder", plan.outputDir));
  w.package = ambervane::JoinPath(in.engineDir, "player");
  if (in.hasScripts) {
    w.package = ambervane::JoinPath(in.buildDir, "main");
    ExportStep s = pathStep(ExportStepKind::Write_File, "Write the game's main package",
                            ambervane::JoinPath(w.package, "main.odin"));
    s.data = std::string(kExportMainOdin);
    w.steps.push_back(std::move(s));
  }
  w.collections = {"-collection:engine=" + in.engineDir};
  if (in.hasScripts) w.collections.push_back("-collection:project=" + in.projectDir);
  if (t == ExportTarget::Linux_x64 || t == ExportTarget::Linux_ARM64)
    planLinux(w);
  else if (isWindows(t))
    planWindows(w);
  else if (isMac(t))
    planMac(w);
  else
    planWeb(w);
  const std::string& exeEntry = w.exeEntry;
  // The executable is a file where the export makes a folder of that name
  // beside it (data/ with Single file off, lib/ for the libraries): the
  // folder could never be made, and the executable would stay behind.
  if (!exeEntry.empty() && w.written.folderNamed(exeEntry))
    return fail(
        fmt::format("The executable name '{}' is the name of the {}/ folder beside it, which holds {}: choose "
                    "another name",
                    exeName, exeEntry,
                    exeEntry == "lib" ? "the libraries it uses" : "the project's files when Single file is off"));
  if (std::string own = replacedProjectFile(in, plan.outputDir, w.written, plan.archive); !own.empty())
    return fail(
        fmt::format("{} is one of the project's files, and the export would write over it: choose another "
                    "output folder{}",
                    own,
                    !isDesktop(t) ? ""
                    : isMac(t)    ? " or app name"
                                  : " or executable name"));
  // A link a project ships inside the output tree (or, for an output folder
  // inside the project, on the way to it) must not lead a write elsewhere.
  std::string root = within(project, out) ? project : out;
  for (ExportStep& s : plan.steps)
    if (s.kind != ExportStepKind::Run && within(out, ambervane::Path_Clean(s.path))) s.root = root;
  return plan;
}

}  // namespace ambervane_editor
