#pragma once

#include <QPixmap>
#include <QWidget>

namespace toolkit {

// An image shrunk to fit inside the widget where it is larger, keeping its proportions, centred;
// with `allow_stretch` it is also blown up to fit where it is smaller. `source` is a file name
// found through the resource directories, or a full path.
class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE set_source NOTIFY source_changed)
    Q_PROPERTY(bool allow_stretch READ allow_stretch WRITE set_allow_stretch)
public:
    explicit Image(QWidget* parent = nullptr);
    explicit Image(const QString& source, QWidget* parent = nullptr);

    QString source() const { return _source; }
    void set_source(const QString& source);
    bool allow_stretch() const { return _allow_stretch; }
    void set_allow_stretch(bool allow_stretch);

    // The loaded picture (null when the source was not found or could not be read).
    QPixmap pixmap() const { return _pixmap; }
    // Where the picture is drawn, in the widget's coordinates.
    QRect picture_rect() const;

signals:
    void source_changed(const QString& source);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _source;
    QPixmap _pixmap;
    bool _allow_stretch = false;
};

}  // namespace toolkit
