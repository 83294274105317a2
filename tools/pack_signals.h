// The archive tool's writes under temporary names (an archive beside its
// final name, a staging folder of extracted members) end cleanly on SIGINT,
// SIGTERM and SIGHUP: while a SignalHold lives the three signals wait, the
// work asks Pending() between its steps and unwinds when one came, removing
// what it made, and the hold then ends the process with 128 + the signal.
// A signal the process ignores stays ignored. On Windows, where Ctrl-C ends
// the process at once, a hold does nothing and a later run removes what was
// left.
#pragma once

namespace dusk::pack {

class SignalHold {
 public:
  SignalHold();
  // Unblocks the signals, or ends the process when one of them came.
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  // Whether one of the signals came since the hold began.
  static bool Pending();

 private:
  bool blocked_ = false;
};

}  // namespace dusk::pack
