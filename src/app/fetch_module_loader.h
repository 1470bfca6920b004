#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <mutex>
#include <stop_token>
#include <vector>

#include "draws/draw_record.h"
#include "draws/error.h"
#include "fetch/fetch_data_from_web.h"
#include "fetch/fetch_module.h"

// The web fetcher as the executable reaches it: the fetch module (fetch/fetch_module.h), loaded on
// the first fetch from a fixed place and kept loaded for the rest of the run, so that a start that
// fetches nothing never loads the network and HTML libraries. A module that is missing, cannot be
// loaded or is of another version fails that fetch with FetcherUnavailable, saying which file and
// why, and the next fetch tries again. Thread-safe: fetches may run on several workers at once.
class FetchModuleLoader {
public:
    // The module at the first of `places` (absolute file paths) where a file exists.
    explicit FetchModuleLoader(QStringList places);

    // Where a program in the folder `program_dir` finds its module: beside it, as in the build
    // tree, then where the installation puts it, relative to the program's folder. Never the
    // working folder nor a search path: none when `program_dir` is not absolute.
    static QStringList places_for(const QString& program_dir);

    // Loads the module unless it is loaded, then fetches through it: the contract of
    // fetch_data_from_web::fetch_data_from_web, plus FetcherUnavailable.
    std::expected<std::vector<DrawRecord>, Error>
    fetch(const QString& url, const fetch_data_from_web::FetchLimits& limits, std::stop_token stop);
    // fetch() as the application holds a fetcher; valid as long as this loader lives.
    fetch_data_from_web::Fetcher fetcher();

private:
    // The module's table, loading the module first when it is not loaded yet.
    std::expected<const fetch_module::Table*, Error> _table();

    const QStringList _places;
    std::mutex _mutex;
    const fetch_module::Table* _loaded = nullptr;  // guarded by _mutex
};
