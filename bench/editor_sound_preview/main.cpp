// What selecting a long sound costs the sound preview: a 20-minute 44.1 kHz
// stereo 16-bit WAV (211 MB), selected as the browser does it. Prints the
// time the selection takes on the calling (UI) thread and the resident
// memory it adds (goals: at most 50 ms and 16 MB), each beside the same
// sound decoded whole, as the preview loaded every sound before (and still
// loads short ones). Run it with SDL_AUDIODRIVER=dummy when there is no
// sound card; pass a number of minutes to try another length.
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/store/audio_preview.h"
#include "editor/store/state.h"
#include "engine/mixer/mixer.h"
#include "../bench_report.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The peak resident memory of this process since the last reset, in bytes.
long long peakBytes() {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}

long long residentBytes() {
  std::ifstream f("/proc/self/statm");
  long long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Starts the peak over from the present resident size; the present size.
long long resetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return residentBytes();
}

// A tone at 44.1 kHz stereo 16-bit, written a second at a time.
void writeWav(const std::string& path, int seconds) {
  const uint32_t rate = 44100, frames = rate * uint32_t(seconds), bytes = frames * 4;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  std::vector<int16_t> second(size_t(rate) * 2);
  for (uint32_t i = 0; i < rate; ++i) second[2 * i] = second[2 * i + 1] = int16_t((i % 147) * 200 - 14700);
  for (int s = 0; s < seconds; ++s) f.write(reinterpret_cast<const char*>(second.data()), second.size() * 2);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int minutes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const fs::path dir = fs::temp_directory_path() / ("ambervane-bench-sound-" + std::to_string(getpid()));
  fs::create_directories(dir / "assets");
  writeWav((dir / "assets/long.wav").string(), minutes * 60);
  State s;
  s.project.folder = dir.string();
  writeWav((dir / "assets/blip.wav").string(), 1);
  s.project.assets = {{"assets/long.wav", AssetKind::Audio}, {"assets/blip.wav", AssetKind::Audio}};

  // The preview's own mixer and device first, so neither is counted.
  AudioPreview_Select(s, 1);
  AudioPreview_Unload(AudioPreview_Status().path);
  long long before = resetPeak();
  const auto t0 = Clock::now();
  AudioPreview_Select(s, 0);
  const double selectMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  const long long selectBytes = peakBytes() - before;
  const AudioPreviewStatus st = AudioPreview_Status();
  AudioPreview_Shutdown();

  before = resetPeak();
  const auto t1 = Clock::now();
  ambervane::MIX_Audio* whole = ambervane::MIX_LoadAudio(nullptr, (dir / "assets/long.wav").c_str(), true);
  const double wholeMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
  const long long wholeBytes = peakBytes() - before;
  ambervane::MIX_DestroyAudio(whole);

  const double mb = 1024.0 * 1024.0;
  std::printf("sound: %d min, 44.1 kHz stereo 16-bit, %.0f MB file; loaded %s, length %lld ms\n", minutes,
              double(fs::file_size(dir / "assets/long.wav")) / mb, st.streamed ? "streamed" : "decoded",
              (long long)st.lengthMs);
  std::printf("select: %8.1f ms on the UI thread (goal <= 50)   decoded whole: %8.1f ms\n", selectMs, wholeMs);
  std::printf("memory: %8.1f MB peak resident added (goal <= 16)   decoded whole: %8.1f MB\n", selectBytes / mb,
              wholeBytes / mb);
  bench_support::AtMost("select a " + std::to_string(minutes) + "-minute sound, on the UI thread", selectMs, 1, 50,
                        " ms", "decoded whole " + bench_support::Num(wholeMs, 1, " ms"));
  bench_support::AtMost("select a " + std::to_string(minutes) + "-minute sound, peak resident added", selectBytes / mb,
                        1, 16, " MB", "decoded whole " + bench_support::Num(wholeBytes / mb, 1, " MB"));
  fs::remove_all(dir);
  const bool ok = st.loaded && selectMs <= 50 && selectBytes <= 16 * mb;
  return ok ? 0 : 1;
}
