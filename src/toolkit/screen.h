#pragma once

#include <QString>
#include <QWidget>

namespace toolkit {

// One screen of a ScreenManager. Its name is its objectName. The manager calls on_pre_enter() each
// time the screen is about to come in, its first showing included.
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(const QString& name, QWidget* parent = nullptr);

    QString name() const { return objectName(); }

    // Called just before the screen is shown; screens refresh their content here.
    virtual void on_pre_enter() { }
};

}  // namespace toolkit
