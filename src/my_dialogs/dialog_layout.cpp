/*
 * Builds the rows of a file selection window and keeps them in step with a file browser. Moves go
 * through FileBrowser::set_path; its path_changed notice runs _dir_changed, which records the
 * directory left, and change_status then copies the browser's state into the name, drive and
 * location widgets. Deciding, cancelling and making a folder first call _unbind_functions, so that
 * the key listener is off while a nested box or the caller's procedure runs. Where browsing goes
 * on afterwards, _resume puts the listener and the focus watch back. Callbacks given to nested
 * boxes hold the layout through a QPointer and test it first.
 */
#include "my_dialogs/dialog_layout.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "my_dialogs/file_browser.h"
#include "my_dialogs/input_box.h"
#include "my_dialogs/message_box.h"
#include "my_dialogs/path_rules.h"
#include "my_dialogs/yes_no_box.h"
#include "toolkit/layout_share.h"
#include "toolkit/spinner.h"
#include "toolkit/text_field.h"
#include "toolkit/window_keyboard.h"

namespace my_dialogs::detail {

namespace {

constexpr int kTextPixelSize = 15;
constexpr int kRowHeight = 48;
constexpr int kFieldPadding = 8;
constexpr QMargins kRowPadding(16, 8, 16, 8);
// Vertical paddings decide how high the widgets get: the button row leaves 72 - 12 - 12 = 48
// pixels, a row with kRowPadding 48 - 8 - 8 = 32.
constexpr QMargins kButtonRowPadding(16, 12, 16, 12);

QFont text_font()
{
    QFont font;  // the family follows the application's font
    font.setPixelSize(kTextPixelSize);
    return font;
}

// A new `Widget` (a label or a button) showing `text` in the dialog's font, `width` wide, named
// `id`.
template <class Widget>
Widget* make_text_widget(const QString& text, int width, const QString& id, QWidget* parent)
{
    auto* widget = new Widget(text, parent);
    widget->setObjectName(id);
    widget->setFont(text_font());
    widget->setFixedWidth(width);
    return widget;
}

QLabel* make_label(const QString& text, int width, const QString& id, QWidget* parent)
{
    auto* label = make_text_widget<QLabel>(text, width, id, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton* make_button(const QString& text, int width, const QString& id, QWidget* parent)
{
    auto* button = make_text_widget<QPushButton>(text, width, id, parent);
    // The dialog answers Enter and Escape through the window keyboard; Tab and Shift+Tab reach
    // each button, which Space then presses. A click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    // The width is fixed by make_text_widget; vertically the button expands to fill what the row's
    // padding leaves.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

toolkit::TextField* make_field(const QString& id, QWidget* parent)
{
    auto* field = new toolkit::TextField(parent);
    field->setObjectName(id);
    field->setFont(text_font());
    field->set_padding(QMargins(kFieldPadding, kFieldPadding, kFieldPadding, kFieldPadding));
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return field;
}

// An empty box of the tool row: a fixed gap, or (width 0) one of the two that share what is left.
QWidget* make_spacer(int width, QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    if (width > 0)
        spacer->setFixedWidth(width);
    else
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

// Returns the row and hands its layout out through `box`, which the caller fills. The layout is
// owned by the row and the row by `parent`, so neither needs deleting.
QWidget* make_row(QWidget* parent, int height, QMargins padding, int spacing, QBoxLayout** box,
                  QBoxLayout::Direction direction = QBoxLayout::LeftToRight)
{
    auto* row = new QWidget(parent);
    row->setFixedHeight(height);
    *box = new QBoxLayout(direction, row);
    (*box)->setContentsMargins(padding);
    (*box)->setSpacing(spacing);
    return row;
}

// Filter names in order; a name given twice keeps its first place and its last patterns.
FileFilters unique_filters(const FileFilters& filters)
{
    // For example A: *.txt, B: *.png, A: *.md becomes A: *.md, B: *.png. The names have to be
    // unique because _on_type_changed finds a filter by the name the selector shows and stops at
    // the first match.
    FileFilters unique;
    for (const FileFilter& filter : filters) {
        auto same = std::find_if(unique.begin(), unique.end(),
                                 [&](const FileFilter& f) { return f.name == filter.name; });
        if (same == unique.end())
            unique.push_back(filter);
        else
            same->patterns = filter.patterns;
    }
    return unique;
}

}  // namespace

// The order of the steps matters. The rows come first, as they create the widgets that the
// connections and the initial values use; the path watch and the keyboard come last, once the
// first directory, name and filter are set.
DialogLayout::DialogLayout(std::function<void(const QStringList&)> on_decision,
                           std::function<void()> on_cancel, DialogOptions options, QWidget* parent)
    : QWidget(parent)
    , _on_decision(std::move(on_decision))
    , _on_cancel(std::move(on_cancel))
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("dialog_layout"));
    // Done before the rows and _set_filter, so that the selector's names and the pattern lookup
    // work on the same list.
    _options.filters = unique_filters(_options.filters);
    auto* rows = toolkit::flush_box<QVBoxLayout>(this);
    rows->addWidget(make_tool_row());
    rows->addWidget(make_location_row());
    // The only row with a stretch factor: the other five have fixed heights, 4 x 48 + 72 = 264
    // pixels together, and the browser takes the height that is left.
    rows->addWidget(make_browser_row(), 1);
    rows->addWidget(make_name_row());
    rows->addWidget(make_type_row());
    rows->addWidget(make_button_row());

    connect(_filechooser, &FileBrowser::selection_changed, this, [this] { change_status(); });
    // The decision button follows the name field for every dialog type. In an open dialog,
    // clearing the selection empties the field and so disables the button too.
    connect(_text_filename, &QLineEdit::textChanged, this,
            [this](const QString& text) { _button_decision->setEnabled(!text.isEmpty()); });
    connect(_text_current_dir, &toolkit::TextField::validate, this,
            &DialogLayout::on_text_current_dir_validate);
    connect(_text_filename, &toolkit::TextField::validate, this,
            &DialogLayout::on_text_filename_validate);
    connect(_spinner_type, &toolkit::Spinner::text_changed, this, &DialogLayout::_on_type_changed);

    // Must hold the directory being shown before the first recorded move, since _dir_changed puts
    // this value, not the new path, into the history.
    _prev_dir = _options.default_dir_path;
    _text_current_dir->setText(_options.default_dir_path);
    // The path watch is not attached yet: the first directory does not enter the history.
    _filechooser->set_path(_options.default_dir_path);
    _text_current_dir->setCursorPosition(0);
    _text_filename->setText(_options.default_file_name);
    // Set by hand because textChanged is not emitted when the text stays the same: with an empty
    // default name the button would otherwise keep the enabled state it was created with.
    _button_decision->setEnabled(!_text_filename->text().isEmpty());
    _display_filename();
    _set_filter();
    _initialize_filechooser();
    // Requests the keyboard before _bind_functions connects the focus handlers, which use the
    // _keyboard pointer set here.
    _set_access_key();
    _bind_functions();
}

DialogLayout::~DialogLayout()
{
    // The listener captures `this`, so it has to be detached before the layout is gone.
    _keyboard->detach(this);
    _keyboard->release(this);
}

QWidget* DialogLayout::make_tool_row()
{
    QBoxLayout* box = nullptr;
    QWidget* row = make_row(this, kToolRowHeight, kRowPadding, 6, &box);
    // Judged by the start directory, not by the platform: a path such as /home/a disables the
    // drive label and selector and leaves the selector without choices.
    const bool unix_like = _options.default_dir_path.startsWith(u'/');

    _label_drive =
        make_label(QStringLiteral("ドライブ名："), 90, QStringLiteral("label_drive"), row);
    _label_drive->setEnabled(!unix_like);
    // Drive letters mean something on Windows only; elsewhere the selector offers none.
    const QStringList drives =
        unix_like
            ? QStringList()
            : path_rules::drive_choices([](const QString& d) { return QFileInfo::exists(d); });
    _spinner_drive =
        new toolkit::Spinner(path_rules::drive_of(_options.default_dir_path), drives, row);
    _spinner_drive->setObjectName(QStringLiteral("spinner_drive"));
    _spinner_drive->setFont(text_font());
    _spinner_drive->setFixedWidth(50);
    _spinner_drive->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    _spinner_drive->setEnabled(!unix_like);
    _spinner_drive->setAccessibleName(QStringLiteral("ドライブ名"));

    _button_to_prev =
        make_button(QStringLiteral("< 戻る"), 80, QStringLiteral("button_to_prev"), row);
    // The history is empty at the start; change_status enables the button once there is a
    // directory to go back to.
    _button_to_prev->setEnabled(false);
    auto* button_home =
        make_button(QStringLiteral("ホームフォルダ"), 150, QStringLiteral("button_home"), row);
    _button_make_dir =
        make_button(QStringLiteral("フォルダ作成"), 140, QStringLiteral("button_make_dir"), row);
    // New folders can be made while saving or choosing a folder, not while opening.
    _button_make_dir->setEnabled(_options.type != FileDialogType::Open);
    auto* button_display =
        make_button(QStringLiteral("表示切替"), 110, QStringLiteral("button_display"), row);

    box->addWidget(_label_drive);
    box->addWidget(_spinner_drive);
    box->addWidget(make_spacer(10, row));
    box->addWidget(_button_to_prev);
    box->addWidget(button_home);
    // The two boxes share what is left equally, so "フォルダ作成" sits midway.
    box->addWidget(make_spacer(0, row), 1);
    box->addWidget(_button_make_dir);
    box->addWidget(make_spacer(0, row), 1);
    box->addWidget(button_display);

    connect(_button_to_prev, &QPushButton::clicked, this, &DialogLayout::to_previous_path);
    connect(button_home, &QPushButton::clicked, this, &DialogLayout::to_home_dir);
    connect(_button_make_dir, &QPushButton::clicked, this, &DialogLayout::make_directory);
    connect(button_display, &QPushButton::clicked, this, &DialogLayout::change_display);
    return row;
}

QWidget* DialogLayout::make_location_row()
{
    QBoxLayout* box = nullptr;
    QWidget* row = make_row(this, kRowHeight, kRowPadding, 12, &box);
    box->addWidget(make_label(QStringLiteral("場所："), 60, QStringLiteral("label_location"), row));
    _text_current_dir = make_field(QStringLiteral("text_current_dir"), row);
    _text_current_dir->setAccessibleName(QStringLiteral("場所"));
    box->addWidget(_text_current_dir, 1);
    return row;
}

QWidget* DialogLayout::make_browser_row()
{
    auto* row = new QWidget(this);
    auto* box = new QVBoxLayout(row);
    box->setContentsMargins(kRowPadding);
    _filechooser = new FileBrowser(row);
    _filechooser->set_multiselect(_options.multiselect);
    _filechooser->set_accessible_name(_options.type == FileDialogType::Folder
                                          ? QStringLiteral("フォルダの一覧")
                                          : QStringLiteral("ファイルの一覧"));
    box->addWidget(_filechooser);
    return row;
}

QWidget* DialogLayout::make_name_row()
{
    QBoxLayout* box = nullptr;
    QWidget* row = make_row(this, kRowHeight, kRowPadding, 0, &box);
    const QString name = _options.type == FileDialogType::Folder ? QStringLiteral("フォルダ名")
                                                                 : QStringLiteral("ファイル名");
    box->addWidget(make_label(name + u'：', 140, QStringLiteral("label_filename"), row));
    _text_filename = make_field(QStringLiteral("text_filename"), row);
    _text_filename->setAccessibleName(name);
    // Only a save takes a typed name. For the other types the field is filled by _display_filename
    // alone and, being disabled, cannot get the focus.
    if (_options.type != FileDialogType::Save) {
        // Disabled, the field still reads as a display of the chosen names: it keeps the colours
        // it has when enabled.
        QPalette palette = _text_filename->palette();
        for (auto role : {QPalette::Base, QPalette::Text, QPalette::Window, QPalette::WindowText,
                          QPalette::Button, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        _text_filename->setPalette(palette);
        _text_filename->setEnabled(false);
    }
    box->addWidget(_text_filename, 1);
    return row;
}

QWidget* DialogLayout::make_type_row()
{
    QBoxLayout* box = nullptr;
    QWidget* row = make_row(this, kRowHeight, kRowPadding, 0, &box);
    // A folder dialog lists no files, so the type selector is disabled here, and _set_filter
    // leaves it empty.
    const bool enabled = _options.type != FileDialogType::Folder;
    QLabel* label =
        make_label(QStringLiteral("ファイルの種類："), 140, QStringLiteral("label_type"), row);
    label->setEnabled(enabled);
    box->addWidget(label);
    _spinner_type = new toolkit::Spinner(row);
    _spinner_type->setObjectName(QStringLiteral("spinner_type"));
    _spinner_type->setFont(text_font());
    _spinner_type->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _spinner_type->set_text_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    _spinner_type->set_text_padding(QMargins(16, 0, 16, 0));
    _spinner_type->setEnabled(enabled);
    _spinner_type->setAccessibleName(QStringLiteral("ファイルの種類"));
    box->addWidget(_spinner_type, 1);
    return row;
}

QWidget* DialogLayout::make_button_row()
{
    QBoxLayout* box = nullptr;
    // Right to left, so the widget added first sits rightmost: the decision button, then cancel 16
    // pixels to its left, with the stretch taking the rest of the row.
    QWidget* row =
        make_row(this, kButtonRowHeight, kButtonRowPadding, 16, &box, QBoxLayout::RightToLeft);
    _button_decision =
        make_button(_options.button_decision_text, 140, QStringLiteral("button_decision"), row);
    auto* button_cancel =
        make_button(QStringLiteral("キャンセル"), 140, QStringLiteral("button_cancel"), row);
    box->addWidget(_button_decision);
    box->addWidget(button_cancel);
    box->addStretch(1);
    connect(_button_decision, &QPushButton::clicked, this, &DialogLayout::button_decision_click);
    connect(button_cancel, &QPushButton::clicked, this, &DialogLayout::button_cancel_click);
    return row;
}

// Writes the name field from the browser's state. What it shows is a choice only for a save, where
// button_decision_click reads the text back; the other types decide from the browser itself.
void DialogLayout::_display_filename()
{
    const QStringList selection = _filechooser->selection();
    switch (_options.type) {
    case FileDialogType::Save:
        // Without a selection a typed or default name stays.
        if (!selection.isEmpty())
            _text_filename->setText(path_rules::base_name(selection.first()));
        break;
    case FileDialogType::Open: {
        QStringList names;
        for (const QString& path : selection)
            names << path_rules::base_name(path);
        // One file a.txt is shown as it is; a.txt and b.txt are shown as "a.txt" "b.txt", quoted
        // so that names containing spaces stay distinguishable. No selection gives an empty text,
        // which disables the decision button.
        if (names.size() > 1) {
            for (QString& name : names)
                name = u'"' + name + u'"';
        }
        _text_filename->setText(names.join(u' '));
        break;
    }
    case FileDialogType::Folder:
        // The folder being shown is the choice, whatever is selected in the listing.
        _text_filename->setText(path_rules::base_name(_filechooser->path()));
        break;
    }
    _text_filename->setCursorPosition(0);
}

void DialogLayout::_set_filter()
{
    if (_options.type == FileDialogType::Folder) {
        _filechooser->set_folders_only();
        return;
    }
    QStringList names;
    for (const FileFilter& filter : _options.filters)
        names << filter.name;
    _spinner_type->set_values(names);
    // Without any filter the browser lists every file and the selector stays empty.
    {
        // Setting the text would otherwise notify _on_type_changed; the patterns are set once,
        // below. value(0) yields an empty string for an empty list, where first() would require an
        // element.
        const toolkit::Spinner::TextNoticeSuspension quiet(*_spinner_type);
        _spinner_type->set_text(names.value(0));
    }
    _filechooser->set_patterns(_options.filters.empty() ? QStringList{QStringLiteral("*")}
                                                        : _options.filters.front().patterns);
}

void DialogLayout::_on_type_changed(const QString& name)
{
    // A name that is not among the filters leaves the browser's patterns as they are.
    for (const FileFilter& filter : _options.filters) {
        if (filter.name == name) {
            _filechooser->set_patterns(filter.patterns);
            return;
        }
    }
}

void DialogLayout::_initialize_filechooser()
{
    connect(_filechooser, &FileBrowser::list_view_entered, this, &DialogLayout::_reset_color);
    // The connection is kept so that to_previous_path can cut it for the length of a move back.
    _path_watch =
        connect(_filechooser, &FileBrowser::path_changed, this, &DialogLayout::_dir_changed);
}

void DialogLayout::_set_access_key()
{
    _keyboard = toolkit::WindowKeyboard::request(this, [this] { keyboard_closed(); });
    _keyboard->attach(this, [this](const toolkit::KeyPress& key) { return on_keyboard_down(key); });
}

void DialogLayout::_bind_functions()
{
    // Called from the constructor and again from each _resume. The tests keep a connection from
    // being made twice, which would run its handler twice for one signal.
    if (!_drive_watch)
        _drive_watch = connect(_spinner_drive, &toolkit::Spinner::text_changed, this,
                               &DialogLayout::_drive_changed);
    if (_focus_watch.empty()) {
        for (toolkit::TextField* field : {_text_current_dir, _text_filename})
            _focus_watch.push_back(
                connect(field, &toolkit::TextField::focus_changed, this, &DialogLayout::_on_focus));
    }
}

void DialogLayout::_unbind_functions()
{
    // The focus watch goes before the listener: when a nested box takes the focus from a field,
    // _on_focus would otherwise attach the listener again beneath that box. The drive watch stays
    // connected, so _bind_functions finds it set and leaves it.
    for (const QMetaObject::Connection& connection : _focus_watch)
        disconnect(connection);
    _focus_watch.clear();
    _keyboard->detach(this);
}

void DialogLayout::_resume()
{
    _bind_functions();
    _keyboard->attach(this, [this](const toolkit::KeyPress& key) { return on_keyboard_down(key); });
}

void DialogLayout::_on_focus(bool focused)
{
    // Gaining the focus needs nothing: the field took the keyboard, whose notice detached the
    // listener.
    if (!focused)
        _keyboard->attach(this,
                          [this](const toolkit::KeyPress& key) { return on_keyboard_down(key); });
}

void DialogLayout::keyboard_closed()
{
    _keyboard->detach(this);
}

bool DialogLayout::on_keyboard_down(const toolkit::KeyPress& key)
{
    // The order of the tests decides what Enter does: the focused listing has it first, and only
    // then may it decide. Escape cancels wherever the focus is, as long as the listener is
    // attached.
    if (key.name == u"escape") {
        button_cancel_click();
        return true;
    }
    // In the focused listing Enter moves into a folder or takes a file, never decides.
    if (key.name == u"enter" && _filechooser->current_view()->hasFocus()) {
        _filechooser->enter_current();
        return true;
    }
    // With the decision button disabled Enter is reported as not handled, so the key cannot get
    // round the rule that a name is needed.
    if (key.name == u"enter" && _button_decision->isEnabled()) {
        button_decision_click();
        return true;
    }
    return false;
}

// Runs after a selection change, a recorded move and a move back. It only reads the browser and
// writes the widgets, so it can be called again at any time without moving anything.
void DialogLayout::change_status()
{
    const QString path = _filechooser->path();
    _reset_color();
    _display_filename();
    {
        // Following the browser must not move it again.
        const toolkit::Spinner::TextNoticeSuspension quiet(*_spinner_drive);
        _spinner_drive->set_text(path_rules::drive_of(path));
    }
    _text_current_dir->setText(path);
    _text_current_dir->setCursorPosition(0);
    // From here on the shown directory is the one that the next recorded move leaves behind.
    _prev_dir = path;
    _button_to_prev->setEnabled(!_history.isEmpty());
}

void DialogLayout::_dir_changed()
{
    // Has to come before change_status, which overwrites _prev_dir and enables the back button
    // from the history. Going from /a to /a/b and on to /a/b/c records /a, then /a/b; the first
    // step back takes /a/b and leaves /a.
    _history << _prev_dir;
    change_status();
}

void DialogLayout::to_previous_path()
{
    // takeLast below needs a non-empty list.
    if (_history.isEmpty())
        return;
    // A move back is not recorded.
    disconnect(_path_watch);
    _filechooser->set_path(_history.takeLast());
    _path_watch =
        connect(_filechooser, &FileBrowser::path_changed, this, &DialogLayout::_dir_changed);
    // With the watch cut during the move, _dir_changed did not run, so the refresh is called here.
    // It also sets _prev_dir to the directory gone back to and disables the button when the last
    // entry was taken.
    change_status();
}

void DialogLayout::to_home_dir()
{
    // Records where the move starts; _dir_changed stores it when the browser reports the new path.
    // homePath() uses forward slashes, hence the conversion to the platform's separators.
    _prev_dir = _filechooser->path();
    _filechooser->set_path(QDir::toNativeSeparators(QDir::homePath()));
}

void DialogLayout::_drive_changed(const QString& drive)
{
    _prev_dir = _filechooser->path();
    // The drive's root, not the drive's current directory.
    _filechooser->set_path(drive + QDir::separator());
}

void DialogLayout::on_text_current_dir_validate()
{
    _change_directory();
    // A status refresh puts the cursor at the start of the location; after a typed one it goes to
    // the end. The cast is there because setCursorPosition takes an int.
    _text_current_dir->setCursorPosition(int(_text_current_dir->text().size()));
}

void DialogLayout::_change_directory()
{
    _go_to_location(_text_current_dir->text());
}

// An existing directory is entered, and for an existing file the folder holding it: typing
// /a/b.txt leads to /a. Anything else moves nothing, and the field falls back to the current path.
bool DialogLayout::_go_to_location(const QString& text)
{
    const QString before = _filechooser->path();
    _prev_dir = before;
    const QString location = path_rules::typed_location(text);
    const QFileInfo info(location);
    if (!location.isEmpty() && info.isDir())
        _filechooser->set_path(location);
    else if (!location.isEmpty() && info.isFile())
        _filechooser->set_path(QDir::toNativeSeparators(info.path()));
    // Whatever was typed, the field ends up showing where the browser is.
    _text_current_dir->setText(_filechooser->path());
    // Compares paths instead of trusting the input: typing the directory already shown counts as
    // no move. button_decision_click relies on this to replace the name only after a real move.
    return _filechooser->path() != before;
}

void DialogLayout::on_text_filename_validate()
{
    // The same condition as for Enter in on_keyboard_down, so an empty name cannot be decided from
    // the field either.
    if (_button_decision->isEnabled())
        button_decision_click();
}

void DialogLayout::change_display()
{
    _filechooser->set_view(_filechooser->view() == FileBrowser::View::List
                               ? FileBrowser::View::Icon
                               : FileBrowser::View::List);
}

void DialogLayout::_reset_color()
{
    _filechooser->repaint_rows();
}

// Both callbacks lead back to _resume: cancelling calls it directly, a name goes through
// _make_dir, which calls it on success or once the error box is answered. A new way out has to do
// the same, or Escape and Enter stay dead.
void DialogLayout::make_directory()
{
    _unbind_functions();
    const QPointer<DialogLayout> self(this);
    (new InputBox(
         QStringLiteral("作成するフォルダの名前を入力してください。"),
         [self](const QString& name) {
             if (self)
                 self->_make_dir(name);
         },
         [self] {
             if (self)
                 self->_resume();
         }))
        ->show(window());
}

void DialogLayout::_make_dir(const QString& name)
{
    const std::expected<void, path_rules::FolderError> made =
        path_rules::make_folder(path_rules::join(_filechooser->path(), name));
    if (made) {
        // The browser watches its directory: the new folder shows up without a move, so the
        // history keeps only the moves the user made.
        _resume();
        return;
    }
    const QPointer<DialogLayout> self(this);
    (new MessageBox(path_rules::folder_error_message(made.error()), QStringLiteral("error"),
                    [self] {
                        if (self)
                            self->_resume();
                    }))
        ->show(window());
}

void DialogLayout::button_decision_click()
{
    // Comes first because what follows either opens a nested box or hands the result over. The
    // branches that give a result to _on_decision do not resume.
    _unbind_functions();
    switch (_options.type) {
    case FileDialogType::Save: {
        // A name ending with a separator names a folder, not a file to write: the dialog goes
        // there as for a typed location and offers its usual name in it.
        const QString name = _text_filename->text();
        // back() needs a non-empty string, hence the first test. With /a shown and /a/b existing,
        // "b/" moves to /a/b and puts the default name in the field. If there was no move, the
        // typed name stays for correction.
        if (!name.isEmpty() && path_rules::is_separator(name.back())) {
            if (_go_to_location(path_rules::join(_filechooser->path(), name)))
                _text_filename->setText(_options.default_file_name);
            _resume();
            return;
        }
        // The extension is applied before _decide, so that the overwrite question is asked about
        // the path that is finally handed over.
        _decide(path_rules::with_extension(
            path_rules::join(_filechooser->path(), _text_filename->text()),
            _options.with_extension));
        return;
    }
    case FileDialogType::Open:
        // Hands over the browser's full paths; the quoted names in the field are for display and
        // are not parsed.
        _on_decision(_filechooser->selection());
        return;
    case FileDialogType::Folder:
        _on_decision({_filechooser->path()});
        return;
    }
}

void DialogLayout::_decide(const QString& path)
{
    // The question is asked only if confirmation is wanted and the path is an existing file. A
    // missing path, or one naming a directory, is handed over at once.
    if (!_options.confirm_overwrite || !QFileInfo(path).isFile()) {
        _on_decision({path});
        return;
    }
    const QString message = u'"' + path_rules::base_name(path) + QStringLiteral("\"\n")
                            + QStringLiteral("は既に存在します。")
                            + QStringLiteral("上書きしますか？");
    // `path` is captured by value because the answer comes after this function has returned. Yes
    // hands over exactly the path that was asked about; no resumes browsing with the name still in
    // its field.
    const QPointer<DialogLayout> self(this);
    (new YesNoBox(
         message,
         [self, path] {
             if (self)
                 self->_on_decision({path});
         },
         [self] {
             if (self)
                 self->_resume();
         },
         toolkit::SizeHint{}, QSizeF(640, 300)))
        ->show(window());
}

void DialogLayout::button_cancel_click()
{
    // With the listener detached before _on_cancel runs, a second Escape cannot cancel again
    // through it.
    _unbind_functions();
    _on_cancel();
}

}  // namespace my_dialogs::detail
