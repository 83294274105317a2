/*
 * Normalizes a name, then splits it into archive path and member.
 */
#include "dusk/file/file.h"
#include "dusk/file/path_internal.h"

namespace dusk {

void ArchiveOf(std::string_view name, std::string& archive, std::string& member) {
  ArchiveLookupNames(NormalizePath(name), archive, member);
}

}  // namespace dusk
