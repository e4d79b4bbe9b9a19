/*
 * Turns a Markdown string into a flat list of styled runs by a left-to-right scan that calls
 * itself for the inside of a mark. Nested calls get a slice of the text and a copy of the style
 * with one more trait set, and append to the same list, so runs come out in reading order. Plain
 * characters gather in a pending buffer, which has to be flushed before a styled run is added.
 */
#include "notes/InlineMarkdown.h"

namespace {

struct InlineStyle {
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    std::optional<QString> link;
};

void inlineAppend(QList<InlineRun>& runs, const QString& text, const InlineStyle& style, bool code = false) {
    if (text.isEmpty())
        return;
    InlineRun run{text, style.strong, style.emphasis, style.strike, code, style.link};
    // The copy of the last run takes the new text, so the comparison turns on style, code flag and
    // link alone: "**a****b**" gives one strong run "ab", not two.
    if (!runs.isEmpty()) {
        InlineRun& last = runs.last();
        InlineRun probe = last;
        probe.text = run.text;
        if (probe == run) {
            last.text += text;
            return;
        }
    }
    runs.append(run);
}

// Index of the next unescaped `delimiter` at or after `from`, or -1.
qsizetype inlineFind(const QString& text, const QString& delimiter, qsizetype from) {
    for (qsizetype i = from; i + delimiter.size() <= text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
            // Steps over the escaped character as well, so an escaped delimiter cannot close a
            // mark.
            ++i;
            continue;
        }
        if (QStringView(text).mid(i, delimiter.size()) == delimiter)
            return i;
    }
    return -1;
}

void inlineParse(const QString& text, InlineStyle style, QList<InlineRun>& runs, int depth) {
    QString pending;
    const auto flush = [&] {
        inlineAppend(runs, pending, style);
        pending.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text.at(i + 1).isPunct()) {
            pending += text.at(i + 1);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('`')) {
            const qsizetype close = text.indexOf(QLatin1Char('`'), i + 1);
            // An unclosed backtick (close is -1) or an empty pair fails this test and stays text.
            // Otherwise the content is taken raw, with no marks or escapes read inside it.
            if (close > i + 1) {
                flush();
                inlineAppend(runs, text.mid(i + 1, close - i - 1), style, true);
                i = close + 1;
                continue;
            }
        }
        // Bounds the recursion: from depth 16 on, delimiters and brackets are plain text, while
        // escapes and code are still read.
        if (depth < 16) {
            struct Delimiter {
                const char* mark;
                void (*apply)(InlineStyle&);
            };
            // The double asterisk must come before the single one, since the first mark that fits
            // decides. In "**a*" it finds no close, so one asterisk becomes text and the next scan
            // step reads "*a*" as emphasis.
            static const Delimiter delimiters[] = {
                {"**", [](InlineStyle& s) { s.strong = true; }},
                {"~~", [](InlineStyle& s) { s.strike = true; }},
                {"*", [](InlineStyle& s) { s.emphasis = true; }},
            };
            bool matched = false;
            for (const Delimiter& d : delimiters) {
                const QString mark = QLatin1String(d.mark);
                if (QStringView(text).mid(i, mark.size()) != mark)
                    continue;
                const qsizetype open = i + mark.size();
                // An opening delimiter is followed by text, not white space.
                if (open >= text.size() || text.at(open).isSpace())
                    break;
                const qsizetype close = inlineFind(text, mark, open + 1);
                if (close < 0 || text.at(close - 1).isSpace())
                    break;
                flush();
                InlineStyle inner = style;
                d.apply(inner);
                inlineParse(text.mid(open, close - open), inner, runs, depth + 1);
                i = close + mark.size();
                matched = true;
                break;
            }
            if (matched)
                continue;
            if (c == QLatin1Char('[')) {
                const qsizetype closeText = inlineFind(text, QStringLiteral("]("), i + 1);
                // The address ends at the first closing parenthesis and is kept as written. For
                // "[a](b)" closeText is 2 and closeLink is 5, which gives text "a" and link "b".
                const qsizetype closeLink = closeText < 0 ? -1 : text.indexOf(QLatin1Char(')'), closeText + 2);
                if (closeText > i && closeLink > closeText) {
                    flush();
                    InlineStyle inner = style;
                    inner.link = text.mid(closeText + 2, closeLink - closeText - 2);
                    inlineParse(text.mid(i + 1, closeText - i - 1), inner, runs, depth + 1);
                    i = closeLink + 1;
                    continue;
                }
            }
        }
        pending += c;
        ++i;
    }
    flush();
}

} // namespace

namespace InlineMarkdown {

QList<InlineRun> parse(const QString& markdown) {
    QList<InlineRun> runs;
    inlineParse(markdown, InlineStyle{}, runs, 0);
    return runs;
}

} // namespace InlineMarkdown
