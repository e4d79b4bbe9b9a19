#pragma once
// The fonts embedded at build time: Lato for text, Material Icons for symbols.
#include <QByteArray>
#include <QString>

namespace BCFonts {
// Registers the embedded fonts once; safe to call from anywhere on the GUI thread. Before
// the first use of the application's font database, so that font matching leaves out the
// system's own copies of the icon font (see iconFontRule()).
void ensureLoaded();
// Starts reading the system's font configuration and font list on a thread of its own, for
// ensureLoaded() to take: the program calls it first thing, so that the reading overlaps the
// application's own start. Without it ensureLoaded() reads them itself.
void readSystemFontsInBackground();
// "Lato" when the embedded files loaded, else the fallback family.
QString uiFamily();
QString iconFamily();
// The raw icon font file, for glyph checks.
QByteArray iconFontData();
// The font matching rule ensureLoaded() adds to the system's: fonts of the icon family found
// on the system are not listed, so only the embedded file serves it. A system copy may be the
// compressed web font, unpacked again by every start that matches it.
QByteArray iconFontRule();
} // namespace BCFonts
