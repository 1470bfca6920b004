#include "draws/tickets_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "draws/atomic_file.h"
#include "draws/csv_text.h"
#include "draws/file_aside.h"
#include "draws/whole_number.h"
#include "parquet/utf8.h"

namespace tickets_file {
namespace {

constexpr std::string_view kHeader = "name,n1,n2,n3,n4,n5,n6";
constexpr size_t kFieldCount = 1 + Ticket::kNumberCount;
constexpr std::array<std::string_view, kFieldCount> kHeaderFields{"name", "n1", "n2", "n3",
                                                                  "n4",   "n5", "n6"};

std::optional<Ticket> ticket_of(const csv_text::Row& row)
{
    if (row.unclosed_quote || row.size() != kFieldCount)
        return std::nullopt;
    std::array<int, Ticket::kNumberCount> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::string_view cell = row.field(i + 1);
        const std::optional<qint64> n = parse_whole_number_in(
            QString::fromUtf8(cell.data(), qsizetype(cell.size())), 1, Ticket::kHighestNumber);
        if (!n)
            return std::nullopt;
        numbers[i] = int(*n);
    }
    const std::string_view name = row.field(0);
    return Ticket::make(numbers, QString::fromUtf8(name.data(), qsizetype(name.size())));
}

bool is_empty_line(const csv_text::Row& row)
{
    return row.size() == 1 && row.field(0).empty();
}

Error unreadable(const QString& path, const QString& why)
{
    return Error{ErrorKind::UnreadableFile, QStringLiteral("'%1': %2").arg(path, why)};
}

std::expected<Loaded, Error> read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::unexpected(
            Error{ErrorKind::MissingFile, QStringLiteral("'%1' does not exist").arg(path)});
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return std::unexpected(
            unreadable(path, info.isDir() ? QStringLiteral("it is a folder") : file.errorString()));
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(unreadable(path, file.errorString()));
    if (bytes.size() > kMaxFileBytes)
        return std::unexpected(
            unreadable(path, QStringLiteral("it is larger than %1 bytes").arg(kMaxFileBytes)));
    std::string_view text(bytes.constData(), size_t(bytes.size()));
    if (text.starts_with(csv_text::kByteOrderMark))
        text.remove_prefix(csv_text::kByteOrderMark.size());
    if (!parquet::is_valid_utf8(text))
        return std::unexpected(unreadable(path, QStringLiteral("it is not UTF-8 text")));

    csv_text::RowReader reader(text);
    csv_text::Row row;
    bool header = reader.next(row) && row.size() == kFieldCount;
    for (size_t i = 0; header && i < kFieldCount; ++i)
        header = row.field(i) == kHeaderFields[i];
    if (!header)
        return std::unexpected(unreadable(
            path, QStringLiteral("its first line is not '%1'").arg(QLatin1StringView(kHeader))));

    Loaded loaded;
    while (reader.next(row)) {
        if (is_empty_line(row))
            continue;
        std::optional<Ticket> ticket = ticket_of(row);
        if (ticket && loaded.tickets.size() < size_t(Ticket::kMaxTickets))
            loaded.tickets.push_back(std::move(*ticket));
        else
            ++loaded.skipped_rows;
    }
    return loaded;
}

}  // namespace

std::expected<Loaded, Error> load(const QString& path, FileState* state)
{
    if (state)
        *state = {false, atomic_file::identity_of(path)};
    std::expected<Loaded, Error> loaded = read(path);
    if (state)
        state->keep_aside =
            loaded ? loaded->skipped_rows > 0 : loaded.error().kind == ErrorKind::UnreadableFile;
    return loaded;
}

QByteArray text(const std::vector<Ticket>& tickets)
{
    std::string out(csv_text::kByteOrderMark);
    out += kHeader;
    out += '\n';
    for (const Ticket& ticket : tickets) {
        const QByteArray name = ticket.name.toUtf8();
        const size_t at = out.size();
        out.resize(at + 2 + 2 * size_t(name.size()));
        char* end = csv_text::put_field(out.data() + at,
                                        std::string_view(name.constData(), size_t(name.size())));
        out.resize(size_t(end - out.data()));
        for (const quint8 n : ticket.numbers) {
            out += ',';
            out += std::to_string(n);
        }
        out += '\n';
    }
    return QByteArray(out.data(), qsizetype(out.size()));
}

std::expected<SaveReport, Error> save(const QString& path, const std::vector<Ticket>& tickets,
                                      FileState& state)
{
    const auto failed = [&](const QString& why) {
        return std::unexpected(write_failed(path, why));
    };
    SaveReport report;
    const QFileInfo info(path);
    // A folder is nobody's tickets file: it stays where it is, and nothing is written.
    if (info.isDir())
        return failed(QStringLiteral("it is a folder"));
    if (info.exists() || info.isSymLink()) {
        QString* kept = nullptr;
        const char* tag = nullptr;
        if (state.keep_aside) {
            kept = &report.moved_aside_to;
            tag = "unreadable";
        } else if (atomic_file::identity_of(path) != state.known) {
            kept = &report.changed_outside_kept_as;
            tag = "changed-outside";
        }
        if (kept) {
            const std::expected<QString, QString> moved = file_aside::move_aside(path, tag);
            if (!moved)
                return failed(QStringLiteral("the file there could not be moved aside to '%1'")
                                  .arg(moved.error()));
            *kept = *moved;
        }
    }
    state.keep_aside = false;
    atomic_file::FileIdentity written_identity;
    const std::expected<void, QString> written =
        atomic_file::replace(path, text(tickets), &written_identity);
    // Whatever the folder's flush said, the file now at the path is this run's own once renamed.
    if (written_identity.exists())
        state.known = written_identity;
    if (!written)
        return failed(written.error());
    return report;
}

std::expected<QString, Error> save_unsaved_copy(const QString& folder, const QString& file_name,
                                                const std::vector<Ticket>& tickets,
                                                const QString& mode_of)
{
    const QString path = file_aside::stamped(QDir(folder).filePath(file_name), "unsaved");
    const std::expected<QString, QString> written =
        atomic_file::create_new(path, text(tickets), mode_of);
    if (!written)
        return std::unexpected(write_failed(path, written.error()));
    return *written;
}

}  // namespace tickets_file
