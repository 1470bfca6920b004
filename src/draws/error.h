#pragma once

#include <QString>

// What went wrong when reading or writing something outside the program: the data file, the
// results page or a CSV file. The kind is for code (callers choose their message by it, tests
// assert on it); the detail is one line of English for people, naming the file or address and the
// cause.
enum class ErrorKind {
    MissingFile,     // the data file, or a file to import, does not exist
    UnreadableFile,  // it exists but does not hold a draw table this program can read
    NoColumns,       // the table has no columns (nothing was loaded or added): nothing to write
    WriteFailed,     // the file, or the unreadable one in its way, could not be written or moved
    BadAddress,      // not an http or https address
    Network,         // no complete answer: no connection, a time-out, a reset, too many redirects
    HttpStatus,      // the server answered with a status from 400 to 599
    TooLarge,        // the answer's body, or a file to import, is larger than accepted
    NoTable,         // the page has no table of draws, or the table holds no complete row;
                     // a file to import has no header line
    MissingColumn,   // a file to import lacks a column that every draw needs
    BadCell,         // a cell of the table does not give a value of its column's type
    Cancelled,       // the caller asked the download to stop (the window is closing)
    FetcherUnavailable,  // the web fetcher's module is missing, cannot be loaded or is of
                         // another version than the program
};

struct Error {
    ErrorKind kind;
    QString detail;
};

// A write of the file at `path` that failed for `reason`.
inline Error write_failed(const QString& path, const QString& reason)
{
    return Error{ErrorKind::WriteFailed,
                 QStringLiteral("Could not save '%1': %2").arg(path, reason)};
}
