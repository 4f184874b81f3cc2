// Sounds read from disk a window of frames at a time: plain PCM and float
// WAV files (the header walk that finds the format and the sample data, and
// the conversion of a run of frames to float) and Ogg Vorbis files (decoded
// a run at a time by stb_vorbis). Long sounds play this way without ever
// being decoded whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct stb_vorbis;

namespace ambervane {

// An open sound file whose samples are read as they are needed.
struct SoundStream {
  int fd = -1;
  int64_t dataOffset = 0;  // of the first sample frame in the file
  int64_t frames = 0;      // sample frames the data chunk holds (cut to the file's end)
  int channels = 0;        // 1 or 2
  int bits = 0;            // 8, 16, 24 or 32
  bool isFloat = false;    // 32-bit IEEE float samples
  int freq = 0;            // frames per second
  int blockAlign = 0;      // bytes per frame in the file (a WAV's)
  // An Ogg Vorbis file's decoder, the frame it reads next, and the lock
  // that keeps one reader in it at a time.
  stb_vorbis* vorbis = nullptr;
  // All of the decoder's memory (its tables and its scratch space): the
  // decoder allocates nothing of its own, so what a stream's setup asks for
  // is bounded, and nothing it made is left behind by a stream it refused.
  std::unique_ptr<char[]> vorbisArena;
  mutable int64_t vorbisNext = 0;
  mutable std::mutex vorbisLock;
  SoundStream() = default;
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;
  ~SoundStream();
};

// Opens `path` when it is a regular file holding a WAV of one or two channels
// of 8-, 16-, 24- or 32-bit integer or 32-bit float samples, or an Ogg
// Vorbis file of one or two channels; anything else (compressed WAVs, more
// channels, other formats) is null with the reason in `why`, for the caller
// to decode it whole instead.
std::shared_ptr<SoundStream> SoundStream_Open(const std::string& path, std::string& why);

// Reads `count` frames from frame `first` into `out` as interleaved floats
// (the stream's channels per frame), through `raw` (count × blockAlign
// bytes). Frames past the end of the file read as silence. Returns the
// frames that came from the file.
int64_t SoundStream_Read(const SoundStream& s, int64_t first, int64_t count, unsigned char* raw, float* out);

}  // namespace ambervane
