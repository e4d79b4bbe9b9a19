/*
 * Every edit command here follows one path: read the document into a NoteText, change that copy,
 * and hand it to commit with the selection wanted afterwards. commit renumbers the lists, rewrites
 * the whole document inside one edit block, restores the selection and calls publishText, which
 * turns the document into markup, saves it in stored and passes it to changed. Edits made by the
 * text view itself enter through editedByUser and end in the same two methods. Offsets are
 * positions in the plain text, where a paragraph break counts as one character.
 */
#include "design/views/NoteEditorModel.h"

#include "design/BrindleTokens.h"
#include "notes/RichNoteWriter.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <charconv>
#include <limits>

bool EmphasisSet::contains(Emphasis e) const {
    switch (e) {
    case Emphasis::bold: return bold;
    case Emphasis::italic: return italic;
    case Emphasis::underline: return underline;
    }
    // Reached for a value outside the three enumerators; the switch has no default.
    return false;
}

void EmphasisSet::set(Emphasis e, bool on) {
    switch (e) {
    case Emphasis::bold: bold = on; break;
    case Emphasis::italic: italic = on; break;
    case Emphasis::underline: underline = on; break;
    }
}

namespace {

// Start of the line holding `index` in `plain`.
qsizetype noteEditorLineStart(const QString& plain, qsizetype index) {
    // At index 0 the search below would start from -1, which lastIndexOf takes as the last
    // character, so the start of the text is answered here.
    if (index <= 0)
        return 0;
    // For "ab\ncd" and index 4 the search runs back from 3, finds the break at 2 and gives 3. For
    // index 2, the break itself, it finds nothing and -1 + 1 gives 0: a break belongs to the line
    // it ends.
    return plain.lastIndexOf(QLatin1Char('\n'), index - 1) + 1;
}

} // namespace

NoteEditorModel::NoteEditorModel(QObject* parent) : QObject(parent) {}

// Joins the blocks with one newline each. QTextDocument also counts one position for a block
// boundary, so in a document without embedded objects cursor positions can be used directly as
// indexes into the result.
NoteText NoteEditorModel::content(const QTextDocument& document) {
    NoteText out;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!first)
            out.append(QStringLiteral("\n"));
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            QString text = fragment.text();
            // Qt puts this character in the text where a picture or other object sits; a note
            // keeps characters alone.
            text.remove(QChar::ObjectReplacementCharacter);
            const QTextCharFormat format = fragment.charFormat();
            const EmphasisSet e = emphasis(format);
            NoteAttributes attributes{e.bold, e.italic, e.underline, std::nullopt};
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                attributes.link = format.anchorHref();
            out.append(text, attributes);
        }
    }
    return out;
}

// The inverse of content(): insertText starts a new block at each newline in a run, so the
// paragraphs come back as they were read.
void NoteEditorModel::insertContent(QTextCursor& cursor, const NoteText& text) {
    for (const NoteRun& run : text.runs())
        cursor.insertText(run.text, format(run.attributes));
}

// Carries bold and italic but not underline, which format() and toggle() set on the character
// format themselves.
QFont NoteEditorModel::font(EmphasisSet emphasis) {
    QFont font = BC::Typography::body();
    font.setBold(emphasis.bold);
    font.setItalic(emphasis.italic);
    return font;
}

QTextCharFormat NoteEditorModel::format(const NoteAttributes& attributes) {
    QTextCharFormat format;
    format.setFont(font(emphasis(attributes)));
    // Must follow setFont, which writes every font property, underline included, and would reset
    // this one to the font's own value.
    format.setFontUnderline(attributes.underline);
    if (attributes.link) {
        format.setAnchor(true);
        format.setAnchorHref(*attributes.link);
    }
    return format;
}

EmphasisSet NoteEditorModel::emphasis(const NoteAttributes& attributes) {
    return EmphasisSet{attributes.bold, attributes.italic, attributes.underline};
}

EmphasisSet NoteEditorModel::emphasis(const QTextCharFormat& format) {
    return EmphasisSet{format.font().bold(), format.fontItalic(), format.fontUnderline()};
}

// Without an editor the last known selection stands. Start and end are in text order whichever way
// the user dragged, so the length is never negative.
NoteSelection NoteEditorModel::currentSelection() const {
    if (!m_editor)
        return selection;
    const QTextCursor cursor = m_editor->textCursor();
    return NoteSelection{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// Signals a real change and nothing else, so moving the caret through evenly formatted text does
// not notify the listeners each time.
void NoteEditorModel::setActive(EmphasisSet active) {
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
}

void NoteEditorModel::setSelectedLink(const QString& link) {
    if (link == m_selectedLink)
        return;
    m_selectedLink = link;
    emit selectedLinkChanged();
}

// A selection is rewritten through commit; a bare caret changes the typing format and leaves the
// document alone. With "ab" selected and just the "a" bold, m_active holds bold, so the first
// press makes both letters plain and the second makes both bold.
void NoteEditorModel::toggle(Emphasis e) {
    if (!editingEnabled || !m_editor)
        return;
    if (selection.length > 0) {
        NoteText copy = content(*m_editor->document());
        // A mixed selection follows the emphasis found at its start.
        const bool on = !m_active.contains(e);
        copy.editAttributes(selection.location, selection.length, [e, on](NoteAttributes& a) {
            switch (e) {
            case Emphasis::bold: a.bold = on; break;
            case Emphasis::italic: a.italic = on; break;
            case Emphasis::underline: a.underline = on; break;
            }
        });
        commit(copy, selection);
        return;
    }
    // A caret: only what is typed next changes.
    QTextCharFormat typing = m_editor->currentCharFormat();
    EmphasisSet next = emphasis(typing);
    next.set(e, !next.contains(e));
    // Starts from the current format, so an anchor at the caret is kept. The underline has to be
    // set again after setFont.
    typing.setFont(font(next));
    typing.setFontUnderline(next.underline);
    m_editor->setCurrentCharFormat(typing);
    // No text changed, so commit and its refresh do not run; the new state is announced here.
    setActive(next);
    m_editor->setFocus();
}

// With a selection the link is set or cleared over exactly that range. With a caret the range is
// worked out first: the link the caret is in, or else the address inserted as its own link text.
void NoteEditorModel::setLink(std::optional<QString> address) {
    if (!editingEnabled || !m_editor)
        return;
    NoteText copy = content(*m_editor->document());
    NoteSelection range = selection;
    if (range.length == 0) {
        bool inLink = false;
        if (!copy.isEmpty()) {
            // A caret at the very end has no character after it and looks at the last one: in a
            // text of 5, caret 5 reads index 4. Elsewhere the character to the right of the caret
            // decides.
            const qsizetype at = std::min(copy.length() - 1, range.location);
            const std::optional<QString> link = copy.attributesAt(at).link;
            if (link) {
                // The whole linked run, whatever its other attributes.
                qsizetype start = at;
                // Grows one character at a time while the address is equal. A link over 3 to 6
                // with the caret at 5 ends as start 3, end 7, length 4, even if part of it is
                // bold.
                qsizetype end = at + 1;
                while (start > 0 && copy.attributesAt(start - 1).link == link)
                    --start;
                while (end < copy.length() && copy.attributesAt(end).link == link)
                    ++end;
                range = NoteSelection{start, end - start};
                inLink = true;
            }
        }
        if (!inLink && address) {
            // The address goes in as plain text, and the range then covers it so that
            // editAttributes below links those characters.
            copy.replace(range.location, 0, *address, NoteAttributes{});
            range = NoteSelection{range.location, address->size()};
        }
    }
    copy.editAttributes(range.location, range.length, [&address](NoteAttributes& a) { a.link = address; });
    commit(copy, range);
}

void NoteEditorModel::commit(NoteText text, NoteSelection range, bool joinPrevious) {
    if (!m_editor)
        return;
    // Renumbering can lengthen or shorten markers before the selection, so from here on the
    // returned selection is used and not `range`.
    const RenumberedNote renumbered = renumberLists(text, range);
    QTextDocument* document = m_editor->document();
    // While this is set editedByUser returns at once, so a change notice raised by the rewrite is
    // not handled as typing.
    m_committing = true;
    QTextCursor cursor(document);
    // Joining makes one undo take back both the previous edit and this one. Either branch opens a
    // block that the single endEditBlock closes.
    if (joinPrevious)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(format(NoteAttributes{}));
    insertContent(cursor, renumbered.text);
    cursor.endEditBlock();
    const qsizetype length = renumbered.text.length();
    // QTextCursor refuses a position outside the document, so both ends are held inside the new
    // text: location 8 with length 5 in a text of 10 selects 8 to 10.
    const qsizetype start = std::clamp<qsizetype>(renumbered.selection.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(start + renumbered.selection.length, start, length);
    QTextCursor selected(document);
    selected.setPosition(int(start));
    selected.setPosition(int(end), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(selected);
    m_committing = false;
    m_editor->setFocus();
    publishText();
}

// Works on a copy read from the document, so a refused link is missing from the written markup
// while the text view still shows it.
void NoteEditorModel::publishText() {
    if (!m_editor)
        return;
    NoteText note = content(*m_editor->document());
    // A link the check refuses is dropped; its characters stay.
    QHash<QString, std::optional<QString>> checked;
    // The cache lets an address spread over several runs be checked once.
    note.editAttributes(0, note.length(), [&checked](NoteAttributes& a) {
        if (!a.link)
            return;
        auto found = checked.find(*a.link);
        if (found == checked.end())
            found = checked.insert(*a.link, sanitizedLink(*a.link));
        a.link = *found;
    });
    // Has to be read before stored is overwritten below: it tells the writer whether the previous
    // text contained a tag.
    const bool hadMarkup = RichNoteParser::containsTag(stored);
    const QString result = RichNoteWriter::noteMarkup(note, hadMarkup);
    // Set before changed runs, so code called from there already finds the new text.
    stored = result;
    changed(result);
    refreshSelectionState();
}

// A caret reports the format the next typed character will get. A selection reports one character,
// normally its first, and toggle() relies on that value to choose between on and off.
void NoteEditorModel::refreshSelectionState() {
    if (!m_editor)
        return;
    selection = currentSelection();
    if (selection.length == 0) {
        const QTextCharFormat typing = m_editor->currentCharFormat();
        setActive(emphasis(typing));
        setSelectedLink(typing.isAnchor() ? typing.anchorHref() : QString());
        return;
    }
    const NoteText note = content(*m_editor->document());
    qsizetype index = selection.location;
    if (index < note.length()) {
        const qsizetype lineStart = noteEditorLineStart(note.plain(), index);
        qsizetype lineEnd = note.plain().indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = note.length();
        const std::optional<ListMarker> marker = listMarker(note.plain().mid(lineStart, lineEnd - lineStart));
        // A selection starting on a marker takes the first character after it.
        if (marker && index < lineStart + marker->length)
            index = std::min(note.length() - 1, lineStart + marker->length);
    }
    if (index < note.length()) {
        const NoteAttributes attributes = note.attributesAt(index);
        setActive(emphasis(attributes));
        setSelectedLink(attributes.link.value_or(QString()));
    } else {
        // content() leaves out embedded objects, so the document position can lie past the end of
        // the shorter text.
        const QTextCharFormat typing = m_editor->currentCharFormat();
        setActive(emphasis(typing));
        setSelectedLink(typing.isAnchor() ? typing.anchorHref() : QString());
    }
}

bool NoteEditorModel::allLinesInList(const QStringList& lines, const QString& kind) {
    for (const QString& line : lines) {
        const std::optional<ListMarker> marker = listMarker(line);
        if (!marker || marker->kind != kind)
            return false;
    }
    return true;
}

// Works on whole lines. If every touched line already has this kind of marker the markers are
// removed; otherwise each line gets the new marker in place of any it had.
void NoteEditorModel::toggleList(bool numbered) {
    if (!editingEnabled || !m_editor)
        return;
    NoteText copy = content(*m_editor->document());
    const QString plain = copy.plain();
    const qsizetype from = std::clamp<qsizetype>(selection.location, 0, plain.size());
    // The last selected character, not the position after it. Selecting "a\n" in "a\nb" gives
    // index 1, the break of the first line, so the line of "b" stays out.
    const qsizetype last = selection.length > 0 ? std::min(plain.size(), from + selection.length) - 1 : from;
    const qsizetype paragraphStart = noteEditorLineStart(plain, from);
    const qsizetype newline = plain.indexOf(QLatin1Char('\n'), std::max(last, paragraphStart));
    const qsizetype paragraphEnd = newline < 0 ? plain.size() : newline + 1;
    QStringList lines = plain.mid(paragraphStart, paragraphEnd - paragraphStart).split(QLatin1Char('\n'));
    // The range includes its closing newline, and split then yields an extra empty entry. A single
    // empty line is kept, so there is at least one record later.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    const QString kind = numbered ? QStringLiteral("ol") : QStringLiteral("ul");
    const bool remove = allLinesInList(lines, kind);
    struct Record {
        qsizetype start;
        qsizetype oldLength;
        QString marker;
    };
    QList<Record> records;
    qsizetype start = paragraphStart;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<ListMarker> marker = listMarker(lines.at(i));
        QString next;
        if (!remove)
            next = numbered ? QString::number(i + 1) + QStringLiteral(". ") : QStringLiteral("• ");
        records.append({start, marker ? marker->length : 0, next});
        // The extra one is the newline that split removed; starts refer to the text before any
        // replacement.
        start += lines.at(i).size() + 1;
    }
    qsizetype delta = 0;
    // From the last line to the first, so that a replacement never shifts a start still to be
    // used.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        const Record& r = records.at(i);
        copy.replace(r.start, r.oldLength, r.marker, NoteAttributes{});
        delta += r.marker.size() - r.oldLength;
    }
    NoteSelection next;
    if (selection.length == 0) {
        const Record& first = records.first();
        // The caret moves with its text: adding "• " takes caret 4 to 6. Removing it with the
        // caret at 1 would give -1 on the first line and stops at the paragraph's start.
        next = NoteSelection{std::max(paragraphStart, from + (first.marker.size() - first.oldLength)), 0};
    } else {
        // Selects all touched lines in full. "a\nb" is 3 long and gains 2 for each bullet, so the
        // new length is 7.
        next = NoteSelection{paragraphStart, std::max<qsizetype>(0, (paragraphEnd - paragraphStart) + delta)};
    }
    commit(copy, next);
}

// Returns false, with nothing changed, when there is a selection or the line is not a list item;
// true means the new text has been committed.
bool NoteEditorModel::continueList(NoteSelection range) {
    if (!m_editor || range.length != 0)
        return false;
    NoteText copy = content(*m_editor->document());
    const QString plain = copy.plain();
    const qsizetype caret = std::clamp<qsizetype>(range.location, 0, plain.size());
    const qsizetype lineStart = noteEditorLineStart(plain, caret);
    qsizetype lineEnd = plain.indexOf(QLatin1Char('\n'), caret);
    if (lineEnd < 0)
        lineEnd = plain.size();
    QString line = plain.mid(lineStart, lineEnd - lineStart);
    // Trailing line separators and carriage returns are not content: an item with nothing else
    // after its marker counts as empty below.
    while (!line.isEmpty() && (line.back() == QChar(0x2028) || line.back() == QLatin1Char('\r')))
        line.chop(1);
    const std::optional<ListMarker> marker = listMarker(line);
    if (!marker)
        return false;
    if (line.size() == marker->length) {
        // An empty item ends the list; the line stays, empty.
        copy.replace(lineStart, marker->length, QString(), NoteAttributes{});
        commit(copy, NoteSelection{lineStart, 0});
        return true;
    }
    QString next = QStringLiteral("• ");
    if (marker->kind == QLatin1String("ol")) {
        // An "ol" marker ends in two characters after the number: "12. " is 4 long and leaves
        // "12".
        const QByteArray digits = line.left(marker->length - 2).toLatin1();
        qint64 n = 0;
        const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), n);
        // "12" is read to its end and the next marker is "13. ". A number too large for qint64
        // makes from_chars report an error and also gives 1.
        const bool whole = error == std::errc() && end == digits.constData() + digits.size();
        // The largest number cannot grow: the list starts again at 1.
        next = QString::number(whole && n < std::numeric_limits<qint64>::max() ? n + 1 : 1) + QStringLiteral(". ");
    }
    const QTextCharFormat typing = m_editor->currentCharFormat();
    const EmphasisSet e = emphasis(typing);
    // The new item keeps the emphasis in use at the caret but never a link.
    NoteAttributes attributes{e.bold, e.italic, e.underline, std::nullopt};
    const QString inserted = QStringLiteral("\n") + next;
    // Text to the right of the caret moves into the new item. In "1. ab" with the caret at 5,
    // "\n2. " adds 4 characters and the caret lands at 9.
    copy.replace(caret, 0, inserted, attributes);
    commit(copy, NoteSelection{caret + inserted.size(), 0});
    return true;
}

void NoteEditorModel::editedByUser() {
    if (!m_editor || m_committing)
        return;
    const NoteText note = content(*m_editor->document());
    const NoteSelection caret = currentSelection();
    // Compares the text with its renumbered form. When they are equal the document is left as
    // typed and just published, which spares ordinary typing a full rewrite.
    if (!(renumberLists(note, caret).text == note)) {
        // Typed or deleted into a numbered list: the renumbering joins the same undo step.
        commit(note, caret, true);
        return;
    }
    publishText();
}
