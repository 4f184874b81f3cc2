// Access to files embedded with ambervane_embed() (cmake/Embed.cmake).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Declares the start and end symbols of an embedded file; their distance gives the span macro
// below its length.
#define AMBERVANE_EMBED_DECLARE(sym)              \
  extern "C" const unsigned char sym[];           \
  extern "C" const unsigned char sym##_end[];

#define AMBERVANE_EMBED_SPAN(sym) \
  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sym), static_cast<size_t>(sym##_end - sym))
