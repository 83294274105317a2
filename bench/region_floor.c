// The region floor of bench/batch_throughput.sh: the least the batch job can
// do for a JPEG or PNG picture. Run in a folder, it decodes of every picture
// of back.lst only what the canvas shows (libjpeg's cropped scanlines down to
// the last row shown, then abort; libspng's rows one by one, stopping after
// the last row shown, checksums checked), turns it to gray, tints it three
// ways and writes the three bitmaps with plain write calls, one name after
// the other on one thread. Other kinds, interlaced PNGs and pictures that
// fail give black files.
//
//   cc -O2 region_floor.c $(pkg-config --cflags --libs libjpeg spng) -o region_floor
#include <fcntl.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <spng.h>

enum { kWidth = 640, kHeight = 480, kHeaderSize = 54, kPixelBytes = kWidth * kHeight * 3 };

static const char* const kSuffixes[3] = {"_昼.bmp", "_夕.bmp", "_夜.bmp"};
static const unsigned kTints[3][3] = {{221, 255, 204}, {255, 204, 85}, {102, 102, 204}};

// The gray levels of the canvas, top row first; 0 outside the picture.
static uint8_t gray[kHeight][kWidth];

static unsigned min_of(unsigned a, unsigned b) { return a < b ? a : b; }

// Gray levels of count pixels of step bytes (RGB first), alpha blended over
// black when step is 4.
static void gray_row(const uint8_t* p, unsigned count, int step, uint8_t* out) {
  for (unsigned x = 0; x < count; ++x, p += step) {
    unsigned r = p[0], g = p[1], b = p[2];
    if (step == 4) {
      r = (r * p[3] + 127) / 255;
      g = (g * p[3] + 127) / 255;
      b = (b * p[3] + 127) / 255;
    }
    out[x] = (uint8_t)((r + g + b) / 3);
  }
}

struct jpeg_failure {
  struct jpeg_error_mgr manager;
  jmp_buf back;
};

static void jpeg_fail(j_common_ptr info) { longjmp(((struct jpeg_failure*)info->err)->back, 1); }

// The decompressor lives across names; abort readies it for the next.
static struct jpeg_decompress_struct jpeg;
static struct jpeg_failure jpeg_error;
static uint8_t* row;

static int decode_jpeg(const uint8_t* data, size_t size) {
  if (setjmp(jpeg_error.back)) {
    jpeg_abort_decompress(&jpeg);
    return -1;
  }
  jpeg_mem_src(&jpeg, data, size);
  jpeg_read_header(&jpeg, TRUE);
  jpeg.out_color_space = JCS_RGB;
  jpeg_start_decompress(&jpeg);
  // One column past the last shown, which fancy upsampling blends into it;
  // the crop rounds that up to whole blocks.
  JDIMENSION left = 0, width = min_of(jpeg.output_width, kWidth + 1);
  jpeg_crop_scanline(&jpeg, &left, &width);
  const unsigned rows = min_of(jpeg.output_height, kHeight);
  row = realloc(row, (size_t)jpeg.output_width * 3);
  for (unsigned y = 0; y < rows; ++y) {
    JSAMPROW rows_out[1] = {row};
    jpeg_read_scanlines(&jpeg, rows_out, 1);
    gray_row(row, min_of(jpeg.output_width, kWidth), 3, gray[y]);
  }
  jpeg_abort_decompress(&jpeg);
  return 0;
}

static int decode_png(const uint8_t* data, size_t size) {
  spng_ctx* png = spng_ctx_new(0);
  struct spng_ihdr ihdr;
  int failed =
      png == NULL || spng_set_png_buffer(png, data, size) || spng_get_ihdr(png, &ihdr) ||
      ihdr.interlace_method != SPNG_INTERLACE_NONE ||
      spng_decode_image(png, NULL, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE | SPNG_DECODE_TRNS);
  const unsigned rows = failed ? 0 : min_of(ihdr.height, kHeight);
  if (!failed) row = realloc(row, (size_t)ihdr.width * 4);
  for (unsigned y = 0; y < rows && !failed; ++y) {
    const int status = spng_decode_row(png, row, (size_t)ihdr.width * 4);
    failed = status != 0 && !(status == SPNG_EOI && y + 1 == ihdr.height);
    if (!failed) gray_row(row, min_of(ihdr.width, kWidth), 4, gray[y]);
  }
  spng_ctx_free(png);
  return failed ? -1 : 0;
}

// The canvas's gray levels of the picture in data.
static void decode(const uint8_t* data, size_t size) {
  memset(gray, 0, sizeof gray);
  int status = -1;
  if (size >= 3 && memcmp(data, "\xFF\xD8\xFF", 3) == 0) status = decode_jpeg(data, size);
  if (size >= 8 && memcmp(data, "\x89PNG\r\n\x1A\n", 8) == 0) status = decode_png(data, size);
  if (status != 0) memset(gray, 0, sizeof gray);
}

static void put_le(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = (uint8_t)(v >> (8 * i));
}

// The batch tool's header: 40-byte info header, 24 bits, 3780 pixels per metre.
static void put_header(uint8_t* p) {
  memset(p, 0, kHeaderSize);
  p[0] = 'B';
  p[1] = 'M';
  put_le(p + 2, kHeaderSize + kPixelBytes, 4);
  put_le(p + 10, kHeaderSize, 4);
  put_le(p + 14, 40, 4);
  put_le(p + 18, kWidth, 4);
  put_le(p + 22, kHeight, 4);
  put_le(p + 26, 1, 2);
  put_le(p + 28, 24, 2);
  put_le(p + 38, 3780, 4);
  put_le(p + 42, 3780, 4);
}

// Blue, green, red of each tinted gray level, bottom row first.
static void tint(const unsigned rgb[3], uint8_t* out) {
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x, out += 3) {
      const unsigned g = gray[y][x];
      out[0] = (uint8_t)((rgb[2] * g) >> 8);
      out[1] = (uint8_t)((rgb[1] * g) >> 8);
      out[2] = (uint8_t)((rgb[0] * g) >> 8);
    }
  }
}

static void write_variants(const char* name, uint8_t* file, char* out) {
  const size_t stem = strcspn(name, ".");
  memcpy(out, name, stem);
  for (int v = 0; v < 3; ++v) {
    tint(kTints[v], file + kHeaderSize);
    strcpy(out + stem, kSuffixes[v]);
    const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) continue;
    if (write(fd, file, kHeaderSize + kPixelBytes) < 0) perror(out);
    close(fd);
  }
}

// The whole of a file, in a buffer kept from one name to the next.
static size_t read_all(const char* name, uint8_t** buffer, size_t* capacity) {
  const int fd = open(name, O_RDONLY);
  struct stat info;
  size_t got = 0;
  if (fd < 0) return 0;
  if (fstat(fd, &info) == 0 && (size_t)info.st_size > *capacity) {
    *capacity = (size_t)info.st_size;
    *buffer = realloc(*buffer, *capacity);
  }
  for (ssize_t n; got < *capacity && (n = read(fd, *buffer + got, *capacity - got)) > 0;) got += n;
  close(fd);
  return got;
}

int main(void) {
  jpeg.err = jpeg_std_error(&jpeg_error.manager);
  jpeg_error.manager.error_exit = jpeg_fail;
  jpeg_create_decompress(&jpeg);
  FILE* list = fopen("back.lst", "rb");
  if (list == NULL) return 0;
  static uint8_t file[kHeaderSize + kPixelBytes];
  put_header(file);
  uint8_t* data = NULL;
  size_t capacity = 0;
  // The benchmark's names hold no space and are short.
  char name[4096], out[4096 + 16];
  while (fscanf(list, "%4095s", name) == 1) {
    decode(data, read_all(name, &data, &capacity));
    write_variants(name, file, out);
  }
  fclose(list);
  jpeg_destroy_decompress(&jpeg);
  return 0;
}
