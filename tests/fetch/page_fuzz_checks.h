#pragma once

// What scraping must guarantee for any downloaded bytes, shared by the fuzz target (which aborts on
// the first failure) and the test that replays the fuzz corpus. Crashes, hangs and leaks are the
// sanitizers' and the fuzzer's to catch; these are the properties of the results.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include "draws/whole_number.h"
#include "fetch/fetch_data_from_web_impl.h"

namespace page_fuzz {

// The broken properties, one line each; empty when all hold.
inline QStringList faults(QByteArrayView bytes)
{
    QStringList faults;
    const QString text = fetch_data_from_web::decode_utf8_dropping_invalid(bytes);

    // Invalid sequences are dropped, never replaced: the text re-encoded is the bytes with some
    // left out (in order), has no lone surrogate, and holds U+FFFD only where the bytes spelled it
    // out. Bytes that are UTF-8 already come back whole, but for a leading byte order mark.
    const QByteArray reencoded = text.toUtf8();
    qsizetype at = 0;
    for (const char byte : reencoded) {
        while (at < bytes.size() && bytes[at] != byte)
            ++at;
        if (at == bytes.size()) {
            faults.append(QStringLiteral("decoded text is not the bytes with some left out"));
            break;
        }
        ++at;
    }
    if (QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8()) {
        const QByteArrayView bom("\xEF\xBB\xBF");
        const QByteArrayView kept = bytes.startsWith(bom) ? bytes.sliced(bom.size()) : bytes;
        if (reencoded != kept)
            faults.append(QStringLiteral("valid UTF-8 did not decode to itself"));
    }
    if (!text.isValidUtf16())
        faults.append(QStringLiteral("decoded text holds a lone surrogate"));
    if (text.contains(QChar(0xFFFD)) && !bytes.contains(QByteArrayView("\xEF\xBF\xBD")))
        faults.append(
            QStringLiteral("decoded text holds a replacement character the bytes did not"));

    // Draws come only out of an h3 heading and a table body written as such (tbody is never
    // implied), and a ball set carries no white space at its ends.
    const std::vector<DrawRecord> draws =
        fetch_data_from_web::draws_from_page(text).value_or(std::vector<DrawRecord>{});
    if (!draws.empty()) {
        for (const char* needed : {"<h3", "<tbody", "<td"})
            if (!text.contains(QLatin1StringView(needed), Qt::CaseInsensitive))
                faults.append(QStringLiteral("draws read from a page without %1")
                                  .arg(QLatin1StringView(needed)));
    }
    for (const DrawRecord& draw : draws)
        if (trim_white_space(draw.ball_set) != draw.ball_set)
            faults.append(QStringLiteral("ball set '%1' keeps white space").arg(draw.ball_set));
    return faults;
}

}  // namespace page_fuzz
