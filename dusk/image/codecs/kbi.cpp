// The library's own kind, kbi, in its two storages. A kbi file is told by its
// name, not its bytes, and its header is read with its pixels by the surface
// layer (surface/kbi.h), above this table; the entries give the kinds their
// ids and names.
#include "dusk/image/codecs/kinds.h"

namespace dusk::codecs {

constinit const PictureKindEntry kKbiRawKind{PictureFormat::kKbiRaw,
                                             "kbi (raw)",
                                             {},
                                             {},
                                             true,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr};
constinit const PictureKindEntry kKbiCompressedKind{PictureFormat::kKbiCompressed,
                                                    "kbi (compressed)",
                                                    {},
                                                    {},
                                                    true,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr,
                                                    nullptr};

}  // namespace dusk::codecs
