#pragma once

#include <QString>

#include "toolkit/screen.h"

class QLabel;
namespace toolkit {
class MarkupLabel;
class ScrollView;
}  // namespace toolkit

// The version information screen: the application's image, name, version and copyright line
// above the licence text, whose web addresses are links that open in the system web browser.
class VersionInfoScreen : public toolkit::Screen {
    Q_OBJECT
public:
    explicit VersionInfoScreen(const QString& name = QStringLiteral("version_info_screen"),
                               QWidget* parent = nullptr);

    QLabel* label_name() const { return _label_name; }
    QLabel* label_version() const { return _label_version; }
    QLabel* label_copyright() const { return _label_copyright; }
    toolkit::MarkupLabel* label_license() const { return _label_license; }

    // The licence text of LICENSE.TXT (in the resource base folder) as label markup: every line
    // that holds a lower-case "http://" or "https://" with something after it becomes a link from
    // there to the line's end. Empty when the file is missing, unreadable or not UTF-8.
    static QString _get_license_text();

private:
    void _setup_widget_references();
    // Opens `url` in the system web browser; whether that works is not reported.
    void _open_link(QLabel* label, const QString& url);

    QLabel* _label_name = nullptr;
    QLabel* _label_version = nullptr;
    QLabel* _label_copyright = nullptr;
    toolkit::MarkupLabel* _label_license = nullptr;
};
