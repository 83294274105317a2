// The batch job written with libvips, for bench/batch_throughput.sh. Run in a
// folder: for every name of back.lst, the picture's top-left 640 x 480 over a
// black canvas, turned to gray g = (R + G + B) / 3 and tinted (channel =
// tint x g >> 8) three ways through lookup tables, each written as the batch tool's 24-bit
// bottom-up bitmap, stem + suffix. A picture that does not load gives black
// files. Pictures load with sequential access, so only the rows down to the
// last one shown are decoded; each runs on one vips thread, and the names
// share a pool of one thread per processor the process may run on.
//
// With arguments it does the job of `dusk variants --canvas fit --ascii-names`
// instead: each picture at its own size, the same gray and tints, decoded
// once into memory and written as stem_day, stem_evening and stem_night,
// either 24-bit bitmaps as above (fit bmp) or PNG files with vips_pngsave at
// compression LEVEL (without it libvips's default, 6) and libvips's default
// row filter, none (fit png [LEVEL]).
// A picture that does not load writes nothing. Names share the same pool: a
// PNG is compressed on the one thread that saves it, so libvips's own
// threads would leave most processors idle.
//
//   cc -O2 variants_vips.c $(pkg-config --cflags --libs vips) -o variants_vips
//   variants_vips [fit bmp | fit png [LEVEL]]
#define _GNU_SOURCE  // sched_getaffinity
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vips/vips.h>

enum { kWidth = 640, kHeight = 480, kHeaderSize = 54, kPixelBytes = kWidth * kHeight * 3 };
enum { kSums = 3 * 255 + 1 };

static const char* const kSuffixes[3] = {"_昼.bmp", "_夕.bmp", "_夜.bmp"};
// Multipliers out of 256, blue, green, red: the order of a bitmap's bytes.
static const unsigned kTints[3][3] = {{204, 255, 221}, {85, 204, 255}, {204, 102, 102}};

static char** names;
static size_t name_count;
static atomic_size_t next_name;

static void put_le(unsigned char* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

// Bytes per row of a 24-bit bitmap: 3 x width rounded up to a multiple of 4.
static size_t bmp_stride(int width) { return ((size_t)width * 3 + 3) & ~(size_t)3; }

// The batch tool's header: 40-byte info header, 24 bits, 3780 pixels per metre.
static void put_header(unsigned char* p, int width, int height) {
  memset(p, 0, kHeaderSize);
  p[0] = 'B';
  p[1] = 'M';
  put_le(p + 2, (uint32_t)(kHeaderSize + bmp_stride(width) * height), 4);
  put_le(p + 10, kHeaderSize, 4);
  put_le(p + 14, 40, 4);
  put_le(p + 18, (uint32_t)width, 4);
  put_le(p + 22, (uint32_t)height, 4);
  put_le(p + 26, 1, 2);
  put_le(p + 28, 24, 2);
  put_le(p + 38, 3780, 4);
  put_le(p + 42, 3780, 4);
}

// 8-bit RGB or RGBA of in: gray widened to three bands, 16 bits cut to their
// top 8 as the batch tool's decoders do.
static int to_rgb8(VipsObject* scope, VipsImage* in, VipsImage** out) {
  VipsImage** t = (VipsImage**)vips_object_local_array(scope, 4);
  if (in->BandFmt == VIPS_FORMAT_USHORT) {
    if (vips_rshift_const1(in, &t[0], 8, NULL) || vips_cast_uchar(t[0], &t[1], NULL)) return -1;
    in = t[1];
  } else if (in->BandFmt != VIPS_FORMAT_UCHAR) {
    return -1;
  }
  if (in->Bands > 2) {
    *out = in;
    g_object_ref(in);
    return 0;
  }
  if (vips_extract_band(in, &t[2], 0, NULL)) return -1;
  VipsImage* bands[4] = {t[2], t[2], t[2], NULL};
  if (in->Bands == 2) {
    if (vips_extract_band(in, &t[3], 1, NULL)) return -1;
    bands[3] = t[3];
  }
  return vips_bandjoin(bands, out, in->Bands == 2 ? 4 : 3, NULL);
}

// RGB of in over black: channel x alpha / 255, rounded. The half added
// before truncating keeps float error clear of the integer steps.
static int over_black(VipsObject* scope, VipsImage* in, VipsImage** out) {
  if (in->Bands == 3) {
    *out = in;
    g_object_ref(in);
    return 0;
  }
  VipsImage** t = (VipsImage**)vips_object_local_array(scope, 4);
  return vips_extract_band(in, &t[0], 0, "n", 3, NULL) || vips_extract_band(in, &t[1], 3, NULL) ||
         vips_multiply(t[0], t[1], &t[2], NULL) ||
         vips_linear1(t[2], &t[3], 1.0 / 255, 127.5 / 255, NULL) ||
         vips_cast_uchar(t[3], out, NULL);
}

// R + G + B, 16 bits: the tables below take it to each variant's bytes.
static int sum_of(VipsObject* scope, VipsImage* in, VipsImage** out) {
  VipsImage** t = (VipsImage**)vips_object_local_array(scope, 4);
  for (int b = 0; b < 3; ++b) {
    if (vips_extract_band(in, &t[b], b, NULL)) return -1;
  }
  return vips_sum(t, &t[3], 3, NULL) || vips_cast_ushort(t[3], out, NULL);
}

// The canvas's sums R + G + B in memory, bottom row first; NULL when the
// picture does not load.
static VipsImage* bottom_up_sums(VipsObject* scope, const char* name) {
  VipsImage** t = (VipsImage**)vips_object_local_array(scope, 7);
  t[0] = vips_image_new_from_file(name, "access", VIPS_ACCESS_SEQUENTIAL, NULL);
  if (t[0] == NULL || to_rgb8(scope, t[0], &t[1])) return NULL;
  const int w = VIPS_MIN(t[1]->Xsize, kWidth), h = VIPS_MIN(t[1]->Ysize, kHeight);
  if (vips_crop(t[1], &t[2], 0, 0, w, h, NULL) || over_black(scope, t[2], &t[3]) ||
      sum_of(scope, t[3], &t[4]) ||
      vips_embed(t[4], &t[5], 0, 0, kWidth, kHeight, "extend", VIPS_EXTEND_BLACK, NULL)) {
    return NULL;
  }
  // Decoded once, top to bottom as the sequential load needs, then flipped.
  if ((t[6] = vips_image_copy_memory(t[5])) == NULL) return NULL;
  VipsImage* flipped;
  return vips_flip(t[6], &flipped, VIPS_DIRECTION_VERTICAL, NULL) ? NULL : flipped;
}

// A variant's table: blue, green and red of tint x g >> 8, g = s / 3, for
// every sum s of three 8-bit channels. Integer-exact, and one lookup a pixel.
static VipsImage* variant_table(const unsigned tint[3]) {
  unsigned char table[kSums][3];
  for (unsigned s = 0; s < kSums; ++s) {
    for (int b = 0; b < 3; ++b) table[s][b] = (unsigned char)((tint[b] * (s / 3)) >> 8);
  }
  return vips_image_new_from_memory_copy(table, sizeof table, kSums, 1, 3, VIPS_FORMAT_UCHAR);
}

// One variant's pixel bytes (blue, green, red, bottom row first), g_malloc'd;
// NULL on failure.
static void* tinted_bytes(VipsImage* sums, VipsImage* table) {
  VipsImage* bytes = NULL;
  void* pixels = NULL;
  if (!vips_maplut(sums, &bytes, table, NULL)) pixels = vips_image_write_to_memory(bytes, NULL);
  VIPS_UNREF(bytes);
  return pixels;
}

// Each variant's file, from the sums (black without them), in one call.
static void write_variants(const char* name, VipsImage* sums, VipsImage* const tables[3]) {
  static const unsigned char kBlack[kPixelBytes];
  unsigned char header[kHeaderSize];
  put_header(header, kWidth, kHeight);
  const int stem = (int)strcspn(name, ".");
  for (int v = 0; v < 3; ++v) {
    void* pixels = sums != NULL ? tinted_bytes(sums, tables[v]) : NULL;
    if (pixels == NULL) vips_error_clear();
    struct iovec parts[2] = {{header, kHeaderSize},
                             {pixels != NULL ? pixels : (void*)kBlack, kPixelBytes}};
    char* out = g_strdup_printf("%.*s%s", stem, name, kSuffixes[v]);
    const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      if (writev(fd, parts, 2) < 0) perror(out);
      close(fd);
    }
    g_free(out);
    g_free(pixels);
  }
}

// The fit job: -1 none, 0 bitmaps, 1 PNG files at fit_level (-1 libvips's
// default).
static int fit_job = -1;
static int fit_level = -1;
static const char* const kFitSuffixes[3] = {"_day", "_evening", "_night"};

// The picture's sums R + G + B in memory, top row first; NULL when it does
// not load.
static VipsImage* fit_sums(VipsObject* scope, const char* name) {
  VipsImage** t = (VipsImage**)vips_object_local_array(scope, 4);
  t[0] = vips_image_new_from_file(name, "access", VIPS_ACCESS_SEQUENTIAL, NULL);
  if (t[0] == NULL || to_rgb8(scope, t[0], &t[1]) || over_black(scope, t[1], &t[2]) ||
      sum_of(scope, t[2], &t[3])) {
    return NULL;
  }
  return vips_image_copy_memory(t[3]);
}

// A variant as a PNG file; table gives red, green and blue.
static int save_png(VipsImage* sums, VipsImage* table, const char* out) {
  VipsImage *bytes = NULL, *rgb = NULL;
  const int failed = vips_maplut(sums, &bytes, table, NULL) ||
                     vips_copy(bytes, &rgb, "interpretation", VIPS_INTERPRETATION_sRGB, NULL) ||
                     (fit_level < 0 ? vips_pngsave(rgb, out, NULL)
                                    : vips_pngsave(rgb, out, "compression", fit_level, NULL));
  VIPS_UNREF(rgb);
  VIPS_UNREF(bytes);
  return failed ? -1 : 0;
}

// A variant as a 24-bit bitmap; table gives blue, green and red. Rows are
// padded in a copy only when their width needs it.
static int save_bmp(VipsImage* sums, VipsImage* table, const char* out) {
  VipsImage* flipped = NULL;
  void* pixels = NULL;
  if (!vips_flip(sums, &flipped, VIPS_DIRECTION_VERTICAL, NULL)) {
    pixels = tinted_bytes(flipped, table);
  }
  VIPS_UNREF(flipped);
  if (pixels == NULL) return -1;
  const int width = sums->Xsize, height = sums->Ysize;
  const size_t row = (size_t)width * 3, stride = bmp_stride(width);
  unsigned char header[kHeaderSize];
  put_header(header, width, height);
  void* body = pixels;
  if (stride != row) {
    body = g_malloc0(stride * height);
    for (int y = 0; y < height; ++y) {
      memcpy((unsigned char*)body + y * stride, (unsigned char*)pixels + y * row, row);
    }
  }
  struct iovec parts[2] = {{header, kHeaderSize}, {body, stride * height}};
  const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int failed = fd < 0;
  if (fd >= 0) {
    failed = writev(fd, parts, 2) < 0;
    close(fd);
  }
  if (body != pixels) g_free(body);
  g_free(pixels);
  return failed ? -1 : 0;
}

static void fit_variants(const char* name, VipsImage* const tables[3]) {
  VipsImage* scope = vips_image_new();
  VipsImage* sums = fit_sums(VIPS_OBJECT(scope), name);
  const int stem = (int)strcspn(name, ".");
  for (int v = 0; v < 3 && sums != NULL; ++v) {
    char* out = g_strdup_printf("%.*s%s.%s", stem, name, kFitSuffixes[v], fit_job ? "png" : "bmp");
    if ((fit_job ? save_png : save_bmp)(sums, tables[v], out)) {
      fprintf(stderr, "variants_vips: %s: %s", out, vips_error_buffer());
      vips_error_clear();
    }
    g_free(out);
  }
  if (sums == NULL) {
    fprintf(stderr, "variants_vips: %s: %s", name, vips_error_buffer());
    vips_error_clear();
  }
  VIPS_UNREF(sums);
  g_object_unref(scope);
}

// The batch job's name.
static void batch_variants(const char* name, VipsImage* const tables[3]) {
  VipsImage* scope = vips_image_new();
  VipsImage* sums = bottom_up_sums(VIPS_OBJECT(scope), name);
  if (sums == NULL) vips_error_clear();
  write_variants(name, sums, tables);
  VIPS_UNREF(sums);
  g_object_unref(scope);
}

static void* worker(void* unused) {
  (void)unused;
  VipsImage* tables[3];
  for (int v = 0; v < 3; ++v) {
    // The PNG files take red first.
    const unsigned rgb[3] = {kTints[v][2], kTints[v][1], kTints[v][0]};
    tables[v] = variant_table(fit_job == 1 ? rgb : kTints[v]);
  }
  for (size_t i; (i = atomic_fetch_add(&next_name, 1)) < name_count;) {
    (fit_job >= 0 ? fit_variants : batch_variants)(names[i], tables);
  }
  for (int v = 0; v < 3; ++v) g_object_unref(tables[v]);
  vips_thread_shutdown();
  return NULL;
}

int main(int argc, char** argv) {
  if (VIPS_INIT(argv[0])) vips_error_exit(NULL);
  if (argc == 3 && !strcmp(argv[1], "fit") && !strcmp(argv[2], "bmp")) {
    fit_job = 0;
  } else if ((argc == 3 || argc == 4) && !strcmp(argv[1], "fit") && !strcmp(argv[2], "png")) {
    fit_job = 1;
    if (argc == 4) fit_level = atoi(argv[3]);
  } else if (argc != 1) {
    fprintf(stderr, "usage: variants_vips [fit bmp | fit png [LEVEL]]\n");
    return 2;
  }
  vips_concurrency_set(1);
  // Every name is a new file: the operation cache would only hold memory.
  vips_cache_set_max(0);
  gchar* list = NULL;
  if (!g_file_get_contents("back.lst", &list, NULL, NULL)) return 0;
  names = g_strsplit_set(g_strstrip(list), " \t\n\v\f\r", -1);
  // Runs of separators leave empty names between them; keep the others.
  size_t kept = 0;
  for (size_t i = 0; names[i] != NULL; ++i) {
    if (names[i][0] != '\0') names[kept++] = names[i];
  }
  name_count = kept;
  cpu_set_t cpus;
  const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  pthread_t threads[CPU_SETSIZE];
  for (int i = 0; i < count; ++i) pthread_create(&threads[i], NULL, worker, NULL);
  for (int i = 0; i < count; ++i) pthread_join(threads[i], NULL);
  return 0;
}
