// A program built against the installed library.
#include <dusk.h>

int main() {
  dusk::Surface s;
  if (s.Create(4, 3) != 0) return 1;
  std::int32_t w = 0, h = 0;
  s.GetSize(w, h);
  return (w == 4 && h == 3 && s.GetKind() == 2) ? 0 : 1;
}
