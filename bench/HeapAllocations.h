#pragma once
// Counts every heap allocation of a benchmark program, so a benchmark can tell how many its
// measured code made. A program that wants it adds bench/HeapAllocations.cpp to its sources
// (it replaces the global operator new and delete); then
//
//   long before = bench::HeapAllocations();
//   for (auto _ : state) Step();
//   long made = bench::HeapAllocations() - before;

namespace bench {

// The heap allocations made so far by the whole program.
long HeapAllocations();

}  // namespace bench
