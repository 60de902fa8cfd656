/* A stand-in host bridge library for the export-resolution tests. */
#include <string.h>

static int g_calls = 0;

int TestHost_Add(int a, int b) {
  ++g_calls;
  return a + b;
}

int TestHost_Calls(void) { return g_calls; }

int TestHost_Length(const char* text) { return text ? (int)strlen(text) : -1; }
