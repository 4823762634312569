#pragma once
// The frame frees and allocates the same large blocks again and again (the
// GL driver's vertex and command storage above all). By default the C
// library hands the top of its heap back to the kernel as soon as 128 KiB
// lie free there, and every next frame faults the same pages in again,
// cleared, one by one. Keeping up to a few hundred MiB of freed heap, and
// growing it by a larger step, lets the frames reuse pages already there.

// Sets the C library's trim threshold and top pad for the program; call
// once at start, before the first allocation that matters. Does nothing
// where the C library is not glibc (the Windows build among them).
void keepFreedHeapPages();
