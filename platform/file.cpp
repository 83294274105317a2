// The parts of File that are the same on every target: ownership of the
// handle moves with the object and is given back when it goes.
#include "platform/file.h"

namespace dusk::platform {

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

}  // namespace dusk::platform
