#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

namespace toolkit {

// Start-up work that needs neither the GUI thread nor, at first, the application object, done on a
// second thread while the GUI thread starts the toolkit and builds the window:
// - at once, the system's font configuration is loaded (with fontconfig, some dozens of XML files
//   parsed), which the font database's first use would otherwise do on the GUI thread;
// - once the application object exists and decode_icons() names them, icon files are decoded.
// The GUI thread then takes those icons through icon(), which waits for the thread where it must
// and gives exactly what QIcon(path) would. Nothing here changes what is drawn, only which thread
// does the work and when. On Windows no thread is started: the GUI thread does the work itself.
//
// At most one prefetch exists at a time; it is made at the top of main() and lives until main()
// returns (its destructor stops the thread where it waits and joins it).
class StartUpPrefetch {
public:
    StartUpPrefetch();
    ~StartUpPrefetch();
    StartUpPrefetch(const StartUpPrefetch&) = delete;
    StartUpPrefetch& operator=(const StartUpPrefetch&) = delete;

    // Waits until the thread has loaded the font configuration. The GUI thread calls it before its
    // first use of fonts, so that the two never work in fontconfig at the same time (the wait is
    // never longer than loading the configuration itself).
    void wait_for_font_configuration();

    // Hands the thread the icon files to decode (resource or file paths, as QIcon takes them).
    // Call once, after the QApplication has been made: the image format plugins are loaded through
    // it.
    void decode_icons(const QStringList& paths);

    struct State;

private:
    std::shared_ptr<State> _state;
    std::jthread _thread;
};

// The icon of the image file at `path`: made from the images the running prefetch decoded from
// that file (waiting for them if need be), or QIcon(path) when no prefetch runs, the file was not
// named to it, or it could not decode the file as QIcon would.
QIcon icon(const QString& path);

}  // namespace toolkit
