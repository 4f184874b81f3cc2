// A record of what painting drew, as rectangles: installed by tests (and the
// gallery's checks) to see layout results without reading GPU pixels.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "orvel/core/types.h"

namespace orvel {

enum class Paint_Op : uint8_t { Rect, Shadow, Text, Image, Push_Clip, Pop_Clip, Stroke, Gradient };

struct Paint_Record {
  Paint_Op op = Paint_Op::Rect;
  Rect rect;  // Text: x, y = baseline origin, w = measured width, h = size
  Color color;
  float radius = 0;
  std::string text;  // Text: the drawn string; Image: the key
  // Text: this line goes on the previous Text record's, a wrapped text's
  // next line (1 after the space the wrap took out, 2 straight after it).
  uint8_t continues = 0;
};

struct Paint_Log {
  std::vector<Paint_Record> records;
  void clear() { records.clear(); }
};

// Installs a log for the calling thread (null removes it).
void paint_log_install(Paint_Log* log);
Paint_Log* paint_log_current();
// Notes a primitive drawn outside the painter (a canvas drawing straight on
// the renderer), so the log sees it as it sees the painter's own.
void paint_log_note(Paint_Op op, Rect rect, Color c, float radius = 0, std::string_view text = {});

}  // namespace orvel
