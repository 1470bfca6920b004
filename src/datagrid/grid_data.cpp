/*
 * Builds sources over in-memory rows and compares them, trying pointers and sizes before row maps.
 */
#include "datagrid/grid_data.h"

bool ListGridData::same_rows(const GridDataSource& other) const
{
    if (this == &other)
        return true;
    const auto* list = dynamic_cast<const ListGridData*>(&other);
    return list && list->_rows == _rows;
}

GridData make_grid_data(QList<QVariantMap> rows)
{
    return std::make_shared<const ListGridData>(std::move(rows));
}

int grid_data_size(const GridData& data)
{
    return data ? data->size() : 0;
}

bool same_grid_data(const GridData& a, const GridData& b)
{
    if (a == b)
        return true;
    const int size = grid_data_size(a);
    if (size != grid_data_size(b))
        return false;
    // Null counts as empty, so past this check both sizes are positive and both pointers can be
    // dereferenced.
    if (size == 0)
        return true;
    return a->same_rows(*b);
}
