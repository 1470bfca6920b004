#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <expected>
#include <stop_token>
#include <vector>

#include "draws/draw_record.h"
#include "draws/error.h"

// Downloads the results page and scrapes its table of the latest draws into DrawRecords.
//
// Everything here blocks and is meant for a fetch worker thread (a plain std::thread is fine, as
// long as a QCoreApplication exists in the process). Each call builds and destroys its own network
// manager, event loop and parsed document, so several fetches may run at once.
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
// :port), read over plain HTTP.
QString results_page_url(const QString& host);

// Initialises the HTML parser's global state. The application calls it once on the main thread at
// start-up; the parse also calls it (only the first call does anything), so a worker that runs
// first is still safe.
void init_html_parser();

// Fetches the page at `url` and returns its draws in the order of the page's rows, at least one.
// Fails with what went wrong: BadAddress, Network, HttpStatus or TooLarge for the download,
// NoTable or BadCell for the page. A stop requested through `stop` aborts the download at once,
// whatever the server does, and the fetch fails with Cancelled.
std::expected<std::vector<DrawRecord>, Error>
fetch_data_from_web(const QString& url, const FetchLimits& limits = {}, std::stop_token stop = {});

}  // namespace fetch_data_from_web
