// Large arrays backed by huge pages.
#pragma once

#include <cstddef>

namespace parquet {

// Asks the kernel to back the whole 2 MB pages inside [data, data + bytes) with huge pages, where
// it offers them only on request: touching tens of megabytes page by page (each page faulted in
// and cleared) costs more than decoding them. Does nothing for less than two huge pages, or where
// the system has no such request.
void advise_huge_pages(const void* data, size_t bytes);

}  // namespace parquet
