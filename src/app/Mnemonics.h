#pragma once
// Alt keys for the menu and the buttons of a window, in whatever language its texts are:
// each menu title and push button of the window gets a letter of its own text that no
// other in reach at the same time has (the buttons of a tab page share keys with those of
// the other pages), and so does each entry within its menu. The first letter of a word
// is taken where it is free, any other letter of the text otherwise; a text that has a
// key marked already keeps it, and one with no free letter gets none. The menu titles choose
// first, then the buttons always in sight, then those on the pages.
//
// Translation looks at the texts as they stand, so it takes the keys out first
// (takeMnemonics) and gives them again after (giveMnemonics).

class QWidget;

namespace ui {

// Marks `window` as one with Alt keys and gives them.
void useMnemonics(QWidget& window);

// Gives the keys, if `window` uses them.
void giveMnemonics(QWidget& window);
// Takes the given keys out again; texts that code changed since stay as they are.
void takeMnemonics(QWidget& window);

}  // namespace ui
