#include "my_dialogs/file_selection_dialog.h"

#include <QDir>

#include "my_dialogs/path_rules.h"

namespace my_dialogs {

FileSelectionDialog::FileSelectionDialog(
    FileDialogType type, Callback callback, CancelCallback on_cancel_callback, const QString& title,
    const QString& button_decision_text, bool confirm_overwrite, toolkit::SizeHint size_hint,
    QSizeF size, bool multiselect, const QString& default_dir_path,
    const QString& default_file_name, const QString& with_extension, const FileFilters& filters)
    : PopupDialog(nullptr, size_hint, size)
    , _callback(std::move(callback))
    , _cancel_callback(std::move(on_cancel_callback))
{
    detail::DialogOptions options;
    options.type = type;
    options.button_decision_text = button_decision_text;
    options.confirm_overwrite = confirm_overwrite;
    options.default_dir_path = _get_default_dir_path(default_dir_path);
    options.default_file_name = default_file_name;
    options.filters = filters;
    options.multiselect = multiselect;
    options.with_extension = with_extension;
    _layout = new detail::DialogLayout([this](const QStringList& paths) { _on_decision(paths); },
                                       [this] { _on_cancel(); }, std::move(options));
    _view->set_title(title);
    _view->set_content(_layout);
}

QString FileSelectionDialog::_get_default_dir_path(const QString& default_dir_path)
{
    return path_rules::first_directory(default_dir_path, QDir::currentPath(), QDir::homePath());
}

void FileSelectionDialog::_on_decision(const QStringList& selection)
{
    if (selection.isEmpty())
        _on_cancel();
    else
        _execute_process(selection);
}

void FileSelectionDialog::_execute_process(const QStringList& selection)
{
    finish([callback = _callback, selection] {
        if (callback)
            callback(selection);
    });
}

void FileSelectionDialog::_on_cancel()
{
    finish(_cancel_callback);
}

SaveFileDialog::SaveFileDialog(Callback callback, CancelCallback on_cancel_callback,
                               const QString& title, const QString& button_decision_text,
                               bool confirm_overwrite, toolkit::SizeHint size_hint, QSizeF size,
                               const QString& default_dir_path, const QString& default_file_name,
                               const QString& with_extension, const FileFilters& filters)
    : FileSelectionDialog(FileDialogType::Save, std::move(callback), std::move(on_cancel_callback),
                          title, button_decision_text, confirm_overwrite, size_hint, size, false,
                          default_dir_path, default_file_name, with_extension, filters)
{ }

OpenFileDialog::OpenFileDialog(Callback callback, CancelCallback on_cancel_callback,
                               const QString& title, const QString& button_decision_text,
                               toolkit::SizeHint size_hint, QSizeF size, bool multiselect,
                               const QString& default_dir_path, const FileFilters& filters)
    : FileSelectionDialog(FileDialogType::Open, std::move(callback), std::move(on_cancel_callback),
                          title, button_decision_text, false, size_hint, size, multiselect,
                          default_dir_path, QString(), QString(), filters)
{ }

FolderSelectionDialog::FolderSelectionDialog(Callback callback, CancelCallback on_cancel_callback,
                                             const QString& title,
                                             const QString& button_decision_text,
                                             toolkit::SizeHint size_hint, QSizeF size,
                                             const QString& default_dir_path)
    : FileSelectionDialog(FileDialogType::Folder, std::move(callback),
                          std::move(on_cancel_callback), title, button_decision_text, false,
                          size_hint, size, false, default_dir_path, QString(), QString(), {})
{ }

}  // namespace my_dialogs
