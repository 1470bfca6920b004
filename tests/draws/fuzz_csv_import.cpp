// libFuzzer entry point for the CSV reader: aborts when any property in csv_import_fuzz_checks.h
// fails for the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "csv_import_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList faults = csv_import_fuzz::faults(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!faults.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(faults.join(u'\n')));
        std::abort();
    }
    return 0;
}
