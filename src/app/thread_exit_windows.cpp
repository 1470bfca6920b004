#include "app/thread_exit.h"

// The C++ runtime's registration of a thread_local destructor (the compiler emits these calls).
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso_handle);
extern "C" void* __dso_handle;

namespace {

void nothing_to_destroy(void* /*object*/)
{ }

}  // namespace

void order_thread_exit()
{
    // Registering a destructor makes the runtime create its per-thread slot now, ahead of the slot
    // the emulated storage creates on its first use.
    __cxa_thread_atexit(&nothing_to_destroy, nullptr, &__dso_handle);
}
