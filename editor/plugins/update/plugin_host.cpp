// The plugin host's lifecycle: the tick that lists plugins/, asks for trust,
// starts one build at a time and polls it without blocking, loading a built
// library, running commands and row changes, New Plugin, unloading.
#include "editor/plugins/update/plugin_host.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "base/process.h"
#include "base/text_lines.h"
#include "editor/build_run/player_build.h"
#include "editor/build_run/toolchain.h"
#include "editor/plugins/model/plugin_handles.h"
#include "editor/plugins/update/plugin_host_table.h"
#include "editor/plugins/update/plugin_template.h"
#include "editor/project/assets_file.h"
#include "editor/project/node_scripts.h"
#include "editor/project/outside_editor.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/outside_open.h"
#include "editor/store/project_trust.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/core/join_path.h"
#include "orvel/core/command.h"

namespace ambervane_editor {

namespace fs = std::filesystem;

namespace {

// Far above any real plugin: a library that hands back more is broken.
constexpr int64_t kMaxEntries = 4096;
// Counted in bytes: 1 << 20 is 1,048,576. text() cuts a plugin's string there, and pollBuild hands
// four times as much, 4,194,304, to the poll as the limit for a build's output.
constexpr int64_t kMaxText = int64_t{1} << 20;

// tick compares and stores this form and Plugins_LibraryPath hashes it, so its spelling decides
// both when the records are dropped and which build folder is used.
std::string absoluteFolder(const std::string& folder) { return ambervane::Path_Absolute(folder); }

// A name for a folder or file: letters, digits, '_' and '-' kept, any other
// byte '_'.
std::string sanitizeName(std::string_view name) {
  std::string out;
  // The cast is needed: std::isalnum is undefined for negative values, which bytes above 127 have
  // where char is signed.
  for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
  // A root folder such as "/" has an empty last part; the fallback keeps the build folder's key
  // from starting with a bare '-'.
  return out.empty() ? std::string("project") : out;
}

// FNV-1a: xor first, then multiply, wrapping modulo 2^32 as unsigned arithmetic does. The result
// is part of the build folder's name, so another constant or order would send builds to other
// folders.
uint32_t fnv32(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// The compiler Play uses: the settings' Odin program, else odin on PATH,
// else the one the editor installed.
std::string compilerPath(const State& s) { return Toolchain_Odin(s.settings.odin_path.view()); }

// Looks beside the running executable first, then in the folder fixed when the editor was
// compiled. An empty result means neither exists, which startBuild turns into a failed record.
std::string pluginApiFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && fs::is_directory(exe.parent_path() / "plugin_api", ec)) return (exe.parent_path() / "plugin_api").string();
  fs::path src = AMBERVANE_PLUGIN_API_DIR;
  return fs::is_directory(src, ec) ? src.string() : std::string();
}

// Every failure of a build or load ends here: it keeps the message, picks the status and logs one
// line. builtTime stays as it is, so the tick does not try again until a source is newer or a
// rebuild is requested.
void fail(State& s, PluginRecord& r, const std::string& message) {
  r.error = message;
  // Named by its folder's path: a folder name like my_plugin reads as the
  // user's file, not as an identifier of the editor's.
  std::string line = "Plugin plugins/" + r.folder + ": " + message;
  // A rebuild that fails takes nothing away: the build loaded before goes
  // on running, its commands, importers and rows with it, until one loads.
  if (PluginHandles_IsOpen(r.library) && r.loadedBuild > 0) {
    // Example: build 3 is loaded and build 4 fails. The status goes from Building back to Loaded,
    // the line ends with "; build 3 stays loaded", and r.error still holds the message.
    r.status = PluginStatus::Loaded;
    line += fmt::format("; build {} stays loaded", r.loadedBuild);
  } else {
    r.status = PluginStatus::Failed;
  }
  logLine(s, LogLevel::Error, line);
}

// Loaded, with its library still open: a copy of the state whose plugins
// another copy unloaded calls none of them.
bool loaded(const PluginRecord& r) { return r.status == PluginStatus::Loaded && PluginHandles_IsOpen(r.library); }

// The copied commands, importers and inspectors hold function pointers into the library, so they
// go before it is closed. The folder, build count, builtTime and status are left alone; callers
// set the status or drop the record.
void clearRecord(PluginRecord& r) {
  r.commands.clear();
  r.importers.clear();
  r.inspectors.clear();
  PluginHandles_Close(r.library);
  r.library = 0;
  r.loadedBuild = 0;
}

// Copies the bytes, so the result outlives the plugin's memory. The length is explicit and no
// terminating zero is expected; null data or a length of zero or less gives an empty string.
std::string text(AmbervaneString t) {
  if (!t.data || t.len <= 0) return {};
  return std::string(t.data, size_t(std::min(t.len, kMaxText)));
}

// A view, not a copy: it is good only while the plugin's memory is. A slice claiming 5000 entries
// yields the first 4096. Nothing checks the cast, so T must be the type the API declares for that
// slice.
template <class T>
std::span<const T> items(AmbervaneSlice sl) {
  if (!sl.data || sl.len <= 0) return {};
  return {static_cast<const T*>(sl.data), size_t(std::min(sl.len, kMaxEntries))};
}

// The dynamic loader maps a library's segments as its headers say; a file
// cut short under them is a bus error on first touch, not an error value.
// So every header and loaded segment must lie inside the file before the
// loader sees it (the texts follow the loader's own).
std::string checkLibraryFile(const std::string& path) {
  // O_CLOEXEC keeps the descriptor from leaking into a child process started meanwhile.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return path + ": cannot open shared object file: " + std::strerror(errno);
  struct stat st {};
  std::string problem;
  Elf64_Ehdr eh{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = path + ": not a regular file";
  } else if (size_t(st.st_size) < sizeof eh || pread(fd, &eh, sizeof eh, 0) != ssize_t(sizeof eh)) {
    problem = path + ": file too short";
  } else if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) {
    problem = path + ": invalid ELF header";
  } else {
    uint64_t size = uint64_t(st.st_size);
    // Written as a subtraction because off + len could wrap. With size 1000, off 100 and len 2^64
    // - 50, the sum would wrap to 50 and pass; here len is compared with 900 and refused.
    auto fits = [&](uint64_t off, uint64_t len) { return off <= size && len <= size - off; };
    // The loop below steps by sizeof(Elf64_Phdr), so the file's own entry size must equal it. A
    // section table offset of 0 means there is no such table, and that check is skipped.
    if (eh.e_phentsize != sizeof(Elf64_Phdr) || !fits(eh.e_phoff, uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr)) ||
        (eh.e_shoff && !fits(eh.e_shoff, uint64_t(eh.e_shnum) * eh.e_shentsize)))
      problem = path + ": file too short";
    for (int i = 0; problem.empty() && i < eh.e_phnum; ++i) {
      Elf64_Phdr ph{};
      // Only PT_LOAD segments are checked, by their size in the file. Their size in memory may
      // rightly be larger, since zero-filled data takes no room in the file.
      if (pread(fd, &ph, sizeof ph, off_t(eh.e_phoff + uint64_t(i) * sizeof ph)) != ssize_t(sizeof ph) ||
          (ph.p_type == PT_LOAD && !fits(ph.p_offset, ph.p_filesz)))
        problem = path + ": file too short";
    }
  }
  close(fd);
  return problem;
}

void startBuild(State& s, size_t index, int64_t newest, const std::string& pluginsFolder) {
  PluginsState& g = s.plugins;
  PluginRecord& r = g.records[index];
  // Noted before anything can fail. Otherwise a missing compiler or a broken source would start
  // the same attempt, and log the same error, on each tick.
  r.builtTime = newest;
  std::string odin = compilerPath(s);
  if (odin.empty()) return fail(s, r, "No Odin compiler (Settings > Toolchain) to build plugins with");
  std::string api = pluginApiFolder();
  if (api.empty()) return fail(s, r, "The plugin API's sources (plugin_api) aren't beside the editor");
  // Raised before the path is made, so a rebuild writes a new file and leaves alone the one the
  // loaded build was opened from.
  ++r.builds;
  std::string lib = Plugins_LibraryPath(g.folder, r.folder, r.builds);
  std::error_code ec;
  fs::create_directories(fs::path(lib).parent_path(), ec);
  std::vector<std::string> args = {odin,
                                   "build",
                                   ambervane::JoinPath(pluginsFolder, r.folder),
                                   "-build-mode:shared",
                                   "-out:" + lib,
                                   "-collection:plugin_api=" + api};
  // Only for the Output tab. The process gets the separate arguments, so a space in a path needs
  // no quoting there, though the line shown has none.
  std::string shown;
  for (const std::string& a : args) shown += (shown.empty() ? "" : " ") + a;
  s.output.push_back(LogLine{LogLevel::Info, "Plugin " + r.folder + ": $ " + shown});
  // The compiler's path is run as it is, its output and errors on one pipe
  // read once per tick.
  ambervane::Process p;
  // The result is an errno value, 0 on success. Reading must not block because the tick runs on
  // the UI thread.
  int rc = ambervane::Process_Start(p, {.argv = args,
                                        .input = ambervane::ProcessStream::Null,
                                        .errors = ambervane::ProcessStream::Merge,
                                        .lookUp = false,
                                        .nonBlocking = true});
  if (rc != 0) return fail(s, r, "couldn't run " + odin + ": " + std::strerror(rc));
  // Set only once the child runs, so building >= 0 means there is a child to poll. The tick starts
  // no other build until it is -1 again.
  g.building = int64_t(index);
  PluginHandles_KeepBuild(p.pid, p.output);
  r.status = PluginStatus::Building;
}

// Called on each tick while a build runs; it gathers output and returns until the child has ended.
// Then it frees the build slot, shows the output, and either fails the record or loads the new
// library.
void pollBuild(State& s) {
  PluginsState& g = s.plugins;
  PluginBuildPoll poll = PluginHandles_PollBuild(g.output, size_t(kMaxText) * 4);
  if (!poll.ended) return;
  int64_t index = g.building;
  g.building = -1;
  // Printed lines are shown whether or not the build succeeded, all at error level; blank ones are
  // skipped.
  for (std::string_view line : ambervane::TextLines(g.output))
    if (line.find_first_not_of(" \t\r\n") != std::string_view::npos)
      s.output.push_back(LogLine{LogLevel::Error, std::string(line)});
  g.output.clear();
  if (index < 0 || index >= int64_t(g.records.size())) return;
  PluginRecord& r = g.records[size_t(index)];
  if (!poll.ok) return fail(s, r, "its build failed: see the Output tab");
  // r.builds still names the file this build wrote, because only startBuild raises it and no build
  // starts while another runs.
  Plugins_Load(s, r, Plugins_LibraryPath(g.folder, r.folder, r.builds));
}

// The order matters: settle the project folder, match records to sub-folders, check trust, start
// at most one build, then poll. The poll comes last, so a build started in this tick is already
// polled in it.
Command tick(State& s) {
  PluginsState& g = s.plugins;
  std::string folder = absoluteFolder(s.project.folder);
  // The records belong to the old project, so its build is stopped and its libraries closed before
  // any sub-folder of the new one is listed.
  if (folder != g.folder) {
    Plugins_Unload(s);
    g.folder = folder;
    g.building = -1;
  }
  PluginHost_FlushWarnings(s);
  std::string pluginsFolder = ambervane::JoinPath(folder, "plugins");
  std::error_code ec;
  // Without plugins/ the tick ends by returning no command. Disarming it lets Plugins_TickDue
  // report true once the folder appears. The folder is set again because Plugins_Unload empties
  // it.
  if (!fs::is_directory(pluginsFolder, ec)) {
    if (!g.records.empty()) Plugins_Unload(s);
    g.folder = folder;
    g.tickArmed = false;
    return {};
  }
  std::vector<std::string> seen;
  for (const auto& e : fs::directory_iterator(pluginsFolder, ec)) {
    if (!e.is_directory(ec)) continue;
    std::string name = e.path().filename().string();
    seen.push_back(name);
    bool known =
        std::any_of(g.records.begin(), g.records.end(), [&](const PluginRecord& r) { return r.folder == name; });
    // New records go at the end, so the indexes of the others, g.building among them, stay valid.
    if (!known) {
      PluginRecord r;
      r.folder = r.name = name;
      g.records.push_back(std::move(r));
    }
  }
  // Walks backwards so that erasing does not shift records still to be visited. The record being
  // built stays even if its folder is gone, because pollBuild finds it by index; a later tick
  // removes it.
  for (int64_t i = int64_t(g.records.size()) - 1; i >= 0; --i) {
    if (std::find(seen.begin(), seen.end(), g.records[size_t(i)].folder) != seen.end() || i == g.building) continue;
    clearRecord(g.records[size_t(i)]);
    g.records.erase(g.records.begin() + i);
    // Example: record 3 is building and record 1 is erased. The building one now sits at 2, and
    // without this step the result would go to the wrong plugin.
    if (i < g.building) --g.building;
  }
  TrustCheck check;
  g.awaitingTrust = !g.records.empty() && !ProjectTrust_Allows(s, TrustFor::Plugins, {}, &check);
  if (g.building < 0 && !g.awaitingTrust) {
    for (size_t i = 0; i < g.records.size(); ++i) {
      // Sub-packages count too: the build compiles what the plugin imports.
      int64_t newest = newestSource(ambervane::JoinPath(pluginsFolder, g.records[i].folder));
      // Strictly newer, so unchanged sources are left alone. After a rebuild request builtTime is
      // 0 and any positive time qualifies.
      if (newest != 0 && newest > g.records[i].builtTime) {
        startBuild(s, i, newest, pluginsFolder);
        // One attempt per tick, even when startBuild failed at once; the next record gets its turn
        // half a second later.
        break;
      }
    }
  }
  if (g.awaitingTrust)
    for (PluginRecord& r : g.records)
      if (r.status == PluginStatus::Waiting)
        r.error = check.verdict == TrustVerdict::Refused ? "its build is refused: " + check.reads.problem
                                                         : "waiting for you to trust this project's code";
  if (g.building >= 0) pollBuild(s);
  g.tickArmed = true;
  return orvel::cmd_delay<Msg>(Msg_Make(Plugins_Tick{}), 0.5f);
}

Command createPlugin(State& s) {
  std::string base = sanitizeName("my_plugin");
  std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  std::string name = base;
  std::error_code ec;
  // Takes the first free name: my_plugin, then my_plugin_2, my_plugin_3 and so on.
  for (int n = 2; fs::exists(ambervane::JoinPath(s.project.folder, "plugins/" + name), ec); ++n)
    name = fmt::format("{}_{}", base, n);
  std::string pluginsFolder = ambervane::JoinPath(s.project.folder, "plugins");
  std::string dir = ambervane::JoinPath(pluginsFolder, name);
  // Sources the user had trusted stay trusted with the new plugin added.
  bool wasTrusted = ProjectTrust_TrustedNow(s);
  fs::create_directories(dir, ec);
  if (ec) {
    logLine(s, LogLevel::Error, "Couldn't make " + dir + ": " + ec.message());
    return {};
  }
  std::string textOut = kPluginTemplate;
  // Replaces each PACKAGE in the template. The search starts over from the beginning each time and
  // still ends, because the name is lower case and cannot contain the word itself.
  for (size_t at; (at = textOut.find("PACKAGE")) != std::string::npos;) textOut.replace(at, 7, name);
  std::string rel = "plugins/" + name + "/" + name + ".odin";
  std::string file = ambervane::JoinPath(s.project.folder, rel);
  if (int err = ambervane::File_WriteAtomic(file, textOut)) {
    logLine(s, LogLevel::Error, "Couldn't write " + rel + ": " + std::strerror(err));
    return {};
  }
  logLine(s, LogLevel::Info, "Made " + rel + ": the editor builds and loads it now");
  // The new source file changes what the user's trust covers, so the answer taken before anything
  // was written is passed on here.
  ProjectTrust_KeepAfterEdit(s, wasTrusted);
  return Script_Open(s, ambervane::Path_Absolute(file), 1);
}

}  // namespace

const std::vector<PluginRecord>& Plugins_Records(const State& s) { return s.plugins.records; }
bool Plugins_AwaitingTrust(const State& s) { return s.plugins.awaitingTrust; }
void Plugins_SetTrustFile(const std::string& path) { ProjectTrust_SetFile(path); }

bool Plugins_TickDue(const State& s) {
  if (s.plugins.tickArmed) return false;
  std::error_code ec;
  return fs::is_directory(ambervane::JoinPath(s.project.folder, "plugins"), ec);
}

// The key joins the readable folder name with a hash of the whole path, so two projects both
// called game normally get separate folders. For /home/me/My Game, plugin jump and build 2, the
// path ends in My_Game-HASH/jump-2.so.
std::string Plugins_LibraryPath(const std::string& projectFolder, const std::string& dir, int64_t build) {
  std::string abs = absoluteFolder(projectFolder);
  std::string key = fmt::format("{}-{:x}", sanitizeName(fs::path(abs).filename().string()), fnv32(abs));
  std::string rel = fmt::format("build/plugins/{}/{}-{}.so", key, dir, build);
  return absoluteFolder(rel);
}

// Checks everything about the new library before touching the record. Until clearRecord runs, each
// failure closes only what was opened here, and the earlier build keeps its library and its copied
// entries.
void Plugins_Load(State& s, PluginRecord& r, const std::string& library) {
  if (std::string problem = checkLibraryFile(library); !problem.empty())
    return fail(s, r, fmt::format("couldn't load {}: {}", fs::path(library).filename().string(), problem));
  std::string error;
  int64_t lib = PluginHandles_Open(library, &error);
  if (lib == 0) return fail(s, r, fmt::format("couldn't load {}: {}", fs::path(library).filename().string(), error));
  auto entry = reinterpret_cast<AmbervanePluginEntry>(PluginHandles_Symbol(lib, "ambervane_plugin"));
  if (!entry) {
    PluginHandles_Close(lib);
    return fail(s, r,
                "it exports no ambervane_plugin procedure (@(export) ambervane_plugin :: proc(host: ^api.Host) -> "
                "api.Plugin)");
  }
  AmbervanePlugin p = PluginHost_Call(s, false, [&](AmbervaneHost* h) { return entry(h); });
  // Compared before any other field is read, since another API version may lay out the rest of the
  // struct differently.
  if (p.version != AMBERVANE_PLUGIN_API_VERSION) {
    PluginHandles_Close(lib);
    return fail(s, r,
                fmt::format("it was made for plugin API version {}; this editor speaks {} (set version = "
                            "api.PLUGIN_API_VERSION)",
                            p.version, AMBERVANE_PLUGIN_API_VERSION));
  }
  // The earlier build is closed only now, with the new one open and accepted. The texts in p come
  // from the new plugin, so closing the old library does not affect them.
  clearRecord(r);
  r.library = lib;
  // A library loaded directly, without a build, may find r.builds at 0. At least 1 is stored
  // because fail takes loadedBuild > 0 as the sign that something is loaded.
  r.loadedBuild = std::max<int64_t>(r.builds, 1);
  r.name = text(p.name);
  if (r.name.empty()) r.name = r.folder;
  r.description = text(p.description);
  for (const AmbervaneCommand& c : items<AmbervaneCommand>(p.commands))
    r.commands.push_back({text(c.name), text(c.description), c.run});
  for (const AmbervaneImporter& im : items<AmbervaneImporter>(p.importers)) {
    PluginImporterCopy copy{{}, text(im.description), im.importFile};
    for (const AmbervaneString& e : items<AmbervaneString>(im.extensions)) {
      std::string ext = text(e);
      // Stored without the dot and in lower case, so ".PNG" becomes "png", the form
      // Plugins_OfferImport searches for.
      if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
      copy.extensions.push_back(ext);
    }
    r.importers.push_back(std::move(copy));
  }
  for (const AmbervaneInspector& in : items<AmbervaneInspector>(p.inspectors)) {
    PluginInspectorCopy copy{{}, in.rows, in.changed};
    for (const AmbervaneString& t : items<AmbervaneString>(in.targets)) copy.targets.push_back(text(t));
    r.inspectors.push_back(std::move(copy));
  }
  r.status = PluginStatus::Loaded;
  r.error.clear();
  PluginHost_ForgetRefusals();  // a new build is warned about afresh
  auto plural = [](size_t n) { return n == 1 ? "" : "s"; };
  logLine(s, LogLevel::Info,
          fmt::format("Plugin {} loaded: {} command{}, {} importer{}, {} inspector{}", r.name, r.commands.size(),
                      plural(r.commands.size()), r.importers.size(), plural(r.importers.size()), r.inspectors.size(),
                      plural(r.inspectors.size())));
}

// tickArmed is left alone, so a tick already queued still runs. Finding g.folder empty, it takes
// the project as new and lists the plugins again from nothing.
void Plugins_Unload(State& s) {
  PluginsState& g = s.plugins;
  PluginHandles_StopBuild();
  g.building = -1;
  g.output.clear();
  for (PluginRecord& r : g.records) clearRecord(r);
  g.records.clear();
  g.folder.clear();
  g.awaitingTrust = false;
  PluginHost_ForgetRefusals();
}

std::vector<PluginRowsEntry> Plugins_InspectorRows(const State& s, int64_t node) {
  std::vector<PluginRowsEntry> out;
  const SceneDef* sc = State_CurrentScene(s);
  if (!sc || node < 0 || node >= int64_t(sc->nodes.size())) return out;
  const NodeDef& n = sc->nodes[size_t(node)];
  std::string kind(ambervane::Enum_Name(n.kind));
  for (size_t p = 0; p < s.plugins.records.size(); ++p) {
    const PluginRecord& r = s.plugins.records[p];
    if (!loaded(r)) continue;
    for (size_t i = 0; i < r.inspectors.size(); ++i) {
      const PluginInspectorCopy& in = r.inspectors[i];
      bool match = false;
      for (const std::string& t : in.targets) {
        // A target is a node kind, a custom kind, or "script:" and a name: "script:player" asks
        // whether the node runs player. The test for an empty custom kind keeps an empty target
        // from matching each node that has none.
        if (t == kind || (!n.customKind().empty() && t == n.customKind()) ||
            (t.rfind("script:", 0) == 0 && NodeDef_Runs(n, std::string_view(t).substr(7)))) {
          match = true;
          break;
        }
      }
      if (!match || !in.rows) continue;
      AmbervaneSlice rows =
          PluginHost_CallDrawing(const_cast<State&>(s), r.name, [&](AmbervaneHost* h) { return in.rows(h, node); });
      PluginRowsEntry e{int64_t(p), int64_t(i), r.name, {}};
      // Copies the row structs, not the texts they may point to.
      for (const AmbervaneInspectorRow& row : items<AmbervaneInspectorRow>(rows)) e.rows.push_back(row);
      out.push_back(std::move(e));
    }
  }
  return out;
}

// The first importer that matches settles it: even its failure returns true, so the editor's own
// importers are not tried after it. A file without an extension is never offered.
bool Plugins_OfferImport(State& s, const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext.empty()) return false;
  for (const PluginRecord& r : s.plugins.records) {
    if (!loaded(r)) continue;
    for (const PluginImporterCopy& im : r.importers) {
      if (!im.importFile || std::find(im.extensions.begin(), im.extensions.end(), ext) == im.extensions.end()) continue;
      // Borrows the path's bytes for the length of the call and carries their count.
      AmbervaneString p{path.data(), int64_t(path.size())};
      AmbervaneImported got = PluginHost_Call(s, false, [&](AmbervaneHost* h) { return im.importFile(h, p); });
      auto text = [](AmbervaneString t) {
        return t.data && t.len > 0 ? std::string(t.data, size_t(t.len)) : std::string();
      };
      // Copied at once, because texts a plugin got from the host live only until the next
      // outermost call into plugin code.
      std::string error = text(got.error), asset = text(got.asset);
      if (!error.empty()) {
        logLine(s, LogLevel::Error, "Import failed: " + error);
        return true;
      }
      ++s.changedOutsideHistory;
      logLine(s, LogLevel::Info,
              "Imported " + fs::path(path).filename().string() + " as " + asset + " (a plugin's importer)");
      // The import stands even if this file cannot be written; the problem is only logged as a
      // warning.
      if (std::string problem = Scripts_WriteAssetsFile(s.project); !problem.empty())
        logLine(s, LogLevel::Warning, problem);
      for (size_t i = 0; i < s.project.assets.size(); ++i)
        if (s.project.assets[i].path == asset) {
          Browser_RevealAsset(s, int64_t(i));
          selectAsset(s, int64_t(i));
          break;
        }
      return true;
    }
  }
  return false;
}

Command Plugins_Update(State& s, const PluginsFamily& m) {
  PluginsState& g = s.plugins;
  return Msg_Visit<Command>(
      m, overloaded{
             [&](const Plugins_Tick&) { return tick(s); },
             [&](const Plugin_Command_Run& x) -> Command {
               // The message carries plain indexes, and the records may have changed since it was
               // made, so one out of range is ignored.
               if (x.plugin < 0 || x.plugin >= int64_t(g.records.size())) return {};
               PluginRecord& r = g.records[size_t(x.plugin)];
               if (!loaded(r) || x.command < 0 || x.command >= int64_t(r.commands.size())) return {};
               const PluginCommandCopy& c = r.commands[size_t(x.command)];
               // Logged before the call, so what the command itself logs comes after its name.
               logLine(s, LogLevel::Info, "Plugin " + r.name + ": " + c.name);
               if (c.run) PluginHost_Call(s, false, [&](AmbervaneHost* h) { c.run(h); });
               return {};
             },
             [&](const Plugin_Row_Changed& x) -> Command {
               if (x.plugin < 0 || x.plugin >= int64_t(g.records.size())) return {};
               PluginRecord& r = g.records[size_t(x.plugin)];
               if (!loaded(r) || x.inspector < 0 || x.inspector >= int64_t(r.inspectors.size())) return {};
               auto changed = r.inspectors[size_t(x.inspector)].changed;
               if (!changed) return {};
               AmbervaneString id{x.id.data(), int64_t(x.id.size())}, value{x.value.data(), int64_t(x.value.size())};
               PluginHost_Call(s, false, [&](AmbervaneHost* h) { changed(h, x.node, id, value); });
               return {};
             },
             [&](const Plugin_New_Requested&) { return createPlugin(s); },
             [&](const Plugins_Rebuild_Requested&) -> Command {
               // Starts nothing itself. The following ticks find each plugin's sources newer than
               // 0 and build them one after another.
               for (PluginRecord& r : g.records) r.builtTime = 0;
               return {};
             },
             [&](const Plugins_Trust_Granted&) -> Command {
               // The Plugins tab's button answers the project's one question.
               if (!ProjectTrust_Grant(s)) return {};
               // Cleared at once so the tab need not wait; the next tick works it out afresh and
               // may start the first build.
               g.awaitingTrust = false;
               for (PluginRecord& r : g.records)
                 if (r.status == PluginStatus::Waiting) r.error.clear();
               return {};
             },
         });
}

ChangeClass Plugins_Classify(const UndoFrame& f, const PluginsFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Plugin_Command_Run&) { return f.project("Run a plugin's command"); },
                           [&](const Plugin_Row_Changed& x) {
                             // The key names plugin, inspector, node and row, so repeated changes
                             // to one row share a key while another row or node gets its own.
                             return f.project("Change a plugin's inspector row",
                                              History_Key("plugin-row", x.plugin, x.inspector, x.node, x.id));
                           },
                       });
}

}  // namespace ambervane_editor
