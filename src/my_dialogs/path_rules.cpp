#include "my_dialogs/path_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace my_dialogs::path_rules {

namespace {

// How many characters at the start of `path` form its root, which no trailing-separator removal
// may take away: "/" on every system, "D:\" on Windows.
qsizetype root_length(const QString& path)
{
#ifdef Q_OS_WIN
    if (path.size() >= 3 && path[0].isLetter() && path[1] == u':' && is_separator(path[2]))
        return 3;
#endif
    return !path.isEmpty() && is_separator(path[0]) ? 1 : 0;
}

// Where the last component of `path` begins.
qsizetype last_component_start(const QString& path)
{
    qsizetype i = path.size();
    while (i > 0 && !is_separator(path[i - 1]))
        --i;
#ifdef Q_OS_WIN
    // "C:name" names an entry of drive C:'s current directory.
    if (i == 0 && path.size() >= 2 && path[0].isLetter() && path[1] == u':')
        i = 2;
#endif
    return i;
}

std::filesystem::path native_path(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

bool is_separator(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

QString first_directory(const QString& path, const QString& working_dir, const QString& home_dir)
{
    const QString absolute = QDir::cleanPath(QDir(working_dir).absoluteFilePath(path));
    if (QFileInfo(absolute).isDir())
        return QDir::toNativeSeparators(absolute);
    const QString parent = QFileInfo(absolute).absolutePath();
    if (QFileInfo(parent).isDir())
        return QDir::toNativeSeparators(parent);
    const QString working = QDir::cleanPath(QDir(working_dir).absolutePath());
    return QDir::toNativeSeparators(working.startsWith(u'/') ? home_dir : working);
}

QString join(const QString& dir, const QString& name)
{
    if (QDir::isAbsolutePath(name) || (!name.isEmpty() && is_separator(name[0])) || dir.isEmpty())
        return name;
    if (is_separator(dir.back()))
        return dir + name;
    return dir + QDir::separator() + name;
}

QString base_name(const QString& path)
{
    return path.mid(last_component_start(path));
}

QString extension(const QString& path)
{
    const QString name = base_name(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {};
    for (qsizetype i = 0; i < dot; ++i) {
        if (name[i] != u'.')
            return name.mid(dot);
    }
    return {};
}

QString with_extension(const QString& path, const QString& with_extension)
{
    if (with_extension.isEmpty())
        return path;
    const QString wanted = u'.' + with_extension;
    if (extension(path) == wanted)
        return path;
    return path + wanted;
}

QString typed_location(const QString& text)
{
    QString location = text;
    location.remove(u'"');
    const qsizetype keep = root_length(location);
    qsizetype end = location.size();
    while (end > keep && is_separator(location[end - 1]))
        --end;
    location.truncate(end);
    return location;
}

QString drive_of(const QString& path)
{
    return path.startsWith(u'/') ? QString() : path.left(2);
}

QStringList drive_choices(const std::function<bool(const QString&)>& exists)
{
    QStringList drives;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString drive = QString(QChar(letter)) + u':';
        if (exists(drive))
            drives << drive;
    }
    return drives;
}

std::expected<void, FolderError> make_folder(const QString& path)
{
    // A NUL would end the name early at the system call: some other folder would be made.
    if (path.contains(QChar(u'\0')))
        return std::unexpected(FolderError::Failed);
    const std::filesystem::path native = native_path(path);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(native, error)))
        return std::unexpected(FolderError::AlreadyExists);
    std::filesystem::create_directories(native, error);
    if (error == std::errc::file_exists)
        return std::unexpected(FolderError::AlreadyExists);
    if (error)
        return std::unexpected(FolderError::Refused);
    if (!std::filesystem::is_directory(native, error))
        return std::unexpected(FolderError::Failed);
    return {};
}

QString folder_error_message(FolderError error)
{
    switch (error) {
    case FolderError::AlreadyExists:
        return QStringLiteral("既に同名のフォルダが存在します。");
    case FolderError::Refused:
        return QStringLiteral("フォルダ名に使用できない文字が含まれています。");
    case FolderError::Failed:
        break;
    }
    return QStringLiteral("フォルダが作成できませんでした。");
}

}  // namespace my_dialogs::path_rules
