// Plain PCM and float WAV files read from disk a window of frames at a time:
// the header walk that finds the format and the sample data, and the
// conversion of a run of frames to float. Long sounds play this way without
// ever being decoded whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ambervane {

// An open WAV file whose samples are read in place.
struct WavStream {
  int fd = -1;
  int64_t dataOffset = 0;  // of the first sample frame in the file
  int64_t frames = 0;      // sample frames the data chunk holds (cut to the file's end)
  int channels = 0;        // 1 or 2
  int bits = 0;            // 8, 16, 24 or 32
  bool isFloat = false;    // 32-bit IEEE float samples
  int freq = 0;            // frames per second
  int blockAlign = 0;      // bytes per frame in the file
  WavStream() = default;
  WavStream(const WavStream&) = delete;
  WavStream& operator=(const WavStream&) = delete;
  ~WavStream();
};

// Opens `path` when it is a regular file holding a WAV of one or two channels
// of 8-, 16-, 24- or 32-bit integer or 32-bit float samples; anything else
// (compressed WAVs, more channels, other formats) is null with the reason in
// `why`, for the caller to decode it whole instead.
std::shared_ptr<WavStream> WavStream_Open(const std::string& path, std::string& why);

// Reads `count` frames from frame `first` into `out` as interleaved floats
// (the stream's channels per frame), through `raw` (count × blockAlign
// bytes). Frames past the end of the file read as silence. Returns the
// frames that came from the file.
int64_t WavStream_Read(const WavStream& s, int64_t first, int64_t count, unsigned char* raw, float* out);

}  // namespace ambervane
