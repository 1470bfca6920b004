#include "draws/whole_number.h"

#include <QChar>
#include <QList>

#include <limits>
#include <utility>

namespace {

bool is_decimal_digit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// The code point at text[i] and its length in UTF-16 units; a lone surrogate counts as itself.
// The trimming and filtering below work on the text's own units rather than converting to UCS-4
// and back: that round trip would take a leading U+FEFF for a byte order mark and drop it.
std::pair<char32_t, qsizetype> code_point_at(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
    return {text[i].unicode(), 1};
}

// The same for the code point that ends just before text[end].
std::pair<char32_t, qsizetype> code_point_before(QStringView text, qsizetype end)
{
    if (text[end - 1].isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[end - 2], text[end - 1]), 2};
    return {text[end - 1].unicode(), 1};
}

}  // namespace

bool is_white_space(char32_t c)
{
    return QChar::isSpace(c) || (c >= 0x1C && c <= 0x1F);
}

QString trim_white_space(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const auto [c, length] = code_point_at(text, begin);
        if (!is_white_space(c))
            break;
        begin += length;
    }
    while (end > begin) {
        const auto [c, length] = code_point_before(text, end);
        if (!is_white_space(c))
            break;
        end -= length;
    }
    return text.sliced(begin, end - begin).toString();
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

    // Magnitude accumulates up to 2^63 (the size of qint64's negative bound); beyond that it
    // saturates.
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
    QString digits;
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, length] = code_point_at(text, i);
        if (is_decimal_digit(c))
            digits += text.sliced(i, length);
        i += length;
    }
    return digits;
}
