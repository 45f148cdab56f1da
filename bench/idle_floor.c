/* The floor of an idle terminal program, for bench/idle.sh: a loop that
 * waits in poll() on its terminal for the next whole second and then writes
 * two bytes (a backspace and a digit, as the clock's tick does), and does
 * nothing else. What it costs is what the machine charges for one wake-up
 * and one terminal write a second. */
#include <poll.h>
#include <time.h>
#include <unistd.h>

int main(void) {
  char digit = '0';
  for (;;) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    int ms = 1000 - (int)(ts.tv_nsec / 1000000) + 1;
    struct pollfd p = {0, POLLIN, 0};
    if (poll(&p, 1, ms) > 0) {
      char b[64];
      if (read(0, b, sizeof b) <= 0) return 0;
    }
    char out[2] = {'\b', digit};
    digit = digit == '9' ? '0' : (char)(digit + 1);
    if (write(1, out, 2) != 2) return 1;
  }
}
