#pragma once
// The palette of the screens drawn in the studio look. Nine are the application's named
// colours (light and dark pairs that follow the appearance at draw time); the tenth is the
// design system's warning colour under a palette name.
#include "design/BrindleTokens.h"

namespace StudioColors {
inline constexpr BCColor groupedBackground = BC::Assets::groupedBackground;
inline constexpr BCColor groupSurface = BC::Assets::groupSurface;
inline constexpr BCColor controlSurface = BC::Assets::controlSurface;
inline constexpr BCColor primaryText = BC::Assets::primaryText;
inline constexpr BCColor secondaryText = BC::Assets::secondaryText;
inline constexpr BCColor rallyBlue = BC::Assets::rallyBlue;
inline constexpr BCColor cardBlue = BC::Assets::cardBlue;
inline constexpr BCColor selectedSurface = BC::Assets::selectedSurface;
inline constexpr BCColor whistleLine = BC::Assets::whistleLine;
inline constexpr BCColor warning = BC::Colors::warning;
} // namespace StudioColors
