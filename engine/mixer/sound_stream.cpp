// Sounds read as they play: a WAV's chunk walk to "fmt " and "data" and its
// frames converted to float on the way in, scaled as SDL's converter scales
// them so a streamed sound sounds like the decoded one; an Ogg Vorbis file
// through stb_vorbis's pull decoder, which seeks only when the reader jumps.
#include "engine/mixer/sound_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "base/reader_budget.h"

namespace ambervane {
namespace {

// The chunks looked at before the data chunk must turn up; real files have
// a handful (fmt, fact, LIST, cue, bext...).
constexpr int kMaxChunks = 64;

uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool readAt(int fd, void* buf, size_t n, int64_t at) {
  auto* p = static_cast<unsigned char*>(buf);
  while (n > 0) {
    const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
    at += got;
  }
  return true;
}

// The format chunk: tag 1 (integer) or 3 (float), or the extensible form
// whose sub-format starts with one of those.
bool takeFormat(const unsigned char* f, uint32_t size, SoundStream& s, std::string& why) {
  if (size < 16) return why = "its format chunk is too short", false;
  uint16_t tag = u16(f);
  if (tag == 0xFFFE && size >= 40) tag = u16(f + 24);
  s.channels = u16(f + 2);
  s.freq = static_cast<int>(u32(f + 4));
  s.blockAlign = u16(f + 12);
  s.bits = u16(f + 14);
  s.isFloat = tag == 3;
  if (tag != 1 && tag != 3) return why = "its samples are compressed", false;
  if (s.channels < 1 || s.channels > 2) return why = "it has more than two channels", false;
  if (s.freq < 1000 || s.freq > 768000) return why = "its sample rate is out of range", false;
  const bool bitsOk = s.isFloat ? s.bits == 32 : (s.bits == 8 || s.bits == 16 || s.bits == 24 || s.bits == 32);
  if (!bitsOk) return why = "its sample size isn't one read in place", false;
  if (s.blockAlign != s.channels * s.bits / 8) return why = "its frame size doesn't match its format", false;
  return true;
}

float sampleAt(const SoundStream& s, const unsigned char* p) {
  switch (s.bits) {
    case 8: return static_cast<float>(p[0]) / 128.0f - 1.0f;
    case 16: return static_cast<float>(static_cast<int16_t>(u16(p))) / 32768.0f;
    case 24: {
      const uint32_t low = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      const int32_t v = static_cast<int32_t>(low << 8) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      const uint32_t bitsOf = u32(p);
      if (s.isFloat) {
        float f;
        std::memcpy(&f, &bitsOf, 4);
        return std::isfinite(f) ? f : 0.0f;
      }
      return static_cast<float>(static_cast<int32_t>(bitsOf) >> 8) / 8388608.0f;
    }
  }
}

}  // namespace

SoundStream::~SoundStream() {
  if (vorbis) stb_vorbis_close(vorbis);
  if (fd >= 0) ::close(fd);
}

namespace {

// The decoder's arena starts at what ordinary streams need (their setup
// takes a few hundred KB at most) and doubles while a stream's setup asks
// for more, up to the stream budget's work.
constexpr int kVorbisArenaFirst = 1 << 20;
constexpr int kVorbisArenaMax = int(kOggStreamBudget.work);

// The stream's comment header (its second packet) gathered from its pages,
// page by page as the decoder reads them: the first page holds the
// identification header alone. False when the pages end first, or the
// packet is longer than the decoder's memory could hold anyway.
bool vorbisCommentPacket(int fd, std::string& packet) {
  unsigned char h[27], lacing[255];
  if (!readAt(fd, h, 27, 0) || h[26] != 1 || !readAt(fd, lacing, 1, 27)) return false;
  int64_t at = 27 + 1 + lacing[0];
  constexpr int kMaxPages = 4096;  // a packet of the largest size spans about 1100
  for (int page = 0; page < kMaxPages; ++page) {
    if (!readAt(fd, h, 27, at) || std::memcmp(h, "OggS", 4) != 0) return false;
    const int segments = h[26];
    if (!readAt(fd, lacing, size_t(segments), at + 27)) return false;
    int64_t data = at + 27 + segments;
    for (int i = 0; i < segments; ++i) {
      if (packet.size() + lacing[i] > size_t(kVorbisArenaMax)) return false;
      const size_t had = packet.size();
      packet.resize(had + lacing[i]);
      if (!readAt(fd, packet.data() + had, lacing[i], data)) return false;
      data += lacing[i];
      if (lacing[i] < 255) return true;
    }
    at = data;
  }
  return false;
}

// Whether the comment header's vendor text and comments lie inside it: the
// decoder sizes them by the lengths the header gives, and writes past what
// it allocated when a length runs past the header's end.
bool vorbisCommentsFit(std::string_view p) {
  size_t at = 7;  // the packet type and "vorbis"
  auto length = [&](uint32_t* out) {
    if (p.size() < at || p.size() - at < 4) return false;
    *out = u32(reinterpret_cast<const unsigned char*>(p.data()) + at);
    at += 4;
    return true;
  };
  uint32_t vendor = 0, count = 0;
  if (!length(&vendor) || vendor > p.size() - at) return false;
  at += vendor;
  if (!length(&count) || count > (p.size() - at) / 4) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = 0;
    if (!length(&n) || n > p.size() - at) return false;
    at += n;
  }
  return true;
}

// The open file as an Ogg Vorbis stream; the decoder reads through its own
// handle on the same file, and allocates in the stream's arena.
bool openVorbis(SoundStream& s, std::string& why) {
  std::string comments;
  if (!vorbisCommentPacket(s.fd, comments) || !vorbisCommentsFit(comments))
    return why = "its Ogg Vorbis stream can't be read (its comment header is cut off or runs past its end)", false;
  int error = 0;
  for (int size = kVorbisArenaFirst; size <= kVorbisArenaMax; size *= 2) {
    const int copy = ::dup(s.fd);
    FILE* f = copy >= 0 ? ::fdopen(copy, "rb") : nullptr;
    if (!f) {
      if (copy >= 0) ::close(copy);
      return why = "couldn't open it again", false;
    }
    s.vorbisArena = std::make_unique_for_overwrite<char[]>(size_t(size));
    const stb_vorbis_alloc arena{s.vorbisArena.get(), size};
    // The decoder closes the handle when it fails, as when it is closed.
    s.vorbis = stb_vorbis_open_file(f, 1, &error, &arena);
    if (s.vorbis || error != VORBIS_outofmem) break;
  }
  if (!s.vorbis) {
    s.vorbisArena.reset();
    if (error == VORBIS_outofmem)
      return why = "its Ogg Vorbis stream's setup needs more than " + std::to_string(kVorbisArenaMax >> 20) + " MB",
             false;
    return why = "its Ogg Vorbis stream can't be read (error " + std::to_string(error) + ")", false;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(s.vorbis);
  s.channels = info.channels;
  s.freq = static_cast<int>(info.sample_rate);
  if (s.channels < 1 || s.channels > 2) return why = "it has more than two channels", false;
  if (s.freq < 1000 || s.freq > 768000) return why = "its sample rate is out of range", false;
  s.frames = stb_vorbis_stream_length_in_samples(s.vorbis);
  stb_vorbis_seek_start(s.vorbis);
  return true;
}

int64_t readVorbis(const SoundStream& s, int64_t first, int64_t count, float* out) {
  std::lock_guard<std::mutex> guard(s.vorbisLock);
  const int64_t inFile = std::clamp<int64_t>(s.frames - first, 0, count);
  int64_t got = 0;
  if (inFile > 0 && (s.vorbisNext == first || stb_vorbis_seek(s.vorbis, static_cast<unsigned>(first)))) {
    while (got < inFile) {
      const int n = stb_vorbis_get_samples_float_interleaved(s.vorbis, s.channels, out + got * s.channels,
                                                             static_cast<int>((inFile - got) * s.channels));
      if (n <= 0) break;
      got += n;
    }
    s.vorbisNext = first + got;
  } else {
    s.vorbisNext = -1;
  }
  std::fill(out + got * s.channels, out + count * s.channels, 0.0f);
  return got;
}

}  // namespace

std::shared_ptr<SoundStream> SoundStream_Open(const std::string& path, std::string& why) {
  auto s = std::make_shared<SoundStream>();
  s->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (s->fd < 0) return why = std::string("couldn't open it: ") + std::strerror(errno), nullptr;
  struct stat st {};
  if (::fstat(s->fd, &st) != 0 || !S_ISREG(st.st_mode)) return why = "it isn't a regular file", nullptr;
  const int64_t fileSize = st.st_size;
  unsigned char head[12];
  if (!readAt(s->fd, head, 12, 0)) return why = "it isn't a WAV or Ogg Vorbis file", nullptr;
  if (std::memcmp(head, "OggS", 4) == 0) return openVorbis(*s, why) ? s : nullptr;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return why = "it isn't a WAV or Ogg Vorbis file", nullptr;
  bool haveFormat = false;
  int64_t at = 12;
  for (int i = 0; i < kMaxChunks && at + 8 <= fileSize; ++i) {
    unsigned char h[8];
    if (!readAt(s->fd, h, 8, at)) break;
    const uint32_t size = u32(h + 4);
    const int64_t body = at + 8;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      unsigned char f[40] = {};
      const uint32_t want = std::min<uint32_t>(size, sizeof f);
      if (!readAt(s->fd, f, want, body)) return why = "its format chunk is cut off", nullptr;
      if (!takeFormat(f, size, *s, why)) return nullptr;
      haveFormat = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (!haveFormat) return why = "its data comes before its format", nullptr;
      const int64_t bytes = std::min<int64_t>(size, fileSize - body);
      s->dataOffset = body;
      s->frames = bytes / s->blockAlign;
      return s;
    }
    at = body + size + (size & 1);
  }
  return why = "it has no sample data", nullptr;
}

int64_t SoundStream_Read(const SoundStream& s, int64_t first, int64_t count, unsigned char* raw, float* out) {
  if (s.vorbis) return readVorbis(s, first, count, out);
  const int64_t inFile = std::clamp<int64_t>(s.frames - first, 0, count);
  int64_t got = 0;
  if (inFile > 0) {
    const size_t bytes = static_cast<size_t>(inFile * s.blockAlign);
    const int64_t at = s.dataOffset + first * s.blockAlign;
    size_t have = 0;
    while (have < bytes) {
      const ssize_t n = ::pread(s.fd, raw + have, bytes - have, static_cast<off_t>(at + static_cast<int64_t>(have)));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      have += static_cast<size_t>(n);
    }
    got = static_cast<int64_t>(have) / s.blockAlign;
  }
  const int step = s.bits / 8;
  for (int64_t i = 0; i < got; ++i)
    for (int c = 0; c < s.channels; ++c) out[i * s.channels + c] = sampleAt(s, raw + i * s.blockAlign + c * step);
  std::fill(out + got * s.channels, out + count * s.channels, 0.0f);
  return got;
}

}  // namespace ambervane
