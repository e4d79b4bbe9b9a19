/*
 * Merges two edits of a text, line by line, against the text both started from, and collects
 * answers where they collide. The TextMerge constructor does all the comparing: it aligns each
 * side with the opened lines and stores an ordered list of pieces, settled or clashing. After that
 * clashes() reports the open pieces, answer() marks one, and text() joins them all. The coroutine
 * settle() runs these in that order, with answersTo() asking the questions and turning a cancelled
 * one into an exception.
 */
#include "base/FieldMerge.h"

#include "base/CharacterCount.h"

#include <vector>

namespace fieldmerge {

bool isClashCancelled(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined, so it is ruled out first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ClashCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<QList<Keep>> answersTo(QList<Clash> clashes, Asker ask) {
    if (clashes.isEmpty())
        co_return QList<Keep>();
    // Awaited on its own: a co_await inside a conditional expression is miscompiled by GCC 12.
    std::optional<QList<Keep>> answers;
    if (ask)
        answers = co_await ask(clashes);
    // settle() pairs answers with clashes by position, so a list of another length is refused too.
    // Without an asker `answers` is still unset and ends here as well.
    if (!answers || answers->size() != clashes.size())
        throw ClashCancelled();
    co_return *answers;
}

QCoro::Task<QString> settle(TextMerge merge, Asker ask) {
    // Taken once: clashes() leaves out answered pieces, so asking again in the loop would shift
    // the positions.
    const QList<Clash> clashes = merge.clashes();
    const QList<Keep> answers = co_await answersTo(clashes, std::move(ask));
    for (qsizetype i = 0; i < clashes.size(); ++i)
        merge.answer(clashes.at(i).field, answers.at(i));
    co_return merge.text();
}

QString quoted(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("nothing");
    // A long text is named by its start.
    constexpr qsizetype shown = 80;
    QString line = text.simplified();
    if (!fitsGraphemeLimit(line, shown))
        line = leftGraphemes(line, shown - 1) + QString::fromUtf8("…");
    return QString::fromUtf8("“") + line + QString::fromUtf8("”");
}

namespace {

// The lines of a text without their line ends; a text ending in one has no empty last line.
QStringList linesOf(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and ""; the last is dropped. "\n" alone stays one blank line.
    if (text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

// For each line of `from`, the line of `to` it stays as in a longest common run, or -1.
std::vector<int> kept(const QStringList& from, const QStringList& to) {
    const qsizetype n = from.size();
    const qsizetype m = to.size();
    // at(i, j) is the length of the longest common run of from[i…] and to[j…]. The extra row and
    // column of zeros stand for a side that has run out.
    std::vector<int> length(size_t((n + 1) * (m + 1)), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& { return length[size_t(i * (m + 1) + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = from.at(i) == to.at(j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    std::vector<int> match(size_t(n), -1);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        // Walks forward along the best lengths; a tie skips a line of `from`. From A, B to B, A
        // ties at 1, skips A and matches B, giving -1, 0.
        if (from.at(i) == to.at(j)) {
            match[size_t(i)] = int(j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

} // namespace

TextMerge::TextMerge(const QString& opened, const QString& mine, const QString& theirs, const QString& name)
    : m_name(name) {
    m_unchangedHere = mine == opened;
    const QStringList base = linesOf(opened);
    const QStringList here = linesOf(mine);
    const QStringList there = linesOf(theirs);
    const std::vector<int> toHere = kept(base, here);
    const std::vector<int> toThere = kept(base, there);
    const auto settle = [this](const QStringList& lines) {
        if (lines.isEmpty())
            return;
        // Neighbouring settled lines share one piece; a clash ends the run.
        if (m_pieces.isEmpty() || m_pieces.constLast().clash)
            m_pieces.append(Piece{});
        m_pieces.last().lines += lines;
    };
    // Between two lines every side kept lies a stretch each side may have changed.
    const auto stretch = [&](qsizetype b0, qsizetype b1, qsizetype h0, qsizetype h1, qsizetype t0, qsizetype t1) {
        const QStringList b = base.mid(b0, b1 - b0);
        const QStringList h = here.mid(h0, h1 - h0);
        const QStringList t = there.mid(t0, t1 - t0);
        // This side changed nothing here, so the saved lines stand, even when there are none
        // because the other side deleted them.
        if (h == b)
            settle(t);
        else if (t == b || t == h)
            settle(h);
        else if (b.isEmpty()) {
            // Opened A, mine A M, theirs A T: the last stretch has no opened lines, so the text
            // becomes A T M.
            settle(t);
            settle(h);
        } else if (h.size() == b.size() && t.size() == b.size()) {
            // Lines changed in place on both sides (neighbours, say): line by line.
            for (qsizetype i = 0; i < b.size(); ++i) {
                if (h.at(i) == b.at(i) || h.at(i) == t.at(i))
                    settle({t.at(i)});
                else if (t.at(i) == b.at(i))
                    settle({h.at(i)});
                else
                    m_pieces.append(Piece{{h.at(i)}, true, {t.at(i)}});
            }
        } else {
            // With unequal line counts nothing pairs up, so the whole stretch is one clash. A line
            // deleted here and changed there comes this way, with no lines for mine.
            m_pieces.append(Piece{h, true, t});
        }
    };
    // The first line of each side not yet placed in a piece.
    qsizetype b = 0, h = 0, t = 0;
    for (qsizetype i = 0; i < base.size(); ++i) {
        const int hi = toHere[size_t(i)];
        const int ti = toThere[size_t(i)];
        // Only a line both sides kept is an anchor; others wait in the stretch before the next
        // one.
        if (hi < 0 || ti < 0)
            continue;
        stretch(b, i, h, hi, t, ti);
        settle({base.at(i)});
        b = i + 1;
        h = hi + 1;
        t = ti + 1;
    }
    // The lines after the last anchor, or the whole text when there is none.
    stretch(b, base.size(), h, here.size(), t, there.size());
    const bool openedEnds = opened.endsWith(u'\n');
    // linesOf() loses the final line end, so it is merged by itself: mine if this side changed it,
    // else the saved one.
    m_endsWithNewline = mine.endsWith(u'\n') != openedEnds ? mine.endsWith(u'\n') : theirs.endsWith(u'\n');
}

QList<Clash> TextMerge::clashes() const {
    QList<Clash> result;
    for (int i = 0; i < m_pieces.size(); ++i) {
        const Piece& piece = m_pieces.at(i);
        // The number is the piece's index, not a running count: settled, clash, settled, clash
        // gives 1 and 3. Answering moves no piece, so the numbers stay valid.
        if (piece.clash && !piece.answered)
            result.append(Clash{i, m_name, quoted(piece.lines.join(u'\n')), quoted(piece.theirs.join(u'\n'))});
    }
    return result;
}

void TextMerge::answer(int clash, Keep keep) {
    if (clash < 0 || clash >= m_pieces.size() || !m_pieces.at(clash).clash)
        return;
    m_pieces[clash].answered = true;
    m_pieces[clash].keep = keep;
}

QString TextMerge::text() const {
    QStringList lines;
    for (const Piece& piece : m_pieces)
        lines += piece.clash && piece.answered && piece.keep == Keep::theirs ? piece.theirs : piece.lines;
    QString joined = lines.join(u'\n');
    if (m_endsWithNewline && !lines.isEmpty())
        joined += u'\n';
    return joined;
}

} // namespace fieldmerge
