// Test helper: writes the CSV export of ROWS draws to PATH while the process may write files of at
// most LIMIT bytes, as on a disk that fills up midway. Exits 0 when the export succeeded, 1 when it
// failed (the error's detail on standard output).
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "draws/csv_file.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = QByteArray(argv[2]).toInt();
    const rlim_t limit = rlim_t(QByteArray(argv[3]).toLongLong());
    std::vector<DrawRecord> records;
    for (int i = 1; i <= rows; ++i)
        records.push_back(DrawRecord{quint32(i), 1, 2, 3, 4, 5, 6, 7, QStringLiteral("A")});
    const DrawTablePtr table = DrawTable::from_records(records);
    // Past the limit a write fails with EFBIG instead of the process being stopped.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit size_limit{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0)
        return 2;
    const std::expected<void, Error> written = csv_file::write(path, *table);
    if (!written) {
        std::puts(written.error().detail.toUtf8().constData());
        return 1;
    }
    return 0;
}
