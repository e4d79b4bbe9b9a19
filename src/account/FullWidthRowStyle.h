#pragma once
// The insets of a row inside a card: 16 points at the sides, 12 above and below, spanning
// the card's width with the content at the leading edge. No background, divider or font.
class QWidget;

// Wraps `content` in a row of that style and returns the row.
QWidget* fullWidthRowStyle(QWidget* content);
