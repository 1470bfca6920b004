#pragma once

#include <QColor>
#include <QWidget>

#include "datagrid/grid_cell.h"

// A cell of a grid row: a text on a coloured rectangle with the grid's outline. Whether the cell
// shows the selection colours is `is_selected`; the colours drawn now are `current_bg_color` and
// `current_text_color`, which take the default or the selected colours whenever `is_selected`
// changes. A row family may set the current colours itself to colour a cell by value.
class DataLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)
    Q_PROPERTY(Qt::Alignment halign READ halign WRITE set_halign NOTIFY halign_changed)
    Q_PROPERTY(bool is_selected READ is_selected WRITE set_is_selected NOTIFY is_selected_changed)
    Q_PROPERTY(QColor default_bg_color READ default_bg_color WRITE set_default_bg_color NOTIFY
                   default_bg_color_changed)
    Q_PROPERTY(QColor selected_bg_color READ selected_bg_color WRITE set_selected_bg_color NOTIFY
                   selected_bg_color_changed)
    Q_PROPERTY(QColor default_text_color READ default_text_color WRITE set_default_text_color NOTIFY
                   default_text_color_changed)
    Q_PROPERTY(QColor selected_text_color READ selected_text_color WRITE set_selected_text_color
                   NOTIFY selected_text_color_changed)
    Q_PROPERTY(QColor current_bg_color READ current_bg_color WRITE set_current_bg_color NOTIFY
                   current_bg_color_changed)
    Q_PROPERTY(QColor current_text_color READ current_text_color WRITE set_current_text_color NOTIFY
                   current_text_color_changed)

public:
    // Inner spacing left and right of the text, in dp.
    static constexpr int kHorizontalPadding = 4;

    explicit DataLabel(QWidget* parent = nullptr);

    QString text() const { return _text.text(); }
    void set_text(const QString& text);
    Qt::Alignment halign() const { return _halign; }
    void set_halign(Qt::Alignment halign);

    bool is_selected() const { return _is_selected; }
    void set_is_selected(bool is_selected);

    QColor default_bg_color() const { return _default_bg_color; }
    void set_default_bg_color(const QColor& color);
    QColor selected_bg_color() const { return _selected_bg_color; }
    void set_selected_bg_color(const QColor& color);
    QColor default_text_color() const { return _default_text_color; }
    void set_default_text_color(const QColor& color);
    QColor selected_text_color() const { return _selected_text_color; }
    void set_selected_text_color(const QColor& color);
    QColor current_bg_color() const { return _current_bg_color; }
    void set_current_bg_color(const QColor& color);
    QColor current_text_color() const { return _current_text_color; }
    void set_current_text_color(const QColor& color);

    // Sets the default and the current background together: the way a row family colours a cell
    // by value, so that the colour is drawn now and comes back after a deselection.
    void set_background(const QColor& color);

signals:
    void text_changed(const QString& text);
    void halign_changed(Qt::Alignment halign);
    void is_selected_changed(bool is_selected);
    void default_bg_color_changed(const QColor& color);
    void selected_bg_color_changed(const QColor& color);
    void default_text_color_changed(const QColor& color);
    void selected_text_color_changed(const QColor& color);
    void current_bg_color_changed(const QColor& color);
    void current_text_color_changed(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Copies the default or the selected colours into the current ones, by `is_selected`.
    void _change_color();
    // Stores `color` in `field` and announces it through `changed`, unless it is already there.
    void _store_color(QColor& field, const QColor& color,
                      void (DataLabel::*changed)(const QColor&));

    CellText _text;
    Qt::Alignment _halign = Qt::AlignLeft;
    bool _is_selected = false;
    QColor _default_bg_color;
    QColor _selected_bg_color;
    QColor _default_text_color;
    QColor _selected_text_color;
    QColor _current_bg_color;
    QColor _current_text_color;
};
