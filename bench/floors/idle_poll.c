/* The idle floor: a minimal program that waits the way a polling board
 * does: on a listening socket, with a poll of the given milliseconds
 * (-1: no timeout), forever. */
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>

int main(int argc, char** argv) {
  const int milliseconds = argc > 1 ? atoi(argv[1]) : 12;
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 1) != 0) {
    return 1;
  }
  struct pollfd watch = {.fd = listener, .events = POLLIN};
  for (;;) poll(&watch, 1, milliseconds);
}
