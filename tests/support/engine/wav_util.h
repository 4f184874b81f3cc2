// Float WAV files and outside programs for the audio tests' oracles.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "support/oracle.h"

namespace ambervane::test {

// Decoding opens the process's audio device: without a driver named, tests
// use SDL's dummy driver (a test that wants another one sets it itself).
[[maybe_unused]] static const bool kDummyAudioDriver = (setenv("SDL_AUDIODRIVER", "dummy", 0), true);

inline void putU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
inline void putU16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}

// Writes interleaved floats as a 32-bit IEEE float WAV file.
inline bool writeFloatWav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
  std::string s = "RIFF";
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 4);
  putU32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  putU32(s, 16);
  putU16(s, 3);
  putU16(s, static_cast<uint16_t>(channels));
  putU32(s, static_cast<uint32_t>(rate));
  putU32(s, static_cast<uint32_t>(rate * channels * 4));
  putU16(s, static_cast<uint16_t>(channels * 4));
  putU16(s, 32);
  s += "data";
  putU32(s, dataBytes);
  s.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
  std::ofstream f(path, std::ios::binary);
  f.write(s.data(), static_cast<std::streamsize>(s.size()));
  return static_cast<bool>(f);
}

// Reads the data chunk of a float WAV file (or a raw f32le file when raw).
inline std::vector<float> readFloats(const std::string& path, bool raw) {
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  size_t at = 0, len = bytes.size();
  if (!raw) {
    size_t p = 12;
    at = len = 0;
    while (p + 8 <= bytes.size()) {
      uint32_t size;
      std::memcpy(&size, bytes.data() + p + 4, 4);
      if (bytes.compare(p, 4, "data") == 0) {
        at = p + 8;
        len = std::min<size_t>(size, bytes.size() - at);
        break;
      }
      p += 8 + size + (size & 1);
    }
  }
  std::vector<float> out(len / 4);
  std::memcpy(out.data(), bytes.data() + at, out.size() * 4);
  return out;
}

// Runs a program found on PATH with an argument vector; true on exit 0.
inline bool runProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool haveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string full = p.substr(start, end - start) + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Oracles may be missing on a developer's machine; under CI they must exist.
#define AMBERVANE_REQUIRE_PROGRAM(name) AMBERVANE_NEED_ORACLE(::ambervane::test::haveProgram(name), name)

}  // namespace ambervane::test
