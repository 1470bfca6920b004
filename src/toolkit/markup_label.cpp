#include "toolkit/markup_label.h"

#include <QEvent>

#include <array>
#include <vector>

#include "toolkit/widget_accessibility.h"

namespace toolkit {

namespace {

constexpr std::array<QStringView, 6> kTags = {u"[ref=",    u"[/ref]", u"[color=",
                                              u"[/color]", u"[u]",    u"[/u]"};

// Where the next recognised tag starts at or after `from`, or -1.
qsizetype next_tag(const QString& text, qsizetype from)
{
    for (qsizetype i = text.indexOf(u'[', from); i >= 0; i = text.indexOf(u'[', i + 1)) {
        const QStringView rest = QStringView(text).mid(i);
        for (const QStringView tag : kTags) {
            if (rest.startsWith(tag))
                return i;
        }
    }
    return -1;
}

// The colour a [color=...] value names: six or eight hexadecimal digits (rrggbb or rrggbbaa),
// optionally after '#'. Invalid for anything else.
QColor parse_color(QStringView value)
{
    if (value.startsWith(u'#'))
        value = value.mid(1);
    if (value.size() != 6 && value.size() != 8)
        return {};
    bool ok = false;
    const uint rgba = value.toUInt(&ok, 16);
    if (!ok)
        return {};
    if (value.size() == 6)
        return QColor::fromRgb(rgba);
    return QColor((rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff);
}

QString css_color(const QColor& color)
{
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

class Builder {
public:
    explicit Builder(const QColor& ref_color) : _ref_color(ref_color) { }

    void text(QChar c) { _run.append(c); }
    void text(QStringView s) { _run.append(s); }

    void open_ref(const QString& value)
    {
        flush();
        _refs.push_back(int(_out.refs.size()));
        _out.refs.append(value);
    }
    bool close_ref() { return pop(_refs); }
    void open_color(const QColor& color)
    {
        flush();
        _colors.push_back(color);
    }
    bool close_color() { return pop(_colors); }
    void open_underline()
    {
        flush();
        ++_underline;
    }
    bool close_underline()
    {
        if (_underline == 0)
            return false;
        flush();
        --_underline;
        return true;
    }

    MarkupHtml finish()
    {
        flush();
        return std::move(_out);
    }

private:
    template <typename T>
    bool pop(std::vector<T>& stack)
    {
        if (stack.empty())
            return false;
        flush();
        stack.pop_back();
        return true;
    }

    void flush()
    {
        if (_run.isEmpty())
            return;
        const QString body = _run.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        _run.clear();
        const QString decoration =
            _underline > 0 ? QStringLiteral("underline") : QStringLiteral("none");
        if (!_refs.empty()) {
            // Qt draws anchors in the palette's link colour, underlined; the markup decides
            // instead.
            const QColor color = _colors.empty() ? _ref_color : _colors.back();
            _out.html +=
                QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:%3\">%4</a>")
                    .arg(_refs.back())
                    .arg(css_color(color), decoration, body);
            return;
        }
        if (_colors.empty() && _underline == 0) {
            _out.html += body;
            return;
        }
        QString style;
        if (!_colors.empty())
            style += QStringLiteral("color:%1; ").arg(css_color(_colors.back()));
        style += QStringLiteral("text-decoration:%1").arg(decoration);
        _out.html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, body);
    }

    QColor _ref_color;
    MarkupHtml _out;
    QString _run;
    std::vector<int> _refs;
    std::vector<QColor> _colors;
    int _underline = 0;
};

}  // namespace

MarkupHtml markup_to_html(const QString& markup, const QColor& ref_color)
{
    Builder out(ref_color);
    const QStringView m(markup);
    qsizetype i = 0;
    while (i < m.size()) {
        const QStringView rest = m.mid(i);
        if (m[i] != u'[') {
            out.text(m[i]);
            ++i;
            continue;
        }
        if (rest.startsWith(u"[ref=")) {
            const qsizetype start = i + 5;
            const qsizetype tag = next_tag(markup, start);
            const qsizetype limit = tag < 0 ? m.size() : tag;
            qsizetype end = m.mid(start, limit - start).indexOf(u']');
            if (end >= 0) {
                end += start;
                // A value followed directly by a tag keeps every ']' it holds.
                if (tag > start && m[tag - 1] == u']')
                    end = tag - 1;
                out.open_ref(m.mid(start, end - start).toString());
                i = end + 1;
                continue;
            }
        } else if (rest.startsWith(u"[color=")) {
            const qsizetype start = i + 7;
            const qsizetype end = m.indexOf(u']', start);
            if (end >= 0) {
                const QColor color = parse_color(m.mid(start, end - start));
                if (color.isValid()) {
                    out.open_color(color);
                    i = end + 1;
                    continue;
                }
            }
        } else if (rest.startsWith(u"[u]")) {
            out.open_underline();
            i += 3;
            continue;
        } else if (rest.startsWith(u"[/ref]") && out.close_ref()) {
            i += 6;
            continue;
        } else if (rest.startsWith(u"[/color]") && out.close_color()) {
            i += 8;
            continue;
        } else if (rest.startsWith(u"[/u]") && out.close_underline()) {
            i += 4;
            continue;
        }
        out.text(m[i]);
        ++i;
    }
    return out.finish();
}

MarkupLabel::MarkupLabel(QWidget* parent) : QLabel(parent)
{
    install_widget_accessibility();
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
        bool ok = false;
        const int index = link.toInt(&ok);
        if (ok)
            press_ref(index);
    });
}

void MarkupLabel::press_ref(int index)
{
    if (index >= 0 && index < _refs.size())
        emit ref_press(_refs.at(index));
}

void MarkupLabel::set_markup(const QString& markup)
{
    if (markup == _markup)
        return;
    _markup = markup;
    _render();
    emit markup_changed(_markup);
}

void MarkupLabel::set_line_height(double line_height)
{
    if (line_height == _line_height)
        return;
    _line_height = line_height;
    _render();
}

void MarkupLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // References without a colour of their own take the text colour.
    if (event->type() == QEvent::PaletteChange)
        _render();
}

void MarkupLabel::_render()
{
    const MarkupHtml html = markup_to_html(_markup, palette().color(QPalette::WindowText));
    _refs = html.refs;
    if (html.html.isEmpty()) {
        setText(QString());
        return;
    }
    setText(QStringLiteral("<p style=\"margin:0; white-space:pre-wrap; line-height:%1%\">%2</p>")
                .arg(qRound(_line_height * 100))
                .arg(html.html));
}

}  // namespace toolkit
