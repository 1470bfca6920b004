#pragma once

// The fetcher's steps one by one, for its own source, its tests, its fuzz target and its
// benchmark. The application uses fetch_data_from_web.h alone: libxml2 stays out of its includes.

#include <QByteArrayView>
#include <QString>

#include <expected>
#include <libxml/tree.h>
#include <memory>
#include <stop_token>
#include <vector>

#include "draws/draw_record.h"
#include "draws/error.h"
#include "fetch/fetch_data_from_web.h"

namespace fetch_data_from_web {

// Deletes a parsed page.
struct HtmlDocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using HtmlDocument = std::unique_ptr<xmlDoc, HtmlDocumentDeleter>;

// Initialises the HTML parser's global state; only the first call does anything, from whichever
// thread. The module calls it when it is loaded and the parse calls it again, so a parse on a
// worker that runs first is still safe.
void init_html_parser();

// The page's text: the body with any content encoding undone, decoded as UTF-8 whatever charset
// the answer declares, with invalid byte sequences dropped. Fails with BadAddress for anything but
// an http or https address, HttpStatus for a status from 400 to 599, TooLarge past the body limit
// and Network when no complete answer arrives (refused, timed out, reset, redirected in a loop);
// Cancelled when `stop` is requested first.
std::expected<QString, Error> _get_response_text(const QString& url, const FetchLimits& limits,
                                                 std::stop_token stop);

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
