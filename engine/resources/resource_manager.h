// The game's cache of textures, sounds and fonts by path (pack first, then
// disk), with per-file texture filters, glyph fonts, MSDF flags and the
// renderer text engine that TrueType text draws through.
#pragma once
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/records/enums.h"
#include "engine/records/project_records.h"
#include "engine/render/renderer.h"
#include "engine/resources/picture_decode.h"

namespace ambervane {

struct MIX_Mixer;
struct MIX_Audio;
struct GlyphFont;
struct ShaderProgram;
struct TTF_TextEngine;

struct ResourceManager;

// Frees what a part above the resources keeps in the manager (glyph fonts,
// the MSDF program) when the manager is torn down.
struct ResourceRelease {
  void (*release)(ResourceManager* m, void* user) = nullptr;
  void* user = nullptr;
};

struct ResourceManager {
  Renderer* renderer = nullptr;
  MIX_Mixer* mixer = nullptr;
  std::unordered_map<std::string, Texture*> textures;
  std::unordered_map<std::string, int64_t> textureTimes;
  // Textures whose file changed size on disk, out of `textures` so the next
  // build loads the file anew; the nodes built with them may still draw
  // them, so they go with the manager.
  std::vector<Texture*> retiredTextures;
  std::unordered_map<std::string, MIX_Audio*> audio;
  std::unordered_map<std::string, TTF_Font*> fonts;
  // The bytes of font files opened from disk, by path: an open font reads
  // from them.
  std::unordered_map<std::string, std::vector<uint8_t>> fontFiles;
  // Font files that failed to open, with their modification time then (0
  // when there was no file): a failed font is reported once and tried again
  // only when its file changes, not on every draw.
  struct FailedFont {
    int64_t modified = 0;
    std::string why;  // "no such file", the font reader's message, ...
  };
  std::unordered_map<std::string, FailedFont> failedFonts;
  // Pixel bytes of the pictures decoded since the scene's build began
  // (ResourceManager_StartScene), against kScenePictureBytes.
  uint64_t scenePictureBytes = 0;
  std::unordered_map<std::string, TextureFilter> textureFilters;
  TextureFilter defaultFilter = TextureFilter::Default;
  std::unordered_map<std::string, GlyphFont*> glyphFonts;
  std::unordered_set<std::string> msdfFonts;
  ShaderProgram* msdfProgram = nullptr;
  TTF_Font* defaultFont = nullptr;
  TTF_TextEngine* textEngine = nullptr;
  // TrueType text drawn at a larger size than this (pixels) is made at this
  // size and its picture drawn scaled up; 0: no bound. The game draws text
  // at its own size; the editor's viewport, which zooms, sets one.
  float textRasterLimit = 0;
  Texture* (*loadTexture)(ResourceManager*, std::string_view) = nullptr;
  MIX_Audio* (*loadAudio)(ResourceManager*, std::string_view, bool) = nullptr;
  TTF_Font* (*loadFont)(ResourceManager*, std::string_view, float) = nullptr;
  void (*unloadTexture)(ResourceManager*, std::string_view) = nullptr;
  void (*unloadAudio)(ResourceManager*, std::string_view) = nullptr;
  void (*unloadFont)(ResourceManager*, std::string_view, float) = nullptr;
  void (*destroy)(ResourceManager*) = nullptr;
  // Drops the glyph font cached for a path (set by the part that makes them).
  void (*forgetGlyphFont)(ResourceManager*, std::string_view) = nullptr;
  // Run by ResourceManager_destroy in the order added (see ResourceRelease).
  std::vector<ResourceRelease> releases;
};

// Adds a release once (the same procedure and user data again is ignored).
void ResourceManager_AddRelease(ResourceManager* m, void (*release)(ResourceManager*, void*), void* user);

TTF_Font* ResourceManager_Init(ResourceManager* m, Renderer* renderer);
// A scene's build begins: its pictures start a fresh budget.
void ResourceManager_StartScene(ResourceManager* m);
// What is left of the scene's picture budget, in bytes.
uint64_t ResourceManager_PictureBudgetLeft(const ResourceManager* m);

Texture* ResourceManager_loadTexture(ResourceManager* m, std::string_view key);
MIX_Audio* ResourceManager_loadAudio(ResourceManager* m, std::string_view path, bool predecode);
TTF_Font* ResourceManager_loadFont(ResourceManager* m, std::string_view path, float size);
void ResourceManager_unloadTexture(ResourceManager* m, std::string_view key);
void ResourceManager_unloadAudio(ResourceManager* m, std::string_view path);
void ResourceManager_unloadFont(ResourceManager* m, std::string_view path, float size);
void ResourceManager_destroy(ResourceManager* m);
// A texture whose file changed on disk and can't be shown as it is now:
// the file can't be read (`why` says why), or it has another size than
// the texture (`why` empty).
struct TextureReloadProblem {
  std::string file;  // the file's full path
  std::string why;
  int w = 0, h = 0, oldW = 0, oldH = 0;
};
// The problem as a sentence, the file called `name`.
std::string TextureReloadProblem_Text(const TextureReloadProblem& p, std::string_view name);

// Updates in place every texture whose file changed on disk at the same size
// and returns how many; one whose file has another size now moves to
// `retiredTextures`. Each one that can't be updated is logged and, given
// `problems`, added to it.
int ResourceManager_ReloadChangedTextures(ResourceManager* m, std::vector<TextureReloadProblem>* problems = nullptr);
void ResourceManager_SetImportSettings(ResourceManager* m, std::string_view project_folder,
                                       const std::vector<ProjectAssetData>& assets, TextureFilter project_filter);
// Flags a TrueType font path to draw through an MSDF atlas (or not); a
// glyph font already made for the path goes.
void ResourceManager_SetFontMSDF(ResourceManager* m, std::string_view path, bool on);
void ResourceManager_SetTextureFilter(ResourceManager* m, std::string_view path, TextureFilter filter);
TextureScaleMode textureScaleMode(const ResourceManager* m, std::string_view path);
void textureFiltersApply(ResourceManager* m);
MIX_Audio* Audio_Load(MIX_Mixer* mixer, std::string_view path, bool predecode);

// A texture key split into its file path, selector and layer list.
struct TextureKey {
  std::string file;
  enum class Select : uint8_t { FirstFrame, Sheet, Tileset } select = Select::FirstFrame;
  int tileset = 0;
  std::string layers;
};
TextureKey TextureKey_Split(std::string_view key);
// "%s@%v": the path, "@", the size in its shortest form.
std::string FontKey_Make(std::string_view path, float size);
// Modification time of a file in nanoseconds; 0 when it can't be examined.
int64_t File_ModifiedTime(const std::string& path);

}  // namespace ambervane
