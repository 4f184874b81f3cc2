// The editor's cache of parsed Aseprite files: one record per file, read
// again when the file's modification time or size changes on disk. Records
// are shared: whoever holds one (a view being built, a tool's update) keeps
// it alive even when the file is saved again and the cache moves on. The
// animation set a file's tags make is read through it too.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/project/records.h"
#include "engine/formats/aseprite.h"

namespace ambervane_editor {

using AsepriteRef = std::shared_ptr<const ambervane::Aseprite>;

// The decoded images the cache may keep for all files together, and what
// one file may take: the records of files not asked for the longest (and
// held by no one) are given up to make room, and read again when asked for.
inline constexpr uint64_t kAsepriteEditCacheBytes = uint64_t{512} << 20;

// The file `path` (relative to the project folder, kept inside it) parsed,
// or null when it cannot be found, read or parsed. The same record comes
// back while the file is unchanged.
AsepriteRef AsepriteEdit_File(std::string_view folder, std::string_view path);

// The file's modification time in nanoseconds as the system reports it, 0
// when it cannot be read: part of the names of pictures made from the file,
// so a saved file gets new ones.
int64_t AsepriteEdit_FileTime(std::string_view folder, std::string_view path);

// The set an Aseprite file's tags make (texture "<path>#sheet"), or nothing
// when the file can't be read.
std::optional<AnimationSetDef> AsepriteEdit_AnimationSet(const std::string& folder, std::string_view rel);

// Drops every cached record (records still held elsewhere stay alive).
void AsepriteEdit_ClearCache();
// The decoded images the cached records hold now, in bytes.
uint64_t AsepriteEdit_CachedBytes();

}  // namespace ambervane_editor
