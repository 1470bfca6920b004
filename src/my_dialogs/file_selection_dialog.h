#pragma once

#include <QSizeF>
#include <QStringList>

#include <functional>

#include "my_dialogs/dialog_layout.h"
#include "my_dialogs/popup_dialog.h"

namespace my_dialogs {

// A modal dialog in which the user chooses a file name to save to, existing files to open, or a
// folder: a popup with a title bar over the window, holding the browser and its controls
// (detail::DialogLayout). Callers use the three variants below.
//
// The dialog is created with new and shown at once; the caller keeps no reference (see
// PopupDialog). Deciding closes the popup, then runs `callback` with the chosen paths; cancelling
// (or a decision without any path) closes it, then runs `on_cancel_callback` if there is one.
// Everything, the callbacks included, runs on the GUI thread.
class FileSelectionDialog : public PopupDialog {
    Q_OBJECT
public:
    using Callback = std::function<void(const QStringList&)>;
    using CancelCallback = std::function<void()>;

    // Everything a dialog is built from; the variants fill it from their own options.
    // `size_hint` gives the popup's width and height as fractions of the window's; `size` (in
    // logical pixels) applies in a dimension without a hint. `default_dir_path` is resolved by
    // _get_default_dir_path. `filters` must not be empty for an open or a save dialog; given
    // none, the browser lists every file.
    struct Options {
        FileDialogType type = FileDialogType::Save;
        Callback callback = {};
        CancelCallback on_cancel_callback = {};
        QString title = {};
        QString button_decision_text = {};
        bool confirm_overwrite = false;
        toolkit::SizeHint size_hint = {};
        QSizeF size = {};
        bool multiselect = false;
        QString default_dir_path = {};
        QString default_file_name = {};
        QString with_extension = {};
        FileFilters filters = {};
    };

    explicit FileSelectionDialog(Options options);

    // True from construction until the dialog closes by a decision or a cancel.
    bool is_alive() const { return !is_finished(); }

    detail::DialogLayout* content() const { return _layout; }

    // The directory to show first for `default_dir_path`: the path made absolute against the
    // working directory if it is a directory; else its parent, if that is a directory; else the
    // home directory on a Unix-like system, the working directory elsewhere.
    static QString _get_default_dir_path(const QString& default_dir_path);

    // A non-empty list goes to _execute_process; an empty one cancels.
    void _on_decision(const QStringList& selection);
    // Closes the popup, then runs `callback` with the list.
    void _execute_process(const QStringList& selection);
    // Closes the popup, then runs `on_cancel_callback` if there is one.
    void _on_cancel();

protected:
    ~FileSelectionDialog() override = default;

private:
    Callback _callback;
    CancelCallback _cancel_callback;
    detail::DialogLayout* _layout;
};

// The one filter the open and save dialogs offer unless told otherwise: every file.
FileFilters all_files_filters();

// Asks for the name of a file to save to. The path handed to `callback` is the shown directory
// joined with the name, with `with_extension` appended when the name lacks it; an existing file
// is replaced only after the user has said yes (unless `confirm_overwrite` is false).
//     new SaveFileDialog({.callback = save, .title = u"CSV ファイルを出力"_s, ...})
class SaveFileDialog : public FileSelectionDialog {
    Q_OBJECT
public:
    struct Options {
        Callback callback;
        CancelCallback on_cancel_callback = {};
        QString title = QStringLiteral("ファイルを保存");
        QString button_decision_text = QStringLiteral("保存");
        bool confirm_overwrite = true;
        toolkit::SizeHint size_hint = {0.9, 0.9};
        QSizeF size = {720, 540};
        QString default_dir_path = {};
        QString default_file_name = {};
        QString with_extension = {};
        FileFilters filters = all_files_filters();
    };

    explicit SaveFileDialog(Options options);

protected:
    ~SaveFileDialog() override = default;
};

// Asks for one existing file, or several with `multiselect`; `callback` receives them in the
// order the user selected them.
class OpenFileDialog : public FileSelectionDialog {
    Q_OBJECT
public:
    struct Options {
        Callback callback;
        CancelCallback on_cancel_callback = {};
        QString title = QStringLiteral("ファイルを開く");
        QString button_decision_text = QStringLiteral("開く");
        toolkit::SizeHint size_hint = {0.9, 0.9};
        QSizeF size = {720, 540};
        bool multiselect = false;
        QString default_dir_path = {};
        FileFilters filters = all_files_filters();
    };

    explicit OpenFileDialog(Options options);

protected:
    ~OpenFileDialog() override = default;
};

// Asks for a folder: `callback` receives the folder whose contents the dialog shows.
class FolderSelectionDialog : public FileSelectionDialog {
    Q_OBJECT
public:
    struct Options {
        Callback callback;
        CancelCallback on_cancel_callback = {};
        QString title = QStringLiteral("フォルダを選択");
        QString button_decision_text = QStringLiteral("選択");
        toolkit::SizeHint size_hint = {0.9, 0.9};
        QSizeF size = {720, 540};
        QString default_dir_path = {};
    };

    explicit FolderSelectionDialog(Options options);

protected:
    ~FolderSelectionDialog() override = default;
};

}  // namespace my_dialogs
