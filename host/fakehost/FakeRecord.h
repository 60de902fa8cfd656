/* Formatting of call-log entries, shared by the stand-in libraries' sources. */
#ifndef TREVIK_FAKE_RECORD_H
#define TREVIK_FAKE_RECORD_H

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "host/fakehost/FakeHost.h"

static void fake_record(const char* fmt, ...) __attribute__((format(printf, 1, 2), unused));
static void fake_record(const char* fmt, ...) {
  char stack[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(stack, sizeof stack, fmt, ap);
  va_end(ap);
  if (n < (int)sizeof stack) {
    FakeHost_Record(stack);
    return;
  }
  char* heap = malloc((size_t)n + 1);
  if (!heap) return;
  va_start(ap, fmt);
  vsnprintf(heap, (size_t)n + 1, fmt, ap);
  va_end(ap);
  FakeHost_Record(heap);
  free(heap);
}

/* Lower-case hex of a buffer, in a malloc'd string. */
static char* fake_hex(const unsigned char* data, int length) __attribute__((unused));
static char* fake_hex(const unsigned char* data, int length) {
  if (length < 0) length = 0;
  char* out = malloc((size_t)length * 2 + 1);
  if (!out) return NULL;
  for (int i = 0; i < length; ++i) sprintf(out + 2 * i, "%02x", data ? data[i] : 0);
  out[length * 2] = '\0';
  return out;
}

#define FAKE_TEXT(s) ((s) ? (s) : "(null)")

#endif
