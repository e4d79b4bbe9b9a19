/*
 * Writes attributed text line by line as paragraphs and list items, the form that
 * RichNoteParser::attributedString() reads back. Lists are not stored in the text: they are
 * recognised by listMarker() and opened or closed as the kind changes from line to line. The
 * markup is built in full first, since whether it is needed depends on what the lines contain.
 */
#include "notes/RichNoteWriter.h"

#include "notes/RichNoteParser.h"

namespace {

// Characters XML 1.0 cannot carry at all are left out, so that the reader accepts what
// the writer wrote; a carriage return is kept as a reference (the parser turns a bare one
// into a line feed).
QString richNoteEscaped(const QString& text, bool lineBreaks) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // Whole surrogate pairs are copied before the next check, which drops any surrogate that
        // is left, meaning an unpaired one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D))
            continue;
        switch (u) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\r': out += QStringLiteral("&#13;"); break;
        case 0x2028:
            if (lineBreaks) {
                out += QStringLiteral("<br>");
                break;
            }
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// Each run is wrapped on its own, from underline inside to link outside, so tags never overlap
// even where neighbouring runs share an attribute.
QString richNoteContent(const NoteText& line) {
    QString out;
    for (const NoteRun& run : line.runs()) {
        QString piece = richNoteEscaped(run.text, true);
        if (run.attributes.underline)
            piece = QStringLiteral("<u>") + piece + QStringLiteral("</u>");
        if (run.attributes.italic)
            piece = QStringLiteral("<em>") + piece + QStringLiteral("</em>");
        if (run.attributes.bold)
            piece = QStringLiteral("<strong>") + piece + QStringLiteral("</strong>");
        if (run.attributes.link) {
            // A link that fails the check is left out and its text kept; written as it is, it
            // would make the reader refuse the whole note.
            if (const std::optional<QString> link = sanitizedLink(*run.attributes.link))
                piece = QStringLiteral("<a href=\"") + richNoteEscaped(*link, false) + QStringLiteral("\">") + piece
                      + QStringLiteral("</a>");
        }
        out += piece;
    }
    return out;
}

} // namespace

namespace RichNoteWriter {

QString noteMarkup(const NoteText& text, bool hadMarkup) {
    if (text.isEmpty())
        return QString();
    QString markup;
    bool anyItem = false;
    std::optional<QString> open;
    qsizetype lineStart = 0;
    const QStringList lines = text.plain().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const NoteText content = text.mid(lineStart, line.size());
        lineStart += line.size() + 1;
        const std::optional<ListMarker> marker = listMarker(line);
        // Closes the open list before an ordinary line and also when a bullet follows a number or
        // the reverse, as the reader accepts no list inside another.
        if (!marker || open != marker->kind) {
            if (open)
                markup += QStringLiteral("</") + *open + QStringLiteral(">");
            open.reset();
        }
        if (marker) {
            anyItem = true;
            if (!open) {
                open = marker->kind;
                markup += QStringLiteral("<") + *open + QStringLiteral(">");
            }
            // The marker is cut off because the reader generates it again. Numbers are therefore
            // not kept: a lone "7. a" comes back as "1. a". One paragraph per item is also the
            // reader's limit.
            markup += QStringLiteral("<li><p>") + richNoteContent(content.mid(marker->length)) + QStringLiteral("</p></li>");
        } else {
            markup += QStringLiteral("<p>") + richNoteContent(content) + QStringLiteral("</p>");
        }
    }
    // A note that ends in a list has no later line to close it.
    if (open)
        markup += QStringLiteral("</") + *open + QStringLiteral(">");
    // Plain text that looks like a tag would read back as markup: write it escaped.
    if (hadMarkup || anyItem || text.hasAttributes() || RichNoteParser::containsTag(text.plain()))
        return markup;
    return text.plain();
}

} // namespace RichNoteWriter
