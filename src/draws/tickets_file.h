#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <expected>
#include <vector>

#include "draws/atomic_file.h"
#include "draws/error.h"
#include "draws/ticket.h"

// The player's tickets file, `loto6_tickets.csv` beside the data file: UTF-8 with a byte-order
// mark so that spreadsheets open it as such, a header line `name,n1,n2,n3,n4,n5,n6`, then one line
// per ticket (its name, quoted only when it holds a comma, a quote or a line break, and its six
// numbers in ascending order).
namespace tickets_file {

inline constexpr const char* kFileName = "loto6_tickets.csv";
// Larger files are not read: a hundred tickets take a few kilobytes.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;

struct Loaded {
    std::vector<Ticket> tickets;
    // Rows that give no ticket (a number that is not whole-number text in 1..43, two equal numbers,
    // a name longer than 20 characters, a missing cell) or lie beyond the hundredth ticket.
    qsizetype skipped_rows = 0;
};

// What the saves of one run need to know of the file they replace, from its load and their own
// writes.
struct FileState {
    // The file standing at the path must be moved aside before the next write: it could not be
    // read, or rows of it were skipped.
    bool keep_aside = false;
    // The file as this run last read or wrote it; another one found there at a save was put there
    // by another program (a spreadsheet, a sync client) and is moved aside too.
    atomic_file::FileIdentity known;
};

// Reads the tickets at `path`. Fails with MissingFile when there is none, and with UnreadableFile
// when it cannot be read, is larger than kMaxFileBytes, is not UTF-8 or does not begin with the
// header line. With `state`, notes the file read and whether it must be kept aside before it is
// written over. Prints nothing.
std::expected<Loaded, Error> load(const QString& path, FileState* state = nullptr);

// The file's bytes for `tickets`.
QByteArray text(const std::vector<Ticket>& tickets);

// Where a save put the file that stood in its way; empty when it replaced none it had to keep.
struct SaveReport {
    QString moved_aside_to;           // `path` + ".unreadable-YYYYMMDD-HHMMSS"
    QString changed_outside_kept_as;  // `path` + ".changed-outside-YYYYMMDD-HHMMSS"
};

// Writes text(tickets) to `path`, replacing the file as a whole or not at all. A file there that
// `state` says must be kept, or that is not the one `state` knows, is first renamed beside it, so
// that nothing of it is lost; `state` then knows the file written. Fails with WriteFailed. Prints
// nothing.
std::expected<SaveReport, Error> save(const QString& path, const std::vector<Ticket>& tickets,
                                      FileState& state);

// For a close that could not save them: writes text(tickets) to a new file in `folder` named
// `file_name` + ".unsaved-YYYYMMDD-HHMMSS" (with "-2" and on when taken), never over a file, with
// the permission bits of `mode_of` where that names a file. Gives the path written. Fails with
// WriteFailed. Prints nothing.
std::expected<QString, Error> save_unsaved_copy(const QString& folder, const QString& file_name,
                                                const std::vector<Ticket>& tickets,
                                                const QString& mode_of = {});

}  // namespace tickets_file
