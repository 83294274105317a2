// DisplacementMap: one (dx, dy) offset per pixel of a source rectangle.
#pragma once

namespace dusk {

class DisplacementMap {};

}  // namespace dusk
