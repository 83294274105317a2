/** \file
 * The interface between dusk and an image plug-in: what a plug-in library
 * exports and what the host passes. A plug-in author compiles against this
 * header alone; it is plain C so that a plug-in can be written in C or C++.
 *
 * A plug-in is a shared library that exports three C functions, IsSupported,
 * GetPictureInfo and GetPicture, of the types below. The host looks for the
 * plug-in of a picture by the picture's file extension, letter case kept, in
 * each of its plug-in folders in turn (dusk/image/plugin_folders.h): by
 * default "title.ppm" is decoded by spi/ifppm.spi, "title.PPM" by
 * spi/ifPPM.spi, both below the folder that was current when the process
 * first resolved a name. A library that lacks one of the three exports is
 * not used; it, or a plug-in whose IsSupported refuses the file, leaves the
 * file to the next folder's.
 *
 * The host always hands over the whole file in memory:
 *  - IsSupported gets a null name and the address of the file's first bytes;
 *    the file is at least DUSK_PLUGIN_HEADER_BYTES long, so the plug-in may
 *    read that many bytes there. Nonzero means "I can decode this file".
 *  - GetPictureInfo and GetPicture get the file's bytes, its length and the
 *    flag DUSK_PLUGIN_IN_MEMORY. They return 0 on success, anything else on
 *    failure.
 *
 * Blocks. GetPicture returns two blocks: the info block, a bitmap info
 * header (40, 52, 56, 108 or 124 bytes, or the 12-byte core header) followed
 * by its color table or, for 16 and 32 bits with bit fields after a 40-byte
 * header, its masks; and the pixel block, the rows that header describes
 * (rows padded to 4 bytes, bottom-up for a positive height). The header's
 * width and height must be the ones GetPictureInfo reported (the height may
 * be negative for top-down rows). The host measures both blocks (on POSIX
 * with malloc_usable_size, which may count a few spare bytes beyond the
 * request) and refuses pictures that do not fit in them; it never reads
 * outside them.
 *
 * On POSIX every block a plug-in hands out (the two blocks of GetPicture and
 * the text block of DuskPluginPictureInfo) is a malloc block that the host
 * frees with free; a handle is the block's address. The host frees every
 * non-null handle it was given, whatever the function returned, so a plug-in
 * sets a handle only to a block it leaves to the host. On 32-bit Windows the
 * handles are local-memory handles (LocalAlloc), as the platform's plug-ins
 * have always used. DuskPluginAlloc gives the right kind on either.
 *
 * Plug-ins are called on the thread that decodes, never concurrently for one
 * picture, and the progress callback is always null.
 */
#ifndef DUSK_IMAGE_PLUGIN_ABI_H_
#define DUSK_IMAGE_PLUGIN_ABI_H_

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#include <windows.h>
#define DUSK_PLUGIN_CALL __stdcall
#define DUSK_PLUGIN_EXPORT __declspec(dllexport)
#else
#include <stdlib.h>
/** The calling convention of the exports: __stdcall on 32-bit Windows. */
#define DUSK_PLUGIN_CALL
/** Makes a function an export of the plug-in library. */
#define DUSK_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** How many leading bytes IsSupported may read; shorter files are never
 * offered to a plug-in. */
enum { DUSK_PLUGIN_HEADER_BYTES = 2048 };

/** The input flag: the buffer holds the whole file, the length is its size. */
enum { DUSK_PLUGIN_IN_MEMORY = 1 };

/** What GetPictureInfo fills. The host reads width and height; text_info is
 * null or a block of text about the picture, which the host frees. */
typedef struct DuskPluginPictureInfo {
  int32_t left;        /**< Position of the picture; not used by the host. */
  int32_t top;         /**< Position of the picture; not used by the host. */
  int32_t width;       /**< Width in pixels. */
  int32_t height;      /**< Height in pixels. */
  uint16_t x_density;  /**< Horizontal pixels per unit; not used by the host. */
  uint16_t y_density;  /**< Vertical pixels per unit; not used by the host. */
  int16_t color_depth; /**< Bits per pixel; not used by the host. */
  void* text_info;     /**< Null, or a block of text the host frees. */
} DuskPluginPictureInfo;

/** Never passed by this host; declared for completeness of the interface. */
typedef int32_t(DUSK_PLUGIN_CALL* DuskPluginProgress)(int32_t done, int32_t total, intptr_t data);

/** The type of IsSupported: nonzero when the plug-in decodes the file whose
 * first DUSK_PLUGIN_HEADER_BYTES bytes are at data; name is always null. */
typedef int32_t(DUSK_PLUGIN_CALL DuskIsSupportedFn)(const char* name, const void* data);

/** The type of GetPictureInfo: fills info for the file of length bytes at
 * buffer (flag DUSK_PLUGIN_IN_MEMORY); 0 on success. */
typedef int32_t(DUSK_PLUGIN_CALL DuskGetPictureInfoFn)(const char* buffer, int32_t length,
                                                       uint32_t flag, DuskPluginPictureInfo* info);

/** The type of GetPicture: decodes the file of length bytes at buffer into
 * the info block and the pixel block described above; 0 on success. The
 * host passes no progress callback. */
typedef int32_t(DUSK_PLUGIN_CALL DuskGetPictureFn)(const char* buffer, int32_t length,
                                                   uint32_t flag, void** info_block,
                                                   void** pixel_block, DuskPluginProgress progress,
                                                   intptr_t progress_data);

/** A block of size bytes of the kind the host frees; null without memory.
 * A fixed local-memory block's handle is its address, as a malloc block's
 * is. */
static inline void* DuskPluginAlloc(size_t size) {
#if defined(_WIN32)
  return (void*)LocalAlloc(LMEM_FIXED, size);
#else
  return malloc(size);
#endif
}

/** Frees a block of DuskPluginAlloc that the plug-in keeps for itself. */
static inline void DuskPluginFree(void* block) {
#if defined(_WIN32)
  LocalFree((HLOCAL)block);
#else
  free(block);
#endif
}

/* The three exports, declared here so that a plug-in's definitions are
 * checked against the types above. */
DUSK_PLUGIN_EXPORT DuskIsSupportedFn IsSupported;       /**< Export: see DuskIsSupportedFn. */
DUSK_PLUGIN_EXPORT DuskGetPictureInfoFn GetPictureInfo; /**< Export: see DuskGetPictureInfoFn. */
DUSK_PLUGIN_EXPORT DuskGetPictureFn GetPicture;         /**< Export: see DuskGetPictureFn. */

#ifdef __cplusplus
}
#endif

#endif /* DUSK_IMAGE_PLUGIN_ABI_H_ */
