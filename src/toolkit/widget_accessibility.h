#pragma once

namespace toolkit {

// Makes the toolkit's own widgets readable by assistive technology (screen readers):
// - an Image is a graphic, named by its accessible name;
// - a MarkupLabel is text a reader can go through by character, word and line, with each
//   reference of its markup a link child that a reader finds, reads and activates (activating
//   one reports it as a click on it would);
// - a ScrollView is a pane named by its accessible name, holding its content and its bar.
//
// Installs the interface factory once; the widgets call it from their constructors, so it is in
// place before anything asks for their interfaces.
void install_widget_accessibility();

}  // namespace toolkit
