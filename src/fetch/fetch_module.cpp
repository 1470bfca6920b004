// The loadable fetch module: the fetcher of this folder behind one exported function. Everything
// else in the module, the static libraries linked into it included, stays hidden, so that its
// copies of the draw types' code never stand in for the program's own.
#include "fetch/fetch_module.h"

#include "fetch/fetch_data_from_web_impl.h"

extern "C" Q_DECL_EXPORT const fetch_module::Table* orvinda_fetch_module_table()
{
    static constexpr fetch_module::Table kTable{fetch_module::kAbiVersion,
                                                &fetch_data_from_web::fetch_data_from_web};
    fetch_data_from_web::init_html_parser();
    return &kTable;
}
