#pragma once

#include <QList>
#include <QVariantMap>

#include <memory>

// The rows a grid shows: an ordered sequence of row maps, one per row, top to bottom. A source is
// immutable once handed to a grid and may build its maps on demand, so a grid over a very long
// table costs only the rows in view.
class GridDataSource {
public:
    virtual ~GridDataSource() = default;

    virtual int size() const = 0;
    // The row map at `index` (0 <= index < size()).
    virtual QVariantMap row(int index) const = 0;
    // Whether `other` holds the same maps in the same order. Sources that cannot tell cheaply
    // answer true only for themselves; a grid then treats another source as new data.
    virtual bool same_rows(const GridDataSource& other) const { return this == &other; }
};

using GridData = std::shared_ptr<const GridDataSource>;

// A source over row maps held in memory.
class ListGridData final : public GridDataSource {
public:
    explicit ListGridData(QList<QVariantMap> rows) : _rows(std::move(rows)) { }

    int size() const override { return int(_rows.size()); }
    QVariantMap row(int index) const override { return _rows.at(index); }
    bool same_rows(const GridDataSource& other) const override;

    const QList<QVariantMap>& rows() const { return _rows; }

private:
    QList<QVariantMap> _rows;
};

GridData make_grid_data(QList<QVariantMap> rows);

// Number of rows of `data`; a null pointer is the empty sequence.
int grid_data_size(const GridData& data);

// Whether two grid data are the same sequence: the same source, two empty sequences, or sources
// that recognise each other's rows as equal.
bool same_grid_data(const GridData& a, const GridData& b);
