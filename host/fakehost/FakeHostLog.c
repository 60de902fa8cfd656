/* The call log shared by the stand-in host libraries. */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "host/fakehost/FakeHost.h"

/* Collects calls as heap strings in one growing array; one mutex guards the array, its counters
   and the sink pair. An export's call enters through FakeHost_Call, which hands it to an installed
   sink or else builds one text that FakeHost_Record copies and appends. FakeHost_Reset empties the
   log but leaves the sink installed. */
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static char** g_entries = NULL;
static int g_count = 0;
static int g_capacity = 0;
static FakeHostSink g_sink = NULL;
static void* g_sinkUser = NULL;

void FakeHost_Record(const char* entry) {
  pthread_mutex_lock(&g_lock);
  if (g_count == g_capacity) {
    int cap = g_capacity ? g_capacity * 2 : 64;
    char** grown = realloc(g_entries, (size_t)cap * sizeof(char*));
    if (!grown) {
      pthread_mutex_unlock(&g_lock);
      return;
    }
    g_entries = grown;
    g_capacity = cap;
  }
  g_entries[g_count++] = strdup(entry ? entry : "");
  pthread_mutex_unlock(&g_lock);
}

void FakeHost_SetSink(FakeHostSink sink, void* user) {
  pthread_mutex_lock(&g_lock);
  g_sink = sink;
  g_sinkUser = user;
  pthread_mutex_unlock(&g_lock);
}

void FakeHost_Call(const char* exportName, int argc, const char* const* argv) {
  pthread_mutex_lock(&g_lock);
  /* Copied under the lock, called outside it: the mutex is not recursive, so a sink that used the
     log would otherwise deadlock. */
  FakeHostSink sink = g_sink;
  void* user = g_sinkUser;
  pthread_mutex_unlock(&g_lock);
  if (sink) {
    sink(user, exportName, argc, argv);
    return;
  }
  /* The 3 covers both parentheses and the terminator. "A" with "1" and "2" gets 1+3+2+2 = 8 bytes
     for the 7 of "A(1|2)". */
  size_t size = strlen(exportName) + 3;
  for (int i = 0; i < argc; ++i) size += strlen(argv[i]) + 1;
  char* entry = malloc(size);
  if (!entry) return;
  char* at = entry;
  at = stpcpy(at, exportName);
  *at++ = '(';
  for (int i = 0; i < argc; ++i) {
    if (i > 0) *at++ = '|';
    at = stpcpy(at, argv[i]);
  }
  *at++ = ')';
  *at = '\0';
  FakeHost_Record(entry);
  free(entry);
}

int FakeHost_CallCount(const char* exportName) {
  size_t n = strlen(exportName);
  int count = 0;
  pthread_mutex_lock(&g_lock);
  for (int i = 0; i < g_count; ++i) {
    /* The '(' test keeps longer names apart: "SceneLoad" does not count "SceneLoadFailed(". */
    if (strncmp(g_entries[i], exportName, n) == 0 && g_entries[i][n] == '(') ++count;
  }
  pthread_mutex_unlock(&g_lock);
  return count;
}

int FakeHost_LogSize(void) {
  pthread_mutex_lock(&g_lock);
  int n = g_count;
  pthread_mutex_unlock(&g_lock);
  return n;
}

int FakeHost_LogAt(int i, char* out, int size) {
  int len = -1;
  pthread_mutex_lock(&g_lock);
  if (i >= 0 && i < g_count && out && size > 0) {
    len = (int)strlen(g_entries[i]);
    /* A long entry is cut but its full length is still returned: 10 characters into size 4 copies
       3 and returns 10. */
    const size_t n = len < size ? (size_t)len : (size_t)size - 1;
    memcpy(out, g_entries[i], n);
    out[n] = '\0';
  }
  pthread_mutex_unlock(&g_lock);
  return len;
}

void FakeHost_Reset(void) {
  pthread_mutex_lock(&g_lock);
  for (int i = 0; i < g_count; ++i) free(g_entries[i]);
  free(g_entries);
  g_entries = NULL;
  g_count = g_capacity = 0;
  pthread_mutex_unlock(&g_lock);
}

__attribute__((destructor)) static void FakeHost_Cleanup(void) { FakeHost_Reset(); }
