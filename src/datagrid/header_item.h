#pragma once

#include <QWidget>

class HeaderLabel;
class QHBoxLayout;

// The base of every header class of a grid: a horizontal box of HeaderLabel cells whose width
// shares match the cells of the grid's rows.
class HeaderItem : public QWidget {
    Q_OBJECT

public:
    explicit HeaderItem(QWidget* parent = nullptr);

    // Appends a titled cell taking `width_share` of the header's width.
    HeaderLabel* add_cell(const QString& text, double width_share, const QString& object_name = {});
    void add_cell(QWidget* cell, double width_share);

    // The header's HeaderLabel cells, left to right.
    QList<HeaderLabel*> cells() const;

private:
    QHBoxLayout* _box;
};
