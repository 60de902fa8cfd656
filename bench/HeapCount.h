#pragma once
// Counts every heap allocation of a benchmark program, so that a steady state can show it
// allocates nothing. Include it in exactly one source file of the program: it replaces the
// global operator new and delete. (The replacements pair malloc with free; GCC takes the
// free in a delete for a mismatch.)
//
//   const long before = bench::HeapAllocations();
//   ... the steady state ...
//   state.counters["allocs"] = bench::HeapAllocations() - before;

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
namespace detail {
inline std::atomic<long> g_heapAllocations{0};
}
inline long HeapAllocations() { return detail::g_heapAllocations.load(std::memory_order_relaxed); }
}  // namespace bench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  bench::detail::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
