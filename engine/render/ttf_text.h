// In-game TrueType text: SDL2_ttf (shaping through HarfBuzz, run by run
// with each run's script and direction, ttf_runs.h) behind the text-object
// interface of a renderer text engine. Line breaks, tabs and control
// characters are put into one form first (text_breaks.h). A text object is turned
// into a texture on the engine renderer once and kept in the engine's cache,
// keyed by font, text, colour and wrap width, until it stops being drawn.
#pragma once
#include <SDL2/SDL_ttf.h>

#include <cstddef>
#include <string>

#include "engine/render/renderer.h"

namespace ambervane {

struct TTF_TextEngine;
struct TTF_Text;

TTF_TextEngine* TTF_CreateRendererTextEngine(Renderer* renderer);
void TTF_DestroyRendererTextEngine(TTF_TextEngine* engine);
// `length` 0 means up to the terminating zero.
TTF_Text* TTF_CreateText(TTF_TextEngine* engine, TTF_Font* font, const char* text, size_t length);
bool TTF_SetTextColor(TTF_Text* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
bool TTF_SetTextWrapWidth(TTF_Text* text, int wrap_width);
// The picture is drawn `scale` times its size (made at a smaller size than
// it is shown at); 1 unless set.
bool TTF_SetTextScale(TTF_Text* text, float scale);
// Draws the text with its top-left corner at (x, y) in render coordinates.
bool TTF_DrawRendererText(TTF_Text* text, float x, float y);
void TTF_DestroyText(TTF_Text* text);
// Size of the text as drawn; wrap 0 breaks lines only at line breaks.
bool TTF_GetStringSizeWrapped(TTF_Font* font, const char* text, size_t length, int wrap_width, int* w, int* h);
// The textures the cache holds for a text drawn before (0 when it holds
// none): a picture wider or taller than a texture may be is cut into
// several (tests).
size_t TTF_TextTileCount(TTF_Text* text);
// Entries the engine's texture cache holds now (tests and tools).
size_t TTF_TextEngineCacheSize(const TTF_TextEngine* engine);
// Entries walked so far by the sweeps that make room for a new text (tests).
size_t TTF_TextEngineSweptEntries(const TTF_TextEngine* engine);
// Starts a new frame: entries not drawn for a number of frames go.
void TTF_TextEngineFrame(TTF_TextEngine* engine);

}  // namespace ambervane
