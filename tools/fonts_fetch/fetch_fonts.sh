#!/usr/bin/env bash
# Records how every embedded font under data/fonts was obtained, and redoes
# it: npm packages go to third_party/ (ignored by git), Debian fonts come from
# their installed packages. The fonts and licences it writes are committed, so
# the build never runs this script.
#
# Needs: npm, the Debian packages fonts-liberation2, fonts-open-sans and woff2
# (woff2_decompress, only to turn the Twemoji WOFF2 into a TrueType file).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
tp="$root/third_party"
out="$root/data/fonts"
mkdir -p "$tp" "$out"

npm install --no-save --prefix "$tp" \
  @expo-google-fonts/inter@0.4.3 \
  twemoji-colr-font@15.0.3 \
  @fortawesome/fontawesome-free@6.7.2 >/dev/null

nm="$tp/node_modules"

# Inter 4, static TrueType (Debian's fonts-inter is an older CFF build).
inter="$nm/@expo-google-fonts/inter"
cp "$inter/400Regular/Inter_400Regular.ttf" "$out/Inter-Regular.ttf"
cp "$inter/700Bold/Inter_700Bold.ttf" "$out/Inter-Bold.ttf"
cp "$inter/400Regular_Italic/Inter_400Regular_Italic.ttf" "$out/Inter-Italic.ttf"
cp "$inter/700Bold_Italic/Inter_700Bold_Italic.ttf" "$out/Inter-BoldItalic.ttf"
cp "$inter/LICENSE_FONT" "$out/LICENSE-Inter.txt"

# Twemoji Mozilla (COLR v0 + CPAL), shipped as WOFF2 only.
tmp="$(mktemp -d)"
cp "$nm/twemoji-colr-font/twemoji.woff2" "$tmp/TwemojiMozilla.woff2"
woff2_decompress "$tmp/TwemojiMozilla.woff2" >/dev/null
cp "$tmp/TwemojiMozilla.ttf" "$out/TwemojiMozilla.ttf"
rm -rf "$tmp"
cp "$nm/twemoji-colr-font/LICENSE" "$out/LICENSE-Twemoji.txt"

# Font Awesome 6 Free Solid (version 7 ships no TrueType file).
cp "$nm/@fortawesome/fontawesome-free/webfonts/fa-solid-900.ttf" "$out/fa-solid-900.ttf"
cp "$nm/@fortawesome/fontawesome-free/LICENSE.txt" "$out/LICENSE-FontAwesome.txt"

# Debian packages.
cp /usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf "$out/LiberationMono-Regular.ttf"
cp /usr/share/doc/fonts-liberation2/copyright "$out/LICENSE-LiberationMono.txt"
cp /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf "$out/OpenSans-Regular.ttf"
cp /usr/share/doc/fonts-open-sans/copyright "$out/LICENSE-OpenSans.txt"

echo "fonts written to $out"
