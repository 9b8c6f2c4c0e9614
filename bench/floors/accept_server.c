/* The accept floor: a minimal single-threaded server with a listen
 * backlog of 128 that accepts each connection and closes it at once.
 * Prints the loopback port it listens on. */
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

int main(void) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
      listen(listener, 128) != 0 || getsockname(listener, (struct sockaddr*)&address, &length) != 0) {
    perror("accept_server");
    return 1;
  }
  printf("%d\n", ntohs(address.sin_port));
  fflush(stdout);
  struct pollfd watch = {.fd = listener, .events = POLLIN};
  for (;;) {
    if (poll(&watch, 1, -1) < 0) return 1;
    int connection;
    while ((connection = accept(listener, NULL, NULL)) >= 0) close(connection);
  }
}
