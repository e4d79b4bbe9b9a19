#include "ScreenAudit.h"

#include "design/BCPaintedTable.h"
#include "design/BCDrawnRows.h"

#include "app/ui/AppStack.h"
#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "design/BCPanes.h"
#include "design/BCEnvironment.h"
#include "design/BCFocusRingSource.h"
#include "design/BCPaint.h"
#include "design/BCReadingOrder.h"
#include "design/BCStockStyle.h"
#include "design/BCComboBox.h"
#include "design/BCSurface.h"
#include "support/ui/PageChecks.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
#include <tuple>
#include <QFile>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QFocusFrame>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>
#include <QGraphicsOpacityEffect>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>
#include <utility>
#include <QtTest/qtestspontaneevent.h>
#include <QElapsedTimer>
#include <ctime>

namespace screenaudit {

QString checkName(Check check) {
    switch (check) {
    case Check::tab:
        return QStringLiteral("tab");
    case Check::text:
        return QStringLiteral("text");
    case Check::contrast:
        return QStringLiteral("contrast");
    case Check::native:
        return QStringLiteral("native");
    case Check::title:
        return QStringLiteral("title");
    case Check::wheel:
        return QStringLiteral("wheel");
    case Check::modal:
        return QStringLiteral("modal");
    case Check::stock:
        return QStringLiteral("stock");
    case Check::ring:
        return QStringLiteral("ring");
    case Check::tabOrder:
        return QStringLiteral("tab order");
    case Check::fit:
        return QStringLiteral("fit");
    case Check::overlap:
        return QStringLiteral("overlap");
    case Check::unelided:
        return QStringLiteral("unelided");
    case Check::cutBottom:
        return QStringLiteral("cutBottom");
    case Check::reach:
        return QStringLiteral("reach");
    case Check::typeSize:
        return QStringLiteral("typeSize");
    case Check::keys:
        return QStringLiteral("keys");
    case Check::idle:
        return QStringLiteral("idle");
    case Check::wordBreak:
        return QStringLiteral("wordBreak");
    case Check::refresh:
        return QStringLiteral("refresh");
    case Check::kept:
        return QStringLiteral("kept");
    case Check::rowMenu:
        return QStringLiteral("rowMenu");
    case Check::drills:
        return QStringLiteral("drills");
    case Check::menuItem:
        return QStringLiteral("menuItem");
    case Check::sheetEdge:
        return QStringLiteral("sheetEdge");
    case Check::segmented:
        return QStringLiteral("segmented");
    case Check::named:
        return QStringLiteral("named");
    case Check::drawnRows:
        return QStringLiteral("drawnRows");
    case Check::largest:
        return QStringLiteral("largest");
    case Check::figure:
        return QStringLiteral("figure");
    case Check::valueKept:
        return QStringLiteral("valueKept");
    }
    return {};
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

double threadWaitMs() {
    // "time on a core, time waiting on the run queue (both in ns), time slices"
    QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stats.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stats.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toDouble() / 1e6 : 0;
}

bool showsBusyIndicator(const QWidget* window) {
    for (const QProgressBar* bar : window->findChildren<QProgressBar*>())
        if (bar->window() == window && bar->isVisible() && bar->minimum() == bar->maximum())
            return true;
    return false;
}

QString Fault::line() const {
    return QStringLiteral("[%1] %2 | %3 | %4: %5").arg(checkName(check), state, screen, widget, detail);
}

bool KnownFault::matches(const Fault& fault) const {
    return fault.check == check && fault.state.contains(state) && fault.screen.contains(screen) &&
           fault.widget.contains(widget);
}

void Counts::add(const Counts& other) {
    screens.unite(other.screens);
    screenStates += other.screenStates;
    widgets += other.widgets;
    focusStops += other.focusStops;
    texts += other.texts;
    contrastAreas += other.contrastAreas;
    valueControls += other.valueControls;
    pushedScreens += other.pushedScreens;
    overlays += other.overlays;
    stockControls += other.stockControls;
    drawnTexts += other.drawnTexts;
    drawnRowSurfaces += other.drawnRowSurfaces;
    drawnRowsRinged += other.drawnRowsRinged;
}

QString Counts::text() const {
    return QStringLiteral("%1 screens, %2 screen states, %3 widgets checked (%4 Tab stops, %5 texts measured, "
                          "%6 texts sampled for contrast, %7 value controls wheeled, %8 pushed titles, %9 modal overlays, "
                          "%10 stock-drawn controls, %11 painted texts, %12 surfaces of drawn rows, %13 of them ringed)")
        .arg(screens.size())
        .arg(screenStates)
        .arg(widgets)
        .arg(focusStops)
        .arg(texts)
        .arg(contrastAreas)
        .arg(valueControls)
        .arg(pushedScreens)
        .arg(overlays)
        .arg(stockControls)
        .arg(drawnTexts)
        .arg(drawnRowSurfaces)
        .arg(drawnRowsRinged);
}

namespace {

QString shortText(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.size() > 40)
        text = text.left(39) + QChar(0x2026);
    return text;
}


bool isViewport(const QWidget* w) {
    auto* area = w && w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    // A table drawn by one surface scrolls its header's titles sideways with its rows, as an
    // item view's header scrolls in its own viewport.
    if (auto* surface = qobject_cast<const BCPaintedTable*>(area); surface && surface->header() == w)
        return true;
    return area && area->viewport() == w;
}

// Every visible widget of the window (the window left out), in creation order.
QList<QWidget*> shownWidgets(QWidget* window) {
    QList<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible())
            shown.append(w);
    return shown;
}

// The part of `w` its ancestors let show, in window coordinates.
QRect shownRect(const QWidget* w, const QWidget* window, const QRect& area) {
    const QRect own = area & w->rect();
    QRect rect(w->mapTo(window, own.topLeft()), own.size());
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        rect &= QRect(p->mapTo(window, QPoint()), p->size());
    return rect & window->rect();
}

// Whether another widget lies over the middle of `area` of `w` (an overlay's scrim, a card):
// what lies under it is not shown.
bool covered(const QWidget* w, const QWidget* window, const QRect& area) {
    const QPoint middle = w->mapTo(window, area.center());
    const QWidget* top = window->childAt(middle);
    if (!top)
        return false;
    return top != w && !w->isAncestorOf(top) && !top->isAncestorOf(w);
}

// The ancestor that cuts `w` off. What a scrolling viewport hides is scrolled away, not
// cut, in the directions its scroll bars can scroll; past it the page's own clipping is
// the scroll area's.
const QWidget* clippingAncestor(const QWidget* w, const QWidget* window, QSize needed) {
    const QRect whole(w->mapTo(window, QPoint()), w->size());
    // The shown span across and down, each clipped on its own (a rect below a viewport's
    // edge intersects it in nothing, which says nothing of its width).
    int left = whole.left(), right = whole.right() + 1, top = whole.top(), bottom = whole.bottom() + 1;
    bool acrossCuts = true, downCuts = true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (isViewport(p)) {
            auto* area = static_cast<const QAbstractScrollArea*>(p->parentWidget());
            // A direction the area never scrolls in (its bar always off, or nothing to scroll) cuts.
            acrossCuts = acrossCuts && (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
                                        area->horizontalScrollBar()->maximum() == 0);
            downCuts = downCuts && (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ||
                                    area->verticalScrollBar()->maximum() == 0);
        }
        if (!acrossCuts && !downCuts)
            return nullptr;
        const QRect bounds(p->mapTo(window, QPoint()), p->size());
        if (acrossCuts) {
            left = std::max(left, bounds.left());
            right = std::min(right, bounds.right() + 1);
        }
        if (downCuts) {
            top = std::max(top, bounds.top());
            bottom = std::min(bottom, bounds.bottom() + 1);
        }
        if (right - left + 1 < std::min(needed.width(), whole.width()) ||
            bottom - top + 1 < std::min(needed.height(), whole.height()))
            return p;
    }
    return nullptr;
}

// The text's size in its label, as the label lays it out at its width.
QSize labelTextSize(const QLabel* label) {
    if (label->wordWrap())
        return QSize(label->width(), label->heightForWidth(label->width()));
    return label->sizeHint();
}

bool isLargeText(const QFont& font) {
    const QFontInfo info(font);
    const int px = info.pixelSize();
    return px >= 24 || (info.bold() && px * 3 >= 56); // 18 pt, or 14 pt bold
}

// A text without a letter or a digit, drawn in strokes a pixel thin or less ("—", "○", "·").
bool isThinMarks(const QString& text) {
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return !text.trimmed().isEmpty();
}

QString stripMnemonic(QString text) {
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

} // namespace

QString visibleText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    return {};
}

QString describe(const QWidget* widget) {
    QStringList names;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const QString name = w->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            names.prepend(name);
        if (names.size() == 3)
            break;
    }
    QString text = names.join(QLatin1Char('/'));
    text += QStringLiteral(" [%1]").arg(QString::fromLatin1(widget->metaObject()->className()));
    const QString shown = visibleText(widget);
    if (!shown.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(shortText(shown));
    return text;
}

void Auditor::fault(Check check, const QWidget* widget, const QString& detail) {
    faults.append(Fault{check, m_state, m_screen, widget ? describe(widget) : QString(), detail});
}

void Auditor::audit(QWidget* window, const QString& state, const QString& screen) {
    m_state = state;
    m_screen = screen;
    counts.screens.insert(screen);
    ++counts.screenStates;
    counts.widgets += int(shownWidgets(window).size());
    // First, on the screen as it settled: the other checks press, scroll and resize.
    checkIdle(std::exchange(stillSince, std::nullopt));
    // The window's own repaints wait for the end of the checks, which read grabs.
    const HeldRepaints held(window);
    checkNative(window);
    checkTitles(window);
    checkTexts(window);
    checkTypeSize(window);
    checkElidedAlike(window);
    checkShortElided(window);
    checkColumnsAtEdge(window);
    checkFiguresBesidePanes(window);
    checkFigures(window);
    checkContrast(window);
    checkDrawnTexts(window);
    checkOverlappingControls(window);
    checkStock(window);
    checkDrillPictures(window);
    // Escape closes the overlay: the Tab and wheel checks then walk the screen under it.
    checkModal(window);
    const qsizetype writesBefore = writes ? writes().size() : 0;
    checkTab(window);
    if (const QStringList made = writesSince(writesBefore); !made.isEmpty())
        fault(Check::tab, nullptr, QStringLiteral("moving the focus wrote to the server: %1").arg(made.join(QStringLiteral(", "))));
    // One walk round the stops for the rings and the tab order; the reach and keys checks go by
    // its stops while the window shows the same ones (tabStopsNow).
    checkFocusWalk(window);
    checkReach(window);
    checkNames(window);
    checkDrawnRows(window);
    checkWheel(window);
    checkFit(window);
    checkSheetFields(window);
    checkMenuItems(window);
    checkSqueezedTables(window);
    checkPageHeight(window);
    checkLargestText(window);
    checkLargestRows(window);
    // Last: it presses keys and walks choices, which some screens answer with a new layout.
    checkKeys(window);
    checkRowMenus(window);
    // It may click an option of a row of choices (and puts the choice back).
    checkSegmentedChoices(window);
}

void Auditor::checkIdle(std::optional<StillSince> since) {
    // A settled screen waits: a few timers may fire, but a layout that answers itself again
    // and again keeps a core busy with no one at the keyboard. The thread's own CPU time,
    // which other programs on the machine cannot add to, of the time it could run: the time it
    // waited for a core other programs held is not its own.
    constexpr int kIdleMilliseconds = 300;
    // A loop keeps the thread busy all of the time; a screen's own timers (a video's frames)
    // take a few per cent, several times that under the sanitizers (up to 56 % for the video
    // review on a loaded machine), where a loop still stands out above four fifths.
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kMostBusy = 0.8;
#else
    constexpr double kMostBusy = 0.5;
#endif
    // The stretch the caller watched the screen stand still counts: only the rest is waited.
    QElapsedTimer wall;
    double before = 0;
    double waitedBefore = 0;
    if (since && since->wall.isValid()) {
        wall = since->wall;
        before = since->threadMs;
        waitedBefore = since->waitMs;
    } else {
        wall.start();
        before = threadCpuMs();
        waitedBefore = threadWaitMs();
    }
    if (const qint64 rest = kIdleMilliseconds - wall.elapsed(); rest > 0)
        QTest::qWait(int(rest));
    const double couldRun = std::max(1.0, double(wall.elapsed()) - (threadWaitMs() - waitedBefore));
    const double busy = (threadCpuMs() - before) / couldRun;
    if (busy > kMostBusy)
        fault(Check::idle, nullptr,
              QStringLiteral("the main thread worked %1 % of %2 ms with no input (at most %3 %)")
                  .arg(qRound(busy * 100))
                  .arg(wall.elapsed())
                  .arg(qRound(kMostBusy * 100)));
}

void Auditor::checkNative(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->internalWinId())
            continue;
        bool video = false;
        for (const QWidget* p = w; p && !video; p = p->parentWidget())
            video = p->inherits("QVideoWidget");
        if (!video)
            fault(Check::native, w, QStringLiteral("a native child window"));
    }
}

void Auditor::checkTitles(QWidget* window) {
    for (AppStack* stack : window->findChildren<AppStack*>()) {
        if (!stack->isVisible() || stack->path().isEmpty())
            continue;
        ++counts.pushedScreens;
        auto* title = stack->findChild<QLabel*>(QStringLiteral("appStack-title"), Qt::FindDirectChildrenOnly);
        if (!title)
            title = stack->findChild<QLabel*>(QStringLiteral("appStack-title"));
        if (!title || !title->isVisible() || title->text().trimmed().isEmpty())
            fault(Check::title, stack->topScreen() ? stack->topScreen() : stack,
                  QStringLiteral("the pushed screen has no navigation title"));
    }
}

void Auditor::checkTexts(QWidget* window) {
    for (QWidget* w : shownWidgets(window)) {
        // What lies over a text's middle hides it. A middle its own parents do not show (cut off
        // by one, or scrolled out of its area) has the page around it there, which hides
        // nothing: the text is checked, or one more than half cut went unseen.
        if (shownRect(w, window, w->rect()).contains(w->mapTo(window, w->rect().center())) &&
            covered(w, window, w->rect()))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            ++counts.texts;
            if (!testsupport::ui::labelTextFits(label)) {
                const QSize needs = labelTextSize(label);
                fault(Check::text, label,
                      QStringLiteral("needs %1×%2, has %3×%4").arg(needs.width()).arg(needs.height()).arg(label->width()).arg(label->height()));
                continue;
            }
            if (label->toolTip() == label->text())
                continue;
            if (const QWidget* clip = clippingAncestor(label, window, labelTextSize(label)))
                fault(Check::text, label, QStringLiteral("cut off by %1").arg(describe(clip)));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const QString text = combo->currentText();
            if (text.isEmpty() || combo->isEditable())
                continue;
            ++counts.texts;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            option.frame = combo->hasFrame();
            option.currentText = text;
            option.currentIcon = combo->itemIcon(combo->currentIndex());
            option.iconSize = combo->iconSize();
            option.subControls = QStyle::SC_All;
            QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            if (!option.currentIcon.isNull())
                field.setLeft(field.left() + option.iconSize.width() + 4);
            const int needs = combo->fontMetrics().horizontalAdvance(text);
            if (needs > field.width() + 1 && combo->toolTip() != text)
                fault(Check::text, combo, QStringLiteral("needs %1 px, its field has %2").arg(needs).arg(field.width()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QString text = stripMnemonic(button->text());
            auto* tool = qobject_cast<QToolButton*>(button);
            // An icon-only tool button's title is its accessible text, never drawn.
            if (text.isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
                continue;
            ++counts.texts;
            if (auto* designed = qobject_cast<BCButton*>(button)) {
                // A designed button wraps its title in its title room and draws it centred in its
                // body: its lines must fit the body's height, and a word that cannot wrap may take
                // the padding but not run past the body.
                const QRectF room = designed->titleRoom();
                const bool padded = designed->variant() != BCButtonStyle::Variant::link && !designed->isIconOnly();
                const double shown = room.width() + (padded ? 2 * BCButtonStyle::horizontalPadding(designed->buttonSize()) : 0);
                const QRect needs = button->fontMetrics().boundingRect(
                    QRect(0, 0, std::max(1, int(room.width())), 1 << 20), Qt::TextWordWrap | Qt::AlignHCenter, text);
                if ((needs.width() > shown + 1 || needs.height() > room.height() + 1 ||
                     room.bottom() > button->height() + 1) &&
                    button->toolTip() != button->text())
                    fault(Check::text, button,
                          QStringLiteral("needs %1×%2, has %3×%4")
                              .arg(needs.width()).arg(needs.height()).arg(int(room.width())).arg(int(room.height())));
                else if (const QWidget* clip = clippingAncestor(button, window, needs.size()))
                    fault(Check::text, button, QStringLiteral("cut off by %1").arg(describe(clip)));
                continue;
            }
            if (auto* box = qobject_cast<BCCheckBox*>(button)) {
                // The kit's check box wraps its title and detail in their rooms beside the box:
                // their wrapped lines must fit the heights drawn and stay inside the control.
                for (const auto& [part, font, room] :
                     {std::tuple{box->text(), BCCheckBox::titleFont(), box->titleRect()},
                      std::tuple{box->detail(), BCCheckBox::detailFont(), box->detailRect()}}) {
                    if (part.isEmpty())
                        continue;
                    const QRect needs = QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, room.width()), 1 << 20),
                                                                        Qt::TextWordWrap, part);
                    if (needs.width() > room.width() + 1 || needs.height() > room.height() + 1 ||
                        !box->rect().adjusted(-1, -1, 1, 1).contains(room))
                        fault(Check::text, button,
                              QStringLiteral("needs %1×%2, has %3×%4")
                                  .arg(needs.width()).arg(needs.height()).arg(room.width()).arg(room.height()));
                    else if (const QWidget* clip = clippingAncestor(button, window, box->rect().size()))
                        fault(Check::text, button, QStringLiteral("cut off by %1").arg(describe(clip)));
                }
                continue;
            }
            // What the style leaves for the title (a button paints it over its whole rect,
            // whatever its contents margins say).
            int room = button->width() - 6;
            if (auto* push = qobject_cast<QPushButton*>(button)) {
                QStyleOptionButton option;
                option.initFrom(push);
                option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
                room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
            }
            // A menu's indicator takes its room beside the title.
            const auto* push = qobject_cast<QPushButton*>(button);
            if ((push && push->menu()) ||
                (tool && (tool->menu() || tool->actions().size() > (tool->defaultAction() ? 1 : 0))))
                room -= button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
            if (!button->icon().isNull())
                room -= button->iconSize().width() + 4;
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
                room -= button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) + 4;
            const QStringList lines = text.split(QLatin1Char('\n'));
            int needs = 0;
            for (const QString& line : lines)
                needs = std::max(needs, button->fontMetrics().horizontalAdvance(line));
            int tall = int(lines.size()) * button->fontMetrics().height();
            // A button that wraps its own title onto lines ("bc.wrapsTitle") needs its height
            // for the wrapped lines, and a word that cannot wrap is all the width it needs.
            if (button->property("bc.wrapsTitle").toBool()) {
                const QRect wrapped = button->fontMetrics().boundingRect(QRect(0, 0, std::max(1, room), 1 << 20),
                                                                         Qt::TextWordWrap, text);
                needs = wrapped.width();
                tall = wrapped.height();
            }
            if ((needs > room + 1 || tall > button->height() + 1) && button->toolTip() != button->text())
                fault(Check::text, button,
                      QStringLiteral("needs %1×%2, has %3×%4").arg(needs).arg(tall).arg(room).arg(button->height()));
            else if (const QWidget* clip = clippingAncestor(button, window, QSize(needs, tall)))
                fault(Check::text, button, QStringLiteral("cut off by %1").arg(describe(clip)));
        } else if (auto* surface = qobject_cast<BCPaintedTable*>(w)) {
            // The same for a table drawn by one surface: each cell in view against what its
            // contents need, as the surface measures them.
            if (QAbstractItemModel* model = surface->model()) {
                const QRect port = surface->viewport()->rect();
                const int rows = std::min(model->rowCount(), 60);
                for (int row = 0; row < rows; ++row)
                    for (int column = 0; column < model->columnCount(); ++column) {
                        const QModelIndex index = model->index(row, column);
                        const QRect cell = surface->cellRect(row, column);
                        const QString text = index.data(Qt::DisplayRole).toString();
                        if (!cell.intersects(port) || text.isEmpty() || index.data(Qt::ToolTipRole).toString() == text)
                            continue;
                        ++counts.texts;
                        const QSize needs = surface->cellSizeHint(row, column);
                        if (needs.width() > cell.width() + 1 || needs.height() > cell.height() + 1)
                            fault(Check::text, surface,
                                  QStringLiteral("cell %1,%2 \"%3\" needs %4×%5, has %6×%7")
                                      .arg(row).arg(column).arg(shortText(text))
                                      .arg(needs.width()).arg(needs.height()).arg(cell.width()).arg(cell.height()));
                    }
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // A cell's text fits when its delegate's size for it (what it paints, as the
            // columns are fitted by) fits the cell, or the cell carries it as its tool tip.
            QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            const auto* table = qobject_cast<const QTableView*>(view);
            const bool wraps = table && table->wordWrap();
            const QRect port = view->viewport()->rect();
            const int rows = std::min(model->rowCount(view->rootIndex()), 60);
            const int columns = model->columnCount(view->rootIndex());
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    const QModelIndex index = model->index(row, column, view->rootIndex());
                    const QRect cell = view->visualRect(index);
                    if (!cell.intersects(port) || view->indexWidget(index))
                        continue;
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.isEmpty() || index.data(Qt::ToolTipRole).toString() == text)
                        continue;
                    ++counts.texts;
                    QStyleOptionViewItem option;
                    option.initFrom(view->viewport());
                    option.font = view->font();
                    option.rect = cell;
                    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
                    option.showDecorationSelected = true;
                    if (wraps)
                        option.features |= QStyleOptionViewItem::WrapText;
                    option.widget = view;
                    const QSize needs = view->itemDelegateForIndex(index)->sizeHint(option, index);
                    if ((!wraps && needs.width() > cell.width() + 1) || needs.height() > cell.height() + 1)
                        fault(Check::text, view,
                              QStringLiteral("cell %1,%2 \"%3\" needs %4×%5, has %6×%7")
                                  .arg(row).arg(column).arg(shortText(text))
                                  .arg(needs.width()).arg(needs.height()).arg(cell.width()).arg(cell.height()));
                }
        }
    }
}

void Auditor::checkContrast(QWidget* window) {
    const QImage image = window->grab().toImage();
    // For a person reading the faults: BRINDLECOT_AUDIT_SHOTS names a folder for the grabs.
    if (const QString shots = qEnvironmentVariable("BRINDLECOT_AUDIT_SHOTS"); !shots.isEmpty()) {
        QString name = m_state + QLatin1Char(' ') + m_screen;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        image.save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    const qreal ratio = image.devicePixelRatio();
    const auto sample = [&](const QWidget* w, const QRect& area, const QFont& font, const QString& what,
                            const QString& text, std::optional<QColor> declared) {
        const QRect shown = shownRect(w, window, area);
        // Only text shown whole in height: a line scrolled half away is read once scrolled in.
        if (shown.height() < area.height() || shown.width() < std::min(area.width(), 40) || shown.height() < 4)
            return;
        if (covered(w, window, QRect(w->mapFrom(window, shown.topLeft()), shown.size())))
            return;
        ++counts.contrastAreas;
        const QRect pixels(shown.topLeft() * ratio, shown.size() * ratio);
        double contrast = testsupport::ui::textContrast(image, pixels);
        // A text of thin marks only (a dash, a ring, dots) never paints a pixel in its whole
        // colour: its colour against the sampled background is what it shows.
        if (declared && isThinMarks(text))
            contrast = testsupport::ui::contrastRatio(*declared, testsupport::ui::backgroundOf(image, pixels));
        const double wanted = isLargeText(font) ? 3.0 : 4.5;
        if (contrast + 0.005 < wanted) {
            const QColor background = testsupport::ui::backgroundOf(image, pixels);
            fault(Check::contrast, w,
                  QStringLiteral("%1%2:1 on %3, wants %4:1")
                      .arg(what.isEmpty() ? QString() : what + QStringLiteral(" "))
                      .arg(contrast, 0, 'f', 2)
                      .arg(background.name())
                      .arg(wanted, 0, 'f', 1));
        }
    };
    for (QWidget* w : shownWidgets(window)) {
        // Text of a disabled control needs no contrast (it is not content).
        if (!w->isEnabled())
            continue;
        // A video review's result the coach hid stays in the list at half opacity, marked
        // "Hidden": its dimming is how it shows as hidden.
        bool hiddenResult = false;
        for (const QWidget* p = w; p && !hiddenResult; p = p->parentWidget())
            hiddenResult = p->objectName().startsWith(QLatin1String("reviewResult-")) &&
                           qobject_cast<QGraphicsOpacityEffect*>(p->graphicsEffect());
        if (hiddenResult)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->text().trimmed().isEmpty())
                sample(label, label->contentsRect(), label->font(), QString(), label->text(),
                       label->palette().color(label->foregroundRole()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!button->text().trimmed().isEmpty())
                sample(button, button->rect().adjusted(2, 2, -2, -2), button->font(), QString(), button->text(),
                       std::nullopt);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (!combo->currentText().isEmpty())
                sample(combo, combo->rect().adjusted(2, 2, -2, -2), combo->font(), QString(), combo->currentText(),
                       std::nullopt);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!edit->text().isEmpty() && edit->echoMode() == QLineEdit::Normal)
                sample(edit, edit->rect().adjusted(2, 2, -2, -2), edit->font(), QString(), edit->text(), std::nullopt);
        } else if (w->metaObject()->indexOfMethod("drawnTextCells()") >= 0) {
            // A surface that draws texts of its own without a label each (a table's rows): each
            // text where it draws it, in its font and colour.
            QVariantList cells;
            if (!QMetaObject::invokeMethod(w, "drawnTextCells", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, cells)))
                continue;
            for (const QVariant& cell : std::as_const(cells)) {
                const QVariantMap drawn = cell.toMap();
                const QString text = drawn.value(QStringLiteral("text")).toString();
                if (!text.trimmed().isEmpty())
                    sample(w, drawn.value(QStringLiteral("rect")).toRect(), drawn.value(QStringLiteral("font")).value<QFont>(),
                           QStringLiteral("\"%1\"").arg(shortText(text)), text,
                           drawn.value(QStringLiteral("color")).value<QColor>());
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            QAbstractItemModel* model = view->model();
            if (!model)
                continue;
            const QRect port = view->viewport()->rect();
            const int rows = std::min(model->rowCount(view->rootIndex()), 60);
            const int columns = model->columnCount(view->rootIndex());
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    const QModelIndex index = model->index(row, column, view->rootIndex());
                    const QRect cell = view->visualRect(index);
                    if (!cell.intersects(port) || index.data(Qt::DisplayRole).toString().trimmed().isEmpty())
                        continue;
                    // A cell cut at the side of its view (the table scrolls sideways) may hold
                    // its text in the part scrolled away: it is read once scrolled in.
                    if ((cell & port).width() < cell.width())
                        continue;
                    QFont font = view->font();
                    if (const QVariant f = index.data(Qt::FontRole); f.isValid())
                        font = f.value<QFont>();
                    std::optional<QColor> declared;
                    if (const QVariant brush = index.data(Qt::ForegroundRole); brush.canConvert<QBrush>())
                        declared = brush.value<QBrush>().color();
                    const QString text = index.data().toString();
                    sample(view->viewport(), cell.adjusted(1, 1, -1, -1), font,
                           QStringLiteral("cell %1,%2 \"%3\"").arg(row).arg(column).arg(shortText(text)), text, declared);
                }
        }
    }
}

namespace {
bool takesTab(const QWidget* w, const QWidget* window) {
    return w != window && w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

// A Tab stop as a person meets it: the widget with what it shows. A list that gives a row
// scrolling out of reach to the item coming into it shows that item in the same widget: the
// next stop, not the first one again.
struct StopIdentity {
    const QWidget* widget = nullptr;
    QString shows;
    bool operator==(const StopIdentity&) const = default;
};

size_t qHash(const StopIdentity& stop, size_t seed = 0) { return qHashMulti(seed, stop.widget, stop.shows); }

StopIdentity identityOf(const QWidget* w) {
    QString shows = w->objectName() + QLatin1Char('\n') + w->accessibleName();
    // A surface that draws its rows and keeps the keyboard among them itself (BCDrawnRows) tells
    // which one has the keyboard through its accessible focus child.
    if (w->hasFocus() && BCDrawnRows::of(w))
        if (QAccessibleInterface* self = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w)))
            if (QAccessibleInterface* stop = self->focusChild(); stop && stop != self && !stop->object())
                shows += QLatin1Char('\n') + stop->text(QAccessible::Name);
    return {w, shows};
}
} // namespace

void Auditor::checkTab(QWidget* window) {
    // A screen may rebuild parts of itself while Tab walks it: controls that go are left out.
    QList<QPointer<QWidget>> expected;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (takesTab(w, window))
            expected.append(w);
    if (expected.isEmpty())
        return;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 1000))
        fault(Check::tab, nullptr, QStringLiteral("the window does not become active"));
    // A pane that chooses where Tab enters it (the sidebar: its current section) is walked from
    // there on, not from its first control: the walk starts outside such panes, and what stands
    // before the entry is reached inside the pane (Shift+Tab, arrows), not by Tab coming round.
    const auto inChoosingPane = [window](const QWidget* w) {
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            if (BCPanes::choosesEntry(p))
                return true;
        return false;
    };
    QPointer<QWidget> first = expected.first();
    for (const QPointer<QWidget>& w : std::as_const(expected))
        if (w && !inChoosingPane(w)) {
            first = w;
            break;
        }
    if (!first)
        return;
    first->setFocus(Qt::TabFocusReason);
    testsupport::ui::settle();
    if (QApplication::focusWidget() != first) {
        fault(Check::tab, first, QStringLiteral("the window's first control takes no focus"));
        return;
    }
    QSet<QWidget*> reached{first};
    QSet<StopIdentity> met{identityOf(first)};
    bool around = false;
    for (int step = 0; step < 2 * expected.size() + 10; ++step) {
        QWidget* from = QApplication::focusWidget();
        if (!from) {
            fault(Check::tab, nullptr, QStringLiteral("Tab left no control with the focus"));
            break;
        }
        const StopIdentity left = identityOf(from);
        QTest::keyClick(from, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* to = QApplication::focusWidget();
        if (to == first) {
            around = true;
            break;
        }
        if (!to || (to == from && identityOf(to) == left)) {
            fault(Check::tab, from, QStringLiteral("keeps Tab"));
            // Go on from the next control, as if Tab had left it.
            qsizetype at = expected.indexOf(from);
            if (at < 0 || at + 1 >= expected.size() || !expected.at(at + 1))
                break;
            to = expected.at(at + 1);
            to->setFocus(Qt::TabFocusReason);
        } else if (to->window() != window) {
            fault(Check::tab, to, QStringLiteral("Tab moved the focus into another window"));
            break;
        }
        if (met.contains(identityOf(to))) {
            fault(Check::tab, to, QStringLiteral("Tab came back here before reaching the first control again"));
            break;
        }
        met.insert(identityOf(to));
        reached.insert(to);
    }
    // Shift+Tab leaves every table, list and text area as well.
    for (const QPointer<QWidget>& w : std::as_const(expected)) {
        if (!w || !reached.contains(w) ||
            !(qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)))
            continue;
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (!w || QApplication::focusWidget() != w)
            continue;
        QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() == w)
            fault(Check::tab, w, QStringLiteral("keeps Shift+Tab"));
    }
    counts.focusStops += int(met.size());
    if (!around)
        fault(Check::tab, first, QStringLiteral("Tab from here never came back around"));
    for (QWidget* w : expected)
        if (w && !reached.contains(w) && takesTab(w, window) && !inChoosingPane(w))
            fault(Check::tab, w, QStringLiteral("Tab never reaches it"));
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

namespace {
QString valueOf(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* slider = qobject_cast<QAbstractSlider*>(w))
        return QString::number(slider->value());
    return {};
}

} // namespace

QStringList Auditor::writesSince(qsizetype before) const {
    return writes ? writes().mid(before) : QStringList();
}

void Auditor::checkWheel(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* w : shownWidgets(window)) {
        const bool value = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
        if (value && w->isEnabled())
            controls.append(w);
    }
    for (QWidget* w : controls) {
        ++counts.valueControls;
        const QString before = valueOf(w);
        const qsizetype writesBefore = writes ? writes().size() : 0;
        // A slider may move on its own (a playing video's position): only a move the slider
        // took as the user's counts.
        auto* slider = qobject_cast<QAbstractSlider*>(w);
        int userMoves = 0;
        QMetaObject::Connection moves;
        if (slider)
            moves = QObject::connect(slider, &QAbstractSlider::actionTriggered, [&userMoves](int) { ++userMoves; });
        for (int notch : {-120, 120, 120}) {
            testsupport::ui::wheelAsAPerson(w, notch);
            testsupport::ui::settle();
            const bool changed = slider ? userMoves > 0 : valueOf(w) != before;
            if (changed) {
                fault(Check::wheel, w, QStringLiteral("the wheel changed %1 to %2").arg(before, valueOf(w)));
                break;
            }
        }
        QObject::disconnect(moves);
        if (const QStringList made = writesSince(writesBefore); !made.isEmpty())
            fault(Check::wheel, w, QStringLiteral("the wheel wrote to the server: %1").arg(made.join(QStringLiteral(", "))));
    }
}

namespace {
// The stops Tab reaches once round the window from where Tab first goes, in the order it
// reaches them; `atStop` sees each while it has the focus (and may move the focus, which is
// put back before the next Tab). The focus is cleared at the end.
QList<QPointer<QWidget>> walkTab(QWidget* window, const std::function<void(QWidget*)>& atStop = {}) {
    QWidget* first = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window && !first; w = w->nextInFocusChain())
        if (takesTab(w, window))
            first = w;
    QList<QPointer<QWidget>> stops;
    if (!first)
        return stops;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 1000))
        return stops;
    // As a person starts: Tab with nothing focused.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    QTest::keyClick(window, Qt::Key_Tab);
    testsupport::ui::settle();
    QPointer<QWidget> at = QApplication::focusWidget();
    QSet<StopIdentity> met;
    // Once round: back at the first stop, or at one met before.
    for (int step = 0; at && at->window() == window && step < 500 && (stops.isEmpty() || at != stops.first()) &&
                       !met.contains(identityOf(at));
         ++step) {
        met.insert(identityOf(at));
        stops.append(at);
        if (atStop) {
            atStop(at);
            if (!at)
                break;
            if (QApplication::focusWidget() != at) {
                at->setFocus(Qt::TabFocusReason);
                testsupport::ui::settle();
            }
        }
        QTest::keyClick(at, Qt::Key_Tab);
        QCoreApplication::processEvents();
        at = QApplication::focusWidget();
    }
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    return stops;
}

// How far out from a control and in from its edges its focus ring is looked for, and the
// contrast a ring pixel keeps against what the same pixel shows without the focus.
constexpr int kRingOut = 16;
constexpr int kRingIn = 16;
constexpr double kRingContrast = 3.0;

enum class Side { top, bottom, left, right };

QString sideName(Side side) {
    switch (side) {
    case Side::top:
        return QStringLiteral("top");
    case Side::bottom:
        return QStringLiteral("bottom");
    case Side::left:
        return QStringLiteral("left");
    case Side::right:
        return QStringLiteral("right");
    }
    return {};
}

// Whether the side's edge line of `target` (window coordinates) is scrolled away or beyond
// the window rather than cut: past a viewport that scrolls that way, or off the window.
bool sideOutOfView(const QWidget* target, const QWidget* window, Side side) {
    const QRect whole(target->mapTo(window, QPoint()), target->size());
    const bool vertical = side == Side::top || side == Side::bottom;
    const int reach = BC::focusRingReach;
    const int edge = side == Side::top ? whole.top() - reach
                     : side == Side::bottom ? whole.bottom() + reach
                     : side == Side::left ? whole.left() - reach
                                          : whole.right() + reach;
    const auto outside = [&](const QRect& bounds) {
        return vertical ? edge < bounds.top() || edge > bounds.bottom() : edge < bounds.left() || edge > bounds.right();
    };
    if (outside(window->rect()))
        return true;
    for (const QWidget* p = target->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (!isViewport(p))
            continue;
        auto* area = static_cast<const QAbstractScrollArea*>(p->parentWidget());
        const QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        if (bar->maximum() > 0 && outside(QRect(p->mapTo(window, QPoint()), p->size())))
            return true;
    }
    return false;
}

// Whether the ring shows on `side` of `body` (image coordinates): somewhere along the
// middle half of that side, two pixels of the band across its edge changed with the focus
// to a colour of 3:1 against what they show without it, or one to the ring's own colour.
// `seen` is the part of `body` in view: a control taller or wider than its scrolled pane shows
// the middle of that part of its side.
bool ringShows(const QImage& focused, const QImage& plain, const QRect& body, const QRect& seen, Side side,
               const QColor& ring) {
    const bool vertical = side == Side::top || side == Side::bottom;
    const int length = vertical ? seen.width() : seen.height();
    // A ring may lie inside the control (round a segment's thumb, a link's title in its taller
    // target), never past a third of it.
    const int in = std::min(kRingIn, (vertical ? body.height() : body.width()) / 3);
    const int from = (vertical ? seen.left() : seen.top()) + length / 4;
    const int to = (vertical ? seen.left() : seen.top()) + std::max(length - length / 4, length / 4 + 1);
    for (int along = from; along < to; ++along) {
        int strong = 0;
        bool ringColour = false;
        for (int depth = -kRingOut; depth <= in; ++depth) {
            QPoint at;
            switch (side) {
            case Side::top:
                at = QPoint(along, body.top() + depth);
                break;
            case Side::bottom:
                at = QPoint(along, body.bottom() - depth);
                break;
            case Side::left:
                at = QPoint(body.left() + depth, along);
                break;
            case Side::right:
                at = QPoint(body.right() - depth, along);
                break;
            }
            if (!focused.rect().contains(at))
                continue;
            const QRgb a = focused.pixel(at), b = plain.pixel(at);
            if (a == b)
                continue;
            if (testsupport::ui::contrastRatio(a, b) >= kRingContrast)
                ++strong;
            // A designed field's focused border: a point turned to the ring's own colour.
            ringColour = ringColour || std::abs(qRed(a) - ring.red()) + std::abs(qGreen(a) - ring.green()) +
                                               std::abs(qBlue(a) - ring.blue()) <
                                           40;
        }
        if (strong >= 2 || ringColour)
            return true;
    }
    return false;
}
} // namespace

QList<QPointer<QWidget>> tabStops(QWidget* window) {
    const HeldRepaints held(window);
    return walkTab(window);
}

HeldRepaints::HeldRepaints(QWidget* window) : m_window(window), m_handle(window ? window->windowHandle() : nullptr) {
    if (m_window)
        m_window->installEventFilter(this);
    if (m_handle)
        m_handle->installEventFilter(this);
}

HeldRepaints::~HeldRepaints() {
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    // Asked for meanwhile: the repaint manager waits for the answer to its one request before it
    // sends another, so it is answered now.
    if (m_widgetAsked && m_window) {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(m_window, &request);
    }
    if (m_handleAsked && m_handle)
        static_cast<QWindow*>(m_handle.data())->requestUpdate();
}

bool HeldRepaints::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest)
        return false;
    if (watched == m_window)
        m_widgetAsked = true;
    else if (watched == m_handle)
        m_handleAsked = true;
    else
        return false;
    return true;
}

QList<Auditor::StopShape> Auditor::walkShape(QWidget* window) {
    QList<QWidget*> order = BCReadingOrder::stops(window);
    // A window that keeps its own Tab order is walked along its chain.
    if (window->property("bc.ownTabOrder").toBool()) {
        const QSet<QWidget*> stops(order.begin(), order.end());
        order.clear();
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (stops.contains(w))
                order.append(w);
    }
    QList<StopShape> shape;
    shape.reserve(order.size());
    for (const QWidget* w : std::as_const(order))
        shape.append({w, w->focusProxy(), w->isEnabled(), int(w->focusPolicy()), w->objectName(), w->accessibleName()});
    return shape;
}

void Auditor::keepWalk(QWidget* window, const QList<StopShape>& shape, const QList<QPointer<QWidget>>& stops) {
    // A walk that found nothing (the window did not become active) is not one to go by.
    if (stops.isEmpty())
        m_walk.reset();
    else
        m_walk = Walk{window, shape, stops};
}

QList<QPointer<QWidget>> Auditor::tabStopsNow(QWidget* window) {
    const QList<StopShape> shape = walkShape(window);
    // The last walk's stops, while every one of them stands and the window shows the stops it
    // showed as that walk began, as it began.
    if (m_walk && m_walk->window == window && m_walk->shape == shape &&
        std::none_of(m_walk->stops.begin(), m_walk->stops.end(), [](const QPointer<QWidget>& stop) { return stop.isNull(); }))
        return m_walk->stops;
    const QList<QPointer<QWidget>> stops = walkTab(window);
    keepWalk(window, shape, stops);
    return stops;
}

void Auditor::checkRing(QWidget* window, QWidget* focus) {
    // A screen may rebuild itself while events are let through: the stop and the control
    // its ring goes round are followed, and the stop is passed over once either is gone.
    QPointer<QWidget> guard = focus;
    // The control the ring goes round: a spin or combo box for its editor, a designed
    // field's body for its text.
    QWidget* target = BCStockStyle::ringedControl(focus);
    QWidget* up = focus->parentWidget();
    for (int level = 0; !target && up && up != window && level < 3; ++level, up = up->parentWidget())
        if (dynamic_cast<const BCShadowSource*>(up))
            target = up;
    if (!target)
        target = focus;
    // A surface that draws its rows (BCDrawnRows) rings the one with the keyboard, where it says
    // (or itself whole, as a table does, its current cell marked inside).
    std::optional<QRect> part;
    if (const BCDrawnRows* rows = BCDrawnRows::of(target);
        rows && !rows->ringsWholeSurface() && !rows->drawnRingRect().isEmpty())
        part = rows->drawnRingRect();
    if (covered(target, window, part.value_or(target->rect())))
        return;
    QRect body(target->mapTo(window, QPoint()), target->size());
    if (part)
        body = QRect(target->mapTo(window, part->topLeft()), part->size());
    // A tab bar rings its current tab.
    if (auto* tabs = qobject_cast<QTabBar*>(target); tabs && tabs->currentIndex() >= 0)
        body = QRect(tabs->mapTo(window, tabs->tabRect(tabs->currentIndex()).topLeft()),
                     tabs->tabRect(tabs->currentIndex()).size());
    const QRect area = body.adjusted(-kRingOut - 1, -kRingOut - 1, kRingOut + 1, kRingOut + 1) & window->rect();
    if (area.isEmpty())
        return;
    QPointer<QWidget> ringed = target;
    testsupport::ui::settle();
    if (!guard || !ringed)
        return;
    const QImage focused = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    focus->clearFocus();
    testsupport::ui::settle();
    if (!guard || !ringed || !target->isVisible())
        return;
    const QImage plain = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    if (focused.size() != plain.size())
        return;
    if (focused == plain) {
        fault(Check::ring, focus, QStringLiteral("a Tab stop that shows no focus (focused and not, it looks the same)"));
        return;
    }
    const QRect local(body.topLeft() - area.topLeft(), body.size());
    QRect inView = body & window->rect();
    for (const QWidget* p = target->parentWidget(); p && p != window; p = p->parentWidget())
        if (isViewport(p))
            inView &= QRect(p->mapTo(window, QPoint()), p->size());
    const QRect seen = inView.isEmpty() ? local : inView.translated(-area.topLeft());
    QStringList missing;
    for (Side side : {Side::top, Side::bottom, Side::left, Side::right})
        if (!sideOutOfView(target, window, side) &&
            !ringShows(focused, plain, local, seen, side,
                       BC::focusRingColor(BCEnvironment::instance().colorScheme(target))))
            missing << sideName(side);
    // For a person reading the faults: the grabs with and without the focus, beside the contrast grabs.
    if (const QString shots = qEnvironmentVariable("BRINDLECOT_AUDIT_SHOTS"); !shots.isEmpty() && (!missing.isEmpty())) {
        QString name = m_state + QLatin1Char(' ') + m_screen + QLatin1Char(' ') + describe(focus);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        QImage both(focused.width() * 2 + 4, focused.height(), QImage::Format_RGB32);
        both.fill(Qt::red);
        QPainter painter(&both);
        painter.drawImage(0, 0, focused);
        painter.drawImage(focused.width() + 4, 0, plain);
        painter.end();
        both.scaled(both.size() * 3).save(shots + QStringLiteral("/ring-") + name + QStringLiteral(".png"));
    }
    if (!missing.isEmpty())
        fault(Check::ring, focus,
              QStringLiteral("no ring of 3:1 on its %1 side (cut or faint)").arg(missing.join(QStringLiteral(", "))));
}

namespace {
QPoint scrolled(const QWidget* viewport) {
    auto* area = static_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    // A table scrolled by whole rows or columns counts its bars in them: its headers say how far
    // in pixels.
    if (auto* table = qobject_cast<const QTableView*>(area))
        return QPoint(table->horizontalHeader()->offset(), table->verticalHeader()->offset());
    return QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
}

// The scrolling viewports `w` lies in, the outermost first.
QList<const QWidget*> viewportsOf(const QWidget* w, const QWidget* window) {
    QList<const QWidget*> ports;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isViewport(p))
            ports.prepend(p);
    return ports;
}

// `w`'s rectangle in the content of `frame` (a viewport, or the window when null) with every
// scroll area scrolled to its start: one frame however Tab left the pages scrolled.
QRect unscrolledRect(const QWidget* w, const QWidget* frame, const QWidget* window) {
    const QWidget* base = frame ? frame : window;
    QPoint at = w->mapTo(base, QPoint());
    for (const QWidget* p = w->parentWidget(); p && p != base; p = p->parentWidget())
        if (isViewport(p))
            at += scrolled(p);
    if (frame)
        at += scrolled(frame);
    return QRect(at, w->size());
}

// Where a stop lies as Tab reaches it (a list may give its widget to another row later): the
// scrolling viewports it lies in, the outermost first, and in the unscrolled content of each
// (the window first) the rectangle of what stands for the stop there, the viewport one level
// in or the stop itself.
struct Placement {
    QString described;
    QList<const QWidget*> ports;
    QList<QRect> rects;
    bool rightToLeft = false; // the way its line reads, as the stop lays out
};

Placement placementOf(const QWidget* w, const QWidget* window) {
    Placement placement{describe(w), viewportsOf(w, window), {}, w->isRightToLeft()};
    for (qsizetype depth = 0; depth <= placement.ports.size(); ++depth)
        placement.rects.append(unscrolledRect(depth < placement.ports.size() ? placement.ports.at(depth) : w,
                                              depth > 0 ? placement.ports.at(depth - 1) : nullptr, window));
    return placement;
}

// Where `a` and `b` stand to each other: in the content of the innermost scroll area both lie
// in, where a stop inside a further scroll area stands for that area's viewport (a list
// scrolls inside its place on the page).
std::pair<QRect, QRect> placed(const Placement& a, const Placement& b) {
    qsizetype common = 0;
    while (common < a.ports.size() && common < b.ports.size() && a.ports.at(common) == b.ports.at(common))
        ++common;
    return {a.rects.at(common), b.rects.at(common)};
}

int overlap(int a0, int a1, int b0, int b1) { return std::min(a1, b1) - std::max(a0, b0); }
} // namespace

void Auditor::checkFocusWalk(QWidget* window) {
    QList<std::pair<QPointer<QWidget>, Placement>> reached;
    const QList<StopShape> shape = walkShape(window);
    const QList<QPointer<QWidget>> walked = walkTab(window, [&](QWidget* stop) {
        // Where it lies as Tab reached it, before its ring is looked at.
        reached.append({stop, placementOf(stop, window)});
        checkRing(window, stop);
    });
    keepWalk(window, shape, walked);
    // The tab order: no stop comes after one below it in its column or after it on its line
    // (right of it, or left of it where both lay out right to left; where only one does, as
    // the window reads).
    QList<Placement> stops;
    for (const auto& [stop, placement] : std::as_const(reached))
        if (stop && stop->isVisible() && !covered(stop, window, stop->rect()))
            stops.append(placement);
    for (qsizetype j = 1; j < stops.size(); ++j) {
        const Placement& later = stops.at(j);
        for (qsizetype i = 0; i < j; ++i) {
            const Placement& earlier = stops.at(i);
            const auto [a, b] = placed(earlier, later);
            const bool rightToLeft =
                earlier.rightToLeft == later.rightToLeft ? earlier.rightToLeft : window->isRightToLeft();
            if (a == b)
                continue; // the same list or area
            const int across = overlap(a.left(), a.right() + 1, b.left(), b.right() + 1);
            const int down = overlap(a.top(), a.bottom() + 1, b.top(), b.bottom() + 1);
            // Above it in its column, or before it on its line (sharing half the lower one's height).
            const bool above = across > 4 && b.bottom() + 2 < a.top();
            const bool before = down * 2 >= std::min(a.height(), b.height()) &&
                                (rightToLeft ? a.right() + 2 < b.left() : b.right() + 2 < a.left());
            if (above || before) {
                // Named as Tab reached them.
                faults.append(Fault{Check::tabOrder, m_state, m_screen, later.described,
                                    QStringLiteral("Tab reaches it after %1, which lies %2 it")
                                        .arg(earlier.described, above         ? QStringLiteral("below")
                                                                : rightToLeft ? QStringLiteral("left of")
                                                                              : QStringLiteral("right of"))});
                break;
            }
        }
    }
}

namespace {
using testsupport::ui::leastSize;

// The least size the window asks: its minimum and its layout's (a layout's height for a
// width is only a wish; a window that follows it sets its minimum).
QSize windowAsks(const QWidget* window) {
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

// What makes `window` ask `excess` more than the screen in one direction: down from the
// window, the part that asks the most, to the deepest that alone asks more than the
// excess (past it the excess is the sum of parts side by side). Scrolled pages ask nothing.
const QWidget* widestPart(const QWidget* window, int excess, bool across) {
    const QWidget* at = window;
    for (;;) {
        if (qobject_cast<const QAbstractScrollArea*>(at))
            return at;
        const QWidget* most = nullptr;
        int mostAsks = -1;
        for (QObject* child : at->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || !w->isVisible())
                continue;
            const QSize least = leastSize(w);
            const int asks = across ? least.width() : least.height();
            if (asks > mostAsks) {
                mostAsks = asks;
                most = w;
            }
        }
        if (!most || mostAsks <= excess)
            return at;
        at = most;
    }
}
// Where `window` leaves its screen's available area: "lies at 463,130 513×886, its bottom 116 px
// below the screen's 1440×900"; empty while it lies within.
QString offScreenText(const QWidget* window) {
    QScreen* on = window->screen();
    if (!on)
        return {};
    const QRect area = on->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return {};
    QStringList past;
    if (frame.bottom() > area.bottom())
        past << QStringLiteral("its bottom %1 px below").arg(frame.bottom() - area.bottom());
    if (frame.top() < area.top())
        past << QStringLiteral("its top %1 px above").arg(area.top() - frame.top());
    if (frame.right() > area.right())
        past << QStringLiteral("its right edge %1 px right of").arg(frame.right() - area.right());
    if (frame.left() < area.left())
        past << QStringLiteral("its left edge %1 px left of").arg(area.left() - frame.left());
    return QStringLiteral("lies at %1,%2 %3×%4, %5 the screen's %6×%7 at %8,%9")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(past.join(QStringLiteral(", ")))
        .arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
}
} // namespace

void Auditor::checkFit(QWidget* window) {
    const QSize room = !screen.isEmpty() ? screen
                       : window->screen() ? window->screen()->availableGeometry().size()
                                          : QSize();
    if (room.isEmpty())
        return;
    // The window and every sheet or dialog open over it.
    QList<QWidget*> windows{window};
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && top->parentWidget() && top->parentWidget()->window() == window)
            windows.append(top);
    // The window's menus, as they would open: none wider than the screen (a menu taller than
    // the screen scrolls in one column; laid out in columns side by side it ran past it).
    if (window == windows.constFirst()) {
        QList<QMenu*> menus;
        for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
            for (QAction* action : bar->actions())
                if (action->menu())
                    menus.append(action->menu());
        for (qsizetype i = 0; i < menus.size(); ++i) {
            QMenu* menu = menus.at(i);
            for (QAction* action : menu->actions())
                if (action->menu() && !menus.contains(action->menu()))
                    menus.append(action->menu());
            menu->ensurePolished();
            if (const int wide = menu->sizeHint().width(); wide > room.width())
                fault(Check::fit, menu,
                      QStringLiteral("the menu \"%1\" opens %2 wide, the screen has %3")
                          .arg(menu->title()).arg(wide).arg(room.width()));
        }
    }
    for (QWidget* w : std::as_const(windows)) {
        const QSize asks = windowAsks(w);
        const QString screenText = QStringLiteral("the screen has %1×%2").arg(room.width()).arg(room.height());
        const QString name = w == window ? QStringLiteral("the window") : QStringLiteral("a window over it (%1 [%2])")
                                                   .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        if (asks.width() > room.width() || asks.height() > room.height()) {
            const bool across = asks.width() > room.width();
            const int excess = across ? asks.width() - room.width() : asks.height() - room.height();
            const QWidget* part = widestPart(w, excess, across);
            const QSize partAsks = leastSize(part);
            fault(Check::fit, part == w ? nullptr : part,
                  QStringLiteral("%1 asks at least %2×%3, %4; this part asks %5×%6")
                      .arg(name).arg(asks.width()).arg(asks.height()).arg(screenText)
                      .arg(partAsks.width()).arg(partAsks.height()));
        } else if (w->width() > room.width() || w->height() > room.height()) {
            fault(Check::fit, nullptr,
                  QStringLiteral("%1 is %2×%3, %4").arg(name).arg(w->width()).arg(w->height()).arg(screenText));
        }
        // On the screen the windows stand on (not one the audit stands in for), each lies
        // within its available area: a sheet that grew after it showed keeps its bottom on it.
        if (const QString off = screen.isEmpty() ? offScreenText(w) : QString(); !off.isEmpty())
            fault(Check::fit, nullptr, name + QLatin1Char(' ') + off);
        // The pages in the window: one laid out wider than its area asks more than the
        // window has.
        QList<const QWidget*> parts{w};
        while (!parts.isEmpty()) {
            const QWidget* at = parts.takeFirst();
            // A page that takes its area's width (and scrolls down) but is laid out wider than
            // the area: the screen scrolls sideways or is cut. A strip that only scrolls
            // sideways is made to.
            if (auto* area = qobject_cast<const QScrollArea*>(at)) {
                const QWidget* page = area->widget();
                if (page && page->isVisible() && area->widgetResizable() &&
                    area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                    leastSize(page).width() > area->viewport()->width() + 1)
                    fault(Check::fit, area,
                          QStringLiteral("its page asks at least %1 wide, it has %2 (%3)")
                              .arg(leastSize(page).width())
                              .arg(area->viewport()->width())
                              .arg(area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                       ? QStringLiteral("cut")
                                       : QStringLiteral("the page scrolls sideways")));
                else if (page)
                    parts.append(page);
                continue;
            }
            if (qobject_cast<const QAbstractScrollArea*>(at))
                continue;
            for (QObject* child : at->children())
                if (auto* part = qobject_cast<QWidget*>(child); part && !part->isWindow() && part->isVisible())
                    parts.append(part);
        }
    }
}

void Auditor::checkDrawnTexts(QWidget* window) {
    struct Shown {
        const QWidget* widget;
        QString text;
        QRectF ink; // in the window, as far as it shows
    };
    QList<Shown> shown;
    for (QWidget* w : shownWidgets(window)) {
        // What a viewport does not show is scrolled away, not cut: only its painter's clips cut.
        const bool viewport = isViewport(w);
        const QRect visible = shownRect(w, window, w->rect());
        const QPoint offset = w->mapTo(window, QPoint());
        QList<testsupport::ui::DrawnText> lines; // as they show, in the order drawn
        QList<testsupport::ui::DrawnText> cells; // a view's items as they show (a delegate may not clip)
        for (const testsupport::ui::DrawnText& drawn : testsupport::ui::drawnTexts(w)) {
            if (viewport && drawn.ink.intersects(QRectF(w->rect())))
                cells.append(drawn);
            if (viewport && drawn.clip.isNull())
                continue;
            // A clip that holds the whole viewport is its edge (a text field clips its painter to
            // its viewport): what lies past it is scrolled away too.
            const bool scrolledAway = viewport && drawn.clip.contains(QRectF(w->rect()));
            const QRectF room = viewport ? drawn.clip : drawn.shown;
            const QRectF ink = drawn.ink;
            // A text the clips hide whole is not drawn for a person (a row scrolled out of its band).
            if (!ink.intersects(room))
                continue;
            if (covered(w, window, ink.toAlignedRect().intersected(w->rect())))
                continue;
            ++counts.drawnTexts;
            lines.append(drawn);
            if (const QString how = scrolledAway ? QString() : testsupport::ui::cutOf(drawn, room); !how.isEmpty())
                fault(how.contains(QLatin1String("side")) ? Check::unelided : Check::cutBottom, w,
                      QStringLiteral("\"%1\" is cut %2").arg(shortText(drawn.text), how));
            const QRectF inWindow = (ink & room).translated(offset) & QRectF(visible);
            if (!inWindow.isEmpty())
                shown.append({w, drawn.text, inWindow});
        }
        checkBrokenWords(w, lines);
        checkShortElidedCells(w, cells);
    }
    // Texts overlap where their glyphs' rectangles share more than a pixel each way.
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.ink.left() < b.ink.left(); });
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size() && shown.at(j).ink.left() < shown.at(i).ink.right() - 1; ++j) {
            const Shown& a = shown.at(i);
            const Shown& b = shown.at(j);
            const QRectF both = a.ink & b.ink;
            if (both.width() <= 1.5 || both.height() <= 1.5)
                continue;
            // One widget drawing a text again over itself (a shadow, an outline, a stack of
            // the same art) draws it on purpose.
            if (a.widget == b.widget && a.text == b.text)
                continue;
            fault(Check::overlap, a.widget,
                  QStringLiteral("\"%1\" overlaps \"%2\"%3 by %4×%5 px")
                      .arg(shortText(a.text), shortText(b.text),
                           a.widget == b.widget ? QString() : QStringLiteral(" of ") + describe(b.widget))
                      .arg(int(std::ceil(both.width())))
                      .arg(int(std::ceil(both.height()))));
        }
}


namespace {
// A control a person presses or types into.
bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}
} // namespace

void Auditor::checkOverlappingControls(QWidget* window) {
    struct Shown {
        const QWidget* widget;
        QRect rect; // in the window, as far as it shows
    };
    QList<Shown> shown;
    for (QWidget* w : shownWidgets(window)) {
        // A scroll bar's own parts, and a control that is part of another (a spin box's field).
        if (!isControl(w) || qobject_cast<const QScrollBar*>(w) || isViewport(w))
            continue;
        bool partOfControl = false;
        for (const QWidget* p = w->parentWidget(); p && p != window && !partOfControl; p = p->parentWidget())
            partOfControl = isControl(p) || qobject_cast<const QScrollBar*>(p);
        if (partOfControl)
            continue;
        const QRect rect = shownRect(w, window, w->rect());
        if (rect.isEmpty() || covered(w, window, w->rect()))
            continue;
        shown.append({w, rect});
    }
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.rect.left() < b.rect.left(); });
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size() && shown.at(j).rect.left() < shown.at(i).rect.right() - 2; ++j) {
            const Shown& a = shown.at(i);
            const Shown& b = shown.at(j);
            const QRect both = a.rect & b.rect;
            // Frames may touch or share a border's pixels.
            if (both.width() <= 3 || both.height() <= 3)
                continue;
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            fault(Check::overlap, a.widget,
                  QStringLiteral("the control overlaps %1 by %2×%3 px").arg(describe(b.widget)).arg(both.width()).arg(both.height()));
        }
}

namespace {
bool holdsTabStop(const QWidget* w, const QWidget* window) {
    if (takesTab(w, window))
        return true;
    for (const QWidget* child : w->findChildren<QWidget*>())
        if (takesTab(child, window))
            return true;
    return false;
}

// The widgets laid over the whole of their parent, above a shown sibling that holds a
// control (the scrim of a greeting card, a dimmed layer with a card on it); the outermost
// only.
QList<QWidget*> modalOverlays(QWidget* window) {
    QList<QWidget*> overlays;
    for (QWidget* w : shownWidgets(window)) {
        QWidget* parent = w->parentWidget();
        if (!parent || isViewport(w) || w->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            !w->geometry().contains(parent->rect()))
            continue;
        bool inside = false;
        for (const QWidget* o : std::as_const(overlays))
            inside = inside || o->isAncestorOf(w);
        if (inside)
            continue;
        bool hides = false;
        for (QObject* sibling : parent->children()) {
            if (sibling == w)
                break;
            auto* below = qobject_cast<QWidget*>(sibling);
            hides = hides || (below && !below->isWindow() && below->isVisible() && holdsTabStop(below, window));
        }
        if (hides)
            overlays.append(w);
    }
    return overlays;
}
} // namespace

void Auditor::checkModal(QWidget* window) {
    for (const QPointer<QWidget> overlay : modalOverlays(window)) {
        ++counts.overlays;
        window->activateWindow();
        // Offscreen, a window may never report itself active; the focus check below tells.
        (void)QTest::qWaitForWindowActive(window, 1000);
        testsupport::ui::settle();
        const auto holds = [&](const QWidget* w) { return w && overlay && (w == overlay || overlay->isAncestorOf(w)); };
        if (!holds(QApplication::focusWidget())) {
            QWidget* focus = QApplication::focusWidget();
            fault(Check::modal, overlay,
                  focus ? QStringLiteral("the focus is behind the overlay, on %1").arg(describe(focus))
                        : QStringLiteral("the overlay takes no focus"));
            // Go on from its first control, as a person would click it.
            for (QWidget* w = overlay->nextInFocusChain(); w && w != overlay; w = w->nextInFocusChain())
                if (overlay->isAncestorOf(w) && takesTab(w, window)) {
                    w->setFocus(Qt::MouseFocusReason);
                    break;
                }
            testsupport::ui::settle();
        }
        int stops = 0;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            stops += takesTab(w, window) ? 1 : 0;
        for (const bool forward : {true, false}) {
            for (int step = 0; step <= stops && holds(QApplication::focusWidget()); ++step) {
                QWidget* from = QApplication::focusWidget();
                if (forward)
                    QTest::keyClick(from, Qt::Key_Tab);
                else
                    QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
                QCoreApplication::processEvents();
                if (QWidget* to = QApplication::focusWidget(); !holds(to)) {
                    fault(Check::modal, overlay,
                          QStringLiteral("%1 from %2 leaves the overlay for %3")
                              .arg(forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), describe(from),
                                   to ? describe(to) : QStringLiteral("no control")));
                    break;
                }
            }
        }
        if (!overlay)
            continue;
        QWidget* target = holds(QApplication::focusWidget()) ? QApplication::focusWidget() : overlay.data();
        QTest::keyClick(target, Qt::Key_Escape);
        testsupport::ui::settle();
        if (overlay && overlay->isVisible())
            fault(Check::modal, overlay, QStringLiteral("Escape does not close it"));
    }
}

} // namespace screenaudit

namespace screenaudit {

namespace {
bool isClass(const QWidget* w, const char* name) {
    return qstrcmp(w->metaObject()->className(), name) == 0;
}

bool partOfCalendar(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QCalendarWidget*>(p))
            return true;
    return false;
}

} // namespace

// What the stock style draws whole, of a kind the design kit draws itself: a push button
// with its body (the design's is BCButton), a tool button (BCButton in its ghost look, or
// BCMenuButton for one that opens a menu), a menu picker (BCComboBox), a check box
// (BCCheckBox), a framed box (the design's is BCSurface), a table with a grid or a frame (the
// design's have neither). A widget that paints itself (a ring source, a subclass of its own) is
// not the style's.
QString stockKind(const QWidget* w) {
    if (dynamic_cast<const BCFocusRingSource*>(w))
        return {};
    // A flat push button (a row that is a button) paints no body until the pointer is on it;
    // a checkable one is an option of a row of choices, which the style draws as a segment.
    if (isClass(w, "QPushButton")) {
        auto* push = static_cast<const QPushButton*>(w);
        if (!push->isFlat() && !push->isCheckable())
            return QStringLiteral("push button");
    }
    // The scroll arrows of a tab bar and the month arrows of a calendar are parts of those
    // controls, not buttons of the screen.
    // A tool button of its own class (one without its own meta object too) paints itself.
    if (typeid(*w) == typeid(QToolButton) && !qobject_cast<const QTabBar*>(w->parentWidget()) && !partOfCalendar(w))
        return QStringLiteral("tool button");
    // The design's menu picker is BCComboBox.
    if (isClass(w, "QComboBox"))
        return QStringLiteral("combo box");
    // The design's on/off control is BCCheckBox: a stock box, or one painted as something else
    // (a switch), is a second look for the same control.
    if (qobject_cast<const QCheckBox*>(w) && !qobject_cast<const BCCheckBox*>(w))
        return QStringLiteral("check box");
    // The design's tables draw no grid between their cells (BCDesktopTable, the painted tables).
    if (auto* table = qobject_cast<const QTableView*>(w); table && table->showGrid())
        return QStringLiteral("gridded table");
    if ((qobject_cast<const QTableView*>(w) || qobject_cast<const BCPaintedTable*>(w)) &&
        static_cast<const QFrame*>(w)->frameWidth() > 0)
        return QStringLiteral("framed table");
    if (isClass(w, "QFrame")) {
        auto* frame = static_cast<const QFrame*>(w);
        const QFrame::Shape shape = frame->frameShape();
        if (frame->frameWidth() > 0 && (shape == QFrame::Box || shape == QFrame::Panel ||
                                        shape == QFrame::StyledPanel || shape == QFrame::WinPanel))
            return QStringLiteral("framed box");
    }
    return {};
}

namespace {

// The design's control of a stock kind.
QString designedKind(const QString& kind) {
    if (kind == QLatin1String("push button"))
        return QStringLiteral("BCButton");
    if (kind == QLatin1String("tool button"))
        return QStringLiteral("BCButton (ghost or icon-only) or BCMenuButton");
    if (kind == QLatin1String("combo box"))
        return QStringLiteral("BCComboBox");
    if (kind == QLatin1String("check box"))
        return QStringLiteral("BCCheckBox");
    if (kind == QLatin1String("framed box"))
        return QStringLiteral("BCSurface");
    return QStringLiteral("frameless table without a grid");
}

} // namespace

void Auditor::checkStock(QWidget* window) {
    // The kit has a control of every kind the stock style draws, so a stock one is a second look
    // wherever it shows, beside the kit's or on a screen of its own.
    for (QWidget* w : shownWidgets(window)) {
        if (covered(w, window, w->rect()))
            continue;
        const QString kind = stockKind(w);
        if (kind.isEmpty())
            continue;
        ++counts.stockControls;
        fault(Check::stock, w, QStringLiteral("a %1 drawn by the stock style, not the design's %2").arg(kind, designedKind(kind)));
    }
}

} // namespace screenaudit
