#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <memory>

class QFileIconProvider;
class QFileSystemModel;
class QItemSelection;
class QItemSelectionModel;
class QListView;
class QModelIndex;
class QStackedLayout;

namespace my_dialogs {

// The file-system browser of the file selection dialog (id filechooser): one directory listed on
// Qt's file-system model, which reads directories on a worker thread, so a large folder never
// freezes the window; shown in a list view or an icon view over a dark blue ground.
//
// - Folders are listed whatever the filter, with the parent entry ".." first; hidden entries are
//   not listed. Only files can be selected; activating a folder (double click, or Return while the
//   view has the focus) moves the browser into it.
// - The selection is kept as full paths in the order the user selected them.
// - Moving to another directory drops the selection.
// - In the list view every row is painted by its place (rows alternate between two dark blues)
//   and by its selection; both views scroll by dragging their 16 dp bars or the content itself.
class FileBrowser : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE set_path NOTIFY path_changed)
    Q_PROPERTY(QStringList selection READ selection NOTIFY selection_changed)
public:
    enum class View {
        List,
        Icon
    };

    // The ground behind the browser, and the colours of the list rows.
    static constexpr QColor kGround = QColor(29, 49, 86);
    static constexpr QColor kOddRow = QColor(29, 49, 86);
    static constexpr QColor kEvenRow = QColor(39, 57, 90);
    static constexpr QColor kSelectedRow = QColor(90, 100, 120);
    static constexpr int kScrollBarWidth = 16;

    explicit FileBrowser(QWidget* parent = nullptr);
    ~FileBrowser() override;

    // The directory listed, as it was given (a relative path is taken against the working
    // directory). Setting the path it already has changes nothing and emits nothing.
    QString path() const { return _path; }
    void set_path(const QString& path);

    // Full paths of the selected files, in selection order.
    QStringList selection() const { return _selection; }

    // Whether several files may be selected (off at first).
    void set_multiselect(bool multiselect);
    bool multiselect() const { return _multiselect; }

    // Lists files whose names match any of `patterns` (shell-style wildcards, compared with the
    // system's letter case rule), and every folder.
    void set_patterns(const QStringList& patterns);
    QStringList patterns() const { return _patterns; }
    // Lists folders only.
    void set_folders_only();
    bool folders_only() const { return _folders_only; }

    // What a screen reader calls the listing, in either view.
    void set_accessible_name(const QString& name);

    View view() const { return _view; }
    // Switches views; entering the list view emits list_view_entered().
    void set_view(View view);

    // What Enter in a view does to the entry with the view's focus: a folder (or "..") is entered,
    // a file is selected (added to the selection when several may be).
    void enter_current();

    // Repaints the rows of the list view with their colours of this moment.
    void repaint_rows();

    QListView* list_view() const { return _list_view; }
    QListView* icon_view() const { return _icon_view; }
    QListView* current_view() const;
    QFileSystemModel* model() const { return _model; }
    // The model's index of an entry of the listed directory, by name (".." for the parent).
    QModelIndex entry_index(const QString& name) const;
    // Names of the entries listed at this moment, in view order.
    QStringList entry_names() const;

signals:
    void path_changed(const QString& path);
    void selection_changed(const QStringList& selection);
    void list_view_entered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QListView* make_view(View view);
    void apply_filter();
    void show_root();
    void on_selection_changed(const QItemSelection& selected, const QItemSelection& deselected);
    void on_activated(const QModelIndex& index);

    // Folder and file pictures from the style, which every platform has (the model alone asks
    // the desktop's icon theme only), the same for every entry.
    std::unique_ptr<QFileIconProvider> _icons;
    QFileSystemModel* _model;
    QItemSelectionModel* _selection_model;
    QStackedLayout* _stack;
    QListView* _list_view;
    QListView* _icon_view;
    QString _path;
    QStringList _selection;
    QStringList _patterns = {QStringLiteral("*")};
    bool _folders_only = false;
    bool _multiselect = false;
    View _view = View::List;
};

}  // namespace my_dialogs
