// The batch tool: takes no arguments, prints nothing, always exits with 0.
#include "dusk/batch/batch.h"
#include "dusk/platform/machine.h"

int main() {
  dusk::platform::KeepFreedMemoryForReuse();
  try {
    dusk::RunBatch();
  } catch (...) {
    // Nothing may change the exit status; a failure only ends the run early.
  }
  return 0;
}
