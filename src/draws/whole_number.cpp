#include "draws/whole_number.h"

#include <QChar>
#include <QList>
#include <limits>

namespace {

bool is_decimal_digit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

}  // namespace

bool is_white_space(char32_t c)
{
    return QChar::isSpace(c) || (c >= 0x1C && c <= 0x1F);
}

QString trim_white_space(QStringView text)
{
    const QList<uint> cps = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = cps.size();
    while (begin < end && is_white_space(cps[begin]))
        ++begin;
    while (end > begin && is_white_space(cps[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()) + begin, end - begin);
}

std::optional<qint64> parse_whole_number(QStringView text)
{
    const QList<uint> cps = trim_white_space(text).toUcs4();
    qsizetype begin = 0;
    const qsizetype end = cps.size();

    bool negative = false;
    if (begin < end && (cps[begin] == u'+' || cps[begin] == u'-')) {
        negative = cps[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return std::nullopt;

    // Magnitude accumulates up to 2^63 (the size of qint64's negative bound); beyond that it saturates.
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    bool previous_was_digit = false;
    for (qsizetype i = begin; i < end; ++i) {
        const char32_t c = cps[i];
        if (c == u'_') {
            // An underscore must sit between two digits: never first, last or doubled.
            if (!previous_was_digit || i + 1 == end || !is_decimal_digit(cps[i + 1]))
                return std::nullopt;
            previous_was_digit = false;
            continue;
        }
        if (!is_decimal_digit(c))
            return std::nullopt;
        const int digit = QChar::digitValue(c);
        if (digit < 0 || digit > 9)
            return std::nullopt;
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + quint64(digit);
        previous_was_digit = true;
    }

    if (negative)
        return magnitude >= limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return magnitude >= limit ? std::numeric_limits<qint64>::max() : qint64(magnitude);
}

std::optional<qint64> parse_whole_number_in(QStringView text, qint64 min, qint64 max)
{
    const std::optional<qint64> value = parse_whole_number(text);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return value;
}

QString decimal_digits_only(QStringView text)
{
    QList<uint> digits = text.toUcs4();
    digits.removeIf([](uint c) { return !is_decimal_digit(c); });
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(digits.constData()), digits.size());
}
