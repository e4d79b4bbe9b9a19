/*
 * Converts HTML notes to Markdown and lets their text be edited without touching the tags.
 * NoteParser::markdown makes the input acceptable to an XML reader and feeds its tokens to
 * NoteParserState, which builds the output; input that still does not parse gives no result.
 * PlannerNoteEdits::fromHTML uses that conversion as a gate, then cuts the untouched HTML into
 * tokens and records the position of each visible text run. html() later writes the fragments'
 * texts back at those positions.
 */
#include "notes/NoteParser.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

bool noteParserSuppressed(const QString& name) {
    static const QSet<QString> names{"script", "style", "iframe", "object", "svg"};
    return names.contains(name);
}

// The first href decides. It needs an explicit http, https or mailto scheme, so a relative address
// such as "page" gives no target, and the caller then keeps the link's words as plain text.
std::optional<QString> noteParserLinkTarget(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.qualifiedName() != QLatin1String("href"))
            continue;
        const QUrl url(attribute.value().toString(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty())
            return std::nullopt;
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("https") && scheme != QLatin1String("http") && scheme != QLatin1String("mailto"))
            return std::nullopt;
        return url.toString(QUrl::FullyEncoded);
    }
    return std::nullopt;
}

// Collects Markdown from the reader's start, end and text events, which must arrive in document
// order. The lists and links stacks follow the nesting of open elements, and suppressed counts the
// open elements whose content is dropped, so output resumes when the outermost one closes.
struct NoteParserState {
    QString output;
    int suppressed = 0;
    // One entry per open list: empty for bullets, else the number the next item gets. A list
    // nested in an item pushes its own entry, and closing it brings the outer count back.
    QList<std::optional<qint64>> lists;
    QList<std::optional<QString>> links;

    void start(const QString& rawName, const QXmlStreamAttributes& attributes) {
        const QString name = rawName.toLower();
        if (noteParserSuppressed(name))
            ++suppressed;
        if (suppressed > 0)
            return;
        if (name == QLatin1String("strong") || name == QLatin1String("b")) {
            output += QStringLiteral("**");
        } else if (name == QLatin1String("em") || name == QLatin1String("i")) {
            output += QStringLiteral("*");
        } else if (name == QLatin1String("s") || name == QLatin1String("del") || name == QLatin1String("strike")) {
            output += QStringLiteral("~~");
        } else if (name == QLatin1String("code")) {
            output += QStringLiteral("`");
        } else if (name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1) >= QLatin1Char('1')
                   && name.at(1) <= QLatin1Char('6')) {
            // A heading becomes a bold paragraph, as Markdown heading signs are not used: an h2
            // holding "Plan" ends as "**Plan**" between blank lines. The digit test above keeps hr
            // out of this branch.
            output += QStringLiteral("\n\n**");
        } else if (name == QLatin1String("p") || name == QLatin1String("div") || name == QLatin1String("pre")) {
            output += QStringLiteral("\n\n");
        } else if (name == QLatin1String("blockquote")) {
            output += QStringLiteral("\n\n> ");
        } else if (name == QLatin1String("br")) {
            output += QStringLiteral("  \n");
        } else if (name == QLatin1String("hr")) {
            output += QStringLiteral("\n\n\u2014\n\n");
        } else if (name == QLatin1String("ul")) {
            lists.append(std::nullopt);
        } else if (name == QLatin1String("ol")) {
            lists.append(qint64(1));
        } else if (name == QLatin1String("li")) {
            if (lists.isEmpty() || !lists.last()) {
                output += QStringLiteral("\n\u2022 ");
            } else {
                const qint64 n = *lists.last();
                output += QStringLiteral("\n") + QString::number(n) + QStringLiteral(". ");
                lists.last() = n + 1;
            }
        } else if (name == QLatin1String("a")) {
            const std::optional<QString> target = noteParserLinkTarget(attributes);
            // A refused target is pushed too, so that the closing tag takes the entry of its own
            // opening tag and writes no stray bracket.
            links.append(target);
            if (target)
                output += QStringLiteral("[");
        }
    }

    void end(const QString& rawName) {
        const QString name = rawName.toLower();
        if (noteParserSuppressed(name)) {
            suppressed = std::max(0, suppressed - 1);
            return;
        }
        if (suppressed > 0)
            return;
        if (name == QLatin1String("strong") || name == QLatin1String("b")) {
            output += QStringLiteral("**");
        } else if (name == QLatin1String("em") || name == QLatin1String("i")) {
            output += QStringLiteral("*");
        } else if (name == QLatin1String("s") || name == QLatin1String("del") || name == QLatin1String("strike")) {
            output += QStringLiteral("~~");
        } else if (name == QLatin1String("code")) {
            output += QStringLiteral("`");
        } else if (name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1) >= QLatin1Char('1')
                   && name.at(1) <= QLatin1Char('6')) {
            output += QStringLiteral("**\n\n");
        } else if (name == QLatin1String("p") || name == QLatin1String("div") || name == QLatin1String("pre")
                   || name == QLatin1String("blockquote")) {
            output += QStringLiteral("\n\n");
        } else if (name == QLatin1String("ul") || name == QLatin1String("ol")) {
            if (!lists.isEmpty())
                lists.removeLast();
            output += QStringLiteral("\n");
        } else if (name == QLatin1String("a")) {
            if (!links.isEmpty()) {
                const std::optional<QString> target = links.takeLast();
                if (target) {
                    QString escaped = *target;
                    // InlineMarkdown ends an address at the first closing parenthesis, so one
                    // inside the target is percent-encoded: "a(b)c" is written as "a(b%29c".
                    escaped.replace(QLatin1Char(')'), QStringLiteral("%29"));
                    output += QStringLiteral("](") + escaped + QStringLiteral(")");
                }
            }
        }
    }

    void text(const QString& characters) {
        if (suppressed > 0)
            return;
        QString escaped;
        escaped.reserve(characters.size());
        for (QChar c : characters) {
            // Literal characters get a backslash so they are not taken for marks: "2*3" is written
            // as "2\*3", which InlineMarkdown reads back as "2*3".
            if (c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('[') || c == QLatin1Char(']')
                || c == QLatin1Char('`'))
                escaped += QLatin1Char('\\');
            escaped += c;
        }
        output += escaped;
    }
};

// Unicode white space at both ends, the no-break space included.
QString noteParserTrimmed(const QString& text) {
    // Text made up of white space alone ends with start equal to end and gives an empty string,
    // which fromHTML uses to spot blank runs.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).isSpace())
        ++start;
    while (end > start && text.at(end - 1).isSpace())
        --end;
    return text.mid(start, end - start);
}

// The characters of one text run decoded as XML text; none when it does not parse alone.
std::optional<QString> noteParserDecodedRun(const QString& token) {
    QString wrapped = token;
    // XML predefines just amp, lt, gt, quot and apos, so the named no-break space has to become a
    // numeric reference before the reader sees it.
    wrapped.replace(QStringLiteral("&nbsp;"), QStringLiteral("&#160;"));
    wrapped = QStringLiteral("<text>") + wrapped + QStringLiteral("</text>");
    QXmlStreamReader xml(wrapped.toUtf8());
    xml.setNamespaceProcessing(false);
    QString text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType type = xml.readNext();
        if (type == QXmlStreamReader::Characters)
            text += xml.text();
        else if (type == QXmlStreamReader::EntityReference || type == QXmlStreamReader::DTD)
            return std::nullopt;
    }
    if (xml.hasError())
        return std::nullopt;
    return text;
}

} // namespace

namespace NoteParser {

std::optional<QString> markdown(const QString& html) {
    // Removed before parsing because script text need not be well-formed XML; a bare "<" in it
    // would make the whole note fail. The back-reference pairs the closing tag with the same name,
    // and the lazy match stops at the first one.
    static const QRegularExpression blocks(QStringLiteral("(?is)<(script|style|iframe)[^>]*>.*?</\\1>"));
    static const QRegularExpression lineBreak(QStringLiteral("(?i)<br\\s*/?>"));
    static const QRegularExpression rule(QStringLiteral("(?i)<hr\\s*/?>"));
    QString prepared = html;
    prepared.remove(blocks);
    // HTML allows br and hr without an end, XML does not, so both are rewritten as self-closing
    // tags.
    prepared.replace(lineBreak, QStringLiteral("<br/>"));
    prepared.replace(rule, QStringLiteral("<hr/>"));
    prepared.replace(QStringLiteral("&nbsp;"), QStringLiteral("&#160;"));
    // An XML document needs a single top element, while a note may be bare text or several
    // paragraphs. The added element produces no output in NoteParserState.
    prepared = QStringLiteral("<root>") + prepared + QStringLiteral("</root>");

    QXmlStreamReader xml(prepared.toUtf8());
    // With namespace processing off, a prefixed tag such as "o:p" does not fail for lack of a
    // declaration.
    xml.setNamespaceProcessing(false);
    NoteParserState state;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            state.start(xml.qualifiedName().toString(), xml.attributes());
            break;
        case QXmlStreamReader::EndElement:
            state.end(xml.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            state.text(xml.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            return std::nullopt;
        default:
            break;
        }
    }
    // The loop also ends on an error, so this test is what keeps a half-converted note from being
    // returned.
    if (xml.hasError())
        return std::nullopt;
    return noteParserTrimmed(state.output);
}

} // namespace NoteParser

std::optional<PlannerNoteEdits> PlannerNoteEdits::fromHTML(const QString& html) {
    if (!NoteParser::markdown(html))
        return std::nullopt;
    // Matches a comment, a tag or a text run, in that order; with the comment tried first, a ">"
    // inside it does not end the token. Quoted attribute values are matched whole for the same
    // reason, so a title of "x > y" stays within its tag.
    static const QRegularExpression tokens(
        QStringLiteral("<!--[\\s\\S]*?-->|<(?:[^>\"']|\"[^\"]*\"|'[^']*')*>|[^<]+"));
    if (!tokens.isValid())
        return std::nullopt;
    PlannerNoteEdits edits;
    edits.original = html;
    bool suppressed = false;
    QRegularExpressionMatchIterator it = tokens.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString token = match.captured(0);
        if (token.startsWith(QLatin1Char('<'))) {
            const QString lower = token.toLower();
            for (const char* name : {"script", "style", "iframe", "object", "svg"}) {
                if (lower.startsWith(QStringLiteral("<") + QLatin1String(name)))
                    suppressed = true;
                else if (lower.startsWith(QStringLiteral("</") + QLatin1String(name)))
                    suppressed = false;
            }
            continue;
        }
        if (suppressed)
            continue;
        const std::optional<QString> decoded = noteParserDecodedRun(token);
        // Blank runs, such as line breaks between tags, and runs that do not decode alone get no
        // fragment, so html() leaves them as they stand in the original.
        if (!decoded || noteParserTrimmed(*decoded).isEmpty())
            continue;
        // Location and length refer to the raw HTML, while the text is decoded: "A &amp; B" covers
        // 9 characters there but is held as the 5 of "A & B".
        edits.fragments.append(Fragment{int(edits.fragments.size()), match.capturedStart(0), match.capturedLength(0), *decoded});
    }
    return edits;
}

QString PlannerNoteEdits::html() const {
    QString rebuilt = original;
    // Goes from the last fragment to the first, because a replacement of another length shifts
    // what follows it. With fragments at 3 and 20, changing the one at 20 leaves 3 valid. This
    // relies on the fragments staying in ascending order and on the original being unchanged.
    for (qsizetype i = fragments.size() - 1; i >= 0; --i) {
        const Fragment& fragment = fragments.at(i);
        QString text = fragment.text;
        // The ampersand goes first; done later, it would turn the "&lt;" made from "<" into
        // "&amp;lt;". Unedited fragments pass through here too, so a "&quot;" in the source comes
        // back as a plain quotation mark.
        text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        rebuilt.replace(fragment.location, fragment.length, text);
    }
    return rebuilt;
}
