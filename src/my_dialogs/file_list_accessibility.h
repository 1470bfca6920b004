#pragma once

class QListView;

namespace my_dialogs {

// Makes the file browser's listing readable by assistive technology (screen readers): each of its
// two views is a list whose items are the entries of the listed directory, in view order, each
// named by its name as drawn and reported selected while it is. Qt's own interface for a list view
// reads the model's top level and every column of an entry instead of the listed directory's
// entries.
//
// An item's press action does what a double click does: it moves into a folder, and selects a file.
//
// Installs the interface factory once; the browser calls it from its constructor.
void install_file_list_accessibility();

// Tells readers how the listing of `view` changes as the model loads the directory in the
// background, sorts it, and follows files and folders made or removed on disk: the entries are
// named by place, so a place that comes or goes is reported created or destroyed, and a place
// whose entry changes is reported renamed. Changes are gathered until control is back in the
// event loop and reported together. Nothing is done while nothing listens.
void follow_listing(QListView* view);

}  // namespace my_dialogs
