// The characters of a sharp font's atlas: the fixed set, plus every
// character of the project's texts that can draw with the font (controls
// whose theme names it, dialogue boxes that name it with the dialogues they
// show, and the translations of "@key" texts among them), so typographic
// punctuation and the game's own language are kept. And which of them the
// font itself lacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// Code points beyond the fixed set (kMSDFCharset) that the texts drawing
// with the font asset at `fontPath` hold: sorted, each once, no control
// characters. Translation tables are read from the project folder.
std::vector<char32_t> FontCharset_TextCharacters(const Project& p, std::string_view fontPath);

// Whether a code point is in the fixed set every atlas holds.
bool FontCharset_InFixedSet(char32_t c);

// The character set file's text: the fixed set, then each extra character
// as its number.
std::string FontCharset_Text(const std::vector<char32_t>& extra);

// The characters of `wanted` that the font file lacks; none when the file
// can't be read as a font (the atlas tool then says what is wrong).
std::vector<char32_t> FontCharset_Lacking(const std::string& fontFile, const std::vector<char32_t>& wanted);

// The code points an atlas description (".msdf.json") holds glyphs for;
// empty when it can't be read.
std::vector<char32_t> FontCharset_InAtlas(const std::string& descriptionFile);

}  // namespace ambervane_editor
