/* The dynamic-library tests' library as a Windows DLL: one export, and one
 * local-memory block handed out for the caller to free. */
#include <windows.h>

#include <stdint.h>
#include <string.h>

__declspec(dllexport) int32_t DuskDynlibAnswer(void) { return 42; }

__declspec(dllexport) void* DuskDynlibBlock(size_t size) {
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE, size);
  if (block == NULL) return NULL;
  void* bytes = LocalLock(block);
  memset(bytes, 0x5A, size);
  LocalUnlock(block);
  return block;
}
