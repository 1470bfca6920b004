#pragma once

#include <QTextDocument>
#include <QWidget>

namespace my_dialogs {

// The message of a dialog: plain text that keeps its line breaks, wraps inside the widget's
// width (between words where it can, anywhere in a run too long for one line), left-aligned and
// vertically centred, with a line height of 1.5.
class MessageLabel : public QWidget {
    Q_OBJECT
public:
    explicit MessageLabel(QWidget* parent = nullptr);

    QString text() const { return _text; }
    void set_text(const QString& text);

    // How many lines the text takes at the widget's current width.
    int line_count() const;
    // The height of the laid-out text at the widget's current width.
    qreal text_height() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QString _text;
    QTextDocument _document;
};

}  // namespace my_dialogs
