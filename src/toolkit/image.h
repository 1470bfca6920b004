#pragma once

#include <QPixmap>
#include <QWidget>

namespace toolkit {

// An image shrunk to fit inside the widget where it is larger, keeping its proportions, centred.
// `source` is a file name found through the resource directories, or a full path.
class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE set_source NOTIFY source_changed)
public:
    explicit Image(QWidget* parent = nullptr);
    explicit Image(const QString& source, QWidget* parent = nullptr);

    QString source() const { return _source; }
    void set_source(const QString& source);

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
};

}  // namespace toolkit
