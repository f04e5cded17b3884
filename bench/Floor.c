/* The floor for quenlarch-names -r: a C process that gives the same output with the same
   guarantee and nothing more. It walks the folders from their descriptors, each folder's entries
   in the order of their paths' bytes, and for each .ogf file opens it from its folder, takes its
   status, reads its end until the block of names closes, takes its status again (the file must
   not have changed) and prints its names, each after its path and a tab. With "plain" every call
   is a plain one; with "uring N", up to N of a folder's files at a time go through io_uring (open,
   read, close), the looks at status staying plain calls. Usage: floor plain|uring N FOLDER. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <liburing.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kFirstChunk = 4096, kMaxBatch = 1024 };

struct Entry {
  char* name;
  size_t length;
  int folder;
};

struct Slot {
  const struct Entry* entry;
  int fd;
  struct stat before;
  char* buffer;
  size_t asked;
  int got;
};

static struct io_uring ring;
static unsigned batchSize;
static struct Slot slots[kMaxBatch];
static char out[1 << 16];
static size_t outUsed;

static void Put(const char* bytes, size_t size) {
  if (outUsed + size > sizeof out) {
    if (write(1, out, outUsed) != (ssize_t)outUsed) abort();
    outUsed = 0;
  }
  if (size > sizeof out) {
    if (write(1, bytes, size) != (ssize_t)size) abort();
    return;
  }
  memcpy(out + outUsed, bytes, size);
  outUsed += size;
}

/* A unit's key in the order of whole paths: a folder's name goes on with its separator. */
static unsigned KeyAt(const struct Entry* entry, size_t index) {
  if (index < entry->length) return (unsigned char)entry->name[index] + 1u;
  return index == entry->length && entry->folder ? '/' + 1u : 0u;
}

static int Compare(const void* a, const void* b) {
  const struct Entry* x = a;
  const struct Entry* y = b;
  size_t i = 0;
  while (i < x->length && i < y->length && x->name[i] == y->name[i]) ++i;
  return (int)KeyAt(x, i) - (int)KeyAt(y, i);
}

static int IsOgf(const char* name, size_t length) {
  return length >= 4 && strcasecmp(name + length - 4, ".ogf") == 0;
}

static int Same(const struct stat* a, const struct stat* b) {
  return a->st_size == b->st_size && a->st_ctim.tv_sec == b->st_ctim.tv_sec &&
         a->st_ctim.tv_nsec == b->st_ctim.tv_nsec;
}

/* Prints the names of the block that ends the bytes, last first; returns 0 when the bytes hold
   no closed block and more of the file comes before them. */
static int PrintNames(const char* prefix, size_t prefixLength, const struct Entry* entry,
                      const char* bytes, size_t size, int atStart) {
  size_t end = size;
  if (end > 0 && bytes[end - 1] == '\0') --end;
  size_t names[256][2];
  size_t count = 0;
  for (;;) {
    const char* zero = end == 0 ? NULL : memrchr(bytes, '\0', end);
    if (!zero) {
      if (!atStart) return 0;
      break;
    }
    const size_t at = (size_t)(zero - bytes);
    if (at + 1 == end) break;
    if (count == 256) abort();
    names[count][0] = at + 1;
    names[count][1] = end - at - 1;
    ++count;
    end = at;
  }
  for (size_t i = 0; i < count; ++i) {
    Put(prefix, prefixLength);
    Put(entry->name, entry->length);
    Put("\t", 1);
    Put(bytes + names[i][0], names[i][1]);
    Put("\n", 1);
  }
  return 1;
}

/* Reads the file's end with plain calls, more of it while its block is not closed. */
static void ReadEnd(struct Slot* slot, const char* prefix, size_t prefixLength) {
  const off_t size = slot->before.st_size;
  for (size_t asked = kFirstChunk;; asked *= 2) {
    if ((off_t)asked > size) asked = (size_t)size;
    slot->buffer = realloc(slot->buffer, asked);
    if (pread(slot->fd, slot->buffer, asked, size - (off_t)asked) != (ssize_t)asked) abort();
    struct stat after;
    if (fstat(slot->fd, &after) != 0 || !Same(&slot->before, &after)) abort();
    if (PrintNames(prefix, prefixLength, slot->entry, slot->buffer, asked, (off_t)asked == size))
      return;
  }
}

static void Complete(unsigned count) {
  io_uring_submit_and_wait(&ring, count);
  for (unsigned done = 0; done < count; ++done) {
    struct io_uring_cqe* cqe = NULL;
    if (io_uring_wait_cqe(&ring, &cqe) != 0) abort();
    slots[io_uring_cqe_get_data64(cqe)].got = cqe->res;
    io_uring_cqe_seen(&ring, cqe);
  }
}

static void ReadBatch(int folder, const struct Entry* entries, unsigned count, const char* prefix,
                      size_t prefixLength) {
  for (unsigned i = 0; i < count; ++i) {
    slots[i].entry = &entries[i];
    struct io_uring_sqe* sqe = io_uring_get_sqe(&ring);
    io_uring_prep_openat(sqe, folder, entries[i].name, O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
    io_uring_sqe_set_data64(sqe, i);
  }
  Complete(count);
  for (unsigned i = 0; i < count; ++i) {
    struct Slot* slot = &slots[i];
    slot->fd = slot->got;
    if (slot->fd < 0 || fstat(slot->fd, &slot->before) != 0 || !S_ISREG(slot->before.st_mode))
      abort();
    slot->asked = slot->before.st_size < kFirstChunk ? (size_t)slot->before.st_size : kFirstChunk;
    if (!slot->buffer) slot->buffer = malloc(kFirstChunk);
    struct io_uring_sqe* sqe = io_uring_get_sqe(&ring);
    io_uring_prep_read(sqe, slot->fd, slot->buffer, (unsigned)slot->asked,
                       (__u64)(slot->before.st_size - (off_t)slot->asked));
    io_uring_sqe_set_data64(sqe, i);
  }
  Complete(count);
  for (unsigned i = 0; i < count; ++i) {
    struct Slot* slot = &slots[i];
    struct stat after;
    if (slot->got != (int)slot->asked || fstat(slot->fd, &after) != 0 ||
        !Same(&slot->before, &after))
      abort();
    if (!PrintNames(prefix, prefixLength, slot->entry, slot->buffer, slot->asked,
                    (off_t)slot->asked == slot->before.st_size))
      ReadEnd(slot, prefix, prefixLength);
    struct io_uring_sqe* sqe = io_uring_get_sqe(&ring);
    io_uring_prep_close(sqe, slot->fd);
    io_uring_sqe_set_data64(sqe, i);
  }
  Complete(count);
}

static void ReadPlain(int folder, const struct Entry* entry, const char* prefix,
                      size_t prefixLength) {
  struct Slot* slot = &slots[0];
  slot->entry = entry;
  slot->fd = openat(folder, entry->name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (slot->fd < 0 || fstat(slot->fd, &slot->before) != 0 || !S_ISREG(slot->before.st_mode))
    abort();
  ReadEnd(slot, prefix, prefixLength);
  close(slot->fd);
}

static void Walk(int folder, const char* prefix) {
  DIR* listing = fdopendir(folder);
  if (!listing) abort();
  struct Entry* entries = NULL;
  size_t count = 0, capacity = 0;
  for (struct dirent* found; (found = readdir(listing)) != NULL;) {
    if (strcmp(found->d_name, ".") == 0 || strcmp(found->d_name, "..") == 0) continue;
    unsigned char type = found->d_type;
    if (type == DT_UNKNOWN) {
      struct stat status;
      if (fstatat(folder, found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) abort();
      type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    const size_t length = strlen(found->d_name);
    if (type != DT_DIR && (type != DT_REG || !IsOgf(found->d_name, length))) continue;
    if (count == capacity)
      entries = realloc(entries, (capacity = capacity * 2 + 64) * sizeof *entries);
    entries[count++] = (struct Entry){strdup(found->d_name), length, type == DT_DIR};
  }
  qsort(entries, count, sizeof *entries, Compare);
  const size_t prefixLength = strlen(prefix);
  for (size_t i = 0; i < count;) {
    if (entries[i].folder) {
      char* inner = malloc(prefixLength + entries[i].length + 2);
      sprintf(inner, "%s%s/", prefix, entries[i].name);
      Walk(openat(dirfd(listing), entries[i].name, O_RDONLY | O_DIRECTORY | O_CLOEXEC), inner);
      free(inner);
      ++i;
      continue;
    }
    size_t run = 0;
    while (i + run < count && !entries[i + run].folder && run < (batchSize ? batchSize : 1)) ++run;
    if (batchSize) {
      ReadBatch(dirfd(listing), &entries[i], (unsigned)run, prefix, prefixLength);
    } else {
      ReadPlain(dirfd(listing), &entries[i], prefix, prefixLength);
    }
    i += run;
  }
  for (size_t i = 0; i < count; ++i) free(entries[i].name);
  free(entries);
  closedir(listing);
}

int main(int argc, char** argv) {
  const char* root;
  if (argc == 3 && strcmp(argv[1], "plain") == 0) {
    root = argv[2];
  } else if (argc == 4 && strcmp(argv[1], "uring") == 0) {
    batchSize = (unsigned)atoi(argv[2]);
    if (batchSize == 0 || batchSize > kMaxBatch || io_uring_queue_init(batchSize, &ring, 0) != 0)
      return 2;
    root = argv[3];
  } else {
    return 2;
  }
  char* prefix = malloc(strlen(root) + 2);
  sprintf(prefix, "%s/", root);
  Walk(open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC), prefix);
  if (write(1, out, outUsed) != (ssize_t)outUsed) return 1;
  return 0;
}
