// Colour conversions. Hex text and HSV are sRGB-encoded; colours are linear,
// so every conversion passes through the sRGB transfer functions.
#include "orvel/widgets/color.h"

#include <cmath>

namespace orvel {

static float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float srgb_encode(float c) {
  // NaN compares false everywhere: treat it as 0 rather than let it through.
  if (!(c > 0)) c = 0;
  c = clamp01(c);
  if (c <= 0.0031308f) return 12.92f * c;
  return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

float srgb_decode(float u) {
  // The threshold is the encoder's 0.0031308 times 12.92, so both directions change formula at the
  // same point. Negative input takes this branch and never reaches pow.
  if (u <= 0.04045f) return u / 12.92f;
  return std::pow((u + 0.055f) / 1.055f, 2.4f);
}

Color hsv_to_rgb(HSV hsv) {
  float h = hsv.h;
  if (!std::isfinite(h)) h = 0;
  // A loop of additions would take forever on huge values; fmod keeps the
  // result identical for the ordinary range.
  if (h >= 360.0f || h < 0.0f) {
    h = std::fmod(h, 360.0f);
    if (h < 0) h += 360.0f;
    // A tiny negative hue such as -1e-6 rounds to exactly 360 in the addition above.
    if (h >= 360.0f) h = 0;
  }
  float s = clamp01(hsv.s), v = clamp01(hsv.v);
  float c = v * s;
  float hp = h / 60.0f;
  // The middle channel rises and falls across each pair of 60-degree sectors: at hue 90, hp is 1.5
  // and x is half of c.
  float x = c * (1.0f - std::fabs(hp - 2.0f * std::trunc(hp / 2.0f) - 1.0f));
  // Added to all three channels, m makes the largest equal v and the smallest v - c.
  float m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) {
    r = c;
    g = x;
  } else if (h < 120) {
    r = x;
    g = c;
  } else if (h < 180) {
    g = c;
    b = x;
  } else if (h < 240) {
    g = x;
    b = c;
  } else if (h < 300) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  return Color{srgb_decode(r + m), srgb_decode(g + m), srgb_decode(b + m), 1.0f};
}

HSV rgb_to_hsv(Color col) {
  float r = srgb_encode(col.r), g = srgb_encode(col.g), b = srgb_encode(col.b);
  float mx = std::fmax(r, std::fmax(g, b));
  float mn = std::fmin(r, std::fmin(g, b));
  float d = mx - mn;
  float h = 0;
  // Greys have equal channels: hue stays 0 and the division by d is skipped.
  if (d != 0) {
    if (mx == r) {
      float t = (g - b) / d;
      h = t - 6.0f * std::trunc(t / 6.0f);
    } else if (mx == g) {
      h = (b - r) / d + 2.0f;
    } else {
      h = (r - g) / d + 4.0f;
    }
    h *= 60.0f;
    // Red with more blue than green gives a negative angle: t = -0.5 becomes -30, then 330.
    if (h < 0) h += 360.0f;
  }
  float s = mx > 0 ? d / mx : 0;
  return HSV{h, s, mx};
}

static int to_byte(float linear) {
  // Adding a half makes the cast round to nearest; full intensity reaches 255.5 and is cut to 255
  // below.
  float v = srgb_encode(linear) * 255.0f + 0.5f;
  if (!(v > 0)) v = 0;
  if (v > 255) v = 255;
  return (int)v;
}

std::string color_to_hex(Color c) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out(6, '0');
  int bytes[3] = {to_byte(c.r), to_byte(c.g), to_byte(c.b)};
  for (int i = 0; i < 3; i++) {
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

static int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

Hex_Parse hex_to_color(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (!t.empty() && t.front() == '#') t.remove_prefix(1);
  // Three-digit shorthand and eight digits with alpha are refused, with ok left false.
  if (t.size() != 6) return {};
  float ch[3];
  for (int i = 0; i < 3; i++) {
    int hi = hex_digit(t[2 * i]), lo = hex_digit(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return {};
    // Byte 128 is 0.502 encoded but about 0.216 linear.
    ch[i] = srgb_decode((float)(hi * 16 + lo) / 255.0f);
  }
  return Hex_Parse{Color{ch[0], ch[1], ch[2], 1.0f}, true};
}

}  // namespace orvel
