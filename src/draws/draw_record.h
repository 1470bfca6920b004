#pragma once

#include <QString>
#include <QtGlobal>

// One draw before it becomes a row of the draw table: typed in on the data management screen or
// scraped from the results page. The integer fields already have the table's column types, so a
// record can only be built from values that fit them.
struct DrawRecord {
    quint32 times = 0;
    quint8 first_num = 0;
    quint8 second_num = 0;
    quint8 third_num = 0;
    quint8 fourth_num = 0;
    quint8 fifth_num = 0;
    quint8 sixth_num = 0;
    quint8 bonus_num = 0;
    QString ball_set;

    friend bool operator==(const DrawRecord&, const DrawRecord&) = default;
};
