#include "draws/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

}  // namespace atomic_file
