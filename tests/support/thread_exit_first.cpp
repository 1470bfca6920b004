#include "app/thread_exit.h"

// Test programs built for Windows order a thread's end as the program's main() does, before any
// test touches a thread_local object (see thread_exit.h), so that their worker threads end as the
// program's do.
namespace {

const bool ordered = (order_thread_exit(), true);

}  // namespace
