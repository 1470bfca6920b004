// Test helper: saves two different tables to the given path in an endless loop, so that the test
// can kill it at arbitrary moments and check what is left on disk.
#include <QCoreApplication>

#include <cstdio>

#include "draws/data_file.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = QByteArray(argv[2]).toInt();
    std::vector<DrawRecord> records;
    for (int i = 0; i <= rows; ++i)
        records.push_back(DrawRecord{quint32(i), 1, 2, 3, 4, 5, 6, 7, QStringLiteral("A")});
    const DrawTablePtr longer = DrawTable::from_records(records);
    records.pop_back();
    const DrawTablePtr shorter = DrawTable::from_records(records);
    std::puts("ready");
    std::fflush(stdout);
    for (bool flip = false;; flip = !flip) {
        if (!data_file::save(path, flip ? *longer : *shorter).has_value())
            return 1;
    }
}
