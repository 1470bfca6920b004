// A fetch module built as the real one is, but handing out a table of another version: the loader
// must refuse it without calling into it. Were the table taken, its fetch would succeed with no
// draws, which the loader's test tells apart from the refusal.
#include "fetch/fetch_module.h"

namespace {

std::expected<std::vector<DrawRecord>, Error>
fetch_nothing(const QString&, const fetch_data_from_web::FetchLimits&, std::stop_token)
{
    return std::vector<DrawRecord>{};
}

}  // namespace

extern "C" Q_DECL_EXPORT const fetch_module::Table* orvinda_fetch_module_table()
{
    static constexpr fetch_module::Table kTable{fetch_module::kAbiVersion + 1, &fetch_nothing};
    return &kTable;
}
