#pragma once
// Group boxes that paint their own frame and caption: Wine's group box measures its caption a few
// pixels short and cuts off the last letter of a long one.

#include "ui/Controls.h"

namespace kestrune::ui {

// The box then draws its frame and its whole caption (with the marked letter underlined) itself,
// and lets the controls inside it show through.
void PaintGroupBoxWhole(Control& box);

}  // namespace kestrune::ui
