#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <thread>

// Runs `work` on a plain std::thread, as the application's fetch worker does, while this thread's
// event loop keeps the test server answering; returns what `work` returned.
template <typename Work>
auto on_worker(Work work) -> decltype(work())
{
    decltype(work()) result;
    QEventLoop loop;
    std::thread worker([&] {
        result = work();
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return result;
}
