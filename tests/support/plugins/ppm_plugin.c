/* A plug-in for binary PPM pictures (P6, maximum value 1 to 255): the
 * example plug-in of docs/plugins.md and the one the tests install. Built a
 * second time without GetPicture, to show that such a library is refused. */
#include <string.h>

#include "dusk/image/plugin_abi.h"

typedef struct Ppm {
  int32_t width;
  int32_t height;
  int32_t max_value;
  int32_t data_offset; /* first pixel byte */
} Ppm;

static int IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* Skips whitespace and comments, then reads a decimal number below 2^24. */
static int ReadNumber(const char* buf, int32_t len, int32_t* pos, int32_t* value) {
  int32_t digits = 0;
  *value = 0;
  while (*pos < len && (IsSpace(buf[*pos]) || buf[*pos] == '#')) {
    if (buf[*pos] == '#') {
      while (*pos < len && buf[*pos] != '\n') ++*pos;
    } else {
      ++*pos;
    }
  }
  while (*pos < len && buf[*pos] >= '0' && buf[*pos] <= '9' && digits < 8) {
    *value = *value * 10 + (buf[*pos] - '0');
    ++*pos;
    ++digits;
  }
  return digits > 0 && *value < (1 << 24);
}

static int ParseHeader(const char* buf, int32_t len, Ppm* ppm) {
  int32_t pos = 2;
  if (len < 3 || buf[0] != 'P' || buf[1] != '6') return 0;
  if (!ReadNumber(buf, len, &pos, &ppm->width) || !ReadNumber(buf, len, &pos, &ppm->height) ||
      !ReadNumber(buf, len, &pos, &ppm->max_value))
    return 0;
  /* Exactly one whitespace byte ends the header. */
  if (pos >= len || !IsSpace(buf[pos])) return 0;
  ppm->data_offset = pos + 1;
  return ppm->width > 0 && ppm->height > 0 && ppm->max_value > 0 && ppm->max_value <= 255;
}

DUSK_PLUGIN_EXPORT int32_t DUSK_PLUGIN_CALL IsSupported(const char* name, const void* data) {
  const char* head = (const char*)data;
  if (name != NULL || head == NULL) return 0;
  return head[0] == 'P' && head[1] == '6' && IsSpace(head[2]);
}

DUSK_PLUGIN_EXPORT int32_t DUSK_PLUGIN_CALL GetPictureInfo(const char* buffer, int32_t length,
                                                           uint32_t flag,
                                                           DuskPluginPictureInfo* info) {
  Ppm ppm;
  if ((flag & 7) != DUSK_PLUGIN_IN_MEMORY || !ParseHeader(buffer, length, &ppm)) return 1;
  memset(info, 0, sizeof *info);
  info->width = ppm.width;
  info->height = ppm.height;
  info->color_depth = 24;
  return 0;
}

#ifndef PPM_PLUGIN_WITHOUT_GET_PICTURE
/* A sample on the 0-255 scale; samples above the maximum count as the maximum. */
static unsigned char Scale(unsigned char v, int32_t max_value) {
  int32_t s = v < max_value ? v : max_value;
  return (unsigned char)((s * 255 + max_value / 2) / max_value);
}

static void Put32(unsigned char* p, uint32_t v) {
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
  p[2] = (unsigned char)(v >> 16);
  p[3] = (unsigned char)(v >> 24);
}

DUSK_PLUGIN_EXPORT int32_t DUSK_PLUGIN_CALL GetPicture(const char* buffer, int32_t length,
                                                       uint32_t flag, void** info_block,
                                                       void** pixel_block,
                                                       DuskPluginProgress progress,
                                                       intptr_t progress_data) {
  Ppm ppm;
  size_t stride, x, y;
  unsigned char *info, *pixels;
  (void)progress;
  (void)progress_data;
  if ((flag & 7) != DUSK_PLUGIN_IN_MEMORY || !ParseHeader(buffer, length, &ppm)) return 1;
  /* 3 * 2^24 * 2^24 fits in 64 bits, so these products cannot wrap. */
  if ((uint64_t)(length - ppm.data_offset) < (uint64_t)ppm.width * ppm.height * 3) return 2;
  stride = ((size_t)ppm.width * 3 + 3) & ~(size_t)3;
  info = (unsigned char*)DuskPluginAlloc(40);
  pixels = (unsigned char*)DuskPluginAlloc(stride * (size_t)ppm.height);
  if (info == NULL || pixels == NULL) {
    if (info != NULL) DuskPluginFree(info);
    if (pixels != NULL) DuskPluginFree(pixels);
    return 4;
  }
  memset(info, 0, 40);
  Put32(info, 40);
  Put32(info + 4, (uint32_t)ppm.width);
  Put32(info + 8, (uint32_t)ppm.height); /* bottom-up rows */
  info[12] = 1;                          /* planes */
  info[14] = 24;                         /* bits per pixel, BI_RGB */
  for (y = 0; y < (size_t)ppm.height; ++y) {
    const unsigned char* src =
        (const unsigned char*)buffer + ppm.data_offset + y * (size_t)ppm.width * 3;
    unsigned char* row = pixels + ((size_t)ppm.height - 1 - y) * stride;
    for (x = 0; x < (size_t)ppm.width; ++x) {
      /* PPM stores red, green, blue; the rows want blue, green, red. */
      row[3 * x + 0] = Scale(src[3 * x + 2], ppm.max_value);
      row[3 * x + 1] = Scale(src[3 * x + 1], ppm.max_value);
      row[3 * x + 2] = Scale(src[3 * x + 0], ppm.max_value);
    }
    memset(row + 3 * (size_t)ppm.width, 0, stride - 3 * (size_t)ppm.width);
  }
  *info_block = info;
  *pixel_block = pixels;
  return 0;
}
#endif
