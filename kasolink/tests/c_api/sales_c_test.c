/* A host program in plain C against the public header: it must compile as C (bool, char and
 * double arguments as the header declares them), link against libkasolink and send the right
 * frames. A forked child plays a device on a loopback socket that acknowledges every frame and
 * hands the bytes it received back through a pipe. Exit status 0 when every frame matches. */
#define _POSIX_C_SOURCE 200809L

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdbool.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kasolink.h"

/* Child: accept one connection, acknowledge each frame (bytes up to 04, then the check byte),
 * copy everything received to the pipe, stop when the library hangs up. */
static void playDevice(int listener, int out) {
  int conn = accept(listener, NULL, NULL);
  if (conn < 0) _exit(2);
  unsigned char byte;
  bool inFrame = false, wantCheck = false;
  while (recv(conn, &byte, 1, 0) == 1) {
    if (write(out, &byte, 1) != 1) _exit(3);
    if (wantCheck) {
      const unsigned char ack = 0x06;
      if (send(conn, &ack, 1, MSG_NOSIGNAL) != 1) _exit(4);
      wantCheck = inFrame = false;
    } else if (!inFrame) {
      inFrame = byte == 0x1C;
    } else if (byte == 0x04) {
      wantCheck = true;
    }
  }
  _exit(0);
}

static int failures = 0;

static void expectInt(const char* what, int got, int want) {
  if (got != want) {
    fprintf(stderr, "%s: got %d, want %d\n", what, got, want);
    ++failures;
  }
}

int main(void) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in addr;
  memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener < 0 || bind(listener, (struct sockaddr*)&addr, sizeof addr) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, (struct sockaddr*)&addr, &len) != 0) {
    perror("loopback listener");
    return 1;
  }
  int fds[2];
  if (pipe(fds) != 0) return 1;
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    close(fds[0]);
    playDevice(listener, fds[1]);
  }
  close(fds[1]);
  close(listener);

  setLogginOff();
  char port[64];
  snprintf(port, sizeof port, "127.0.0.1:%u", (unsigned)ntohs(addr.sin_port));
  expectInt("openFM", openFM(port), 0);
  setAutoTwoLineItem(0);
  expectInt("isAutoTwoLineItem", isAutoTwoLineItem() ? 1 : 0, 0);
  expectInt("itemSale", itemSale(1, 1, "Chlieb", 2.5, 'A', 1.0, 2.5, "ks"), 0);
  expectInt("payment_int", payment_int(1, 2, 3, 1050, 0, 10000, "cash"), 0);
  expectInt("setPaymentType", setPaymentType(1, 2, 0.05, true), 0);
  expectInt("setV48", setV48(1, "p", 5), 0);
  expectInt("subTotalDiscount_int", subTotalDiscount_int(1, 3, "", 1, 1000, ' '), 0);
  closeFM();

  /* Each frame as sent, followed by its check byte. */
  static const unsigned char want[] = {
      0x1C, 0x01, 0x24, '1', 0,   'C', 'h', 'l',  'i',  'e',  'b',  0,    '2',  '.',  '5',  '0',  0,    'A',  0,
      '1',  '.',  '0',  '0', '0', 0,   '2', '.',  '5',  '0',  0,    'k',  's',  ' ',  0,    0x04, 0x00, 0x1C, 0x01,
      0x30, '2',  0,    '3', 0,   '1', '0', '.',  '5',  '0',  0,    '0',  0,    '1',  '.',  '0',  '0',  '0',  '0',
      0,    'c',  'a',  's', 'h', ' ', ' ', ' ',  ' ',  ' ',  ' ',  0,    0x04, 0x00, 0x1C, 0x01, 0xBB, '2',  0,
      '0',  '.',  '0',  '5', 0,   '0', 0,   0x04, 0x00, 0x1C, 0x01, 0xA4, 'p',  0,    '5',  0,    0x04, 0x00, 0x1C,
      0x01, 0x2C, '3',  0,   0,   '1', 0,   '1',  '0',  '.',  '0',  '0',  0,    ' ',  0,    0x04, 0x00,
  };
  unsigned char got[sizeof want + 64];
  size_t have = 0;
  ssize_t n;
  while ((n = read(fds[0], got + have, sizeof got - have)) > 0) have += (size_t)n;
  int status = 0;
  waitpid(child, &status, 0);
  expectInt("device exit status", WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);

  /* Fill in the check bytes of the expected frames: XOR of the frame's bytes. */
  unsigned char expected[sizeof want];
  memcpy(expected, want, sizeof want);
  unsigned char check = 0;
  bool afterEot = false;
  for (size_t i = 0; i < sizeof expected; ++i) {
    if (afterEot) {
      expected[i] = check;
      check = 0;
      afterEot = false;
      continue;
    }
    check ^= expected[i];
    afterEot = expected[i] == 0x04;
  }
  expectInt("bytes received", (int)have, (int)sizeof expected);
  if (have == sizeof expected && memcmp(got, expected, have) != 0) {
    fprintf(stderr, "frames differ\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
