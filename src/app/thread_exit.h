#pragma once

// When a thread ends, the destructors of its thread_local objects must run before the objects'
// storage is freed. With mingw-w64's emulated thread-local storage that holds only when the C++
// runtime made its per-thread list of those destructors before the emulated storage made its own
// per-thread slot: winpthreads ends a thread's slots in the order they were made. Otherwise every
// thread that touched such an object (a Qt regular expression match keeps one) runs a destructor
// on freed memory when it ends, and the program may crash as a worker thread finishes.
// Call first thing in main(), before any thread_local object is touched. Elsewhere there is
// nothing to order.
void order_thread_exit();
