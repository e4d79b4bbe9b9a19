#pragma once
// The court diagram's own colours: a sand court with white lines, blue and red player
// discs, dark run arrows, a blue accent for selection and drafts, and pale notes. Each
// resolves against the appearance when drawn.
#include "design/BrindleTokens.h"

namespace DiagramPalette {

inline constexpr BCColor surround = BCColor::paired(0xEFDCB6, 1, 0xA28A5D, 1);
inline constexpr BCColor courtFloor = BCColor::paired(0xE7CF9F, 1, 0xB79B67, 1);
inline constexpr BCColor courtLine = BCColor::paired(0xFFFFFF, 1, 0xF4EAD6, 1);
inline constexpr BCColor net = BCColor::paired(0x2A2F3A, 1, 0x0E1118, 1);
inline constexpr BCColor playerNear = BCColor::paired(0x1857F5, 1, 0x3A72FF, 1);
inline constexpr BCColor playerFar = BCColor::paired(0xCC2742, 1, 0xE0445C, 1);
inline constexpr BCColor playerNameText = BCColor::paired(0x1D2433, 1, 0x1B160C, 1);
inline constexpr BCColor playsAsText = BCColor::paired(0x6A5A3A, 1, 0x3F3420, 1);
inline constexpr BCColor coneFill = BCColor::fixed(0xF08A24, 1);
inline constexpr BCColor runPath = BCColor::paired(0x2A3142, 1, 0x2A2418, 1);
inline constexpr BCColor ballPath = BCColor::paired(0x07142E, 1, 0xF6F1E4, 1);
inline constexpr BCColor pathLabelText = BCColor::paired(0xFFFFFF, 1, 0x14100A, 1);
inline constexpr BCColor ghostTrail = BCColor::paired(0x1857F5, 1, 0x0F2C7A, 1);
inline constexpr BCColor ghostOutline = BCColor::paired(0x1857F5, 0.75, 0x12308C, 0.9);
inline constexpr BCColor ghostFill = BCColor::paired(0xFFFFFF, 0.35, 0xFFFFFF, 0.18);
inline constexpr BCColor accent = BCColor::fixed(0x1857F5, 1);
inline constexpr BCColor selectionFill = BCColor::paired(0x1857F5, 0.16, 0x78A0FF, 0.28);
inline constexpr BCColor spotRing = BCColor::paired(0x2A3142, 0.35, 0x1E180C, 0.45);
inline constexpr BCColor spotTarget = BCColor::paired(0x1857F5, 0.25, 0x12308C, 0.3);
inline constexpr BCColor guide = BCColor::paired(0xE0247A, 1, 0xFF4F9A, 1);
inline constexpr BCColor noteFill = BCColor::paired(0xFFFBE8, 1, 0x3A3220, 1);
inline constexpr BCColor noteBorder = BCColor::paired(0x8A6A00, 0.35, 0xF5C76A, 0.35);
inline constexpr BCColor noteText = BCColor::paired(0x5B4600, 1, 0xF5DFA8, 1);
inline constexpr BCColor inkLine = BCColor::paired(0x1857F5, 1, 0x0F2C7A, 1);
inline constexpr BCColor marqueeFill = BCColor::paired(0x1857F5, 0.1, 0x5082FF, 0.12);
inline constexpr BCColor fillInRing = BCColor::fixed(0xF5A524, 1);
// The symbols on the editor's own controls (its toolbar, the inspector's and the navigator's
// buttons, the court's menus): dark on light controls, light on dark ones.
inline constexpr BCColor controlSymbol = BCColor::paired(0x3A3F4A, 1, 0xD6D9E0, 1);

} // namespace DiagramPalette
