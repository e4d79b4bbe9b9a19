/*
 * Turns stored notes into attributed text, checks links and keeps numbered lines in sequence. A
 * note without a tag is taken as it stands; otherwise it is wrapped into one XML document, whose
 * events drive a RichNoteReading. That state collects the text, and its supported flag ends the
 * reading at the first construct outside the subset, so a caller gets the whole note or none. The
 * list helpers work on the plain lines that such a reading yields, where markers are ordinary
 * characters.
 */
#include "notes/RichNoteParser.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QRegularExpression& richNoteTagPattern() {
    // Needs a letter right after the bracket, so "a < b" does not match, while "1<b and c>2" does
    // and is then read as markup.
    static const QRegularExpression pattern(QStringLiteral("</?[a-zA-Z][^>]*>"));
    return pattern;
}

// The reader's working state, one per reading.
struct RichNoteReading {
    NoteText result;
    bool supported = true;
    NoteAttributes attributes;
    // Attributes in force before each open element; start() pushes and end() pops.
    QList<NoteAttributes> stack;
    std::optional<QString> list;
    qint64 number = 0;
    // Set when a block has closed but its line feed is not yet written. Waiting for the next
    // content keeps a trailing line feed out of the result.
    bool paragraphPending = false;
    int itemParagraphs = 0;

    void start(const QString& rawName, const QXmlStreamAttributes& attrs) {
        // Saved before any check or change, for elements without formatting too, because end()
        // pops once for every element.
        stack.append(attributes);
        const QString name = rawName.toLower();
        static const QSet<QString> known{"root", "p", "br", "strong", "b", "em", "i", "u", "a", "ul", "ol", "li"};
        if (!known.contains(name)) {
            supported = false;
            return;
        }
        if (!attrs.isEmpty()) {
            if (name != QLatin1String("a")) {
                supported = false;
            } else {
                for (const QXmlStreamAttribute& attribute : attrs) {
                    const QString attributeName = attribute.qualifiedName().toString();
                    if (attributeName != QLatin1String("href") && attributeName != QLatin1String("target")
                        && attributeName != QLatin1String("rel"))
                        supported = false;
                }
            }
        }
        if (name == QLatin1String("p")) {
            flushParagraph();
            // An item holds one line of text, so a second paragraph within it cannot be
            // represented.
            if (list && ++itemParagraphs > 1)
                supported = false;
        } else if (name == QLatin1String("strong") || name == QLatin1String("b")) {
            attributes.bold = true;
        } else if (name == QLatin1String("em") || name == QLatin1String("i")) {
            attributes.italic = true;
        } else if (name == QLatin1String("u")) {
            attributes.underline = true;
        } else if (name == QLatin1String("a")) {
            std::optional<QString> accepted;
            for (const QXmlStreamAttribute& attribute : attrs)
                if (attribute.qualifiedName() == QLatin1String("href"))
                    accepted = sanitizedLink(attribute.value().toString());
            // A missing or refused href rejects the whole note instead of silently dropping the
            // link.
            if (!accepted)
                supported = false;
            else
                attributes.link = accepted;
        } else if (name == QLatin1String("br")) {
            result.append(QString(QChar(0x2028)), attributes);
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            if (list)
                supported = false;
            list = name;
            number = 0;
        } else if (name == QLatin1String("li")) {
            // Starts the item on a new line if a block came before. The flag is then clear, so the
            // paragraph inside the item follows its marker on the same line.
            flushParagraph();
            ++number;
            itemParagraphs = 0;
            const QString marker = list == QStringLiteral("ol") ? QString::number(number) + QStringLiteral(". ")
                                                                 : QStringLiteral("• ");
            result.append(marker);
        }
    }

    void text(const QString& characters) {
        if (paragraphPending) {
            // White space between two blocks is layout, not text: paragraphs "a" and "b" with a
            // line feed between their tags read as "a", one line feed, "b". The flag stays set for
            // the next block.
            if (characters.trimmed().isEmpty())
                return;
            result.append(QStringLiteral("\n"));
            paragraphPending = false;
        }
        result.append(characters, attributes);
    }

    void end(const QString& rawName) {
        const QString name = rawName.toLower();
        if (name == QLatin1String("p") || name == QLatin1String("li")) {
            paragraphPending = true;
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            list.reset();
            paragraphPending = true;
        }
        // Restores what applied outside the element, so closing an italic inside a bold leaves
        // bold on.
        attributes = stack.isEmpty() ? NoteAttributes{} : stack.takeLast();
    }

    void flushParagraph() {
        if (paragraphPending) {
            result.append(QStringLiteral("\n"));
            paragraphPending = false;
        }
    }
};

} // namespace

namespace RichNoteParser {

bool containsTag(const QString& text) {
    return richNoteTagPattern().match(text).hasMatch();
}

std::optional<NoteText> attributedString(const QString& stored) {
    // Entities are not decoded on this path: a tagless "&amp;" stays five characters.
    if (!containsTag(stored))
        return NoteText(stored);
    static const QRegularExpression lineBreak(QStringLiteral("(?i)<br\\s*/?>"));
    QString prepared = stored;
    // XML demands that each element is closed, which an HTML line break is not.
    prepared.replace(lineBreak, QStringLiteral("<br/>"));
    // XML predefines no nbsp entity, but a numeric reference needs no declaration.
    prepared.replace(QStringLiteral("&nbsp;"), QStringLiteral("&#160;"));
    // XML allows a single top-level element, while a note may have several paragraphs or loose
    // text.
    prepared = QStringLiteral("<root>") + prepared + QStringLiteral("</root>");

    QXmlStreamReader xml(prepared.toUtf8());
    xml.setNamespaceProcessing(false);
    RichNoteReading reading;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            reading.start(xml.qualifiedName().toString(), xml.attributes());
            break;
        case QXmlStreamReader::EndElement:
            reading.end(xml.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            reading.text(xml.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            // An entity the parser could not resolve, or a declaration: never read.
            reading.supported = false;
            break;
        default:
            break;
        }
        if (!reading.supported)
            return std::nullopt;
    }
    if (xml.hasError() || !reading.supported)
        return std::nullopt;
    return reading.result;
}

} // namespace RichNoteParser

std::optional<QString> sanitizedLink(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) {
        if (url.host().isEmpty())
            return std::nullopt;
    } else if (scheme == QLatin1String("mailto")) {
        if (url.path().isEmpty())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    const QString absolute = url.toString(QUrl::FullyEncoded);
    if (absolute.isEmpty())
        return std::nullopt;
    // QUrl lower-cases the scheme; keep it as written.
    const QString written = trimmed.left(url.scheme().size());
    // The lower-cased scheme has the same length as the written one, so the cut fits: for "HTTPS"
    // the first 5 characters come from the input and the rest from the encoded form.
    return written + absolute.mid(url.scheme().size());
}

std::optional<ListMarker> listMarker(const QString& line) {
    if (line.startsWith(QStringLiteral("• ")) || line.startsWith(QStringLiteral("- ")))
        return ListMarker{QStringLiteral("ul"), 2};
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits) >= QLatin1Char('0') && line.at(digits) <= QLatin1Char('9'))
        ++digits;
    // For "12. Shoot" digits is 2 and the length 4; "1.5 m" fails because a 5 follows the dot.
    if (digits > 0 && line.mid(digits, 2) == QLatin1String(". "))
        return ListMarker{QStringLiteral("ol"), digits + 2};
    return std::nullopt;
}

RenumberedNote renumberLists(const NoteText& text, NoteSelection selection) {
    struct Replacement {
        qsizetype start;
        qsizetype length;
        QString marker;
    };
    QList<Replacement> replacements;
    const QStringList lines = text.plain().split(QLatin1Char('\n'));
    // Offset of the line in the unedited text; the 1 added per line stands for its line feed.
    // U+2028 does not split, so a soft break leaves the count running.
    qsizetype lineStart = 0;
    qint64 counter = 0;
    for (const QString& line : lines) {
        const std::optional<ListMarker> marker = listMarker(line);
        if (!marker || marker->kind == QLatin1String("ul")) {
            // A bullet or an ordinary line ends the sequence, and the next numbered line starts at
            // 1 again.
            counter = 0;
        } else {
            ++counter;
            const QString expected = QString::number(counter) + QStringLiteral(". ");
            if (line.left(marker->length) != expected)
                replacements.append({lineStart, marker->length, expected});
        }
        lineStart += line.size() + 1;
    }
    if (replacements.isEmpty())
        return {text, selection};
    NoteText result = text;
    // Runs from last to first because a new marker may differ in length, which would move the
    // starts after it. The attributes are read from the unedited text, where each start is valid.
    for (qsizetype i = replacements.size() - 1; i >= 0; --i) {
        const Replacement& r = replacements.at(i);
        result.replace(r.start, r.length, r.marker, text.attributesAt(r.start));
    }
    // Maps an old position to the new text. If "1. " at offset 40 becomes "10. ", position 40
    // stays, 41 lies inside the marker and goes to its end at 44, and 43 becomes 44 through the
    // shift of 1.
    const auto move = [&replacements](qsizetype position) {
        qsizetype shift = 0;
        for (const Replacement& r : replacements) {
            if (position <= r.start)
                break;
            if (position < r.start + r.length)
                return r.start + shift + r.marker.size();
            shift += r.marker.size() - r.length;
        }
        return position + shift;
    };
    const qsizetype start = move(selection.location);
    const qsizetype end = move(selection.location + selection.length);
    return {result, NoteSelection{start, std::max<qsizetype>(0, end - start)}};
}
