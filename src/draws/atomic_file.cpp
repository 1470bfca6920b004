#include "draws/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace atomic_file {
namespace {

bool sync_directory_of(const QString& path)
{
#ifdef Q_OS_UNIX
    // The rename that publishes the new file is durable only once its directory is on disk too.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    return true;
#endif
}

}  // namespace

std::expected<void, QString> replace(const QString& path, QByteArrayView bytes)
{
    if (QFileInfo(path).isDir())
        return std::unexpected(QStringLiteral("it is a folder"));
    // Dropping the QSaveFile without commit() discards the temporary file; the old one stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()
        || !file.commit())
        return std::unexpected(file.errorString());
    sync_directory_of(path);
    return {};
}

std::expected<QString, QString> create_new(const QString& path, QByteArrayView bytes)
{
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX"));
    if (!temporary.open() || temporary.write(bytes.data(), bytes.size()) != bytes.size()
        || !temporary.flush())
        return std::unexpected(temporary.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(temporary.handle()) != 0)
        return std::unexpected(QStringLiteral("the data could not be flushed to disk"));
#endif
    // The file may have been opened without a name (O_TMPFILE); asking for the name gives it one,
    // which fails where no such name can be made (a name too long for the folder).
    const QString temporary_name = temporary.fileName();
    if (temporary_name.isEmpty())
        return std::unexpected(temporary.errorString().isEmpty()
                                   ? QStringLiteral("no file of that name can be made there")
                                   : temporary.errorString());
    // From here on the file is handled by name; every way out below either publishes or removes it.
    temporary.setAutoRemove(false);
    temporary.close();
    QFile file(temporary_name);
    // A rename never replaces an existing file here (Qt refuses, atomically where the system can).
    QString target = path;
    for (int n = 2;; ++n) {
        if (file.rename(target)) {
            sync_directory_of(target);
            return target;
        }
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
            const QString reason = file.errorString();
            file.remove();
            return std::unexpected(reason);
        }
        target = path + QLatin1Char('-') + QString::number(n);
    }
}

}  // namespace atomic_file
