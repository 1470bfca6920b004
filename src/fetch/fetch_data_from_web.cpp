#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <limits>
#include <mutex>
#include <stop_token>

#include "draws/whole_number.h"
#include "fetch/fetch_data_from_web_impl.h"
#include "parquet/utf8.h"

namespace fetch_data_from_web {

namespace {

const QString kHeading = QStringLiteral("当選数字一覧（最新50回）");

// Cells 1 to 7 hold the record's numbers in order; cell 8 the ball set.
constexpr int kBallSetCell = 1 + DrawRecord::kNumberCount;
// How far the network manager may read ahead of us.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// ---- Tree walking
// --------------------------------------------------------------------------------

bool is_element(const xmlNode* node, const char* tag)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST tag);
}

// Calls visit(node) for every descendant of root in document order (root itself excluded) until it
// returns false. Iterative, so a deeply nested hostile page cannot exhaust the stack.
template <typename Visit>
void for_each_descendant(xmlNode* root, Visit visit)
{
    xmlNode* node = root->children;
    while (node) {
        if (!visit(node))
            return;
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != root && !node->next)
            node = node->parent;
        if (node == root)
            return;
        node = node->next;
    }
}

xmlNode* first_descendant(xmlNode* root, const char* tag)
{
    xmlNode* found = nullptr;
    for_each_descendant(root, [&](xmlNode* node) {
        if (is_element(node, tag))
            found = node;
        return found == nullptr;
    });
    return found;
}

std::vector<xmlNode*> all_descendants(xmlNode* root, const char* tag)
{
    std::vector<xmlNode*> found;
    for_each_descendant(root, [&](xmlNode* node) {
        if (is_element(node, tag))
            found.push_back(node);
        return true;
    });
    return found;
}

// A text node's content. Not QString::fromUtf8, which takes a U+FEFF at the start for a byte
// order mark and drops it: inside a page it is a character like any other.
QString node_text(const xmlChar* content)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(reinterpret_cast<const char*>(content)));
}

// The pieces of text inside an element, in document order (comments are not text).
template <typename Piece>
void for_each_text_piece(xmlNode* element, Piece piece)
{
    for_each_descendant(element, [&](xmlNode* node) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content)
            piece(node_text(node->content));
        return true;
    });
}

QString whole_text(xmlNode* element)
{
    QString text;
    for_each_text_piece(element, [&](const QString& piece) { text += piece; });
    return text;
}

// Each piece of text trimmed on its own before the pieces are joined, so markup inside a cell
// (a line break, a wrapping span) leaves no white space between the digits.
QString trimmed_text(xmlNode* element)
{
    QString text;
    for_each_text_piece(element, [&](const QString& piece) { text += trim_white_space(piece); });
    return text;
}

// ---- Cells
// ---------------------------------------------------------------------------------------

// Converts cell `index` (0 to 8) of a row into its field of `record`; false when the cell does not
// give a value of the field's type.
bool store_cell(DrawRecord& record, int index, xmlNode* cell)
{
    if (index == 0) {
        // Only the digits count ("第2001回" is draw 2001), in any script.
        const auto times = parse_whole_number_in(decimal_digits_only(whole_text(cell)), 0,
                                                 std::numeric_limits<quint32>::max());
        if (!times)
            return false;
        record.times = quint32(*times);
        return true;
    }
    if (index == kBallSetCell) {
        // Taken as the page writes it: no check against the known ball sets, no case change.
        record.ball_set = trimmed_text(cell);
        return true;
    }
    const auto number =
        parse_whole_number_in(trimmed_text(cell), 0, std::numeric_limits<quint8>::max());
    if (!number)
        return false;
    record.numbers[size_t(index - 1)] = quint8(*number);
    return true;
}

// The draws of the table body, one per row with at least nine td cells. Fails when any cell that is
// read fails to convert (a partly read table is never returned) or when no row is complete.
std::expected<std::vector<DrawRecord>, Error> read_rows(xmlNode* tbody)
{
    std::vector<DrawRecord> draws;
    int row_number = 0;
    for (xmlNode* row : all_descendants(tbody, "tr")) {
        ++row_number;
        DrawRecord record;
        int index = 0;
        for (xmlNode* cell : all_descendants(row, "td")) {
            if (!store_cell(record, index, cell)) {
                return std::unexpected(
                    Error{ErrorKind::BadCell, QStringLiteral("cell %1 of row %2 of the table of "
                                                             "draws does not hold a valid value")
                                                  .arg(index + 1)
                                                  .arg(row_number)});
            }
            if (index == kBallSetCell) {
                draws.push_back(record);
                break;  // further cells are ignored
            }
            ++index;
        }
    }
    if (draws.empty())
        return std::unexpected(
            Error{ErrorKind::NoTable, QStringLiteral("the table of draws holds no complete row")});
    return draws;
}

// ---- Network
// -------------------------------------------------------------------------------------

std::expected<QByteArray, Error> download(const QUrl& url, const FetchLimits& limits,
                                          std::stop_token stop)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Restarted by every piece of data, so it bounds the connection and each wait, not the whole
    // transfer; when it runs out the reply ends with OperationCanceledError.
    request.setTransferTimeout(int(limits.timeout.count()));

    bool cancelled = false;  // declared before the reply: a posted abort may refer to it
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // The manager reads the socket on a thread of its own; without a bound on what it buffers for
    // us, a fast server could pour far more than the limit into memory before our check below runs.
    reply->setReadBufferSize(kReadBufferBytes);
    QByteArray body;
    bool too_large = false;
    const auto give_up_if_too_large = [&](qint64 size) {
        if (size > limits.max_body_bytes && !too_large) {
            too_large = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        if (too_large)
            return;
        body += reply->readAll();
        give_up_if_too_large(body.size());
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    {
        // A stop request aborts the download at once, whatever the server does. The callback runs
        // on the requesting thread (or here, when the request came first) and only posts the abort
        // to this thread; destroying the callback waits for a call in progress, and a posted abort
        // still pending when the reply is deleted is dropped with it.
        const std::stop_callback abort_on_stop(stop, [&] {
            QMetaObject::invokeMethod(
                reply.get(),
                [&] {
                    cancelled = true;
                    reply->abort();
                },
                Qt::QueuedConnection);
        });
        if (!reply->isFinished())
            loop.exec();
    }

    if (cancelled) {
        return std::unexpected(
            Error{ErrorKind::Cancelled,
                  QStringLiteral("the download from %1 was stopped").arg(url.toDisplayString())});
    }
    const auto body_too_large = [&] {
        return std::unexpected(
            Error{ErrorKind::TooLarge, QStringLiteral("the answer from %1 is larger than %2 bytes")
                                           .arg(url.toDisplayString())
                                           .arg(limits.max_body_bytes)});
    };
    if (too_large)
        return body_too_large();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400 && status <= 599) {
        return std::unexpected(Error{
            ErrorKind::HttpStatus,
            QStringLiteral("%1 answered with status %2").arg(url.toDisplayString()).arg(status)});
    }
    if (reply->error() != QNetworkReply::NoError) {
        return std::unexpected(
            Error{ErrorKind::Network, QStringLiteral("no answer from %1: %2")
                                          .arg(url.toDisplayString(), reply->errorString())});
    }
    body += reply->readAll();
    if (body.size() > limits.max_body_bytes)
        return body_too_large();
    return body;
}

}  // namespace

void init_html_parser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

QString decode_utf8_dropping_invalid(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const qsizetype size = bytes.size();
    QByteArray valid;  // filled only once something has to be dropped
    qsizetype run_start = 0;
    qsizetype i = 0;
    while (i < size) {
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        if (const int length = parquet::utf8_sequence_length(data + i, size_t(size - i))) {
            i += length;
            continue;
        }
        // Drop one byte and look again: the bytes that follow an invalid lead are continuation
        // bytes, which never start a sequence, so the whole ill-formed part goes.
        if (valid.isNull())
            valid.reserve(size);
        valid.append(bytes.data() + run_start, i - run_start);
        run_start = ++i;
    }
    if (valid.isNull())
        return QString::fromUtf8(bytes);
    valid.append(bytes.data() + run_start, size - run_start);
    return QString::fromUtf8(valid);
}

std::expected<QString, Error> _get_response_text(const QString& url, const FetchLimits& limits,
                                                 std::stop_token stop)
{
    const QUrl address(url, QUrl::StrictMode);
    // Only the web: the network manager would also read local files (file:, qrc:).
    if (!address.isValid() || (address.scheme() != u"http" && address.scheme() != u"https")) {
        return std::unexpected(
            Error{ErrorKind::BadAddress,
                  QStringLiteral("'%1' is not an http or https address").arg(url)});
    }

    const std::expected<QByteArray, Error> body = download(address, limits, std::move(stop));

    // Objects that the network code handed to deleteLater() in this thread would never be deleted
    // on a worker without an event loop of its own; delete them now that the manager is gone. Not
    // on the main thread, whose deferred deletions belong to its own event loop.
    if (QCoreApplication::instance()
        && QThread::currentThread() != QCoreApplication::instance()->thread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (!body)
        return std::unexpected(body.error());
    return decode_utf8_dropping_invalid(*body);
}

HtmlDocument parse_html(const QString& text)
{
    init_html_parser();
    const QByteArray utf8 = text.toUtf8();
    // Implied html/body wrappers are allowed (HTML_PARSE_NOIMPLIED is not set): they only wrap the
    // page's top level, whereas without them libxml2 files a page's later top-level nodes inside
    // its first element, which would break the sibling navigation. A tbody is never implied.
    // The text is already UTF-8, so a charset the page declares is ignored.
    constexpr int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
                            | HTML_PARSE_NODEFDTD | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;
    xmlDoc* document =
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", options);
    if (!document)
        document = htmlNewDocNoDtD(nullptr, nullptr);  // an empty page parses to nothing
    return HtmlDocument(document);
}

xmlNode* _get_tbody(xmlDoc* document)
{
    xmlNode* heading = nullptr;
    for_each_descendant(reinterpret_cast<xmlNode*>(document), [&](xmlNode* node) {
        if (is_element(node, "h3") && whole_text(node).contains(kHeading))
            heading = node;
        return heading == nullptr;
    });
    if (!heading || !heading->parent || heading->parent->type != XML_ELEMENT_NODE)
        return nullptr;

    // Every node counts as a sibling: the line break after the parent's end tag is the first.
    const xmlNode* first = heading->parent->next;
    xmlNode* second = first ? first->next : nullptr;
    if (!second || second->type != XML_ELEMENT_NODE)
        return nullptr;
    return first_descendant(second, "tbody");
}

std::expected<std::vector<DrawRecord>, Error> draws_from_page(const QString& text)
{
    const HtmlDocument document = parse_html(text);
    xmlNode* tbody = _get_tbody(document.get());
    if (!tbody) {
        return std::unexpected(
            Error{ErrorKind::NoTable,
                  QStringLiteral("the page has no table of draws under its heading")});
    }
    return read_rows(tbody);
}

std::expected<std::vector<DrawRecord>, Error>
fetch_data_from_web(const QString& url, const FetchLimits& limits, std::stop_token stop)
{
    const std::expected<QString, Error> text = _get_response_text(url, limits, std::move(stop));
    if (!text)
        return std::unexpected(text.error());
    return draws_from_page(*text);
}

}  // namespace fetch_data_from_web
