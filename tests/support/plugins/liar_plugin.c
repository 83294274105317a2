/* A test plug-in that says whatever its input file tells it to: results,
 * reported sizes, the header it writes and the sizes of the blocks it hands
 * out. It lets the tests present the host with plug-ins that lie. The file
 * starts with "LIAR" and a record of little-endian 32-bit fields. */
#include <string.h>

#include "dusk/image/plugin_abi.h"

enum {
  kInfoResult,
  kReportWidth,
  kReportHeight,
  kPictureResult,
  kHeaderSize,
  kDibWidth,
  kDibHeight,
  kBitCount,
  kCompression,
  kColorsUsed,
  kInfoBytes,  /* 0: no info block handed out */
  kPixelBytes, /* 0: no pixel block handed out */
  kTextBytes,  /* 0: no text block */
  kFieldCount
};

static int32_t Field(const char* buffer, int field) {
  const unsigned char* p = (const unsigned char*)buffer + 4 + 4 * field;
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                   (uint32_t)p[3] << 24);
}

static int HasRecord(const char* buffer, int32_t length) {
  return length >= 4 + 4 * kFieldCount && memcmp(buffer, "LIAR", 4) == 0;
}

/* Writes the low bytes of v at offset, as far as they fit in the block. */
static void Put(unsigned char* block, int32_t size, int32_t offset, int32_t bytes, int32_t v) {
  int32_t i;
  for (i = 0; i < bytes && offset + i < size; ++i) block[offset + i] = (unsigned char)(v >> 8 * i);
}

static void* Block(int32_t size) {
  void* block = size > 0 ? DuskPluginAlloc((size_t)size) : NULL;
  if (block != NULL) memset(block, 0, (size_t)size);
  return block;
}

DUSK_PLUGIN_EXPORT int32_t DUSK_PLUGIN_CALL IsSupported(const char* name, const void* data) {
  return name == NULL && memcmp(data, "LIAR", 4) == 0;
}

DUSK_PLUGIN_EXPORT int32_t DUSK_PLUGIN_CALL GetPictureInfo(const char* buffer, int32_t length,
                                                           uint32_t flag,
                                                           DuskPluginPictureInfo* info) {
  (void)flag;
  if (!HasRecord(buffer, length)) return 1;
  info->width = Field(buffer, kReportWidth);
  info->height = Field(buffer, kReportHeight);
  info->text_info = Block(Field(buffer, kTextBytes));
  return Field(buffer, kInfoResult);
}

DUSK_PLUGIN_EXPORT int32_t DUSK_PLUGIN_CALL GetPicture(const char* buffer, int32_t length,
                                                       uint32_t flag, void** info_block,
                                                       void** pixel_block,
                                                       DuskPluginProgress progress,
                                                       intptr_t progress_data) {
  int32_t info_bytes, pixel_bytes, header;
  unsigned char *info, *pixels;
  (void)flag;
  (void)progress;
  (void)progress_data;
  if (!HasRecord(buffer, length)) return 1;
  info_bytes = Field(buffer, kInfoBytes);
  pixel_bytes = Field(buffer, kPixelBytes);
  header = Field(buffer, kHeaderSize);
  info = (unsigned char*)Block(info_bytes);
  pixels = (unsigned char*)Block(pixel_bytes);
  if (info != NULL) {
    Put(info, info_bytes, 0, 4, header);
    if (header == 12) {
      Put(info, info_bytes, 4, 2, Field(buffer, kDibWidth));
      Put(info, info_bytes, 6, 2, Field(buffer, kDibHeight));
      Put(info, info_bytes, 8, 2, 1);
      Put(info, info_bytes, 10, 2, Field(buffer, kBitCount));
    } else {
      Put(info, info_bytes, 4, 4, Field(buffer, kDibWidth));
      Put(info, info_bytes, 8, 4, Field(buffer, kDibHeight));
      Put(info, info_bytes, 12, 2, 1);
      Put(info, info_bytes, 14, 2, Field(buffer, kBitCount));
      Put(info, info_bytes, 16, 4, Field(buffer, kCompression));
      Put(info, info_bytes, 32, 4, Field(buffer, kColorsUsed));
    }
  }
  /* Gray pixels, and gray in every palette entry after the header. */
  if (pixels != NULL) memset(pixels, 0x80, (size_t)pixel_bytes);
  if (info != NULL && info_bytes > header && header > 0)
    memset(info + header, 0x80, (size_t)(info_bytes - header));
  *info_block = info;
  *pixel_block = pixels;
  return Field(buffer, kPictureResult);
}
