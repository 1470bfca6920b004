#include "app/fetch_module_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

Error unavailable(const QString& detail)
{
    return Error{ErrorKind::FetcherUnavailable, detail};
}

}  // namespace

FetchModuleLoader::FetchModuleLoader(QStringList places) : _places(std::move(places))
{ }

QStringList FetchModuleLoader::places_for(const QString& program_dir)
{
    // A folder that is not absolute (the program's own path could not be found out) would be read
    // against the working folder, which holds the user's data: no place at all then.
    if (!QDir::isAbsolutePath(program_dir))
        return {};
    // Both come from the build: the module's file name, and its installed folder seen from the
    // installed program's folder.
    const QDir dir(program_dir);
    const QString file = QStringLiteral(ORVINDA_FETCH_MODULE_FILE);
    return {dir.filePath(file),
            QDir::cleanPath(dir.filePath(QStringLiteral(ORVINDA_FETCH_MODULE_FROM_BINDIR))
                            + QLatin1Char('/') + file)};
}

std::expected<const fetch_module::Table*, Error> FetchModuleLoader::_table()
{
    const std::lock_guard lock(_mutex);
    if (_loaded)
        return _loaded;
    if (_places.isEmpty()) {
        return std::unexpected(unavailable(QStringLiteral(
            "the web fetcher module cannot be looked for: the program's folder is not known")));
    }
    const auto found = std::find_if(_places.begin(), _places.end(),
                                    [](const QString& place) { return QFileInfo::exists(place); });
    if (found == _places.end()) {
        return std::unexpected(
            unavailable(QStringLiteral("the web fetcher module is missing: no file '%1'")
                            .arg(_places.join(QStringLiteral("' nor '")))));
    }
    const QString& path = *found;
    QLibrary library(path);
    // Every symbol is bound now, so that a module that does not fit this system fails here rather
    // than at its first call; and it stays loaded to the end of the process, where unloading it
    // would tear down Qt Network's state behind the program's back.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
    if (!library.load()) {
        return std::unexpected(
            unavailable(QStringLiteral("the web fetcher module '%1' could not be loaded: %2")
                            .arg(path, library.errorString())));
    }
    const auto entry_point =
        reinterpret_cast<fetch_module::EntryPoint>(library.resolve(fetch_module::kEntryPoint));
    const fetch_module::Table* table = entry_point ? entry_point() : nullptr;
    if (!table) {
        return std::unexpected(
            unavailable(QStringLiteral("'%1' is not a web fetcher module: it has no %2")
                            .arg(path, QLatin1StringView(fetch_module::kEntryPoint))));
    }
    if (table->abi_version != fetch_module::kAbiVersion) {
        return std::unexpected(unavailable(
            QStringLiteral("the web fetcher module '%1' is of version %2; this program needs "
                           "version %3")
                .arg(path)
                .arg(table->abi_version)
                .arg(fetch_module::kAbiVersion)));
    }
    _loaded = table;
    return _loaded;
}

std::expected<std::vector<DrawRecord>, Error>
FetchModuleLoader::fetch(const QString& url, const fetch_data_from_web::FetchLimits& limits,
                         std::stop_token stop)
{
    const std::expected<const fetch_module::Table*, Error> table = _table();
    if (!table)
        return std::unexpected(table.error());
    return (*table)->fetch(url, limits, std::move(stop));
}

fetch_data_from_web::Fetcher FetchModuleLoader::fetcher()
{
    return std::bind_front(&FetchModuleLoader::fetch, this);
}
