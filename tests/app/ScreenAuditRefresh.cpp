// The refresh check: what a screen shows from the server follows the server on F5. A text the
// screen shows and the server holds is renamed on the server to a name met nowhere else, F5 is
// pressed as a person presses it (where the keyboard is, in the active window), and the new
// name must show in the screen; a screen that still shows the old one is faulted.
#include "ScreenAudit.h"

#include "events/desktop/DesktopCalendarTable.h"
#include "members/DesktopRosterTable.h"

#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <algorithm>

namespace screenaudit {

namespace {

struct RefreshShownText {
    QString text;
    const QWidget* widget;
};

// A field a person may be typing in: what it holds is theirs until they save, not the server's.
bool refreshIsEditor(const QWidget* w) {
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return false;
}

// Every text `area` shows: of labels, buttons and boxes, their tool tips (an elided text carries
// its whole text there), the cells of its lists and tables, and what its widgets paint.
QList<RefreshShownText> refreshShownTexts(QWidget* area) {
    QList<RefreshShownText> shown;
    if (!area || !area->isVisible())
        return shown;
    QList<QWidget*> widgets{area};
    widgets.append(area->findChildren<QWidget*>());
    for (QWidget* w : std::as_const(widgets)) {
        if (!w->isVisible() || refreshIsEditor(w))
            continue;
        const auto add = [&](const QString& text) {
            if (!text.isEmpty())
                shown.append({text, w});
        };
        const QString text = visibleText(w);
        add(text);
        add(w->toolTip());
        // A view's items, or those of a table drawn by one surface.
        auto* view = qobject_cast<QAbstractItemView*>(w);
        auto* surface = qobject_cast<DesktopCalendarTable*>(w);
        auto* roster = qobject_cast<DesktopRosterTable*>(w);
        if (const QAbstractItemModel* model = view      ? view->model()
                                              : surface ? surface->model()
                                              : roster  ? roster->model()
                                                        : nullptr) {
            const QModelIndex root = view ? view->rootIndex() : QModelIndex();
            for (int row = 0; row < model->rowCount(root); ++row)
                for (int column = 0; column < model->columnCount(root); ++column) {
                    const QModelIndex index = model->index(row, column, root);
                    add(index.data(Qt::DisplayRole).toString());
                    add(index.data(Qt::ToolTipRole).toString());
                }
        }
        // A label or button paints the text it holds; every other widget is read as it paints.
        if (text.isEmpty())
            for (const testsupport::ui::DrawnText& drawn : testsupport::ui::drawnTexts(w))
                add(drawn.text);
    }
    return shown;
}

// Whether `shown` holds `text` as whole words, in its case or, in a text set in capitals, in
// any ("ANA COSTA" holds "Costa"; "a coach cancels" does not hold "Coach").
bool refreshHolds(const QString& shown, const QString& text) {
    const Qt::CaseSensitivity cs = shown == shown.toUpper() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype at = shown.indexOf(text, 0, cs); at >= 0; at = shown.indexOf(text, at + 1, cs)) {
        const qsizetype end = at + text.size();
        if ((at == 0 || !shown.at(at - 1).isLetterOrNumber()) && (end >= shown.size() || !shown.at(end).isLetterOrNumber()))
            return true;
    }
    return false;
}

const QWidget* refreshShowing(QWidget* area, const QString& text) {
    for (const RefreshShownText& shown : refreshShownTexts(area))
        if (refreshHolds(shown.text, text))
            return shown.widget;
    return nullptr;
}

// A name no demo text holds, new at each call: "Zqvab", "Zqvac"…
QString refreshMarker() {
    static int next = 0;
    const int n = ++next;
    return QStringLiteral("Zqv") + QChar(u'a' + n / 26 % 26) + QChar(u'a' + n % 26);
}

} // namespace

namespace {

// F5 as a person presses it: in the window in front, where the keyboard is. Returns where it
// was pressed, for a fault's text; whether it got there is seen by what shows.
QString refreshPressF5(QWidget* window) {
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
    }
    QWidget* at = QApplication::focusWidget();
    if (!at || at->window() != window)
        at = window;
    const QString atText = at == window ? QStringLiteral("the window") : describe(at);
    QTest::keyClick(at, Qt::Key_F5);
    return atText;
}

// The program goes to the background and comes back, as the window system tells it.
void refreshComeBack() {
    for (const Qt::ApplicationState state : {Qt::ApplicationInactive, Qt::ApplicationActive})
        QMetaObject::invokeMethod(qApp, "applicationStateChanged", Qt::DirectConnection,
                                  Q_ARG(Qt::ApplicationState, state));
}

// Whether `text` shows in `area` within `bound`. A look reads every text the screen paints (a
// millisecond or two, more on a long table): one each 25 ms finds the reload soon after it
// shows without reading the screen at every pass.
bool refreshShowsWithin(const std::function<QWidget*()>& area, const QString& text, std::chrono::milliseconds bound) {
    QElapsedTimer looked;
    return testsupport::ui::waitFor([&] {
        if (looked.isValid() && looked.elapsed() < 25)
            return false;
        looked.start();
        return refreshShowing(area(), text) != nullptr;
    }, bound);
}

} // namespace

void Auditor::checkRefresh(QWidget* window, const std::function<QWidget*()>& area, const QString& state,
                           const QString& screen, const ServerTexts& server, std::chrono::milliseconds bound) {
    m_state = state;
    m_screen = screen;
    const QList<RefreshShownText> shown = refreshShownTexts(area());
    QStringList held = server.held();
    // The longest first: a title or a whole name is the screen's own rather than a word that
    // also stands in a heading.
    std::stable_sort(held.begin(), held.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const QStringList answered = server.answers ? server.answers() : QStringList();
    const auto answersHold = [](const QStringList& answers, const QString& text) {
        return std::any_of(answers.begin(), answers.end(), [&](const QString& a) { return refreshHolds(a, text); });
    };
    const QString marker = refreshMarker();
    QString old;
    const QWidget* where = nullptr;
    for (const QString& text : std::as_const(held)) {
        const auto found = std::find_if(shown.begin(), shown.end(),
                                        [&](const RefreshShownText& s) { return refreshHolds(s.text, text); });
        if (found == shown.end() || (server.answers && !answersHold(answered, text)))
            continue;
        server.rename(text, marker);
        // Where part of what the screen loads still brings the old text, the server makes it up.
        if (server.answers && answersHold(server.answers(), text)) {
            server.rename(marker, text);
            continue;
        }
        old = text;
        where = found->widget;
        break;
    }
    if (!where)
        showsNoServerText.append(screen);
    // What the screen loaded as it opened, which F5 must load again: a part that loads once
    // (as it is made, or the first time it shows) keeps what it showed then, name or not.
    const bool countsLoads = server.opened && server.taken && server.loadsFrom && server.reopen;
    const QStringList opened = countsLoads ? server.opened() : QStringList();
    if (!where && opened.isEmpty())
        return;
    const QString oldWidget = where ? describe(where) : QString();
    const qsizetype before = countsLoads ? server.taken() : 0;
    const QString atText = refreshPressF5(window);
    if (where && !refreshShowsWithin(area, marker, bound)) {
        const QWidget* still = refreshShowing(area(), old);
        faults.append(Fault{Check::refresh, m_state, m_screen, still ? describe(still) : oldWidget,
                            (still ? QStringLiteral("F5 (pressed on %1) leaves \"%2\" shown where the server now holds \"%3\"")
                                   : QStringLiteral("after F5 (pressed on %1) neither \"%2\" nor the server's new \"%3\" shows"))
                                .arg(atText, old, marker)});
    }
    if (!opened.isEmpty()) {
        QStringList missing;
        (void)testsupport::ui::waitFor([&] {
            const QStringList again = server.loadsFrom(before);
            missing.clear();
            for (const QString& load : opened)
                if (!again.contains(load))
                    missing.append(load);
            return missing.isEmpty();
        }, bound);
        if (!missing.isEmpty()) {
            // Only what opening the screen again loads again is the screen's own.
            server.rename(marker, old);
            where = nullptr;
            const QStringList reopened = server.loadsFrom(server.reopen());
            missing.removeIf([&](const QString& load) { return !reopened.contains(load); });
            // The walk may have moved the screen on since it opened (another match or row chosen,
            // whose own parts F5 loaded): F5 once more on the screen as it opens, where what it
            // opened with is what it shows.
            if (!missing.isEmpty()) {
                const qsizetype reopenedTaken = server.taken();
                (void)refreshPressF5(window);
                (void)testsupport::ui::waitFor([&] {
                    const QStringList again = server.loadsFrom(reopenedTaken);
                    return std::all_of(missing.begin(), missing.end(),
                                       [&](const QString& load) { return again.contains(load); });
                }, bound);
                const QStringList again = server.loadsFrom(reopenedTaken);
                missing.removeIf([&](const QString& load) { return again.contains(load); });
            }
        }
        if (!missing.isEmpty())
            faults.append(Fault{Check::refresh, m_state, m_screen, describe(area()),
                                QStringLiteral("F5 (pressed on %1) does not load again what the screen loaded as it "
                                               "opened (%2): a part of it keeps what it loaded first")
                                    .arg(atText, missing.join(QStringLiteral(", ")))});
    }
    if (where)
        server.rename(marker, old);
}

void Auditor::checkChangeShows(QWidget* window, const std::function<QWidget*()>& area, const QString& state,
                               const QString& screen, const ServerChange& change, ReadAgain how,
                               std::chrono::milliseconds bound) {
    m_state = state;
    m_screen = screen;
    const QString way = how == ReadAgain::f5 ? QStringLiteral("F5") : QStringLiteral("the window active again");
    if (!refreshShowing(area(), change.before)) {
        faults.append(Fault{Check::refresh, m_state, m_screen, describe(area()),
                            QStringLiteral("\"%1\" does not show before %2, so %3 cannot be seen to show")
                                .arg(change.before, change.what, way)});
        return;
    }
    change.make();
    QString at;
    if (how == ReadAgain::f5)
        at = QStringLiteral(" (pressed on %1)").arg(refreshPressF5(window));
    else
        refreshComeBack();
    if (!refreshShowsWithin(area, change.shown, bound)) {
        const QWidget* still = refreshShowing(area(), change.before);
        faults.append(Fault{Check::refresh, m_state, m_screen, still ? describe(still) : describe(area()),
                            QStringLiteral("after %1 and %2%3, \"%4\" does not show%5")
                                .arg(change.what, way, at, change.shown,
                                     still ? QStringLiteral(": \"%1\" still does").arg(change.before) : QString())});
    }
    change.undo();
}

} // namespace screenaudit
