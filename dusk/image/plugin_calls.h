// Plug-ins need not be reentrant: one call into any plug-in library at a
// time, process-wide, loading and unloading included (a library runs code
// as it loads and unloads).
#pragma once

#include <mutex>

namespace dusk {

std::mutex& PluginCalls();

}  // namespace dusk
