// The lock as a critical section. Initialising one takes no memory from the
// C++ allocator, so the allocator can create its lock from inside operator new.
#include <windows.h>

#include <new>

#include "dusk/platform/lock.h"

namespace dusk::platform {
namespace {

CRITICAL_SECTION* Section(unsigned char* storage) {
  return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage));
}

}  // namespace

Mutex::Mutex() noexcept {
  static_assert(sizeof(section_) >= sizeof(CRITICAL_SECTION));
  static_assert(alignof(Mutex) >= alignof(CRITICAL_SECTION));
  InitializeCriticalSection(::new (section_) CRITICAL_SECTION);
}

Mutex::~Mutex() { DeleteCriticalSection(Section(section_)); }

void Mutex::Enter() noexcept { EnterCriticalSection(Section(section_)); }

void Mutex::Leave() noexcept { LeaveCriticalSection(Section(section_)); }

}  // namespace dusk::platform
