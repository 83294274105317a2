// A program built against the installed library, as a user builds one: only
// the prefix's include folder on the path, and a newer C++ than the library's.
#include <dusk/dusk.h>

#include <cstdio>

int main() {
  static_assert(DUSK_VERSION_MAJOR >= 0 && DUSK_VERSION_MINOR >= 0 && DUSK_VERSION_PATCH >= 0);
  if (dusk::Version().empty()) return 1;
  dusk::Surface s;
  if (s.Create(4, 3) != 0) return 1;
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  if (w != 4 || h != 3 || s.GetKind() != 2) return 1;
  std::printf("%.*s\n", static_cast<int>(dusk::Version().size()), dusk::Version().data());
  return 0;
}
