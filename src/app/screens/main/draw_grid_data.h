#pragma once

#include "datagrid/grid_data.h"
#include "draws/draw_table.h"

// The draw table as grid data: one row map per draw with all eleven columns, made only when the
// grid asks for that row. Holds the table, which never changes, so the maps stay consistent.
class DrawGridData final : public GridDataSource {
public:
    explicit DrawGridData(DrawTablePtr table) : _table(std::move(table)) { }

    int size() const override { return int(_table->row_count()); }
    QVariantMap row(int index) const override { return _table->row_map(index); }
    bool same_rows(const GridDataSource& other) const override;

private:
    DrawTablePtr _table;
};
