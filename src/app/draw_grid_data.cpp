#include "app/draw_grid_data.h"

bool DrawGridData::same_rows(const GridDataSource& other) const
{
    const auto* o = dynamic_cast<const DrawGridData*>(&other);
    if (!o)
        return false;
    if (o->_table == _table)
        return true;
    // Another table with the same draws (a fetch that changed nothing) shows the same rows.
    const DrawTable::Columns& a = _table->columns();
    const DrawTable::Columns& b = o->_table->columns();
    return a.times == b.times && a.numbers == b.numbers && a.ball_set_chars == b.ball_set_chars
           && a.ball_set_offsets == b.ball_set_offsets && a.numbers_values == b.numbers_values
           && a.numbers_offsets == b.numbers_offsets && a.with_bonus_values == b.with_bonus_values
           && a.with_bonus_offsets == b.with_bonus_offsets;
}
