#include "app/screens/main/draw_grid_data.h"

bool DrawGridData::same_rows(const GridDataSource& other) const
{
    const auto* o = dynamic_cast<const DrawGridData*>(&other);
    if (!o)
        return false;
    if (o->_table == _table)
        return true;
    // Another table with the same draws (a fetch that changed nothing) shows the same rows.
    return _table->columns() == o->_table->columns();
}
