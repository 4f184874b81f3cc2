// Which nodes name a project file: the users a file has before it is
// removed, the counts the previews and the Animation tab show, and the
// rewrite of those uses when the file moves.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

// What a field that names a file is to its node: the component of an
// instance, the component an LDtk entity becomes, or anything else.
enum class FileUse { Instance, EntityRule, Other };

// The node names the project file `path` (byte for byte) in any field that
// holds one: its picture, animation set, tile-map or LDtk file, sounds and
// music layers, physics material, component (its own or an LDtk entity's),
// shader, dialogue, UI theme, dialogue font, or a script, shader or animated
// key value. Never for an empty path.
bool NodeDef_NamesFile(const NodeDef& node, std::string_view path);
// Calls fn(path, use) for every field of the node that holds a text, in
// the same fields NodeDef_NamesFile reads; empty fields are skipped.
void NodeDef_EachNamedFile(const NodeDef& node, const std::function<void(std::string_view, FileUse)>& fn);
// The nodes of every scene that name `path` (NodeDef_NamesFile): the users a
// file has before it is removed, and the count the previews show.
int64_t AssetUsage(const Project& project, std::string_view path);

// The uses a move rewrote: instances (nodes of kind Component), LDtk entity
// rules, and the other nodes that named the file in some other field.
struct FileUsesMoved {
  int64_t instances = 0;
  int64_t entityRules = 0;
  int64_t others = 0;
  bool any() const { return instances + entityRules + others > 0; }
  FileUsesMoved& operator+=(const FileUsesMoved& o);
};

// Every field NodeDef_NamesFile reads that holds `from` gets `to`. A node
// that doesn't name `from` is left untouched (its shared parts stay shared).
FileUsesMoved NodeDef_MoveFileUses(NodeDef& node, std::string_view from, std::string_view to);
FileUsesMoved NodeList_MoveFileUses(NodeList& nodes, std::string_view from, std::string_view to);
// The same over every scene of the project, component scenes included,
// open or not.
FileUsesMoved Project_MoveFileUses(Project& project, std::string_view from, std::string_view to);

}  // namespace ambervane_editor
