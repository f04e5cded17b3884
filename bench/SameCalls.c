/* What quenlarch-names -r asks of the kernel, in a C process of its own and nothing more: the
   walk of the folders from their descriptors, and for each .ogf file, in batches of up to 64 of a
   folder's files, the open from its folder through io_uring, its status with a plain call, the read
   of its last 4 KiB through io_uring, its status again (the check that it did not change) and the
   close through io_uring. The program's own cost is its CPU time over this one's. Takes the folder;
   prints nothing. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <liburing.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBatch = 64, kTail = 4096 };

static struct io_uring ring;
static char paths[kBatch][256];
static int folders[kBatch];
static int fds[kBatch];
static char tails[kBatch][kTail];
static unsigned queued;

/* Hands the queued calls on and takes every result; the open's result is the slot's descriptor. */
static void Complete(int opening) {
  io_uring_submit_and_wait(&ring, queued);
  for (unsigned done = 0; done < queued; ++done) {
    struct io_uring_cqe* cqe = NULL;
    if (io_uring_wait_cqe(&ring, &cqe) != 0 || cqe->res < 0) abort();
    if (opening) fds[io_uring_cqe_get_data64(cqe)] = cqe->res;
    io_uring_cqe_seen(&ring, cqe);
  }
}

static void ReadBatch(void) {
  const unsigned count = queued;
  struct stat status[kBatch];
  for (unsigned i = 0; i < count; ++i) {
    struct io_uring_sqe* sqe = io_uring_get_sqe(&ring);
    io_uring_prep_openat(sqe, folders[i], paths[i], O_RDONLY | O_CLOEXEC, 0);
    io_uring_sqe_set_data64(sqe, i);
  }
  Complete(1);
  for (unsigned i = 0; i < count; ++i) {
    if (fstat(fds[i], &status[i]) != 0) abort();
    const off_t size = status[i].st_size;
    io_uring_prep_read(io_uring_get_sqe(&ring), fds[i], tails[i], kTail,
                       size > kTail ? size - kTail : 0);
  }
  Complete(0);
  for (unsigned i = 0; i < count; ++i) {
    struct stat after;
    if (fstat(fds[i], &after) != 0 || after.st_size != status[i].st_size ||
        after.st_ctim.tv_nsec != status[i].st_ctim.tv_nsec)
      abort();
    io_uring_prep_close(io_uring_get_sqe(&ring), fds[i]);
  }
  Complete(0);
  queued = 0;
}

static int IsOgf(const char* name) {
  const size_t length = strlen(name);
  return length >= 4 && strcasecmp(name + length - 4, ".ogf") == 0;
}

static void Walk(int folder) {
  DIR* listing = fdopendir(folder);
  if (!listing) abort();
  for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
    if (entry->d_name[0] == '.') continue;
    if (entry->d_type == DT_DIR) {
      Walk(openat(dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    } else if (entry->d_type == DT_REG && IsOgf(entry->d_name)) {
      folders[queued] = dirfd(listing);
      snprintf(paths[queued++], sizeof paths[0], "%s", entry->d_name);
      if (queued == kBatch) ReadBatch();
    }
  }
  if (queued > 0) ReadBatch(); /* its files are opened from it */
  closedir(listing);
}

int main(int argc, char** argv) {
  if (argc != 2 || io_uring_queue_init(kBatch, &ring, 0) != 0) return 2;
  Walk(open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  io_uring_queue_exit(&ring);
  return 0;
}
