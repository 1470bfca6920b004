#pragma once

#include <QWidget>

#include "datagrid/grid_cell.h"

// A cell of a grid header: a black title centred on light grey, with the grid's outline.
class HeaderLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE set_text NOTIFY text_changed)

public:
    explicit HeaderLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return _text.text(); }
    void set_text(const QString& text);

    static QColor background_color();
    static QColor text_color();

signals:
    void text_changed(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CellText _text;
};
