// Atlases: packing and writing the picture with its atlas file, the jobs
// that pack on a worker thread, new atlases and the atlas messages.
#include "editor/animation/update/atlas_edit.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/project/assets_file.h"
#include "editor/project/disk_stamps.h"
#include "editor/project/project_save.h"
#include "editor/project/project_paths.h"
#include "editor/project/write_target.h"
#include "editor/store/console_log.h"
#include "editor/store/inspector_subject.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "engine/formats/atlas_file.h"
#include "base/case_fold.h"
#include "orvel/services/thread_jobs.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// The picture's pixels are deflated by zlib at its default level rather than
// by the writer's own compressor, which is several times slower on a large
// atlas. The writer frees the result with free().
unsigned char* deflateWithZlib(unsigned char* data, int size, int* outSize, int /*quality*/) {
  uLongf bound = compressBound(uLong(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = int(bound);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS deflateWithZlib
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace ambervane_editor {

// A packing job's answer kept for a project that waits for it (it closes,
// or its files are about to be copied or read again) instead of taking its
// message.
struct AtlasPackTicket {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  Atlas_Packed result;
};

namespace {

namespace fs = std::filesystem;

// One filter for every row (Paeth, which suits pictures) instead of trying
// all five on each row: most of the writer's time on a large atlas. Set
// once, before any packing: the writer's setting is shared by the jobs.
[[maybe_unused]] const bool kPaethRows = (stbi_write_force_png_filter = 4, true);

void appendBytes(void* user, void* data, int size) {
  auto* out = static_cast<std::string*>(user);
  out->append(static_cast<const char*>(data), size_t(size));
}

AtlasDef* edited(State& s) {
  int64_t i = Project_FindAtlas(s.project, s.atlas.path);
  return i < 0 ? nullptr : &s.project.atlases[size_t(i)];
}

std::string fileBase(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Where each region's pixels come from in a packing: its source, or, when
// that can't be read, the pixels its last packing left in the picture, or
// nothing (it stays listed, with an empty rectangle, until it can be read).
struct PackSources {
  std::vector<ImagePixels> images;
  std::vector<bool> packed;
  std::vector<std::string> kept, missing;  // sources by name, for the problem
};

// The region's rectangle cut out of the picture it was last packed into,
// when it has one that lies inside it.
bool lastPacked(const ImagePixels& picture, const ambervane::AtlasRegion& r, ImagePixels& out) {
  const int64_t x = r.rect[0], y = r.rect[1], w = r.rect[2], h = r.rect[3];
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > picture.width - w || y > picture.height - h) return false;
  out.width = w, out.height = h;
  out.pixels.resize(size_t(w * h * 4));
  for (int64_t row = 0; row < h; ++row)
    std::memcpy(&out.pixels[size_t(row * w * 4)], &picture.pixels[size_t(((y + row) * picture.width + x) * 4)],
                size_t(w * 4));
  return true;
}

PackSources loadSources(const std::string& folder, const ambervane::AtlasData& d) {
  PackSources out;
  out.images.resize(d.regions.size());
  out.packed.resize(d.regions.size(), false);
  std::optional<ImagePixels> picture;
  for (size_t i = 0; i < d.regions.size(); ++i) {
    const ambervane::AtlasRegion& r = d.regions[i];
    std::string file = JoinPath_Inside(folder, r.source);
    if (!file.empty() && Image_LoadRGBA(file, out.images[i])) {
      out.packed[i] = true;
      continue;
    }
    if (!picture) {
      picture.emplace();
      std::string pictureFile = JoinPath_Inside(folder, d.image);
      if (pictureFile.empty() || !Image_LoadRGBA(pictureFile, *picture)) *picture = ImagePixels{};
    }
    out.images[i] = ImagePixels{};
    out.packed[i] = lastPacked(*picture, r, out.images[i]);
    (out.packed[i] ? out.kept : out.missing).push_back(r.source);
  }
  return out;
}

// What a packing says of the sources it couldn't read; empty when it read
// them all.
std::string unreadProblem(const AtlasDef& atlas, const PackSources& src) {
  std::vector<std::string> parts;
  auto one = [](const std::vector<std::string>& v) { return v.size() == 1; };
  if (!src.kept.empty())
    parts.push_back(fmt::format("couldn't read {}: {} the pixels of {} last packing until {} can be read",
                                DiskChanged_Names(src.kept), one(src.kept) ? "it keeps" : "they keep",
                                one(src.kept) ? "its" : "their", one(src.kept) ? "it" : "they"));
  if (!src.missing.empty())
    parts.push_back(fmt::format(
        "couldn't read {}: the other images are packed, and {} in the atlas, unpacked, until "
        "{} can be read",
        DiskChanged_Names(src.missing), one(src.missing) ? "it stays" : "they stay", one(src.missing) ? "it" : "they"));
  if (parts.empty()) return {};
  std::string out = atlas.path + ": " + parts[0];
  for (size_t i = 1; i < parts.size(); ++i) out += "; " + parts[i];
  return out;
}

// Where a packing writes: the atlas's picture, a .png that is no other file
// of the project (a picture path naming a scene would pack over it), and
// the atlas file itself; the problem when either may not be written.
struct AtlasFiles {
  std::string picture, atlas;
};
std::string atlasFiles(const WriteCheck& check, const AtlasDef& atlas, AtlasFiles* out) {
  std::string problem;
  out->picture = check.file(WriteTarget_AtlasPicture(atlas), &problem);
  if (problem.empty()) out->atlas = check.file(WriteTarget_Resource(AssetKind::Atlas, atlas.path), &problem);
  return problem;
}

// The packing of the readable images and the writing of both files into
// `written` (the data with its new rectangles); the problem when nothing was
// written, else empty.
std::string packAndWrite(const AtlasFiles& files, const AtlasDef& atlas, const PackSources& src,
                         ambervane::AtlasData* written) {
  const ambervane::AtlasData& d = atlas.data;
  std::vector<std::pair<int64_t, int64_t>> sizes;
  std::vector<size_t> order;  // the region of each packed size
  for (size_t i = 0; i < d.regions.size(); ++i)
    if (src.packed[i]) {
      sizes.push_back({src.images[i].width, src.images[i].height});
      order.push_back(i);
    }
  ambervane::AtlasPacking packing;
  if (!ambervane::Atlas_Pack(sizes, d.padding, &packing))
    return fmt::format("{}: its images don't fit in {} x {} pixels", atlas.path, ambervane::kAtlasMaxSide,
                       ambervane::kAtlasMaxSide);
  const int64_t W = std::max<int64_t>(packing.width, 1), H = std::max<int64_t>(packing.height, 1);
  std::vector<uint8_t> picture(size_t(W * H * 4), 0);
  ambervane::AtlasData next = d;
  for (ambervane::AtlasRegion& r : next.regions) r.rect[0] = r.rect[1] = r.rect[2] = r.rect[3] = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    auto [x, y] = packing.positions[k];
    const ImagePixels& img = src.images[order[k]];
    for (int64_t r = 0; r < img.height; ++r)
      std::memcpy(&picture[size_t(((y + r) * W + x) * 4)], &img.pixels[size_t(r * img.width * 4)],
                  size_t(img.width * 4));
    ambervane::AtlasRegion& to = next.regions[order[k]];
    to.rect[0] = x, to.rect[1] = y, to.rect[2] = img.width, to.rect[3] = img.height;
  }
  std::string png;
  if (!stbi_write_png_to_func(appendBytes, &png, int(W), int(H), 4, picture.data(), int(W * 4)))
    return fmt::format("Couldn't write {}", d.image);
  const std::string& pictureFile = files.picture;
  const std::string& atlasFile = files.atlas;
  std::error_code ec;
  fs::create_directories(fs::path(pictureFile).parent_path(), ec);
  fs::create_directories(fs::path(atlasFile).parent_path(), ec);
  if (int err = ambervane::File_WriteAtomicPair(pictureFile, png, atlasFile, ambervane::FormatAtlas(next)))
    return fmt::format("Couldn't write {}: {}", atlas.path, std::strerror(err));
  *written = std::move(next);
  return {};
}

// ---- the jobs ----

// What a packing job reads, copied for its worker thread, which touches
// nothing else: the project folder and the atlas as it was when the job
// started. Its answer comes back in its message and in its ticket.
struct PackJob {
  std::string folder;
  std::vector<ProjectOwnFile> own;
  AtlasDef atlas;
  int64_t serial = 0;
  std::shared_ptr<AtlasPackTicket> ticket;
};

// The last packing serial handed out: a result names its job by it.
int64_t g_lastPackSerial = 0;

Msg packWork(PackJob job) {
  Atlas_Packed r;
  try {
    r = Atlas_PackInFolder(job.folder, job.own, job.atlas);
  } catch (const std::bad_alloc&) {
    // The pixels of a large atlas are taken before anything is written.
    r = Atlas_Packed{};
    r.problem = fmt::format("{}: there isn't memory enough to pack its images", job.atlas.path);
  } catch (const std::exception& e) {
    // Every job answers, or its atlas would wait for it for good.
    r = Atlas_Packed{};
    r.problem = fmt::format("{}: couldn't pack its images ({})", job.atlas.path, e.what());
  }
  r.serial = job.serial;
  {
    std::lock_guard<std::mutex> hold(job.ticket->lock);
    job.ticket->result = r;
    job.ticket->done = true;
  }
  job.ticket->ended.notify_all();
  return Msg_Make(std::move(r));
}

Command launch(PackJob job) { return orvel::cmd_thread<Msg, PackJob>(std::move(job), packWork); }

// Registers the run that packs `atlas` and makes its job.
PackJob startJob(State& s, const AtlasDef& atlas, bool creating, bool announce) {
  AtlasPackRun run;
  run.path = atlas.path;
  run.serial = ++g_lastPackSerial;
  run.creating = creating;
  run.announce = announce;
  run.ticket = std::make_shared<AtlasPackTicket>();
  PackJob job{s.project.folder, Project_OwnFiles(s.project), atlas, run.serial, run.ticket};
  job.atlas.packing = false;
  s.atlas.packing.push_back(std::move(run));
  return job;
}

// The run still writing the atlas of that path (not one that left the
// project).
AtlasPackRun* liveRun(State& s, std::string_view path) {
  for (AtlasPackRun& r : s.atlas.packing)
    if (!r.creating && !r.removed && r.path == path) return &r;
  return nullptr;
}

// An export's file step runs on its worker (or a cancelled export's still
// writes): it may be copying the atlases' files.
bool exportCopying(const State& s) { return !s.exporting.fileStepsWriting.empty(); }

// Sets `projectDirty` and packs the atlas on a worker; while a packing of
// it runs, it is packed again (with the data it has then) once that ends,
// and while an export's file step runs the job starts after it.
Command repack(State& s, AtlasDef& atlas, bool announce = false) {
  ++s.changedOutsideHistory;
  if (AtlasPackRun* run = liveRun(s, atlas.path)) {
    if (run->held) {
      run->announce = run->announce || announce;
    } else {
      run->again = true;
      run->announceAgain = run->announceAgain || announce;
    }
    return {};
  }
  atlas.packing = true;
  PackJob job = startJob(s, atlas, false, announce);
  if (!exportCopying(s)) return launch(std::move(job));
  s.atlas.packing.back().held = true;
  return {};
}

// The job of a held run, with the atlas as it is now; none when the atlas
// is no longer in the project.
std::optional<PackJob> heldJob(State& s, AtlasPackRun& run) {
  run.held = false;
  int64_t i = run.removed ? -1 : Project_FindAtlas(s.project, run.path);
  if (i < 0) return std::nullopt;
  AtlasDef& atlas = s.project.atlases[size_t(i)];
  PackJob job{s.project.folder, Project_OwnFiles(s.project), atlas, run.serial, run.ticket};
  job.atlas.packing = false;
  return job;
}

// Drops the runs that have nothing left to write (a held run whose atlas
// went).
void dropIdle(State& s) {
  std::erase_if(s.atlas.packing, [](const AtlasPackRun& r) { return r.held && r.removed; });
}

Command created(State& s) {
  std::vector<std::string> busy;
  for (const AtlasPackRun& r : s.atlas.packing) busy.push_back(r.path);
  const std::string path = Atlas_CandidatePath(s.project, "atlas", busy);
  AtlasDef atlas;
  atlas.path = path;
  atlas.data.image = path.substr(0, path.size() - std::strlen(".atlas.xml")) + ".png";
  atlas.data.filter = ambervane::TextureFilter::Default;
  atlas.data.padding = 2;
  return launch(startJob(s, atlas, true, false));
}

// A new atlas whose files are written joins the project and is shown.
void createdResult(State& s, const AtlasPackRun& run, const Atlas_Packed& r) {
  if (!r.problem.empty()) {
    logLine(s, LogLevel::Error, r.problem);
    return;
  }
  AtlasDef atlas;
  atlas.path = run.path;
  atlas.data = r.data;
  Atlas_ApplyPacking(s.project, atlas, r);
  const std::string path = run.path;
  s.project.assets.push_back({path, AssetKind::Atlas, ambervane::TextureFilter::Default, false});
  s.project.atlases.push_back(std::move(atlas));
  ++s.changedOutsideHistory;
  logLine(s, LogLevel::Info, fmt::format("Made {}: add images to it in the inspector", path));
  s.chosenItem = ProjectItem{ProjectItemKind::Asset, ProjectFolder::Atlases, int64_t(s.project.assets.size()) - 1};
  Tool_ShowFolder(s, ProjectFolder::Atlases);
  s.atlas.path = path;
  Inspector_Show(s, ToolSubject{"animation", -1, path});
  s.primaryNode = -1;
  s.selection.clear();
  if (std::string problem = Scripts_WriteAssetsFile(s.project); !problem.empty())
    logLine(s, LogLevel::Warning, problem);
}

// A run's job ended with `r`: the result goes to the atlas found again by
// its path, with the console lines of the packing; the job for the edits
// made meanwhile, when there were some.
std::optional<PackJob> ended(State& s, const AtlasPackRun& run, const Atlas_Packed& r) {
  if (run.creating) {
    createdResult(s, run, r);
    return std::nullopt;
  }
  if (run.removed) {
    // The job wrote the file the removal deleted: it goes again.
    if (std::error_code ec; run.deleted && r.written)
      if (std::string file = JoinPath_Inside(s.project.folder, run.path); !file.empty()) fs::remove(file, ec);
    return std::nullopt;
  }
  int64_t i = Project_FindAtlas(s.project, run.path);
  if (i < 0) return std::nullopt;
  AtlasDef& atlas = s.project.atlases[size_t(i)];
  Atlas_ApplyPacking(s.project, atlas, r);
  if (!r.problem.empty()) logLine(s, LogLevel::Error, r.problem);
  // A save made meanwhile left the atlas's list to this packing, which
  // wrote nothing: the project has unsaved changes again.
  if (!r.written) ++s.changedOutsideHistory;
  if (run.announce && r.written) logLine(s, LogLevel::Info, fmt::format("Packed {}", run.path));
  if (!run.again) {
    atlas.packing = false;
    return std::nullopt;
  }
  return startJob(s, atlas, false, run.announceAgain);
}

Command packed(State& s, const Atlas_Packed& m) {
  auto it = std::find_if(s.atlas.packing.begin(), s.atlas.packing.end(),
                         [&](const AtlasPackRun& r) { return r.serial == m.serial; });
  // A result without its run was taken already (the project waited for it)
  // or belongs to a project that closed.
  if (it == s.atlas.packing.end()) return {};
  const AtlasPackRun run = std::move(*it);
  s.atlas.packing.erase(it);
  std::optional<PackJob> next = ended(s, run, m);
  if (!next) return {};
  if (!exportCopying(s)) return launch(std::move(*next));
  s.atlas.packing.back().held = true;  // its run, which startJob added last
  return {};
}

// The ticket's answer once its job has written; a job whose thread never
// ran (its payload, and with it the job's hold on the ticket, freed)
// answers that it wrote nothing.
Atlas_Packed waitFor(const AtlasPackRun& run) {
  AtlasPackTicket& t = *run.ticket;
  std::unique_lock<std::mutex> hold(t.lock);
  while (!t.done && run.ticket.use_count() > 1) t.ended.wait_for(hold, std::chrono::milliseconds(10));
  if (t.done) return t.result;
  Atlas_Packed lost;
  lost.serial = run.serial;
  lost.problem = fmt::format("{}: its packing did not run", run.path);
  return lost;
}

}  // namespace

std::string Atlas_CandidatePath(const Project& p, std::string_view name, const std::vector<std::string>& busy) {
  std::string base(name);
  while (!base.empty() && base.front() == ' ') base.erase(base.begin());
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (base.empty()) base = "atlas";
  // The picture beside it must be free too: a new atlas never packs over a
  // file that is there.
  auto taken = [&](const std::string& path) {
    const std::string picture = path.substr(0, path.size() - std::strlen(".atlas.xml")) + ".png";
    return Project_PathTaken(p, path) || Project_PathTaken(p, picture) ||
           std::any_of(busy.begin(), busy.end(),
                       [&](const std::string& b) { return ambervane::Text_EqualFold(b, path); });
  };
  std::string path = fmt::format("atlases/{}.atlas.xml", base);
  for (int64_t k = 2; taken(path) && k < 1000000; ++k) path = fmt::format("atlases/{}_{}.atlas.xml", base, k);
  return path;
}

Atlas_Packed Atlas_PackInFolder(const std::string& folder, const std::vector<ProjectOwnFile>& own,
                                const AtlasDef& atlas) {
  Atlas_Packed out;
  AtlasFiles files;
  if (std::string problem = atlasFiles(WriteCheck(folder, own), atlas, &files); !problem.empty()) {
    out.problem = std::move(problem);
    return out;
  }
  PackSources src = loadSources(folder, atlas.data);
  out.problem = packAndWrite(files, atlas, src, &out.data);
  out.written = out.problem.empty();
  if (out.written) out.problem = unreadProblem(atlas, src);
  return out;
}

void Atlas_ApplyPacking(const Project& p, AtlasDef& atlas, const Atlas_Packed& packed) {
  if (!packed.written) {
    atlas.notWritten = packed.problem;
    return;
  }
  // Names are unique in an atlas: an image keeps its rectangle in the
  // picture written when its name and source are the same there.
  for (ambervane::AtlasRegion& to : atlas.data.regions) {
    const ambervane::AtlasRegion* from = ambervane::Atlas_Find(&packed.data, to.name);
    for (int k = 0; k < 4; ++k) to.rect[k] = from && from->source == to.source ? from->rect[k] : 0;
  }
  atlas.notLoaded.clear();
  atlas.notWritten.clear();
  // The editor wrote the atlas file itself: a save that writes it later
  // (after a packing that wrote nothing) does not take this for a change
  // made by another program.
  Project_StampFile(p, atlas.path);
}

std::string Atlas_PackFiles(const Project& p, AtlasDef& atlas) {
  Atlas_Packed r = Atlas_PackInFolder(p.folder, Project_OwnFiles(p), atlas);
  Atlas_ApplyPacking(p, atlas, r);
  return r.problem;
}

int64_t Atlas_PackedCount(const ambervane::AtlasData& d) {
  return int64_t(std::count_if(d.regions.begin(), d.regions.end(),
                               [](const ambervane::AtlasRegion& r) { return r.rect[2] > 0 && r.rect[3] > 0; }));
}

bool AtlasEdit_Packing(const State& s, std::string_view path) {
  return std::any_of(s.atlas.packing.begin(), s.atlas.packing.end(),
                     [&](const AtlasPackRun& r) { return !r.removed && r.path == path; });
}

void AtlasEdit_AtlasRemoved(State& s, const std::string& path, bool deleted) {
  if (AtlasPackRun* run = liveRun(s, path)) {
    run->removed = true;
    run->deleted = deleted;
    run->again = false;
  }
  dropIdle(s);
}

Command AtlasEdit_StartHeld(State& s) {
  if (exportCopying(s)) return {};
  std::vector<Command> jobs;
  for (auto it = s.atlas.packing.begin(); it != s.atlas.packing.end();) {
    if (!it->held) {
      ++it;
    } else if (std::optional<PackJob> job = heldJob(s, *it)) {
      jobs.push_back(launch(std::move(*job)));
      ++it;
    } else {
      it = s.atlas.packing.erase(it);
    }
  }
  return orvel::cmd_batch_list<Msg>(jobs);
}

void AtlasEdit_FinishPackings(State& s) {
  while (!s.atlas.packing.empty()) {
    AtlasPackRun run = std::move(s.atlas.packing.front());
    s.atlas.packing.erase(s.atlas.packing.begin());
    // A held packing runs here; the edits made meanwhile are packed here
    // too, on this thread: their run comes next with its answer in its
    // ticket.
    if (run.held) {
      std::optional<PackJob> job = heldJob(s, run);
      if (!job) continue;
      (void)packWork(std::move(*job));
    }
    if (std::optional<PackJob> next = ended(s, run, waitFor(run))) (void)packWork(std::move(*next));
  }
}

Command AtlasEdit_Update(State& s, const AtlasEditFamily& m) {
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Atlas_Created&) { return created(s); },
                                   [&](const Atlas_Packed& x) { return packed(s, x); },
                                   [&](const Atlas_Image_Added& x) -> Command {
                                     AtlasDef* a = edited(s);
                                     if (!a || x.value.empty() || x.value == "Add an image...") return {};
                                     auto& regions = a->data.regions;
                                     for (const ambervane::AtlasRegion& r : regions)
                                       if (r.source == x.value) return {};
                                     const std::string base = fileBase(x.value);
                                     auto nameTaken = [&](const std::string& n) {
                                       return std::any_of(regions.begin(), regions.end(),
                                                          [&](const ambervane::AtlasRegion& r) { return r.name == n; });
                                     };
                                     std::string name = base;
                                     for (int64_t k = 2; nameTaken(name); ++k) name = fmt::format("{}_{}", base, k);
                                     ambervane::AtlasRegion r;
                                     r.name = name;
                                     r.source = x.value;
                                     regions.push_back(std::move(r));
                                     return repack(s, *a);
                                   },
                                   [&](const Atlas_Image_Removed& x) -> Command {
                                     AtlasDef* a = edited(s);
                                     if (!a || x.value < 0 || x.value >= int64_t(a->data.regions.size())) return {};
                                     a->data.regions.erase(a->data.regions.begin() + x.value);
                                     return repack(s, *a);
                                   },
                                   [&](const Atlas_Padding_Changed& x) -> Command {
                                     AtlasDef* a = edited(s);
                                     if (!a) return {};
                                     a->data.padding = std::clamp<int64_t>(x.value, 0, 32);
                                     return repack(s, *a);
                                   },
                                   [&](const Atlas_Filter_Changed& x) -> Command {
                                     AtlasDef* a = edited(s);
                                     if (!a) return {};
                                     a->data.filter = x.value;
                                     return repack(s, *a);
                                   },
                                   [&](const Atlas_Pack_Requested&) -> Command {
                                     AtlasDef* a = edited(s);
                                     if (!a) return {};
                                     // "Packed <path>" follows the packing's
                                     // own lines, when it ends.
                                     return repack(s, *a, true);
                                   },
                               });
}

}  // namespace ambervane_editor
