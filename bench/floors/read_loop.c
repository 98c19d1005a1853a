/* The floor of a pass over a file: read() of 128 KiB at a time into one
   buffer until the end, nothing done with the bytes. */
#include <fcntl.h>
#include <unistd.h>

static char buffer[128 * 1024];

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return 1;
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }
  return 0;
}
