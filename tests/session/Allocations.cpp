/*
 * Ends the process at the first single allocation above a set limit, while the watch is armed, and
 * keeps the largest size asked. Every replaced operator new finds its forwarding target once,
 * passes the size to the watch, then forwards the call, so an allocation above the limit is
 * reported before any memory is taken. Arm fills the plain settings first and raises the atomic
 * flag last; a disarmed watch costs one relaxed load per allocation.
 */
#include "tests/session/Allocations.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// Each global operator new of the program is this file's: it tells the watch the size, then asks
// the next definition of the same name (the standard library's, or a sanitizer's, which keeps its
// own checks of new and delete) for the memory. The operator deletes stay theirs.

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace trevik::session::allocations {
namespace {

std::atomic<bool> g_armed{false};
std::size_t g_limit = 0;
std::size_t g_largest = 0;
int g_reportFd = -1;
bool g_quiet = false;

// A write may take part of the text, so it goes on from where the last one stopped, and gives up
// on an error or a zero count.
void WriteAll(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Before the allocation is made; nothing here allocates.
void Seen(std::size_t size) {
  if (!g_armed.load(std::memory_order_relaxed)) return;
  // The largest size is noted before the limit is tested; a size equal to the limit passes.
  if (size > g_largest) g_largest = size;
  if (size <= g_limit) return;
  // Disarmed before reporting: whatever the stack trace allocates would otherwise come back in
  // here and report again.
  g_armed = false;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "allocation %zu\n", size);
  if (g_reportFd >= 0 && n > 0) WriteAll(g_reportFd, line, static_cast<std::size_t>(n));
  const char head[] = "session harness: an allocation above the limit, asked here:\n";
  WriteAll(2, head, sizeof head - 1);
  if (__sanitizer_print_stack_trace) {
    __sanitizer_print_stack_trace();
  } else {
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), 2);
  }
  // _exit skips exit handlers and stdio flushing, which in a forked run would act on state copied
  // from the parent.
  if (g_quiet) ::_exit(kExitCode);
  std::abort();
}

template <class F>
F Next(const char* name) {
  // RTLD_NEXT searches the objects loaded after this one, so the lookup does not find the operator
  // defined here and forwarding does not call itself.
  void* f = ::dlsym(RTLD_NEXT, name);
  if (!f) {
    const char text[] = "session harness: no operator new to forward to\n";
    WriteAll(2, text, sizeof text - 1);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

}  // namespace

void Arm(std::size_t limit, int reportFd, bool exitQuietly) {
  g_limit = limit;
  g_largest = 0;
  g_reportFd = reportFd;
  g_quiet = exitQuietly;
  g_armed = true;
}

void Disarm() { g_armed = false; }

// Disarm leaves this value alone, so it can be read after the watch is over; the next Arm sets it
// to 0.
std::size_t Largest() { return g_largest; }

void Watch(std::size_t size) { Seen(size); }

}  // namespace trevik::session::allocations

namespace {
using Plain = void* (*)(std::size_t);
using NoThrow = void* (*)(std::size_t, const std::nothrow_t&);
using Aligned = void* (*)(std::size_t, std::align_val_t);
using AlignedNoThrow = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&);
using trevik::session::allocations::Next;
using trevik::session::allocations::Watch;
}  // namespace

void* operator new(std::size_t size) {
  // The lookup runs on the first call and is kept. The names are the mangled ones for a
  // std::size_t that is unsigned long, so each must match its operator's signature exactly.
  static const Plain next = Next<Plain>("_Znwm");
  Watch(size);
  return next(size);
}
void* operator new[](std::size_t size) {
  static const Plain next = Next<Plain>("_Znam");
  Watch(size);
  return next(size);
}
// Above the limit the nothrow forms end the process too; they do not return null for it.
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
  static const NoThrow next = Next<NoThrow>("_ZnwmRKSt9nothrow_t");
  Watch(size);
  return next(size, tag);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  static const NoThrow next = Next<NoThrow>("_ZnamRKSt9nothrow_t");
  Watch(size);
  return next(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
  static const Aligned next = Next<Aligned>("_ZnwmSt11align_val_t");
  Watch(size);
  return next(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  static const Aligned next = Next<Aligned>("_ZnamSt11align_val_t");
  Watch(size);
  return next(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
  static const AlignedNoThrow next = Next<AlignedNoThrow>("_ZnwmSt11align_val_tRKSt9nothrow_t");
  Watch(size);
  return next(size, align, tag);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
  static const AlignedNoThrow next = Next<AlignedNoThrow>("_ZnamSt11align_val_tRKSt9nothrow_t");
  Watch(size);
  return next(size, align, tag);
}
