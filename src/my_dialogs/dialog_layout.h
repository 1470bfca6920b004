#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace toolkit {
class Spinner;
class TextField;
class WindowKeyboard;
struct KeyPress;
}  // namespace toolkit

namespace my_dialogs {

class FileBrowser;

// What a file selection dialog is for.
enum class FileDialogType {
    Open,
    Save,
    Folder
};

// One choice of the file-type selector: its name and the shell-style patterns of the file names
// it lists.
struct FileFilter {
    QString name;
    QStringList patterns;
};
// File-type choices in the order the selector offers them.
using FileFilters = std::vector<FileFilter>;

namespace detail {

// The options the dialog hands to its layout.
struct DialogOptions {
    FileDialogType type = FileDialogType::Save;
    QString button_decision_text;
    bool confirm_overwrite = true;
    // The directory shown first, already resolved by the dialog.
    QString default_dir_path;
    QString default_file_name;
    // A repeated name keeps its first place and takes its last patterns.
    FileFilters filters;
    bool multiselect = false;
    QString with_extension;
};

// The content of a file selection dialog, six rows high: the tool row (drive, "< 戻る",
// "ホームフォルダ", "フォルダ作成", "表示切替"), the location row, the browser, the name row, the
// type row and the decision and cancel buttons.
//
// It keeps its widgets in step with the browser, moves through directories (browser, back button
// with its history, home, drive, typed location), makes folders through an InputBox, carries out
// the decision (for a save: the extension and the overwrite question) and the cancel, and answers
// Escape and Enter while no text field holds the keyboard. It decides and cancels through the
// procedures the dialog gives it; the dialog closes it.
//
// GUI thread only. The nested dialogs it opens refer to it weakly: a layout destroyed under one
// of them is left alone.
class DialogLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolRowHeight = 48;
    static constexpr int kButtonRowHeight = 72;

    DialogLayout(std::function<void(const QStringList&)> on_decision,
                 std::function<void()> on_cancel, DialogOptions options, QWidget* parent = nullptr);
    ~DialogLayout() override;

    FileDialogType type() const { return _options.type; }
    const DialogOptions& options() const { return _options; }
    // The directories left, newest last; "< 戻る" takes the newest.
    QStringList history() const { return _history; }
    FileBrowser* filechooser() const { return _filechooser; }

    // Handlers of the buttons and fields.
    void to_previous_path();
    void to_home_dir();
    void make_directory();
    void change_display();
    void button_decision_click();
    void button_cancel_click();
    void on_text_current_dir_validate();
    void on_text_filename_validate();
    // The status refresh: the list rows, the name field, the drive, the location, the back button.
    void change_status();

    // Creates the folder `name` inside the shown directory (a nested or absolute name is taken as
    // such); a folder that cannot be made is reported in an error message box.
    void _make_dir(const QString& name);

private:
    QWidget* make_tool_row();
    QWidget* make_location_row();
    QWidget* make_browser_row();
    QWidget* make_name_row();
    QWidget* make_type_row();
    QWidget* make_button_row();

    void _display_filename();
    void _set_filter();
    void _initialize_filechooser();
    void _set_access_key();
    void _bind_functions();
    void _unbind_functions();
    // Back to browsing after a nested dialog: the drive and focus watches and the key listener.
    void _resume();
    void _dir_changed();
    void _drive_changed(const QString& drive);
    void _change_directory();
    // Moves the browser to a typed location (see _change_directory); true when it moved.
    bool _go_to_location(const QString& text);
    void _reset_color();
    void _on_type_changed(const QString& name);
    void _on_focus(bool focused);
    bool on_keyboard_down(const toolkit::KeyPress& key);
    void keyboard_closed();
    void _decide(const QString& path);

    std::function<void(const QStringList&)> _on_decision;
    std::function<void()> _on_cancel;
    DialogOptions _options;
    QString _prev_dir;
    QStringList _history;
    toolkit::WindowKeyboard* _keyboard = nullptr;

    QLabel* _label_drive = nullptr;
    toolkit::Spinner* _spinner_drive = nullptr;
    QPushButton* _button_to_prev = nullptr;
    QPushButton* _button_make_dir = nullptr;
    toolkit::TextField* _text_current_dir = nullptr;
    FileBrowser* _filechooser = nullptr;
    toolkit::TextField* _text_filename = nullptr;
    toolkit::Spinner* _spinner_type = nullptr;
    QPushButton* _button_decision = nullptr;

    QMetaObject::Connection _path_watch;
    QMetaObject::Connection _drive_watch;
    std::vector<QMetaObject::Connection> _focus_watch;
};

}  // namespace detail
}  // namespace my_dialogs
