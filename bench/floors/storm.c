/* A scanner's storm: COUNT connect-and-drops to 127.0.0.1:PORT, up to
 * INFLIGHT at once, each closed as soon as it is connected. Prints the
 * seconds from the first connect to the last one completed. */
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

/* Returns a nonblocking socket whose connect has finished or is still under way, or -1 with
   nothing left open. */
static int start_connect(const struct sockaddr_in* address) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  /* EINPROGRESS is the usual answer on a nonblocking socket; the connect then completes later and
     poll reports it as POLLOUT. */
  if (connect(fd, (const struct sockaddr*)address, sizeof *address) != 0 && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: storm PORT COUNT INFLIGHT\n");
    return 2;
  }
  const int count = atoi(argv[2]);
  const int inflight = atoi(argv[3]);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons((unsigned short)atoi(argv[1])),
                                .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  struct pollfd* watches = calloc((size_t)inflight, sizeof *watches);
  struct timespec begin, end;
  clock_gettime(CLOCK_MONOTONIC, &begin);
  int started = 0, done = 0;
  for (int i = 0; i < inflight; ++i) {
    /* A slot with no connection holds -1, which poll skips. A failed start is not counted in
       started, so the next slot that falls free tries again. */
    watches[i].fd = started < count ? start_connect(&address) : -1;
    watches[i].events = POLLOUT;
    if (watches[i].fd >= 0) ++started;
  }
  while (done < count) {
    if (poll(watches, (nfds_t)inflight, 10000) <= 0) {
      fprintf(stderr, "storm: no progress\n");
      return 1;
    }
    for (int i = 0; i < inflight; ++i) {
      /* Any event ends the attempt, so a refused connect (POLLERR) counts as done just like an
         accepted one. */
      if (watches[i].fd < 0 || watches[i].revents == 0) continue;
      close(watches[i].fd);
      ++done;
      /* The freed slot is refilled at once, which keeps up to inflight connects open until count
         have started. */
      watches[i].fd = started < count ? start_connect(&address) : -1;
      if (watches[i].fd >= 0) ++started;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  printf("%.6f\n", (double)(end.tv_sec - begin.tv_sec) + (double)(end.tv_nsec - begin.tv_nsec) / 1e9);
  return 0;
}
