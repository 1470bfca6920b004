// Figures for the results page fetcher: how long scraping and decoding take for the usual page and
// for a page at the body limit, how long a whole fetch over loopback takes, and the peak memory.

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "fetch/fetch_data_from_web_impl.h"
#include "support/results_page.h"
#include "support/test_http_server.h"
#include "support/timing.h"

namespace fetch = fetch_data_from_web;

namespace {

// A fetch on a plain thread, as the application runs it, with this thread serving the page.
std::size_t fetch_on_worker(const QString& url)
{
    std::size_t count = 0;
    QEventLoop loop;
    std::thread worker([&] {
        count = fetch::fetch_data_from_web(url).value_or(std::vector<DrawRecord>{}).size();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return count;
}

long peak_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fetch::init_html_parser();

    const QList<DrawRecord> fifty = sample_draws(50, 1951);
    const QString usual = standard_page(fifty);
    const qsizetype limit = fetch::FetchLimits{}.max_body_bytes;
    const QByteArray largest = padded_page(fifty, limit);
    const QString largest_text = QString::fromUtf8(largest);

    std::size_t count = 0;
    std::printf("usual page: %lld bytes, %d draws\n", qlonglong(usual.toUtf8().size()),
                int(fifty.size()));
    std::printf("  scrape (parse, find table, read rows): %.3f ms median of 200\n",
                bench::median_ms(200, [&] {
                    count =
                        fetch::draws_from_page(usual).value_or(std::vector<DrawRecord>{}).size();
                }));
    std::printf("page at the body limit: %lld bytes\n", qlonglong(largest.size()));
    std::printf("  UTF-8 decode dropping invalid bytes: %.1f ms median of 10\n",
                bench::median_ms(10, [&] {
                    count = std::size_t(fetch::decode_utf8_dropping_invalid(largest).size());
                }));
    std::printf(
        "  scrape: %.1f ms median of 10\n", bench::median_ms(10, [&] {
            count = fetch::draws_from_page(largest_text).value_or(std::vector<DrawRecord>{}).size();
        }));

    TestHttpServer server;
    server.serve("/usual", CannedAnswer{http_answer(200, usual.toUtf8())});
    server.serve("/largest", CannedAnswer{http_answer(200, largest)});
    std::printf("whole fetch over loopback on a worker thread\n");
    std::printf("  usual page: %.2f ms median of 50\n",
                bench::median_ms(50, [&] { count = fetch_on_worker(server.url("/usual")); }));
    std::printf("  page at the body limit: %.1f ms median of 5\n",
                bench::median_ms(5, [&] { count = fetch_on_worker(server.url("/largest")); }));
    std::printf("  draws read from the last page: %zu\n", count);
    std::printf("peak resident memory of the process: %.1f MiB\n", double(peak_rss_kib()) / 1024.0);
    return count == std::size_t(fifty.size()) ? 0 : 1;
}
