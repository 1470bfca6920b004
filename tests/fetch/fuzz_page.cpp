// libFuzzer entry point for scraping a downloaded page: the bytes go through the fetcher's UTF-8
// decoding and then the parse, table lookup and row conversion. Aborts when a property in
// page_fuzz_checks.h fails; crashes, leaks and hangs (-timeout) are caught by the tools.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "page_fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList faults =
        page_fuzz::faults(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!faults.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(faults.join(u'\n')));
        std::abort();
    }
    return 0;
}
