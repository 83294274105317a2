// Extraction as one step: the members go into a staging folder inside the
// target and are renamed into place only when every one of them is on the
// disk. rename() works on the entry itself, so a symbolic link at a member's
// name is replaced, never followed, and the staging folder is new, so nothing
// else can be in it. What a member replaces waits in the staging folder until
// the last member is in place, so a failure can put it back.
#include <new>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "dusk/platform/durable_file.h"
#include "dusk/platform/system_path.h"
#include "tools/pack.h"
#include "tools/pack_files.h"
#include "tools/pack_signals.h"

namespace dusk::pack {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  ToLowerCase(s);
  return s;
}

// The folders this run created on the way to the target; on failure they are
// removed again, deepest first, as far as they are empty.
class CreatedFolders {
 public:
  bool Create(const fs::path& folder, std::string& error) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && !fs::exists(fs::symlink_status(p, ec));
         p = p.parent_path()) {
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      // False without an error: the folder is there already ("a/" after
      // "a"), and not this run's.
      if (fs::create_directory(*it, ec)) created_.push_back(*it);
      if (ec) {
        error = it->string() + ": cannot create the folder: " + ec.message();
        return false;
      }
    }
    if (!fs::is_directory(folder, ec)) {
      error = folder.string() + ": not a folder";
      return false;
    }
    return true;
  }

  void RemoveIfEmpty() {
    std::error_code ignored;
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) fs::remove(*it, ignored);
    created_.clear();
  }

 private:
  std::vector<fs::path> created_;
};

constexpr std::string_view kStagingPrefix = ".dusk-extract-";

// The staging folder of a run that was killed: the files it had moved out of
// the way go back where nothing took their place (it was killed between the
// two renames of Place), and the rest goes.
void RecoverStaging(const fs::path& target, const fs::path& root) {
  std::error_code ec;
  for (fs::directory_iterator it(root / "old", ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path destination = target / it->path().filename();
    std::error_code missing;
    if (fs::symlink_status(destination, missing).type() == fs::file_type::not_found) {
      std::error_code ignored;
      fs::rename(it->path(), destination, ignored);
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

// Recovers the staging folders in target of processes that have ended.
void RecoverEndedStagings(const fs::path& target) {
  std::error_code ec;
  std::vector<fs::path> ended;
  for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string leaf = it->path().filename().string();
    std::error_code ignored;
    if (leaf.starts_with(kStagingPrefix) &&
        IsEndedStaging(std::string_view(leaf).substr(kStagingPrefix.size())) &&
        it->symlink_status(ignored).type() == fs::file_type::directory) {
      ended.push_back(it->path());
    }
  }
  for (const fs::path& root : ended) RecoverStaging(target, root);
}

class Staging {
 public:
  explicit Staging(const fs::path& target) : target_(target) {}
  // Removes what this run put in the staging folder, entry by entry: only
  // its own names, and without listing the folder (an open that fails would
  // leave the folder behind).
  ~Staging() {
    if (root_.empty() || keep_) return;
    std::error_code ignored;
    for (const fs::path& leaf : leaves_) {
      fs::remove(root_ / "new" / leaf, ignored);
      fs::remove(root_ / "old" / leaf, ignored);
    }
    for (const fs::path& folder : {root_ / "new", root_ / "old", root_})
      fs::remove(folder, ignored);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // Creates the staging folder under a name no member has.
  bool Open(const std::set<std::string>& lowerNames, std::string& error) {
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = std::string(kStagingPrefix) + StagingTail();
      if (lowerNames.count(name) != 0) continue;
      if (fs::create_directory(target_ / name, ec) && !ec) {
        root_ = target_ / name;
        if (fs::create_directory(root_ / "new", ec) && fs::create_directory(root_ / "old", ec)) {
          return true;
        }
        break;
      }
      if (ec) break;
    }
    error = target_.string() + ": cannot create a folder to extract into" +
            (ec ? ": " + ec.message() : "");
    return false;
  }

  bool Add(const fs::path& leaf, const Bytes& content, std::string& error) {
    if (!platform::WriteNewFileDurably(root_ / "new" / leaf, content.data(), content.size())) {
      error = (target_ / leaf).string() + ": cannot write";
      return false;
    }
    leaves_.push_back(leaf);
    return true;
  }

  // Moves every member into place, in the order added; on failure undoes
  // every move made.
  bool Commit(std::string& error) {
    for (const fs::path& leaf : leaves_) {
      if (!Place(leaf, error)) {
        Undo(error);
        return false;
      }
    }
    platform::SyncFolder(target_);
    return true;
  }

 private:
  struct Move {
    fs::path leaf;
    bool replaced = false;  // what stood at the name is in old/
    bool placed = false;    // the member is at the name
  };

  bool Place(const fs::path& leaf, std::string& error) {
    const fs::path destination = target_ / leaf;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(destination, ec);
    if (ec && status.type() != fs::file_type::not_found) {
      error = destination.string() + ": " + ec.message();
      return false;
    }
    if (fs::is_directory(status)) {
      error = destination.string() + ": a folder has the member's name";
      return false;
    }
    moves_.push_back({leaf});
    if (fs::exists(status)) {
      fs::rename(destination, root_ / "old" / leaf, ec);
      if (ec) {
        error = destination.string() + ": cannot replace: " + ec.message();
        return false;
      }
      moves_.back().replaced = true;
    }
    fs::rename(root_ / "new" / leaf, destination, ec);
    if (ec) {
      error = destination.string() + ": cannot write: " + ec.message();
      return false;
    }
    moves_.back().placed = true;
    return true;
  }

  void Undo(std::string& error) {
    std::error_code ec;
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
      const fs::path destination = target_ / it->leaf;
      if (it->placed) fs::remove(destination, ec);
      if (it->replaced) {
        fs::rename(root_ / "old" / it->leaf, destination, ec);
        // What cannot go back stays where it is rather than being removed.
        if (ec) keep_ = true;
      }
    }
    platform::SyncFolder(target_);
    if (keep_) error += "; the files it replaced are kept in " + (root_ / "old").string();
  }

  fs::path target_;
  fs::path root_;
  std::vector<fs::path> leaves_;
  std::vector<Move> moves_;
  bool keep_ = false;
};

// The member's content as it was before packing.
bool Unpack(const Bytes& archive, const ArchiveEntry& e, Bytes& content, std::string& error) {
  const std::uint8_t* stored = archive.data() + e.offset;
  try {
    if (e.stored == e.size) {
      content.assign(stored, stored + e.size);
      return true;
    }
    content.resize(e.size);
  } catch (const std::bad_alloc&) {
    error = "member " + e.name + ": out of memory";
    return false;
  }
  LzssDecoder decoder;
  if (e.size != 0 && decoder.Decode(stored, e.stored, content.data(), e.size) != 0) {
    error = "member " + e.name + ": compressed data ends early";
    return false;
  }
  return true;
}

struct Member {
  const ArchiveEntry* entry;
  fs::path leaf;  // the member's name as a path
};

// The members to write, every name and size checked before any is written.
bool ChooseMembers(const fs::path& archive, const std::vector<ArchiveEntry>& entries,
                   std::ostream& note, std::vector<Member>& members,
                   std::set<std::string>& lowerNames, std::string& error) {
  for (const ArchiveEntry& e : entries) {
    fs::path leaf;
    if (!IsBareMemberName(e.name) || !platform::PathFromName(e.name, leaf) ||
        !platform::IsPlainFileName(leaf)) {
      error = archive.string() + ": member name is not a plain file name: " + e.name;
      return false;
    }
    // The reader's rule: a flag byte and eight references give 144 bytes from
    // 17, so no stream expands more than nine times.
    if (e.stored != e.size && e.size / 9 > e.stored) {
      error = archive.string() + ": member " + e.name + " claims " + std::to_string(e.size) +
              " bytes, more than its " + std::to_string(e.stored) + " compressed bytes can hold";
      return false;
    }
    if (!lowerNames.insert(Lower(e.name)).second) {
      note << "skipping " << e.name << ": an earlier member has the same name\n";
      continue;
    }
    members.push_back({&e, std::move(leaf)});
  }
  return true;
}

bool ExtractInto(const fs::path& archive, const Bytes& bytes, const std::vector<Member>& members,
                 const std::set<std::string>& lowerNames, const fs::path& folder,
                 std::string& error) {
  Staging staging(folder);
  if (!staging.Open(lowerNames, error)) return false;
  for (const Member& m : members) {
    if (SignalHold::Pending()) {
      error = folder.string() + ": interrupted";
      return false;
    }
    Bytes content;
    if (!Unpack(bytes, *m.entry, content, error)) {
      error = archive.string() + ": " + error;
      return false;
    }
    if (!staging.Add(m.leaf, content, error)) return false;
  }
  return staging.Commit(error);
}

}  // namespace

bool ExtractArchive(const fs::path& archive, const fs::path& folder, std::ostream& note,
                    std::string& error) {
  Bytes bytes;
  ArchiveForm form;
  std::vector<ArchiveEntry> entries;
  if (!LoadArchive(archive, bytes, form, entries, error)) return false;
  std::vector<Member> members;
  std::set<std::string> lowerNames;
  if (!ChooseMembers(archive, entries, note, members, lowerNames, error)) return false;

  // The signals wait while the staging folder exists; the hold outlives
  // every clean-up below.
  SignalHold hold;
  CreatedFolders created;
  if (created.Create(folder, error)) {
    RecoverEndedStagings(folder);
    if (ExtractInto(archive, bytes, members, lowerNames, folder, error)) return true;
  }
  created.RemoveIfEmpty();
  return false;
}

}  // namespace dusk::pack
