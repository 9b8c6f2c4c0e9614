/* The web echo floor: a minimal libwebsockets echo server in its own
 * process, on the library's own service loop. Serves one WebSocket on the
 * loopback port it prints and answers each message at once in one binary
 * frame: a backspace as backspace-space-backspace, anything else as it came. */
#include <libwebsockets.h>
#include <stdio.h>
#include <string.h>

static int echo(struct lws* wsi, enum lws_callback_reasons reason, void* user, void* in, size_t len) {
  (void)user;
  if (reason != LWS_CALLBACK_RECEIVE) return lws_callback_http_dummy(wsi, reason, user, in, len);
  unsigned char frame[LWS_PRE + 4096];
  const int backspace = len == 1 && ((const char*)in)[0] == '\b';
  const size_t size = backspace ? 3 : (len < 4096 ? len : 4096);
  memcpy(frame + LWS_PRE, backspace ? "\b \b" : (const char*)in, size);
  return lws_write(wsi, frame + LWS_PRE, size, LWS_WRITE_BINARY) < (int)size ? -1 : 0;
}

static const struct lws_protocols protocols[] = {
    {"call", echo, 0, 4096, 0, NULL, 0},
    {NULL, NULL, 0, 0, 0, NULL, 0},
};

int main(void) {
  lws_set_log_level(LLL_ERR, NULL);
  struct lws_context_creation_info info;
  memset(&info, 0, sizeof info);
  info.port = 0;
  info.iface = "127.0.0.1";
  info.protocols = protocols;
  info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
  info.uid = -1;
  info.gid = -1;
  struct lws_context* context = lws_create_context(&info);
  struct lws_vhost* vhost = context ? lws_create_vhost(context, &info) : NULL;
  if (vhost == NULL) return 1;
  printf("%d\n", lws_get_vhost_listen_port(vhost));
  fflush(stdout);
  while (lws_service(context, 0) >= 0) {
  }
  lws_context_destroy(context);
  return 0;
}
