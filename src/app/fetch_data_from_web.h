#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <expected>
#include <libxml/tree.h>
#include <memory>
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

// Deletes a parsed page.
struct HtmlDocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using HtmlDocument = std::unique_ptr<xmlDoc, HtmlDocumentDeleter>;

// The address of the results page on the results site.
QString results_page_url();

// Initialises the HTML parser's global state. The application calls it once on the main thread at
// start-up; parse_html also calls it (only the first call does anything), so a worker that runs
// first is still safe.
void init_html_parser();

// Fetches the results page and returns its draws in the order of the page's rows, at least one.
// Fails with what went wrong: BadAddress, Network, HttpStatus or TooLarge for the download (see
// _get_response_text), NoTable or BadCell for the page (see draws_from_page).
std::expected<std::vector<DrawRecord>, Error> fetch_data_from_web();
// The same for another address or other limits. A stop requested through `stop` aborts the
// download at once, whatever the server does, and the fetch fails with Cancelled.
std::expected<std::vector<DrawRecord>, Error>
fetch_data_from_web(const QString& url, const FetchLimits& limits = {}, std::stop_token stop = {});

// The page's text: the body with any content encoding undone, decoded as UTF-8 whatever charset
// the answer declares, with invalid byte sequences dropped. Fails with BadAddress for anything but
// an http or https address, HttpStatus for a status from 400 to 599, TooLarge past the body limit
// and Network when no complete answer arrives (refused, timed out, reset, redirected in a loop);
// Cancelled when `stop` is requested first.
std::expected<QString, Error> _get_response_text(const QString& url,
                                                 const FetchLimits& limits = {});

// The body element (tbody) of the draw table: the first tbody inside the element that follows the
// parent of the first h3 heading containing "当選数字一覧（最新50回）", where "follows" means the
// second next sibling node (the first is normally the line break after the parent's end tag).
// Null when any step finds nothing.
xmlNode* _get_tbody(xmlDoc* document);

// Parses page text as HTML, keeping every text node (white space too) and comment, never
// inventing table sections, never touching the network. Never null.
HtmlDocument parse_html(const QString& text);

// Scrapes the draws out of a page's text (the parse, the table lookup and the row conversion of a
// fetch). Fails with NoTable when the table is missing or holds no complete row, and with BadCell
// when any cell that is read fails to convert.
std::expected<std::vector<DrawRecord>, Error> draws_from_page(const QString& text);

// UTF-8 decoding that drops, rather than replaces, every byte sequence that is not well-formed
// UTF-8 (stray continuation bytes, truncated sequences, overlong forms, surrogates, values beyond
// U+10FFFF). A leading byte order mark is an encoding signature and gives no character.
QString decode_utf8_dropping_invalid(QByteArrayView bytes);

}  // namespace fetch_data_from_web
