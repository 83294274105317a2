/* A library for the dynamic-library tests: one export, and one block handed
 * out for the caller to free. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

__attribute__((visibility("default"))) int32_t DuskDynlibAnswer(void) { return 42; }

__attribute__((visibility("default"))) void* DuskDynlibBlock(size_t size) {
  void* block = malloc(size);
  if (block != NULL) memset(block, 0x5A, size);
  return block;
}
