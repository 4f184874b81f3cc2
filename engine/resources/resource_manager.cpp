// The resource manager: textures, sounds and fonts by path, texture filters
// and import settings, reloading of pictures changed on disk, teardown.
#include "engine/resources/resource_manager.h"

#include <SDL2/SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "ambervane_fonts/fonts.h"
#include "engine/mixer/mixer.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/formats/file_read.h"
#include "engine/resources/pack.h"
#include "engine/render/ttf_text.h"

namespace ambervane {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (char)std::tolower((unsigned char)c);
  return out;
}

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool isAseprite(std::string_view path) {
  std::string l = lower(path);
  return endsWith(l, ".aseprite") || endsWith(l, ".ase");
}

// A picture file's bytes: the pack's entry (not kept once decoded), else the
// file on disk, read only when it is a regular file within the limit.
bool picture_bytes(const std::string& key_or_path, std::vector<uint8_t>* bytes, std::string* why) {
  if (Pack_Has(key_or_path)) {
    if (Pack_ReadEntry(key_or_path, bytes)) return true;
    *why = "the game pack's entry can't be read";
    return false;
  }
  FileReadResult r = File_ReadWhole(key_or_path, *bytes, kPictureFileBudget.bytes);
  if (!r) *why = FileRead_Describe(r);
  return bool(r);
}

// A picture by pack key or path, its declared size checked against the
// largest texture and what is left of the scene's budget before decoding.
SDL_Surface* loadPicture(const std::string& key_or_path, uint64_t budgetLeft, std::string* why) {
  std::vector<uint8_t> bytes;
  if (!picture_bytes(key_or_path, &bytes, why)) return nullptr;
  return Picture_Decode(bytes, budgetLeft, why);
}

uint64_t budget_left(const ResourceManager* m) { return ResourceManager_PictureBudgetLeft(m); }

}  // namespace

uint64_t ResourceManager_PictureBudgetLeft(const ResourceManager* m) {
  return m->scenePictureBytes >= kScenePictureBytes ? 0 : kScenePictureBytes - m->scenePictureBytes;
}

TextureKey TextureKey_Split(std::string_view key) {
  TextureKey k;
  size_t layers = key.find("?layers=");
  if (layers != std::string_view::npos) {
    k.layers = std::string(key.substr(layers + 8));
    key = key.substr(0, layers);
  }
  if (endsWith(key, "#sheet")) {
    k.select = TextureKey::Select::Sheet;
    k.file = std::string(key.substr(0, key.size() - 6));
    return k;
  }
  size_t at = key.rfind("#tileset");
  if (at != std::string_view::npos) {
    std::string_view digits = key.substr(at + 8);
    bool all =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    int n = 0;
    // Clamped before conversion: a huge index from data selects nothing real.
    if (all && std::from_chars(digits.data(), digits.data() + digits.size(), n).ec == std::errc()) {
      k.select = TextureKey::Select::Tileset;
      k.tileset = n;
      k.file = std::string(key.substr(0, at));
      return k;
    } else if (all) {
      k.select = TextureKey::Select::Tileset;
      k.tileset = INT32_MAX;
      k.file = std::string(key.substr(0, at));
      return k;
    }
  }
  k.file = std::string(key);
  return k;
}

std::string FontKey_Make(std::string_view path, float size) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, size);
  return std::string(path) + "@" + std::string(buf, r.ptr);
}

int64_t File_ModifiedTime(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
}

TextureScaleMode textureScaleMode(const ResourceManager* m, std::string_view path) {
  TextureFilter f = TextureFilter::Default;
  auto it = m->textureFilters.find(std::string(path));
  if (it != m->textureFilters.end() && it->second != TextureFilter::Default)
    f = it->second;
  else if (m->defaultFilter != TextureFilter::Default)
    f = m->defaultFilter;
  else
    f = isAseprite(path) ? TextureFilter::Pixel : TextureFilter::Smooth;
  return f == TextureFilter::Pixel ? TextureScaleMode::Nearest : TextureScaleMode::Linear;
}

void textureFiltersApply(ResourceManager* m) {
  for (auto& [key, tex] : m->textures) SetTextureScaleMode(tex, textureScaleMode(m, TextureKey_Split(key).file));
}

Texture* ResourceManager_loadTexture(ResourceManager* m, std::string_view key_view) {
  std::string key(key_view);
  auto it = m->textures.find(key);
  if (it != m->textures.end()) return it->second;
  TextureKey k = TextureKey_Split(key);
  Texture* tex = nullptr;
  std::string from = Pack_Has(key) ? key : k.file;
  std::string why;
  SDL_Surface* s =
      isAseprite(k.file) ? Aseprite_KeySurface(key, budget_left(m), &why) : loadPicture(from, budget_left(m), &why);
  uint64_t decoded = s ? uint64_t(s->w) * uint64_t(s->h) * 4 : 0;
  if (s) {
    tex = CreateTextureFromSurface(m->renderer, s);
    SDL_FreeSurface(s);
    if (!tex) why = GetRenderError(m->renderer);
  }
  if (!tex) {
    Log_Error("Error loading texture: {}, {}", key, why);
    return nullptr;
  }
  m->scenePictureBytes += decoded;
  SetTextureScaleMode(tex, textureScaleMode(m, k.file));
  m->textures[key] = tex;
  m->textureTimes[key] = File_ModifiedTime(k.file);
  return tex;
}

MIX_Audio* Audio_Load(MIX_Mixer* mixer, std::string_view path_view, bool predecode) {
  std::string path(path_view);
  if (const std::vector<uint8_t>* b = Pack_Bytes(path)) {
    // The sound is decoded into samples of its own: the entry isn't kept.
    MIX_Audio* a = MIX_LoadAudio_IO(mixer, b->data(), b->size(), predecode);
    Pack_Forget(path);
    return a;
  }
  return MIX_LoadAudio(mixer, path.c_str(), predecode);
}

MIX_Audio* ResourceManager_loadAudio(ResourceManager* m, std::string_view path, bool predecode) {
  std::string key(path);
  auto it = m->audio.find(key);
  if (it != m->audio.end()) return it->second;
  MIX_Audio* a = Audio_Load(m->mixer, key, predecode);
  if (!a) {
    Log_Error("Error loading audio: {}, {}", key, MIX_GetError());
    return nullptr;
  }
  m->audio[key] = a;
  return a;
}

// Whether a font of this path is open at some size (its bytes are in use).
static bool font_in_use(const ResourceManager* m, const std::string& path) {
  std::string prefix = path + "@";
  for (const auto& [key, font] : m->fonts)
    if (key.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

TTF_Font* ResourceManager_loadFont(ResourceManager* m, std::string_view path_view, float size) {
  std::string key = FontKey_Make(path_view, size);
  auto it = m->fonts.find(key);
  if (it != m->fonts.end()) return it->second;
  std::string path(path_view);
  // A font that failed stays failed until its file changes: controls ask
  // for their font on every draw and layout.
  int64_t mtime = 0;
  bool onDisk = path != "engine:default_font" && !Pack_Bytes(path);
  if (onDisk) {
    mtime = File_ModifiedTime(path);
    auto failed = m->failedFonts.find(path);
    if (failed != m->failedFonts.end()) {
      if (failed->second.modified == mtime) return nullptr;
      m->failedFonts.erase(failed);
    }
  }
  // Sizes from data are clamped before the conversion to points.
  int pt = std::isnan(size) ? 16 : (int)std::clamp(size, 1.0f, 4096.0f);
  if (!TTF_WasInit()) TTF_Init();
  TTF_Font* f = nullptr;
  if (path == "engine:default_font") {
    auto bytes = ambervane_fonts::embedded_font(ambervane_fonts::Embedded_Font::Open_Sans);
    f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), (int)bytes.size()), 1, pt);
  } else if (const std::vector<uint8_t>* b = Pack_Bytes(path)) {
    f = TTF_OpenFontRW(SDL_RWFromConstMem(b->data(), (int)std::min<size_t>(b->size(), INT32_MAX)), 1, pt);
    if (!f && !font_in_use(m, path)) Pack_Forget(path);
  } else {
    // The font reads from its file's bytes while it is open: they are kept
    // once per path for every size.
    auto kept = m->fontFiles.find(path);
    if (kept == m->fontFiles.end()) {
      std::vector<uint8_t> bytes;
      FileReadResult r = File_ReadWhole(path, bytes, kFontFileBudget.bytes);
      if (!r) {
        Log_Error("Error loading font: {}, {}", path, FileRead_Describe(r));
        m->failedFonts[path] = {mtime, FileRead_Describe(r)};
        return nullptr;
      }
      kept = m->fontFiles.emplace(path, std::move(bytes)).first;
    }
    const std::vector<uint8_t>& file = kept->second;
    f = TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), (int)std::min<size_t>(file.size(), INT32_MAX)), 1, pt);
    if (!f && !font_in_use(m, path)) m->fontFiles.erase(kept);
  }
  if (!f) {
    Log_Error("Error loading font: {}, {}", path, TTF_GetError());
    if (onDisk) m->failedFonts[path] = {mtime, TTF_GetError()};
    return nullptr;
  }
  m->fonts[key] = f;
  return f;
}

void ResourceManager_unloadTexture(ResourceManager* m, std::string_view key_view) {
  std::string key(key_view);
  auto it = m->textures.find(key);
  if (it == m->textures.end()) return;
  float w = 0, h = 0;
  GetTextureSize(it->second, &w, &h);
  uint64_t bytes = uint64_t(w) * uint64_t(h) * 4;
  m->scenePictureBytes -= std::min(m->scenePictureBytes, bytes);
  DestroyTexture(it->second);
  m->textures.erase(it);
  m->textureTimes.erase(key);
}

void ResourceManager_unloadAudio(ResourceManager* m, std::string_view path) {
  auto it = m->audio.find(std::string(path));
  if (it == m->audio.end()) return;
  MIX_DestroyAudio(it->second);
  m->audio.erase(it);
}

void ResourceManager_unloadFont(ResourceManager* m, std::string_view path, float size) {
  auto it = m->fonts.find(FontKey_Make(path, size));
  if (it == m->fonts.end()) return;
  if (it->second == m->defaultFont) m->defaultFont = nullptr;
  TTF_CloseFont(it->second);
  m->fonts.erase(it);
}

TTF_Font* ResourceManager_Init(ResourceManager* m, Renderer* renderer) {
  *m = ResourceManager{};
  m->renderer = renderer;
  m->loadTexture = ResourceManager_loadTexture;
  m->loadAudio = ResourceManager_loadAudio;
  m->loadFont = ResourceManager_loadFont;
  m->unloadTexture = ResourceManager_unloadTexture;
  m->unloadAudio = ResourceManager_unloadAudio;
  m->unloadFont = ResourceManager_unloadFont;
  m->destroy = ResourceManager_destroy;
  m->textEngine = TTF_CreateRendererTextEngine(renderer);
  if (!m->textEngine) Log_Error("Error creating text engine: {}", TTF_GetError());
  m->defaultFont = m->loadFont(m, "engine:default_font", 16);
  return m->defaultFont;
}

void ResourceManager_AddRelease(ResourceManager* m, void (*release)(ResourceManager*, void*), void* user) {
  for (const ResourceRelease& r : m->releases)
    if (r.release == release && r.user == user) return;
  m->releases.push_back({release, user});
}

void ResourceManager_StartScene(ResourceManager* m) {
  if (m) m->scenePictureBytes = 0;
}

void ResourceManager_destroy(ResourceManager* m) {
  TTF_DestroyRendererTextEngine(m->textEngine);
  m->textEngine = nullptr;
  for (auto& [k, t] : m->textures) DestroyTexture(t);
  m->textures.clear();
  for (Texture* t : m->retiredTextures) DestroyTexture(t);
  m->retiredTextures.clear();
  m->textureTimes.clear();
  m->textureFilters.clear();
  std::vector<ResourceRelease> releases = std::move(m->releases);
  m->releases.clear();
  for (const ResourceRelease& r : releases) r.release(m, r.user);
  m->glyphFonts.clear();
  m->msdfFonts.clear();
  for (auto& [k, a] : m->audio) MIX_DestroyAudio(a);
  m->audio.clear();
  for (auto& [k, f] : m->fonts) TTF_CloseFont(f);
  m->fonts.clear();
  m->fontFiles.clear();
  m->scenePictureBytes = 0;
  m->defaultFont = nullptr;
}

namespace {

// A changed file read again for a texture of w x h. A picture file is
// decoded only at that size, the one size its texture can take in place;
// at another size only its header is read, for the size it has now.
struct Reread {
  SDL_Surface* surface = nullptr;  // the caller frees it
  int w = 0, h = 0;                // 0 x 0 when the file can't be read
  std::string why;                 // and why not
};

// `left`: what is left of the scene's picture budget.
Reread reread(const std::string& key, const TextureKey& k, int w, int h, uint64_t left) {
  Reread r;
  if (isAseprite(k.file)) {
    int64_t dw = 0, dh = 0;
    if (Aseprite_KeyDeclared(key, &dw, &dh) && dw > 0 && dh > 0 && (dw != w || dh != h)) {
      r.w = (int)dw, r.h = (int)dh;
      return r;
    }
    // A part whose size only a read tells (a tileset strip) may take what
    // its texture takes and what is left of the scene's budget.
    r.surface = Aseprite_KeySurface(key, uint64_t(w) * uint64_t(h) * 4 + left, &r.why);
  } else {
    std::vector<uint8_t> bytes;
    if (!picture_bytes(Pack_Has(key) ? key : k.file, &bytes, &r.why)) return r;
    PictureHeader header;
    if (Picture_ReadHeader(bytes, &header) && header.width > 0 && header.height > 0 &&
        (header.width != (uint32_t)w || header.height != (uint32_t)h)) {
      r.w = (int)std::min<uint32_t>(header.width, INT32_MAX), r.h = (int)std::min<uint32_t>(header.height, INT32_MAX);
      return r;
    }
    // No more pixels than the texture it replaces.
    r.surface = Picture_Decode(bytes, uint64_t(w) * uint64_t(h) * 4, &r.why);
  }
  if (r.surface) r.w = r.surface->w, r.h = r.surface->h;
  return r;
}

}  // namespace

std::string TextureReloadProblem_Text(const TextureReloadProblem& p, std::string_view name) {
  if (!p.why.empty()) return fmt::format("Reloading {}: {}", name, p.why);
  return fmt::format("{} is {} x {} now (it was {} x {}): it shows at its new size once its scene is built again", name,
                     p.w, p.h, p.oldW, p.oldH);
}

int ResourceManager_ReloadChangedTextures(ResourceManager* m, std::vector<TextureReloadProblem>* problems) {
  auto tell = [&](const std::string& key, TextureReloadProblem p) {
    Log_Warn("{}", TextureReloadProblem_Text(p, key));
    if (problems) problems->push_back(std::move(p));
  };
  int count = 0;
  for (auto it = m->textures.begin(); it != m->textures.end();) {
    const std::string& key = it->first;
    Texture* tex = it->second;
    TextureKey k = TextureKey_Split(key);
    int64_t t = File_ModifiedTime(k.file);
    auto old = m->textureTimes.find(key);
    if (t == 0 || (old != m->textureTimes.end() && old->second == t)) {
      ++it;
      continue;
    }
    m->textureTimes[key] = t;  // first, so a failed reload waits for the next change
    float w = 0, h = 0;
    GetTextureSize(tex, &w, &h);
    Reread r = reread(key, k, (int)w, (int)h, budget_left(m));
    if (!r.surface && r.w == 0) {
      tell(key, {k.file, r.why.empty() ? std::string("it can't be read") : r.why});
    } else if (r.w == (int)w && r.h == (int)h) {
      SDL_Surface* c = r.surface ? SDL_ConvertSurfaceFormat(r.surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      if (c && UpdateTexture(tex, nullptr, c->pixels, c->pitch)) {
        ++count;
        Log_Info("Reloaded {}", key);
      }
      SDL_FreeSurface(c);
    } else {
      tell(key, {k.file, {}, r.w, r.h, (int)w, (int)h});
      // The nodes built with the texture keep drawing it until they go; the
      // key is free, so the next build loads the file at its new size.
      m->retiredTextures.push_back(tex);
      m->textureTimes.erase(key);
      SDL_FreeSurface(r.surface);
      it = m->textures.erase(it);
      continue;
    }
    SDL_FreeSurface(r.surface);
    ++it;
  }
  return count;
}

void ResourceManager_SetTextureFilter(ResourceManager* m, std::string_view path, TextureFilter filter) {
  std::string key(path);
  if (filter == TextureFilter::Default)
    m->textureFilters.erase(key);
  else
    m->textureFilters[key] = filter;
  textureFiltersApply(m);
}

void ResourceManager_SetFontMSDF(ResourceManager* m, std::string_view path, bool on) {
  std::string key(path);
  if ((m->msdfFonts.count(key) != 0) == on) return;
  if (on)
    m->msdfFonts.insert(key);
  else
    m->msdfFonts.erase(key);
  if (m->forgetGlyphFont) m->forgetGlyphFont(m, path);
}

void ResourceManager_SetImportSettings(ResourceManager* m, std::string_view folder,
                                       const std::vector<ProjectAssetData>& assets, TextureFilter project_filter) {
  m->textureFilters.clear();
  m->defaultFilter = project_filter;
  std::vector<std::string> off;
  for (const std::string& path : m->msdfFonts) {
    bool flagged = false;
    for (const ProjectAssetData& a : assets) flagged = flagged || (a.msdf && JoinPath(folder, a.path) == path);
    if (!flagged) off.push_back(path);
  }
  for (const std::string& path : off) ResourceManager_SetFontMSDF(m, path, false);
  for (const ProjectAssetData& a : assets) {
    std::string full = JoinPath(folder, a.path);
    if (a.filter != TextureFilter::Default) m->textureFilters[full] = a.filter;
    ResourceManager_SetFontMSDF(m, full, a.msdf);
  }
  textureFiltersApply(m);
}

}  // namespace ambervane
