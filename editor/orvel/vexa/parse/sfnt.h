// Table directory and the font-wide tables (head, maxp, hhea, hmtx).
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

struct Table_Record {
  Tag tag = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct Table_Index {
  uint32_t sfnt_version = 0;
  std::vector<Table_Record> records;  // file order
};

enum class Index_To_Loc_Format : int16_t { Short = 0, Long = 1 };

struct Hmtx_Table {
  Bytes data;
  uint16_t number_of_h_metrics = 0;
  uint16_t num_glyphs = 0;
};

struct Head_Info {
  uint16_t units_per_em = 0;
  int16_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  Index_To_Loc_Format index_to_loc_format = Index_To_Loc_Format::Short;
};

struct Hhea_Info {
  int16_t ascender = 0, descender = 0, line_gap = 0;
  uint16_t number_of_h_metrics = 0;
};

constexpr uint32_t kSfntTrueType = 0x00010000;
constexpr uint32_t kSfntOtto = 0x4F54544F;
constexpr uint32_t kSfntTrue = 0x74727565;
constexpr uint32_t kSfntTyp1 = 0x74797031;

Parse_Error read_table_directory(Bytes font, Table_Index& out);
Parse_Error find_table(const Table_Index& index, Bytes font, Tag tag, Bytes& out);
bool has_table(const Table_Index& index, Tag tag);

Parse_Error parse_head(Bytes table, Head_Info& out);
Parse_Error parse_maxp(Bytes table, uint16_t& num_glyphs);
Parse_Error parse_hhea(Bytes table, Hhea_Info& out);
Parse_Error parse_hmtx(Bytes table, uint16_t number_of_h_metrics, uint16_t num_glyphs, Hmtx_Table& out);

// Advance width and left side bearing of a glyph, in font units; 0 for glyphs
// outside the table.
uint16_t hmtx_advance(const Hmtx_Table& hmtx, uint16_t glyph);
int16_t hmtx_lsb(const Hmtx_Table& hmtx, uint16_t glyph);

}  // namespace vexa::parse
