/*
 * Builds the file dialogs on one shared base: a layout placed inside a popup, with its two
 * outcomes routed to the caller's callbacks. A decision with paths reaches the decision callback,
 * while a cancel or an empty decision reaches the cancel callback. The save, open and folder
 * variants add no behaviour here; they convert their own options into the base's options and fix
 * the dialog type.
 */
#include "my_dialogs/file_selection_dialog.h"

#include <QDir>

#include "my_dialogs/path_rules.h"

namespace my_dialogs {

FileSelectionDialog::FileSelectionDialog(Options options)
    : PopupDialog(options.size_hint, options.size)
    , _callback(std::move(options.callback))
    , _cancel_callback(std::move(options.on_cancel_callback))
{
    // The initialiser list has already moved both callbacks out of options, and filters is moved
    // here, so code below may read only the remaining fields, such as title. Both lambdas capture
    // this and therefore must not be called once the dialog is gone.
    _layout = new detail::DialogLayout(
        [this](const QStringList& paths) { _on_decision(paths); }, [this] { _on_cancel(); },
        {
            .type = options.type,
            .button_decision_text = options.button_decision_text,
            .confirm_overwrite = options.confirm_overwrite,
            .default_dir_path = _get_default_dir_path(options.default_dir_path),
            .default_file_name = options.default_file_name,
            .filters = std::move(options.filters),
            .multiselect = options.multiselect,
            .with_extension = options.with_extension,
        });
    _view->set_title(options.title);
    _view->set_content(_layout);
}

QString FileSelectionDialog::_get_default_dir_path(const QString& default_dir_path)
{
    // Runs while the layout's options are being built, before _layout is assigned, so it must not
    // use the layout.
    return path_rules::first_directory(default_dir_path, QDir::currentPath(), QDir::homePath());
}

void FileSelectionDialog::_on_decision(const QStringList& selection)
{
    // An empty list counts as a cancel, so the decision callback is not run with nothing chosen:
    // {} goes to _on_cancel(), {"a.txt"} to _execute_process().
    if (selection.isEmpty())
        _on_cancel();
    else
        _execute_process(selection);
}

void FileSelectionDialog::_execute_process(const QStringList& selection)
{
    finish_with(_callback, selection);
}

void FileSelectionDialog::_on_cancel()
{
    finish(_cancel_callback);
}

FileFilters all_files_filters()
{
    return {{QStringLiteral("すべてのファイル"), {QStringLiteral("*")}}};
}

namespace {

// The base's options for a variant of type `type`: the options the variant takes from its
// caller, and for those it does not take, the value it always passes (off, or empty).
template <class VariantOptions>
FileSelectionDialog::Options base_options(FileDialogType type, VariantOptions&& variant)
{
    // Callbacks are moved out even if the caller passes an lvalue, so variant is spent afterwards.
    // Designated initialisers must keep the order in which Options declares its members.
    FileSelectionDialog::Options options{
        .type = type,
        .callback = std::move(variant.callback),
        .on_cancel_callback = std::move(variant.on_cancel_callback),
        .title = variant.title,
        .button_decision_text = variant.button_decision_text,
        .size_hint = variant.size_hint,
        .size = variant.size,
        .default_dir_path = variant.default_dir_path,
    };
    // Each test is settled at compile time: a variant without the member skips the assignment and
    // keeps the default of Options. Renaming a member in a variant thus drops its value without a
    // compile error.
    if constexpr (requires { variant.confirm_overwrite; })
        options.confirm_overwrite = variant.confirm_overwrite;
    if constexpr (requires { variant.multiselect; })
        options.multiselect = variant.multiselect;
    if constexpr (requires { variant.default_file_name; })
        options.default_file_name = variant.default_file_name;
    if constexpr (requires { variant.with_extension; })
        options.with_extension = variant.with_extension;
    if constexpr (requires { variant.filters; })
        options.filters = std::move(variant.filters);
    return options;
}

}  // namespace

SaveFileDialog::SaveFileDialog(Options options)
    : FileSelectionDialog(base_options(FileDialogType::Save, std::move(options)))
{ }

OpenFileDialog::OpenFileDialog(Options options)
    : FileSelectionDialog(base_options(FileDialogType::Open, std::move(options)))
{ }

FolderSelectionDialog::FolderSelectionDialog(Options options)
    : FileSelectionDialog(base_options(FileDialogType::Folder, std::move(options)))
{ }

}  // namespace my_dialogs
