#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <expected>
#include <functional>
#include <stop_token>
#include <vector>

#include "draws/draw_record.h"
#include "draws/error.h"

// Downloads the results page and scrapes its table of the latest draws into DrawRecords.
//
// The fetch blocks and is meant for a fetch worker thread (a plain std::thread is fine, as long as
// a QCoreApplication exists in the process). Each call builds and destroys its own network
// manager, event loop and parsed document, so several fetches may run at once.
//
// The executable does not link the fetcher: it loads it as a module on the first fetch
// (fetch/fetch_module.h), so that the network and HTML libraries are not loaded at every start.
// What it needs without the module (the limits, the page's address, the Fetcher type) is defined
// in this header alone.
namespace fetch_data_from_web {

// What a fetch waits for and accepts.
struct FetchLimits {
    // Longest wait for the connection and for each next piece of data (not for the whole page);
    // zero waits without limit.
    std::chrono::milliseconds timeout{10000};
    // Largest body accepted, counted after any content encoding is undone; a larger answer fails
    // the fetch as soon as it is noticed, instead of filling memory.
    qint64 max_body_bytes = 10 * 1024 * 1024;
};

// The address of the results page on the results site `host` (a host name with an optional
// :port), read over plain HTTP. Inline, so that the application builds it without the fetcher.
inline QString results_page_url(const QString& host)
{
    return QStringLiteral("http://%1/loto6/data/list1/index_50.html").arg(host);
}

// Fetches the page at `url` and returns its draws in the order of the page's rows, at least one.
// Fails with what went wrong: BadAddress, Network, HttpStatus or TooLarge for the download,
// NoTable or BadCell for the page. A stop requested through `stop` aborts the download at once,
// whatever the server does, and the fetch fails with Cancelled.
std::expected<std::vector<DrawRecord>, Error>
fetch_data_from_web(const QString& url, const FetchLimits& limits = {}, std::stop_token stop = {});

// A fetch as the application holds it: fetch_data_from_web itself where the fetcher is linked in,
// or the same function reached through the loaded module. Called on fetch worker threads, several
// at once, with the contract of fetch_data_from_web.
using Fetcher = std::function<std::expected<std::vector<DrawRecord>, Error>(
    const QString& url, const FetchLimits& limits, std::stop_token stop)>;

}  // namespace fetch_data_from_web
