/*
 * Draws a plain-text message through a QTextDocument that does the wrapping and line spacing. A
 * change of text or font rebuilds the document, while a resize only gives it a new width to wrap
 * to. Painting and both measuring methods read that same document, so they agree on the layout.
 */
#include "my_dialogs/message_label.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace my_dialogs {

MessageLabel::MessageLabel(QWidget* parent) : QWidget(parent)
{
    // Without a margin the text starts at the widget's left edge and text_height() counts nothing
    // but the lines.
    _document.setDocumentMargin(0);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _document.setDefaultTextOption(option);
    // set_text ignores an unchanged text, so the empty label has to be built here.
    rebuild();
}

void MessageLabel::set_text(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    // Drawn by hand, so readers are given the text as the widget's name.
    setAccessibleName(text);
    rebuild();
}

void MessageLabel::rebuild()
{
    _document.clear();
    _document.setDefaultFont(font());
    QTextCursor cursor(&_document);
    QTextBlockFormat format;
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    // The cleared document has one empty block; formatting it before the insertion lets the later
    // blocks inherit the line height.
    cursor.setBlockFormat(format);
    QString text = _text;
    // Only the copy is changed, so text() still returns the message as it was given.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(text);  // each line break starts a block with the same format
    _document.setTextWidth(width());
    update();
}

int MessageLabel::line_count() const
{
    _document.documentLayout()->documentSize();  // lays the whole text out
    int lines = 0;
    for (QTextBlock block = _document.begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

qreal MessageLabel::text_height() const
{
    return _document.size().height();
}

void MessageLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // In a height of 100, text 60 high starts at 20. Text 140 high would start at -20, so it is
    // held at 0 and its first lines stay visible.
    const qreal top = std::max<qreal>(0, (height() - text_height()) / 2);
    painter.translate(0, top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    // The painter has been moved down by top, so the widget's upper edge lies at -top in these
    // coordinates.
    context.clip = QRectF(0, -top, width(), height());
    _document.documentLayout()->draw(&painter, context);
}

void MessageLabel::resizeEvent(QResizeEvent*)
{
    _document.setTextWidth(width());
}

void MessageLabel::changeEvent(QEvent* event)
{
    // The document holds its own copy of the font, which would otherwise stay the old one.
    if (event->type() == QEvent::FontChange)
        rebuild();
    QWidget::changeEvent(event);
}

}  // namespace my_dialogs
