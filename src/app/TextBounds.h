#pragma once
// A bound on what one text can do to a window's layout. A catalogue may translate "Lesen"
// with a page of text; laid out whole, such a button would make the window many screens
// wide. Every line of a label, button, group box, tab or menu entry is shortened to a
// sane width (with "…"), and the whole text is then the widget's tool tip (a widget with a
// tool tip of its own keeps that).
//
// Translation looks at the texts as they stand, so it puts the whole texts back first
// (restoreBoundTexts) and bounds them again after (boundTexts).

class QWidget;

namespace ui {

// The widest a line may be, in average characters of the widget's font: a caption (button,
// tab, group box, menu entry) names a thing, a label may hold a sentence.
inline constexpr int kWidestCaptionChars = 40;
inline constexpr int kWidestLabelChars = 100;

void boundTexts(QWidget& window);
void restoreBoundTexts(QWidget& window);

}  // namespace ui
