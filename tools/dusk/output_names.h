// Where dusk variants puts a name's outputs, and the names it hands the
// engine. The stem is the file name without its last extension, beside the
// input or inside the output folder; the engine only appends the suffixes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dusk/batch/recipe.h"

#include "dusk/platform/codepage.h"

namespace dusk::cli {

struct OutputLayout {
  std::string folder;        // "": beside each input
  bool keepFolders = false;  // inside folder, under the input's own folders
};

// The path of name's outputs without the suffixes: "x/a.b.png" gives
// "x/a.b", "DIR/a.b" with a folder, "DIR/x/a.b" keeping the folders. Kept
// folders never leave DIR: "." and "x/.." vanish, the root, a drive and the
// ".." left at the start are dropped ("/srv/x/a.png" and "../x/a.png" both
// go to "DIR/[srv/]x/a"). A leading dot does not begin an extension
// (".a.png" gives ".a", ".a" stays). Nothing when the name ends in a folder.
std::optional<std::string> OutputStem(std::string_view name, const OutputLayout& layout);
// OutputStem without the output folder before it: what the shards split by,
// the same whichever folder each shard writes into.
std::optional<std::string> StemBelowFolder(std::string_view name, const OutputLayout& layout);

// Whether the name's file name ends in one of the suffixes (ASCII letter
// case aside): an output of this command, not an input.
bool IsVariantName(std::string_view name, const std::vector<RecipeVariant>& variants);

// The same file as name, spelt so that the engine's own stem of it (up to
// the first '.') is empty: "./" before a relative name, a climb out of the
// current folder (currentFolder, as GetCurrentFolder gives it) for an
// absolute one. Nothing for a name the current folder cannot reach (another
// drive or server).
std::optional<std::string> EngineName(std::string_view name, std::string_view currentFolder);

// Stems that name one file have one key: the absolute path (NormalizePath),
// ASCII letters lower-cased, as a file system that ignores letter case sees it.
std::string CollisionKey(std::string_view stem);

// A stem's key for the shard split, the same in every folder the run starts
// in: separators unified, "." components and repeated separators dropped,
// ASCII letters lower-cased.
std::string ShardKey(std::string_view stem);

}  // namespace dusk::cli
