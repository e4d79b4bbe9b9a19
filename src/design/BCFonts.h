#pragma once
// The fonts embedded at build time: Lato for text, Material Icons for symbols.
#include <QByteArray>
#include <QString>

namespace BCFonts {
// Registers the embedded fonts once; safe to call from anywhere on the GUI thread.
void ensureLoaded();
// "Lato" when the embedded files loaded, else the fallback family.
QString uiFamily();
QString iconFamily();
// The raw icon font file, for glyph checks.
QByteArray iconFontData();
} // namespace BCFonts
