// libFuzzer entry point for the whole-number helpers: aborts when any property in
// whole_number_fuzz_checks.h fails for the input read as UTF-8 or as UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "whole_number_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList faults = whole_number_fuzz::faults(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!faults.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(faults.join(u'\n')));
        std::abort();
    }
    return 0;
}
