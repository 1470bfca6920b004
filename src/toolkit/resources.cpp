/*
 * Keeps one process-wide, ordered list of directories and turns file names into paths by searching
 * it. Adding and removing clean the path in the same way, so both agree on what counts as an
 * entry. The packaged-path helpers and the font loader work on the paths they are given and don't
 * consult the list.
 */
#include "toolkit/resources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QResource>

namespace toolkit {

namespace {

QStringList& directories()
{
    static QStringList list;
    return list;
}

QString normalised(const QString& directory)
{
    // "fonts/" and "fonts" both become "fonts", so they count as one entry.
    return QDir::cleanPath(directory);
}

}  // namespace

void resource_add_path(const QString& directory)
{
    const QString dir = normalised(directory);
    if (!dir.isEmpty() && !directories().contains(dir))
        directories().append(dir);
}

void resource_remove_path(const QString& directory)
{
    directories().removeAll(normalised(directory));
}

QStringList resource_paths()
{
    return directories();
}

QString resource_find(const QString& name)
{
    if (name.isEmpty())
        return {};
    // An absolute name bypasses the list; a directory passes here, while the search below accepts
    // just files.
    if (QDir::isAbsolutePath(name))  // also true for ":/..." paths
        return QFileInfo::exists(name) ? name : QString();
    for (const QString& dir : directories()) {
        const QString candidate = dir + QLatin1Char('/') + name;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

bool is_embedded(const QString& marker)
{
    return QFileInfo::exists(QStringLiteral(":/") + QDir::cleanPath(marker));
}

QString resolve_resource_path(const QString& relative_path, bool packaged)
{
    if (packaged)
        return QStringLiteral(":/") + QDir::cleanPath(relative_path);
    return QDir::cleanPath(QDir::current().absoluteFilePath(relative_path));
}

bool set_default_font(const QString& path)
{
    const QResource embedded(path);
    // fromRawData makes no copy, which suits uncompressed bytes that stay in place; other fonts
    // are loaded by path.
    const int id =
        embedded.isValid() && embedded.compressionAlgorithm() == QResource::NoCompression
            ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                reinterpret_cast<const char*>(embedded.data()), qsizetype(embedded.size())))
            : QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A failed registration gives id -1, which has no families, so this check covers it too.
    if (families.isEmpty())
        return false;
    QFont font = QApplication::font();
    font.setFamilies({families.first()});
    QApplication::setFont(font);
    return true;
}

}  // namespace toolkit
