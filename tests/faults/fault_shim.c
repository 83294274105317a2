// Preloaded into a program (LD_PRELOAD) to make one system call fail, as a
// full disk or a failing device would:
//   DUSK_FAULT_CALL   open (open, openat and their 64-bit names), read (and
//                     stdio's fread, whose own reads inside the C library
//                     no preload sees), write, close, fsync (and
//                     fdatasync), rename (and renameat), linkat
//   DUSK_FAULT_N      the call of that kind that fails, from 1; 0 for none
//   DUSK_FAULT_ERRNO  EIO or ENOSPC (default EIO)
//   DUSK_FAULT_COUNT  a file that receives, at exit, how many calls of the
//                     kind the program made
//   DUSK_FAULT_NO_TMPFILE  when set, every O_TMPFILE open fails with
//                     EOPNOTSUPP, as on a file system without unnamed files
// A failed close still closes the descriptor, as Linux does. Only calls that
// go through the C library's exported names are seen.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

enum Kind { kNone, kOpen, kRead, kWrite, kClose, kFsync, kRename, kLinkat };

static enum Kind fault_kind = kNone;
static long fault_n = 0;
static int fault_errno = EIO;
static int no_tmpfile = 0;
static const char* count_file = NULL;
static atomic_long calls = 0;

static enum Kind KindNamed(const char* name) {
  static const char* const names[] = {"",      "open",  "read",   "write",
                                      "close", "fsync", "rename", "linkat"};
  for (int i = 1; i < 8; ++i) {
    if (name != NULL && strcmp(name, names[i]) == 0) return (enum Kind)i;
  }
  return kNone;
}

__attribute__((constructor)) static void ReadSettings(void) {
  fault_kind = KindNamed(getenv("DUSK_FAULT_CALL"));
  const char* n = getenv("DUSK_FAULT_N");
  fault_n = n != NULL ? atol(n) : 0;
  const char* e = getenv("DUSK_FAULT_ERRNO");
  fault_errno = e != NULL && strcmp(e, "ENOSPC") == 0 ? ENOSPC : EIO;
  no_tmpfile = getenv("DUSK_FAULT_NO_TMPFILE") != NULL;
  count_file = getenv("DUSK_FAULT_COUNT");
}

__attribute__((destructor)) static void ReportCount(void) {
  if (count_file == NULL) return;
  FILE* out = fopen(count_file, "w");
  if (out == NULL) return;
  fprintf(out, "%ld\n", atomic_load(&calls));
  fclose(out);
}

// Whether this call of kind is the one to fail; errno is then set.
static int Fails(enum Kind kind) {
  if (kind != fault_kind) return 0;
  const long n = atomic_fetch_add(&calls, 1) + 1;
  if (n != fault_n) return 0;
  errno = fault_errno;
  return 1;
}

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef open_fn open64_fn;
typedef openat_fn openat64_fn;
typedef ssize_t (*read_fn)(int, void*, size_t);
typedef size_t (*fread_fn)(void*, size_t, size_t, FILE*);
typedef fread_fn fread_unlocked_fn;
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef int (*close_fn)(int);
typedef close_fn fsync_fn;
typedef close_fn fdatasync_fn;
typedef int (*rename_fn)(const char*, const char*);
typedef int (*renameat_fn)(int, const char*, int, const char*);
typedef int (*linkat_fn)(int, const char*, int, const char*, int);

// The C library's own function of that name.
#define REAL(name)              \
  static name##_fn real_##name; \
  if (real_##name == NULL) real_##name = (name##_fn)dlsym(RTLD_NEXT, #name)

static int RefusedOpen(int flags, int* result) {
  if (no_tmpfile && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    *result = -1;
    return 1;
  }
  if (Fails(kOpen)) {
    *result = -1;
    return 1;
  }
  return 0;
}

static mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

#define OPEN(name)                                    \
  int name(const char* path, int flags, ...) {        \
    va_list args;                                     \
    va_start(args, flags);                            \
    const mode_t mode = ModeOf(flags, args);          \
    va_end(args);                                     \
    int refused;                                      \
    if (RefusedOpen(flags, &refused)) return refused; \
    REAL(name);                                       \
    return real_##name(path, flags, mode);            \
  }
OPEN(open)
OPEN(open64)

#define OPENAT(name)                                   \
  int name(int at, const char* path, int flags, ...) { \
    va_list args;                                      \
    va_start(args, flags);                             \
    const mode_t mode = ModeOf(flags, args);           \
    va_end(args);                                      \
    int refused;                                       \
    if (RefusedOpen(flags, &refused)) return refused;  \
    REAL(name);                                        \
    return real_##name(at, path, flags, mode);         \
  }
OPENAT(openat)
OPENAT(openat64)

ssize_t read(int fd, void* bytes, size_t count) {
  if (Fails(kRead)) return -1;
  REAL(read);
  return real_read(fd, bytes, count);
}

// A failed fread reads nothing and leaves the stream's error flag set, as
// the C library does when its read fails.
#define FREAD(name)                                                   \
  size_t name(void* bytes, size_t size, size_t count, FILE* stream) { \
    if (Fails(kRead)) {                                               \
      stream->_flags |= _IO_ERR_SEEN;                                 \
      return 0;                                                       \
    }                                                                 \
    REAL(name);                                                       \
    return real_##name(bytes, size, count, stream);                   \
  }
FREAD(fread)
#undef fread_unlocked
FREAD(fread_unlocked)

ssize_t write(int fd, const void* bytes, size_t count) {
  if (Fails(kWrite)) return -1;
  REAL(write);
  return real_write(fd, bytes, count);
}

int close(int fd) {
  REAL(close);
  if (Fails(kClose)) {
    const int error = errno;
    real_close(fd);
    errno = error;
    return -1;
  }
  return real_close(fd);
}

int fsync(int fd) {
  if (Fails(kFsync)) return -1;
  REAL(fsync);
  return real_fsync(fd);
}

int fdatasync(int fd) {
  if (Fails(kFsync)) return -1;
  REAL(fdatasync);
  return real_fdatasync(fd);
}

int rename(const char* from, const char* to) {
  if (Fails(kRename)) return -1;
  REAL(rename);
  return real_rename(from, to);
}

int renameat(int from_at, const char* from, int to_at, const char* to) {
  if (Fails(kRename)) return -1;
  REAL(renameat);
  return real_renameat(from_at, from, to_at, to);
}

int linkat(int from_at, const char* from, int to_at, const char* to, int flags) {
  if (Fails(kLinkat)) return -1;
  REAL(linkat);
  return real_linkat(from_at, from, to_at, to, flags);
}
