// libFuzzer entry point for the Parquet reader: any input must give a table or a parquet::Error.
#include <cstddef>
#include <cstdint>

#include "parquet/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A small memory cap keeps decompression bombs inside the fuzzer's own memory limit.
    parquet::ReadLimits limits;
    limits.max_memory = 64 << 20;
    try {
        const parquet::Table t = parquet::read_buffer({data, size}, limits);
        (void)t;
    } catch (const parquet::Error&) {
    }
    return 0;
}
