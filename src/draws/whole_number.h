#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// Whole-number text: white space at either end ignored (the ideographic space too), an optional
// '+' or '-', then decimal digits of any script (full-width digits included) with single
// underscores allowed between two digits. Leading zeros are allowed.
//
// Returns the value, or nothing when the text is not whole-number text. Values beyond the range of
// qint64 saturate at its bounds, so any range check narrower than qint64 still rejects them.
std::optional<qint64> parse_whole_number(QStringView text);

// The same, with the value also required to lie in [min, max].
std::optional<qint64> parse_whole_number_in(QStringView text, qint64 min, qint64 max);

// White space as whole-number text and the results page understand it: the Unicode separators
// (the ideographic space among them), the C0 blanks and the information separators U+001C..U+001F.
bool is_white_space(char32_t c);
// `text` without white space at either end.
QString trim_white_space(QStringView text);

// The decimal digits of `text` (of any script), in order, everything else removed.
QString decimal_digits_only(QStringView text);
