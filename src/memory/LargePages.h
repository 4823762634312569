#pragma once
// Fresh memory for a volume of a hundred million cells is faulted in by the
// kernel 4 KiB at a time, and those faults cost more than filling it (on a
// virtual machine several times more). Asking for 2 MiB pages, where the
// kernel grants them, makes a few dozen faults of them.

#include <cstddef>

const std::size_t kLargeBufferBytes = std::size_t(8) << 20;

// Advises the kernel to back the whole pages inside [bytes, bytes + count),
// a buffer not yet touched, with 2 MiB pages; a buffer smaller than
// kLargeBufferBytes is left as it is. Only advice: where it is refused, or
// on a system without it, the pages are the ordinary ones and nothing else
// changes.
void adviseLargePages(void* bytes, std::size_t count);
