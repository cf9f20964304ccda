#pragma once
// Pasting and dropping into a whole-number field passes the same rule as typing into it:
// digits only, at most the field's maximum. The line edit's own paste routes (the paste
// shortcut, the context menu, the middle button's selection, a drop) all end here; what the
// rule refuses is refused with the beep and the tool tip of a refused key.

class QEvent;
class QLineEdit;
class QString;

namespace config {

// Whether the field's text, once `inserted` replaces its selection (or goes in at its
// cursor), is digits only and at most `maximum`. Blanks and line ends around what was
// copied do not count.
bool takesPaste(const QLineEdit& field, const QString& inserted, int maximum);

// Whether `event` is of a kind that may paste (a key, the context menu, a mouse button, a
// drop).
bool mayPaste(const QEvent& event);

// Handles `event` when it would paste into `field`: the paste goes through takesPaste().
// Returns whether the event was consumed.
bool filterPaste(QLineEdit& field, QEvent& event, int maximum);

}  // namespace config
