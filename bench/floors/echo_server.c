/* The echo floor: a minimal single-threaded echo server in its own
 * process. Takes one connection on the loopback port it prints, sets
 * TCP_NODELAY as the board does, and answers each read at once: a
 * backspace as backspace-space-backspace, anything else as it came. */
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

int main(void) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, (struct sockaddr*)&address, &length) != 0) {
    perror("echo_server");
    return 1;
  }
  printf("%d\n", ntohs(address.sin_port));
  fflush(stdout);
  int connection = accept(listener, NULL, NULL);
  if (connection < 0) return 1;
  const int on = 1;
  setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  char buffer[4096];
  struct pollfd watch = {.fd = connection, .events = POLLIN};
  for (;;) {
    if (poll(&watch, 1, -1) < 0) return 1;
    ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return 0;
    if (got == 1 && buffer[0] == '\b') {
      send(connection, "\b \b", 3, 0);
    } else {
      send(connection, buffer, (size_t)got, 0);
    }
  }
}
