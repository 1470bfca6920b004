#pragma once

#include <QString>
#include <QWidget>

#include "my_dialogs/dialog_keys.h"

namespace my_dialogs {

class ButtonStrip;
class MessageLabel;

// What the layouts of the message box, the yes/no box and the input box share: a centring
// container whose inner box takes 80 % of its width and height, holding the message label and, at
// the box's foot, the button strip of a fixed height; and the dialog's keyboard (DialogKeys), taken
// when the layout is created. A derived layout adds its buttons to the strip and places its parts
// in the box above the strip.
class DialogBoxLayout : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE set_message NOTIFY message_changed)
public:
    QString message() const;
    void set_message(const QString& message);

    // The inner box and the button strip, in the layout's coordinates.
    QRect box_geometry() const;
    QRect strip_geometry() const;

signals:
    void message_changed(const QString& message);

protected:
    // `strip_height` in dp; `keys` the keys that answer the dialog, with their actions.
    DialogBoxLayout(const QString& message, double strip_height, DialogKeys::KeyTable keys,
                    QWidget* parent);

    MessageLabel* message_label() const { return _label; }
    ButtonStrip* button_strip() const { return _strip; }

    // Places the derived layout's parts in `above`, the part of the box above the strip.
    virtual void place_parts(const QRect& above) = 0;
    void resizeEvent(QResizeEvent* event) override;

    DialogKeys _keyboard;

private:
    MessageLabel* _label;
    ButtonStrip* _strip;
    double _strip_height;
};

// Rounds a rectangle's edges (not its size) to whole pixels, so that neighbours share an edge.
QRect snapped(const QRectF& r);

}  // namespace my_dialogs
