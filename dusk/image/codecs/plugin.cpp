// The plug-in kind: a picture decoded by the plug-in library named after the
// file's extension (image/plugin_kind.cpp), which alone knows its bytes; the
// entry gives the kind its id and name. Plug-ins hand over opaque pictures.
#include "dusk/image/codecs/kinds.h"

namespace dusk::codecs {

constinit const PictureKindEntry kPluginKind{PictureFormat::kPlugin,
                                             "plug-in",
                                             {},
                                             {},
                                             false,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr};

}  // namespace dusk::codecs
