#pragma once

#include "my_dialogs/dialog_box_layout.h"

namespace toolkit {
class Image;
}  // namespace toolkit

namespace my_dialogs {

// The frame that the message box and the yes/no box layouts share: in the inner box a message row
// (the icon image on 20 % of the width, a 10 % gap, the message on 70 %) above the button strip
// (buttons 48 dp high, strip (48 dp + 4 dp) / 0.8 = 65 dp high).
//
// Keyboard: the layout takes the window keyboard when it is created and answers the keys of its
// table; a key or a button that answers detaches the listener before the answer runs. When another
// receiver takes the keyboard, the listener is detached for good and only the buttons answer.
class MessageLayoutBase : public DialogBoxLayout {
    Q_OBJECT
public:
    // The message row, in the layout's coordinates.
    QRect row_geometry() const;

protected:
    MessageLayoutBase(const QString& message, DialogKeys::KeyTable keys, QWidget* parent);

    toolkit::Image* icon_image() const { return _icon; }

    void place_parts(const QRect& above) override;

private:
    toolkit::Image* _icon;
};

}  // namespace my_dialogs
