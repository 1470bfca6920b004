#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Worker threads that touched thread_local objects end with those objects intact when their
// destructors run, once the start has ordered a thread's end as the program's main() does (every
// test program built for Windows does it, tests/support/thread_exit_first.cpp): the threads the
// program starts itself and those Qt starts, with an object of the program's and with those Qt
// keeps for a regular expression match and an HTTPS request (a destructor run on freed memory
// crashed the program as a worker ended).
class TestThreadExit : public QObject {
    Q_OBJECT
private slots:
    void thread_local_objects_are_intact_when_destroyed_data();
    void thread_local_objects_are_intact_when_destroyed();
};

namespace {

constexpr quint64 kIntact = 0x0123456789abcdefULL;
std::atomic<int> intact_ends{0};
std::atomic<int> broken_ends{0};

// Large enough for the allocator to hand its block out again, and filled with a pattern that a
// freed and reused block no longer holds.
struct Watched {
    std::array<quint64, 64> words{};
    Watched() { words.fill(kIntact); }
    ~Watched()
    {
        const bool intact =
            std::all_of(words.begin(), words.end(), [](quint64 word) { return word == kIntact; });
        ++(intact ? intact_ends : broken_ends);
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
};

thread_local Watched watched;

// What a thread does besides touching its own Watched before it ends: nothing more, a Qt regular
// expression match, or a request for an HTTPS page, which loads Qt's TLS backend on the thread (to
// a port of this machine where nothing listens: refused at once).
enum class Also {
    Nothing,
    RegularExpression,
    SecureRequest
};

bool match_a_regular_expression()
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{3}[0-9]+$"));
    // Freed and reused memory shows only once other allocations took it.
    const std::vector<QString> subjects(64, QStringLiteral("abc123"));
    return std::all_of(subjects.begin(), subjects.end(),
                       [](const QString& s) { return pattern.match(s).hasMatch(); });
}

bool request_a_secure_page()
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(
        manager.get(QNetworkRequest(QUrl(QStringLiteral("https://127.0.0.1:1/")))));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->error() != QNetworkReply::NoError;
}

// True when the thread did its work.
bool work(Also also)
{
    if (watched.words.front() != kIntact)
        return false;
    switch (also) {
    case Also::Nothing:
        return true;
    case Also::RegularExpression:
        return match_a_regular_expression();
    case Also::SecureRequest:
        return request_a_secure_page();
    }
    return false;
}

constexpr int kThreads = 8;

}  // namespace

Q_DECLARE_METATYPE(Also)

void TestThreadExit::thread_local_objects_are_intact_when_destroyed_data()
{
    QTest::addColumn<bool>("qt_thread");
    QTest::addColumn<Also>("also");
    QTest::newRow("own thread, own object") << false << Also::Nothing;
    QTest::newRow("Qt's thread, own object") << true << Also::Nothing;
    QTest::newRow("own thread, regular expression") << false << Also::RegularExpression;
    QTest::newRow("Qt's thread, regular expression") << true << Also::RegularExpression;
    QTest::newRow("own thread, HTTPS request") << false << Also::SecureRequest;
    QTest::newRow("Qt's thread, HTTPS request") << true << Also::SecureRequest;
}

void TestThreadExit::thread_local_objects_are_intact_when_destroyed()
{
    QFETCH(bool, qt_thread);
    QFETCH(Also, also);
    // One request at a time, as the program's fetch makes them.
    const int thread_count = also == Also::SecureRequest ? 1 : kThreads;
    intact_ends = 0;
    broken_ends = 0;
    std::atomic<int> done{0};
    const auto body = [&] {
        if (work(also))
            ++done;
    };
    if (qt_thread) {
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < thread_count; ++i) {
            threads.emplace_back(QThread::create(body));
            threads.back()->start();
        }
        for (const std::unique_ptr<QThread>& thread : threads)
            QVERIFY(thread->wait());
    } else {
        std::vector<std::thread> threads;
        for (int i = 0; i < thread_count; ++i)
            threads.emplace_back(body);
        for (std::thread& thread : threads)
            thread.join();
    }
    QCOMPARE(done.load(), thread_count);
    // A QThread counts as finished a little before its thread_local objects are destroyed.
    QTRY_COMPARE(intact_ends.load() + broken_ends.load(), thread_count);
    QCOMPARE(broken_ends.load(), 0);
}

QTEST_GUILESS_MAIN(TestThreadExit)
#include "tst_thread_exit.moc"
