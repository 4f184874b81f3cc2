// CFF and CFF2 tables: INDEXes, the DICT entries the outline reader needs, the
// CFF2 variation store and region scalars.
#pragma once
#include <span>
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

struct Cff_Index {
  int count = 0;
  std::vector<uint32_t> offsets;  // count + 1, 1-based into data
  Bytes data;
};

struct Cff2_Fd {
  Cff_Index local_subrs;
  int local_subr_bias = 0;
};

struct Cff {
  Bytes data;
  int num_glyphs = 0;
  Cff_Index charstrings_index;
  Cff_Index global_subrs;
  int global_subr_bias = 0;
  Cff_Index local_subrs;
  int local_subr_bias = 0;
  int charstring_type = 0;
  // CID-keyed fonts keep their local subroutines in the Private DICTs of
  // the FDArray; FDSelect says which one a glyph uses.
  std::vector<Cff2_Fd> fdarray;
  uint32_t fdselect_off = 0;
};

struct Cff2 {
  Bytes data;
  int num_glyphs = 0;
  Cff_Index charstrings_index;
  Cff_Index global_subrs;
  int global_subr_bias = 0;
  std::vector<Cff2_Fd> fdarray;
  uint32_t fdselect_off = 0;
  uint8_t fdselect_format = 0;
  int default_num_regions = 0;
  std::vector<uint16_t> region_counts;
  uint32_t ivs_body_off = 0;
  std::vector<uint32_t> ivd_offsets;
};

struct Top_Dict {
  uint32_t charstrings_off = 0;
  uint32_t private_size = 0;
  uint32_t private_off = 0;
  int charstring_type = 2;
  uint32_t fdarray_off = 0;  // CID-keyed fonts
  uint32_t fdselect_off = 0;
};

int cff_subr_bias(int count);

Parse_Error read_cff_index(Bytes table, size_t pos, bool is_cff2, Cff_Index& out, size_t& end);
// The item's bytes; Out_Of_Bounds (and an empty view) for a bad item.
Parse_Error cff_index_get(const Cff_Index& index, int i, Bytes& out);

bool parse_top_dict(Bytes dict, Top_Dict& out);
bool parse_private_dict(Bytes dict, uint32_t& subrs_off);
bool parse_cff2_font_dict(Bytes dict, uint32_t& private_size, uint32_t& private_off);
void parse_cff2_varstore(Bytes table, uint32_t vstore_off, Cff2& out);

Parse_Error new_cff(Bytes table, Cff& out);
Parse_Error new_cff2(Bytes table, Cff2& out);
void cff_destroy(Cff& cff);
void cff2_destroy(Cff2& cff2);

// One scalar per region index of ItemVariationData `vsindex`; leaves the list
// untouched when the store or the data cannot be read.
void cff2_compute_scalars(const Cff2& cff2, int vsindex, std::span<const float> coords, std::vector<float>& scalars);
// Font DICT index of a glyph through FDSelect (0 when absent or unreadable).
int cff2_fd_for_glyph(const Cff2& cff2, uint32_t glyph);
// FDSelect (formats 0, 3 and 4) of a table: the Font DICT index of a glyph,
// 0 when absent, unreadable or not below fd_count.
int fd_select(Bytes table, uint32_t fdselect_off, size_t fd_count, uint32_t glyph);
int cff_fd_for_glyph(const Cff& cff, uint32_t glyph);

}  // namespace vexa::parse
