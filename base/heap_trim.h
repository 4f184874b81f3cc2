// Giving freed heap memory back to the system. After a burst of short-lived
// allocations on several threads (reading a whole project: file texts,
// parsed documents, intermediate records), the freed memory sits in holes
// between the records that stay and counts as resident until it is handed
// back; the allocator only returns the top of each heap by itself.
#pragma once

namespace ambervane {

// Returns the whole free pages of every heap arena to the system. Costs a
// walk over the heap's free chunks: call it after large loads, not per frame.
void Heap_ReturnFree();

}  // namespace ambervane
