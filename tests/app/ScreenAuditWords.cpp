// The audit's check of words broken across lines: a wrapped text whose word does not fit its
// line goes on at the start of the next ("Star" / "t", "Leng" / "th"), which reads as two
// words. A text only knows its lines once drawn, so the lines a widget paints are matched
// against the texts it shows (a label's, a button's, a list's or a table's items and headers):
// two lines, one under the other, that stand in such a text with no space between them are
// one word broken in two.
#include "ScreenAudit.h"

#include "design/BCPaintedTable.h"


#include "support/ui/TextChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTextDocumentFragment>

namespace screenaudit {

namespace {

// The texts `w` shows, each with its white space made single spaces.
QStringList shownSources(const QWidget* w) {
    QStringList sources;
    const auto add = [&sources](QString text) {
        text = text.replace(QLatin1String("&&"), QLatin1String("&")).simplified();
        if (!text.isEmpty())
            sources.append(text);
    };
    if (auto* label = qobject_cast<const QLabel*>(w))
        add(Qt::mightBeRichText(label->text()) || label->textFormat() == Qt::RichText
                ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                : label->text());
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        add(button->text());
    else if (auto* header = qobject_cast<const QHeaderView*>(w)) {
        if (const QAbstractItemModel* model = header->model())
            for (int section = 0; section < header->count(); ++section)
                add(model->headerData(section, header->orientation()).toString());
    } else if (auto* surface = w->parentWidget() ? qobject_cast<const BCPaintedTable*>(w->parentWidget()) : nullptr;
               surface && surface->model() && (surface->viewport() == w || surface->header() == w)) {
        // A table drawn by one surface: its titles over its header, its cells in its rows.
        const QAbstractItemModel* model = surface->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (surface->header() == w)
                add(model->headerData(column, Qt::Horizontal).toString());
            else
                for (int row = 0, rows = std::min(model->rowCount(), 500); row < rows; ++row)
                    add(model->index(row, column).data(Qt::DisplayRole).toString());
        }
    } else if (auto* view = w->parentWidget() ? qobject_cast<const QAbstractItemView*>(w->parentWidget()) : nullptr;
               view && view->viewport() == w && view->model()) {
        // A view's items below its root, as far as a screen holds them.
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0, rows = std::min(model->rowCount(root), 500); row < rows; ++row)
            for (int column = 0; column < model->columnCount(root); ++column)
                add(model->index(row, column, root).data(Qt::DisplayRole).toString());
    }
    return sources;
}

} // namespace

void Auditor::checkBrokenWords(const QWidget* w, const QList<testsupport::ui::DrawnText>& lines) {
    if (lines.size() < 2)
        return;
    const QStringList sources = shownSources(w);
    if (sources.isEmpty())
        return;
    const auto inSources = [&sources](const QString& text) {
        for (const QString& source : sources)
            if (source.contains(text))
                return true;
        return false;
    };
    const auto isSource = [&sources](const QString& text) { return sources.contains(text); };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const testsupport::ui::DrawnText& above = lines.at(i - 1);
        const testsupport::ui::DrawnText& below = lines.at(i);
        const QString head = above.text.simplified();
        const QString tail = below.text.simplified();
        if (head.isEmpty() || tail.isEmpty() || !head.back().isLetter() || !tail.front().isLetter())
            continue;
        // The next line of the same text: just under it, in the same font, where it stands.
        const bool nextLine = below.line.top() >= above.line.center().y() &&
                              below.line.top() <= above.line.bottom() + above.line.height() / 2 &&
                              below.line.left() < above.line.right() && above.line.left() < below.line.right();
        if (!nextLine || below.font != above.font)
            continue;
        // Whole texts of their own (one row's name over the next's) are not pieces of a word.
        if (isSource(head) || isSource(tail))
            continue;
        const QString joined = head + tail;
        if (inSources(joined) && !inSources(head + QLatin1Char(' ') + tail))
            fault(Check::wordBreak, w,
                  QStringLiteral("\"%1\" breaks inside a word: \"%2\" / \"%3\"")
                      .arg(joined.size() > 40 ? joined.left(40) + QChar(0x2026) : joined, head.right(20), tail.left(20)));
    }
}

} // namespace screenaudit
