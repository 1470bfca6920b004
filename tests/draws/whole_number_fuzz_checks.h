#pragma once

// Properties of the whole-number helpers that must hold for any input, shared by the fuzz target
// (which aborts on the first failure) and the test that replays the fuzz corpus.

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>

#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "draws/whole_number.h"

namespace whole_number_fuzz {

inline QString shown(std::optional<qint64> value)
{
    return value ? QString::number(*value) : QStringLiteral("nothing");
}

// The broken properties of `text`, one line each; empty when all hold.
inline QStringList faults_in_text(const QString& text)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    QStringList faults;
    const auto fail = [&](const QString& what) { faults.append(what); };

    const std::optional<qint64> value = parse_whole_number(text);

    // Trimming: idempotent, leaves no white space at either end, keeps the middle, changes nothing
    // the parser sees.
    const QString trimmed = trim_white_space(text);
    if (trim_white_space(trimmed) != trimmed)
        fail(QStringLiteral("trimming twice differs from trimming once"));
    const QList<uint> trimmed_cps = trimmed.toUcs4();
    if (!trimmed_cps.isEmpty()
        && (is_white_space(trimmed_cps.first()) || is_white_space(trimmed_cps.last())))
        fail(QStringLiteral("trimmed text still has white space at an end"));
    if (!text.contains(trimmed))
        fail(QStringLiteral("trimmed text is not part of the text"));
    if (parse_whole_number(trimmed) != value)
        fail(QStringLiteral("parsing the trimmed text gives %1, the text %2")
                 .arg(shown(parse_whole_number(trimmed)), shown(value)));

    // A value rendered in plain digits reads back as itself (the bounds included, which is where a
    // saturated value lands).
    if (value) {
        const std::optional<qint64> again = parse_whole_number(QString::number(*value));
        if (again != value)
            fail(QStringLiteral("%1 re-rendered parses as %2").arg(shown(value), shown(again)));
    }

    // The range check agrees with the plain parse.
    std::pair<qint64, qint64> ranges[] = {
        {0, 255},          {0, std::numeric_limits<quint32>::max()},
        {lowest, highest}, {1, 0},
        {-5, 5},           {highest, highest},
        {lowest, lowest},
    };
    for (const auto& [min, max] : ranges) {
        const std::optional<qint64> expected =
            value && *value >= min && *value <= max ? value : std::nullopt;
        const std::optional<qint64> got = parse_whole_number_in(text, min, max);
        if (got != expected)
            fail(QStringLiteral("range [%1, %2] gives %3, expected %4")
                     .arg(min)
                     .arg(max)
                     .arg(shown(got), shown(expected)));
    }
    if (value) {
        if (parse_whole_number_in(text, *value, *value) != value)
            fail(QStringLiteral("range holding only the value rejects it"));
        if (*value < highest && parse_whole_number_in(text, *value + 1, highest))
            fail(QStringLiteral("range above the value accepts it"));
        if (*value > lowest && parse_whole_number_in(text, lowest, *value - 1))
            fail(QStringLiteral("range below the value accepts it"));
    }

    // Digits only: nothing but decimal digits, stable, and a non-negative whole number when any.
    const QString digits = decimal_digits_only(text);
    for (const uint c : digits.toUcs4())
        if (QChar::category(char32_t(c)) != QChar::Number_DecimalDigit)
            fail(QStringLiteral("decimal_digits_only kept U+%1").arg(c, 4, 16, QChar(u'0')));
    if (decimal_digits_only(digits) != digits)
        fail(QStringLiteral("digits only, applied twice, differs"));
    if (!digits.isEmpty()) {
        const std::optional<qint64> digits_value = parse_whole_number(digits);
        if (!digits_value || *digits_value < 0)
            fail(QStringLiteral("the digits '%1' parse as %2").arg(digits, shown(digits_value)));
        // The parser reads exactly the decimal digits: the magnitude of a parsed value is the value
        // of its digits (2^63, the negative bound's magnitude, saturates at the positive one).
        if (value && digits_value) {
            const qint64 magnitude = *value == lowest ? highest : (*value < 0 ? -*value : *value);
            if (*digits_value != magnitude)
                fail(QStringLiteral("value %1 but its digits give %2")
                         .arg(shown(value), shown(digits_value)));
        }
    } else if (value) {
        fail(QStringLiteral("a value %1 from text without digits").arg(shown(value)));
    }

    // Signs: an explicit '+' changes nothing, a '-' negates (saturating at the negative bound).
    if (value && !trimmed.startsWith(u'+') && !trimmed.startsWith(u'-')) {
        if (parse_whole_number(u'+' + trimmed) != value)
            fail(QStringLiteral("'+' changes the value"));
        const std::optional<qint64> negated = parse_whole_number(u'-' + trimmed);
        const bool ok = *value == highest ? negated && (*negated == -highest || *negated == lowest)
                                          : negated == -*value;
        if (!ok)
            fail(QStringLiteral("'-' before %1 gives %2").arg(shown(value), shown(negated)));
    }
    return faults;
}

// The input bytes read as UTF-8 and as UTF-16 (native byte order, a trailing odd byte ignored).
inline QStringList faults(QByteArrayView bytes)
{
    QStringList all;
    const QString as_utf8 = QString::fromUtf8(bytes);
    for (const QString& fault : faults_in_text(as_utf8))
        all.append(QStringLiteral("UTF-8: ") + fault);
    QString as_utf16(bytes.size() / 2, Qt::Uninitialized);
    if (!as_utf16.isEmpty())
        std::memcpy(as_utf16.data(), bytes.data(), size_t(as_utf16.size()) * 2);
    for (const QString& fault : faults_in_text(as_utf16))
        all.append(QStringLiteral("UTF-16: ") + fault);
    return all;
}

}  // namespace whole_number_fuzz
