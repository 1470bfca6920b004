#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// A file's exact bytes, for tests that check what was written on disk byte for byte.
namespace file_bytes {

// The whole file; empty when it cannot be read (a missing file reads as empty).
inline QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's content with `bytes`; fails the running test when it cannot.
inline void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace file_bytes
