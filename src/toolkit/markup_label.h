#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace toolkit {

// Rich text made from the small bracket markup of labels, and the references it names.
struct MarkupHtml {
    QString html;      // one paragraph's inner HTML: spans, anchors and <br> line breaks
    QStringList refs;  // the value of each reference, in order; anchor i links to "i"
};

// Turns bracket markup into rich text for a QLabel. Recognised tags:
//   [ref=value]...[/ref]   a clickable reference named `value`
//   [color=rrggbb]...[/color] (or rrggbbaa, with or without '#')  text colour
//   [u]...[/u]             underline
// Every other character is shown as it stands: '<', '&' and any bracket text that is not one of
// these tags are escaped, so nothing else can become markup of Qt's rich-text engine. A closing tag
// without its opening tag, and a colour tag with a value that is not a colour, are plain text.
// Tags left open end at the end of the text. A reference's value runs to the ']' just before the
// next tag when the value is followed directly by a tag, so an address that holds ']' keeps it;
// otherwise it runs to the first ']'. `ref_color` colours reference text that has no colour tag.
MarkupHtml markup_to_html(const QString& markup, const QColor& ref_color);

// A label that shows bracket markup (see markup_to_html) with a chosen line height, reporting a
// click on a reference with the reference's value. It wraps at its width and is as high as its
// wrapped text.
class MarkupLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString markup READ markup WRITE set_markup NOTIFY markup_changed)
    Q_PROPERTY(double line_height READ line_height WRITE set_line_height)
public:
    explicit MarkupLabel(QWidget* parent = nullptr);

    QString markup() const { return _markup; }
    void set_markup(const QString& markup);
    // Line height as a multiple of the font's own; 1 by default.
    double line_height() const { return _line_height; }
    void set_line_height(double line_height);
    // The values of the references in the shown text, in order.
    QStringList refs() const { return _refs; }
    // Acts as a click on the reference `index` (in the order of refs()) does; a screen reader
    // activates links through this.
    void press_ref(int index);

signals:
    void markup_changed(const QString& markup);
    // A reference was pressed and released with the mouse; `value` is the reference's value.
    void ref_press(const QString& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _render();

    QString _markup;
    double _line_height = 1.0;
    QStringList _refs;
};

}  // namespace toolkit
