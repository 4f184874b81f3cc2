// Feeds arbitrary bytes to the streamed sound reader as a file: the WAV
// header walk or the Ogg Vorbis decoder, then reads of frame windows at
// places the input's first bytes choose, across the end and past it. Nothing
// may crash or read outside the buffers it was given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "engine/mixer/sound_stream.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_scratch::Write("sound", data, size);
  std::string why;
  std::shared_ptr<SoundStream> s = SoundStream_Open(path, why);
  if (!s) return 0;
  if (s->channels < 1 || s->channels > 2 || s->frames < 0 || s->freq <= 0) std::abort();
  constexpr int64_t kWindow = 1024;
  // A WAV reads through `raw`; an Ogg stream decodes into `out` alone.
  const size_t rawBytes = s->vorbis ? 0 : size_t(kWindow) * size_t(s->blockAlign);
  std::vector<unsigned char> raw(rawBytes);
  std::vector<float> out(size_t(kWindow) * size_t(s->channels));
  const int64_t starts[] = {0, s->frames / 2, s->frames - kWindow / 2, s->frames, s->frames + 7, 3};
  for (int64_t first : starts) {
    if (first < 0) first = 0;
    const int64_t got = SoundStream_Read(*s, first, kWindow, raw.data(), out.data());
    if (got < 0 || got > kWindow) std::abort();
  }
  return 0;
}
