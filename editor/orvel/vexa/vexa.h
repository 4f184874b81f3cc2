// The text engine as the UI framework sees it: fonts (load, destroy, glyph
// lookup, colour glyphs, outlines), paragraph layout through the shaped-run
// cache, glyph rasterising into the atlas, grapheme clusters and the UTF-8
// decoder, with the result enums they report. The framework includes this
// header only and reads no underscore field of the records it names.
#pragma once

#include "vexa/font.h"
#include "vexa/itemize/grapheme.h"
#include "vexa/layout/layout.h"
#include "vexa/raster/atlas.h"
#include "vexa/raster/raster_glyph.h"
#include "vexa/shape/cache.h"
#include "vexa/status.h"
#include "vexa/unicode/utf8.h"
