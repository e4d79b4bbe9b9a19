#pragma once
// The keyboard focus ring a control wears outside itself, read from its window's picture.
#include <gtest/gtest.h>

class QWidget;

namespace testsupport::ui {

// Puts the keyboard on `control` (its window active) and, in the light and the dark appearance,
// reads the band two points left of it: with the keyboard there it wears the ring's colour, far
// nearer to it than the same spot does with the keyboard elsewhere. The appearance is put back as
// it was, the keyboard left nowhere. The house style must be installed (resetEnvironment()).
testing::AssertionResult showsFocusRingOutside(QWidget* control);

} // namespace testsupport::ui
