#include "app/thread_exit.h"

void order_thread_exit()
{
    // The C library runs a thread's thread_local destructors before it frees their storage.
}
