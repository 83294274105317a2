/*
 * Supplies holds without effect, so Pending checks never stop the work.
 */
#include "tools/pack_signals.h"

namespace dusk::pack {

SignalHold::SignalHold() = default;

SignalHold::~SignalHold() = default;

bool SignalHold::Pending() { return false; }

}  // namespace dusk::pack
