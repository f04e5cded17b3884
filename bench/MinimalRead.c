/* The least a process can do to read the end of one small file: open, pread, close. The start-up
   floor that quenlarch-names is measured against. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char tail[4096];
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  const ssize_t got = pread(fd, tail, sizeof tail, 0);
  close(fd);
  return got < 0 ? 1 : 0;
}
