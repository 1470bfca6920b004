/*
 * Stores the screen's name as its object name, where name() reads it.
 */
#include "toolkit/screen.h"

namespace toolkit {

Screen::Screen(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
}

}  // namespace toolkit
