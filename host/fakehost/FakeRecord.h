/* Recording of calls, shared by the stand-in libraries' sources. Every export hands its name
   and its arguments as texts to FakeHost_Call: text as is ("(null)" for none), numbers in
   decimal, floats with four decimals, buffers as lower-case hex ("(null)" for none). */
#ifndef TREVIK_FAKE_RECORD_H
#define TREVIK_FAKE_RECORD_H

#include <stdio.h>
#include <stdlib.h>

#include "host/fakehost/FakeHost.h"

#define FAKE_TEXT(s) ((s) ? (s) : "(null)")

/* FAKE_CALL("Export", arg texts...) and FAKE_CALL0("Export") for an export without arguments. */
#define FAKE_CALL(name, ...)                                                               \
  do {                                                                                     \
    const char* fake_argv_[] = {__VA_ARGS__};                                              \
    FakeHost_Call(name, (int)(sizeof fake_argv_ / sizeof fake_argv_[0]), fake_argv_);      \
  } while (0)
#define FAKE_CALL0(name) FakeHost_Call(name, 0, NULL)

/* A number's text, held by the caller for the duration of the call. */
typedef struct {
  char s[32];
} FakeNumber;

static FakeNumber fake_int(long long value) __attribute__((unused));
static FakeNumber fake_int(long long value) {
  FakeNumber n;
  snprintf(n.s, sizeof n.s, "%lld", value);
  return n;
}

static FakeNumber fake_float(float value) __attribute__((unused));
static FakeNumber fake_float(float value) {
  FakeNumber n;
  snprintf(n.s, sizeof n.s, "%.4f", (double)value);
  return n;
}

/* Lower-case hex of a buffer, in a malloc'd string ("" when out of memory; free it). */
static char* fake_hex(const unsigned char* data, int length) __attribute__((unused));
static char* fake_hex(const unsigned char* data, int length) {
  if (length < 0) length = 0;
  char* out = malloc((size_t)length * 2 + 1);
  if (!out) return NULL;
  for (int i = 0; i < length; ++i) sprintf(out + 2 * i, "%02x", data ? data[i] : 0);
  out[length * 2] = '\0';
  return out;
}

#endif
