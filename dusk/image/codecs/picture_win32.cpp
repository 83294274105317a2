// The picture loader on OLE: the bytes go into a stream on global memory,
// OleLoadPicture decodes whatever the system reads, and the picture object
// measures itself in HIMETRIC units and draws itself into the context.
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <limits>

#include "dusk/base/alloc.h"
#include "dusk/base/muldiv.h"
#include "dusk/image/codecs/picture_codecs.h"
#include "dusk/image/codecs/picture_header.h"

namespace dusk::platform {

struct NativePicture {
  IPicture* picture = nullptr;
  bool comStarted = false;  // this picture's CoInitialize to balance
};

namespace {

constexpr std::int32_t kHimetricPerInch = 2540;

void ReleaseNative(NativePicture* native) {
  if (native->picture != nullptr) native->picture->Release();
  if (native->comStarted) CoUninitialize();
  std::unique_ptr<NativePicture> owned(native);
}

template <typename T>
struct ComRelease {
  void operator()(T* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease<T>>;

// A stream of exactly the given bytes, at its start.
ComPtr<IStream> StreamOf(const std::uint8_t* data, std::size_t size) {
  IStream* raw = nullptr;
  if (size > std::numeric_limits<ULONG>::max() ||
      FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &raw))) {
    return nullptr;
  }
  ComPtr<IStream> stream(raw);
  ULONG written = 0;
  if (FAILED(stream->Write(data, static_cast<ULONG>(size), &written)) || written != size) {
    return nullptr;
  }
  LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return nullptr;
  return stream;
}

std::int32_t PixelsOf(OLE_XSIZE_HIMETRIC himetric, std::int32_t dotsPerInch) {
  return MulDiv(himetric, dotsPerInch, kHimetricPerInch);
}

}  // namespace

Picture::Picture(std::unique_ptr<std::uint8_t[]> rgba, std::int32_t width, std::int32_t height)
    : rgba_(std::move(rgba)), width_(width), height_(height) {}

// Only the kinds with a decoder come here (codecs/kinds.h): OLE would read
// bitmap files too, and so take the ones the bitmap kind refuses as damaged.
std::unique_ptr<Picture> DecodeWithSystemLoader(const std::uint8_t* data, std::size_t size,
                                                codecs::DecodeCause& cause) {
  using codecs::DecodeCause;
  // The system's loader allocates the whole picture as it decodes, so the
  // limit is applied to the size the file declares, before it runs.
  std::int64_t declaredWidth = 0, declaredHeight = 0;
  cause = DecodeCause::kDamaged;
  if (!PictureHeaderSize(data, size, &declaredWidth, &declaredHeight)) return nullptr;
  if (!PictureSizeAllowed(declaredWidth, declaredHeight)) {
    if (declaredWidth > 0 && declaredHeight > 0) cause = DecodeCause::kTooLarge;
    return nullptr;
  }
  cause = DecodeCause::kNoMemory;
  std::unique_ptr<NativePicture> owned = TryMake<NativePicture>();
  if (!owned) return nullptr;
  // OLE decodes through COM objects; a thread that has not started COM gets
  // it for the life of the picture.
  owned->comStarted = SUCCEEDED(CoInitialize(nullptr));
  std::unique_ptr<NativePicture, void (*)(NativePicture*)> native(owned.release(), ReleaseNative);

  // Copying the bytes into the stream fails only for want of memory.
  ComPtr<IStream> stream = StreamOf(data, size);
  if (!stream) return nullptr;
  void* object = nullptr;
  const HRESULT loaded =
      OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture, &object);
  if (FAILED(loaded) || object == nullptr) {
    cause = loaded == E_OUTOFMEMORY ? DecodeCause::kNoMemory : DecodeCause::kDamaged;
    return nullptr;
  }
  native->picture = static_cast<IPicture*>(object);

  cause = DecodeCause::kDamaged;
  OLE_XSIZE_HIMETRIC himetricWidth = 0;
  OLE_YSIZE_HIMETRIC himetricHeight = 0;
  if (FAILED(native->picture->get_Width(&himetricWidth)) ||
      FAILED(native->picture->get_Height(&himetricHeight))) {
    return nullptr;
  }
  UniqueScreenDc screen(GetScreenDc());
  std::int32_t width = PixelsOf(himetricWidth, GetDeviceCaps(screen.get(), kLogPixelsX));
  std::int32_t height = PixelsOf(himetricHeight, GetDeviceCaps(screen.get(), kLogPixelsY));
  if (!PictureSizeAllowed(width, height)) {
    if (width > 0 && height > 0) cause = DecodeCause::kTooLarge;
    return nullptr;
  }

  std::unique_ptr<Picture> picture = TryMake<Picture>(nullptr, width, height);
  if (!picture) {
    cause = DecodeCause::kNoMemory;
    return nullptr;
  }
  picture->native_ = std::move(native);
  cause = DecodeCause::kDecoded;
  return picture;
}

std::int32_t Picture::HimetricWidth() const {
  OLE_XSIZE_HIMETRIC value = 0;
  return SUCCEEDED(native_->picture->get_Width(&value)) ? value : 0;
}

std::int32_t Picture::HimetricHeight() const {
  OLE_YSIZE_HIMETRIC value = 0;
  return SUCCEEDED(native_->picture->get_Height(&value)) ? value : 0;
}

bool Picture::Render(DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) const {
  if (ViewSelectedBitmap(dc).bits == nullptr || width < 1 || height < 1) return false;
  OLE_XSIZE_HIMETRIC w = HimetricWidth();
  OLE_YSIZE_HIMETRIC h = HimetricHeight();
  // The source rectangle runs up from the bottom row, which draws upright.
  HRESULT hr = native_->picture->Render(reinterpret_cast<HDC>(dc), x, y, width, height, 0, h, w, -h,
                                        nullptr);
  GdiFlush();
  return SUCCEEDED(hr);
}

}  // namespace dusk::platform
