/* The SSH echo floor: a minimal single-threaded echo server on libssh in
 * its own process. Takes one connection on the loopback port it prints
 * (TCP_NODELAY, as the board sets it), lets any client in with "none" or a
 * password, gives it one session with a terminal and echoes each piece of
 * data the session brings at once, from libssh's own wait: a backspace as
 * backspace-space-backspace, anything else as it came. It greets the
 * session with "ready" so the client knows it is up. */
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

static ssh_channel channel;
static int shell;

static int on_data(ssh_session session, ssh_channel from, void* data, uint32_t length, int is_stderr,
                   void* user) {
  (void)session, (void)is_stderr, (void)user;
  if (length == 1 && ((char*)data)[0] == '\b') {
    ssh_channel_write(from, "\b \b", 3);
  } else {
    ssh_channel_write(from, data, length);
  }
  return (int)length;
}

static struct ssh_channel_callbacks_struct channel_callbacks = {.channel_data_function = on_data};

static int on_message(ssh_session session, ssh_message message, void* user) {
  (void)session, (void)user;
  switch (ssh_message_type(message)) {
    case SSH_REQUEST_AUTH:
      ssh_message_auth_reply_success(message, 0);
      return 0;
    case SSH_REQUEST_CHANNEL_OPEN:
      if (channel != NULL || ssh_message_subtype(message) != SSH_CHANNEL_SESSION) return 1;
      channel = ssh_message_channel_request_open_reply_accept(message);
      ssh_callbacks_init(&channel_callbacks);
      ssh_set_channel_callbacks(channel, &channel_callbacks);
      return 0;
    case SSH_REQUEST_CHANNEL:
      if (ssh_message_subtype(message) == SSH_CHANNEL_REQUEST_PTY) {
        ssh_message_channel_request_reply_success(message);
        return 0;
      }
      if (ssh_message_subtype(message) == SSH_CHANNEL_REQUEST_SHELL) {
        ssh_message_channel_request_reply_success(message);
        shell = 1;
        return 0;
      }
      return 1;
    default:
      return 1;
  }
}

int main(void) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, (struct sockaddr*)&address, &length) != 0) {
    perror("ssh_echo_server");
    return 1;
  }
  ssh_key key = NULL;
  ssh_bind bind = ssh_bind_new();
  if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK ||
      ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, key) != SSH_OK) {
    fprintf(stderr, "ssh_echo_server: no host key\n");
    return 1;
  }
  printf("%d\n", ntohs(address.sin_port));
  fflush(stdout);
  int connection = accept(listener, NULL, NULL);
  if (connection < 0) return 1;
  const int on = 1;
  setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ssh_session session = ssh_new();
  ssh_set_auth_methods(session, SSH_AUTH_METHOD_NONE | SSH_AUTH_METHOD_PASSWORD);
  ssh_set_message_callback(session, on_message, NULL);
  if (ssh_bind_accept_fd(bind, session, connection) != SSH_OK || ssh_handle_key_exchange(session) != SSH_OK) {
    fprintf(stderr, "ssh_echo_server: %s\n", ssh_get_error(session));
    return 1;
  }
  ssh_event event = ssh_event_new();
  ssh_event_add_session(event, session);
  int greeted = 0;
  while (ssh_is_connected(session) && !(channel != NULL && ssh_channel_is_eof(channel))) {
    if (ssh_event_dopoll(event, -1) == SSH_ERROR) break;
    if (shell && !greeted) {
      ssh_channel_write(channel, "ready\r\n", 7);
      greeted = 1;
    }
  }
  return 0;
}
