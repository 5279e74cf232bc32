#pragma once
// Counts every heap allocation of the program that links tl_bench_allocations (it replaces the global
// operator new), so a benchmark can report allocations per frame.

namespace bench {

// Allocations so far, from every thread.
long AllocationCount();

}  // namespace bench
