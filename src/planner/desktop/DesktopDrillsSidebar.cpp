/*
 * Builds a column of drill cards with a search field and focus chips, and sends the coach's clicks
 * to the planner store as adds. Typing, a chip's press or a store change gives the search task a
 * new request(), runSearch fetches the answer into m_result, and refresh() redraws the chips and
 * the list from the members. rebuildChips and rebuildList each compare a text key with the one
 * last drawn, so refresh() may be called freely. The two coroutines are static and hold the column
 * through a QPointer, which they test again after each wait because the column can be destroyed
 * meanwhile.
 */
#include "planner/desktop/DesktopDrillsSidebar.h"

#include "base/async/Sleep.h"
#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DeskParts.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/TrainingPlannerStore.h"
#include "design/BCWordFlow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

BCTextLabel* sidebarLabel(const QString& text, std::function<QFont()> font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A focus chip: a dot and a title on a capsule, tinted while chosen.
class SidebarChip : public QToolButton {
public:
    // The chosen state is fixed for the chip's life. A change of choice is shown by building new
    // chips, which rebuildChips does because the chosen category is part of its key.
    SidebarChip(const QString& title, std::optional<BCColor> dot, bool selected, QWidget* parent)
        : QToolButton(parent), m_dot(dot), m_selected(selected) {
        setText(title);
        BCKit::followTextSize(this, [] { return BC::Typography::caption(); });
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setProperty("bc.a11y.selected", selected);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
    }
    bool selected() const { return m_selected; }
    // 24 px at the normal text size; as tall as its line plus the capsule's ends at larger text.
    QSize sizeHint() const override {
        const int text = fontMetrics().horizontalAdvance(text_());
        // Must agree with paintEvent: 10 px at each end, and 12 px for a dot with its gap. A title
        // 40 px wide needs 60 px without a dot and 72 px with one.
        return {10 + (m_dot ? 12 : 0) + text + 10, std::max(24, fontMetrics().height() + 10)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(BC::roundedRect(QRectF(rect()), 9999),
                         (m_selected ? BC::Desktop::Colors::tintSoft : BC::Desktop::Colors::control).resolve());
        double x = 10;
        if (m_dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_dot->resolve());
            // The dot is 6 px wide, from x = 10 to 16, and centred on the height; the step of 12
            // then leaves a 6 px gap before the title at x = 22.
            painter.drawEllipse(QRectF(x, height() / 2.0 - 3, 6, 6));
            x += 12;
        }
        painter.setPen((m_selected ? BC::Desktop::Colors::tintText : BC::Desktop::Colors::text).resolve());
        painter.setFont(font());
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text_());
    }

private:
    QString text_() const { return text(); }
    std::optional<BCColor> m_dot;
    bool m_selected;
};

// One drill: its small diagram, name, detail line and fit, and the add button.
class SidebarCard : public QWidget {
public:
    // WA_Hover makes Qt send the HoverEnter and HoverLeave events that event() turns into
    // repaints; paintEvent then asks underMouse() whether to draw the tint.
    explicit SidebarCard(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(BC::roundedRect(QRectF(rect()), 8), BC::Desktop::Colors::hover.resolve());
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }
};

// A card's add button. The arrows walk the cards' add buttons, Up and Down stopping at the
// first and the last: past either end the keyboard stays on the card, where the ring shows.
class SidebarAddButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Keys other than a plain Up or Down go to the base class, so Space still presses the
        // button. The keypad modifier is let through because macOS sets it on ordinary arrow keys.
        if ((key != Qt::Key_Up && key != Qt::Key_Down) || (event->modifiers() & ~Qt::KeypadModifier)) {
            QToolButton::keyPressEvent(event);
            return;
        }
        // The button's parent is its card and the card's parent is the list's content, so the
        // search below finds the add buttons of the other cards too. A wrapper put between button
        // and card would break this walk.
        QWidget* list = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        QList<SidebarAddButton*> walk;
        if (list)
            for (SidebarAddButton* b : list->findChildren<SidebarAddButton*>())
                if (b->isVisibleTo(list) && b->isEnabled())
                    walk.append(b);
        // Order follows the position on screen rather than the order of child objects. Both
        // positions are taken in window coordinates because the buttons sit in different cards,
        // where their own y values are not comparable.
        std::stable_sort(walk.begin(), walk.end(), [](const QWidget* a, const QWidget* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        const qsizetype at = walk.indexOf(this);
        const qsizetype next = at + (key == Qt::Key_Down ? 1 : -1);
        // indexOf gives -1 if this button is not in the walk, and then focus stays put. With three
        // buttons, Down on the last gives next = 3, which fails the size test, and Up on the first
        // gives -1.
        if (at >= 0 && next >= 0 && next < walk.size())
            walk.at(next)->setFocus(Qt::TabFocusReason);
        // Accepted even when focus did not move: passed on, the arrow would reach the scroll area
        // and scroll the list.
        event->accept();
    }
};

} // namespace

BCColor DesktopDrillsSidebar::dotColor(FocusStyle style) {
    // There is no default branch, so a compiler that checks enum switches can point out a style
    // added without a colour. The return after the switch covers a value outside the listed ones.
    switch (style) {
    case FocusStyle::amber: return BC::Desktop::Colors::focusAmber;
    case FocusStyle::blue: return BC::Desktop::Colors::focusBlue;
    case FocusStyle::violet: return BC::Desktop::Colors::focusViolet;
    case FocusStyle::red: return BC::Desktop::Colors::focusRed;
    case FocusStyle::green: return BC::Desktop::Colors::focusGreen;
    case FocusStyle::slate: return BC::Desktop::Colors::focusSlate;
    }
    return BC::Desktop::Colors::focusSlate;
}

// The widgets are built before the search task is registered, since runSearch ends in refresh(),
// which fills m_chipFlow and m_list. The closing refresh() draws the chips and the loading state
// without waiting for an answer.
DesktopDrillsSidebar::DesktopDrillsSidebar(std::shared_ptr<TrainingPlannerStore> planner,
                                           std::function<void(const QString&)> onAdded, QWidget* parent)
    : QWidget(parent), m_planner(std::move(planner)), m_onAdded(std::move(onAdded)),
      m_sleep([](std::chrono::milliseconds duration, CancellationToken token) {
          return sleepFor(duration, std::move(token));
      }) {
    setObjectName(QStringLiteral("macDrillsSidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 12);
    header->setSpacing(12);
    auto* title = sidebarLabel(QStringLiteral("Drills"),
                               [] {
                                   QFont font = BC::Typography::subheadline();
                                   font.setBold(true);
                                   return font;
                               },
                               BC::Desktop::Colors::text, this);
    title->setProperty("bc.a11y.header", true);
    header->addWidget(title);
    auto* search = new QWidget(this);
    search->setAutoFillBackground(true);
    BCKit::setPaletteColor(search, QPalette::Window, BC::Desktop::Colors::control);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(8);
    auto* glass = new BCSymbolLabel(QStringLiteral("magnifyingglass"), [] { return BC::Typography::footnote(); },
                                    BC::Desktop::Colors::textSecondary, search);
    searchRow->addWidget(glass);
    m_field = new QLineEdit(search);
    m_field->setObjectName(QStringLiteral("macDrillsSidebarSearch"));
    m_field->setAccessibleName(QStringLiteral("Search the drills"));
    m_field->setFrame(false);
    // A bare field in its own pill: the style rings it.
    m_field->setProperty("bc.focusRing", true);
    BCKit::followTextSize(m_field, [] { return BC::Typography::footnote(); });
    m_field->setPlaceholderText(QStringLiteral("Search drills"));
    // textEdited reports only the user's typing, not setText, so setQuery can write to the field
    // without being called again through this connection.
    connect(m_field, &QLineEdit::textEdited, this, &DesktopDrillsSidebar::setQuery);
    searchRow->addWidget(m_field, 1);
    // 30 px at the normal text size, and as tall as the field at larger text.
    const auto fitSearch = [search, glass, field = m_field] {
        // The tallest of the three wins: a field of 22 px and a symbol of 16 px give 30, while a
        // field of 41 px gives 41.
        search->setFixedHeight(std::max({30, field->sizeHint().height(), glass->sizeHint().height()}));
    };
    fitSearch();
    // After the field's and the symbol's fonts have followed a change of text size.
    BCKit::onTypeSizeChanged(search, [search, fitSearch] {
        // Queued on the search widget, so the call is dropped if that widget is destroyed before
        // it runs.
        QMetaObject::invokeMethod(search, fitSearch, Qt::QueuedConnection);
    });
    header->addWidget(search);
    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("macDrillsSidebarFocus"));
    m_chips->setAccessibleName(QStringLiteral("Filter by focus"));
    m_chipFlow = new BCWordFlow(6, m_chips);
    header->addWidget(m_chips);
    column->addLayout(header);
    m_header = header;

    auto* scroll = new QScrollArea(this);
    // The content takes the viewport's width, so with the horizontal bar off the cards are laid
    // out to the column's width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(8, 8, 8, 8);
    m_list->setSpacing(0);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    m_listArea = scroll;
    auto* footer = sidebarLabel(
        QStringLiteral("Pin a block to keep it as a Team drill. Edits inside this training stay in this training."),
        [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary, this);
    footer->setWordWrap(true);
    footer->setContentsMargins(16, 12, 16, 12);
    column->addWidget(footer);
    m_footer = footer;

    m_tasks = new BCViewTasks(this);
    // The task's lambda keeps a weak pointer rather than this, so a search that resumes after the
    // column is gone finds null and stops.
    const QPointer<DesktopDrillsSidebar> self(this);
    m_tasks->task(
        QStringLiteral("search"), [self](CancellationToken token) { return runSearch(self, std::move(token)); },
        request());
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopDrillsSidebar::scheduleRefresh);
    refresh();
}

DesktopDrillsSidebar::~DesktopDrillsSidebar() = default;

void DesktopDrillsSidebar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    holdWrappedLines();
}

bool DesktopDrillsSidebar::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The chips' flow measures its lines after it is laid out, and asks for a layout again.
    if (event->type() == QEvent::LayoutRequest)
        holdWrappedLines();
    return handled;
}

// Called after each resize and each layout request. The height follows the width, so a minimum
// computed once would cut the wrapped chips or footer in a narrower column.
void DesktopDrillsSidebar::holdWrappedLines() {
    // The chips and the footer wrap onto more lines as the column narrows (or the text grows):
    // the column asks their height at its width, with the list at its least.
    const int need = std::max(layout()->minimumSize().height(),
                              m_header->heightForWidth(width()) + m_listArea->minimumSizeHint().height() +
                                  m_footer->heightForWidth(width()));
    // Stops the loop that would otherwise arise, since setting a minimum height can itself lead to
    // another layout request and so back here.
    if (need == minimumHeight())
        return;
    setMinimumHeight(need);
    emit leastHeightChanged();
}

QString DesktopDrillsSidebar::request() const {
    // The library changes with the plan: a block added from it or pinned to it (a pinned
    // block's drill is in the library now) asks again.
    QString key = m_query + QLatin1Char('\n') + m_categoryID.value_or(QStringLiteral("\x01")) + QLatin1Char('\n') +
                  QString::number(m_planner->blocks().size());
    for (const TrainingBlock& block : m_planner->blocks())
        if (block.sourceLibraryDrillId)
            key += QLatin1Char('\n') + *block.sourceLibraryDrillId;
    return key;
}

// Flattens the answer's sections in their order, without removing repeats, so a drill that stands
// in two sections gets two cards. Before the first answer the list is empty, which state() tells
// apart from an empty answer.
QList<PlannerContracts::LibraryDrill> DesktopDrillsSidebar::drills() const {
    QList<PlannerContracts::LibraryDrill> all;
    if (m_result)
        for (const auto& section : m_result->sections)
            all += section.drills;
    return all;
}

QString DesktopDrillsSidebar::state() const {
    // A result outranks a failure: if a later search fails, the earlier drills stay listed
    // although failed() is true. "failed" appears only when no search has yet succeeded.
    if (!m_result)
        return m_failed ? QStringLiteral("failed") : QStringLiteral("loading");
    return drills().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

void DesktopDrillsSidebar::setQuery(const QString& query) {
    m_query = query;
    // Skipped when the text came from the field itself, because setText would move the cursor to
    // the end while the user types in the middle.
    if (m_field->text() != query)
        m_field->setText(query);
    m_tasks->setKey(QStringLiteral("search"), request());
}

void DesktopDrillsSidebar::chooseCategory(const std::optional<QString>& categoryID) {
    // Pressing the chosen chip again clears the filter: with "a" chosen, "a" gives none and "b"
    // gives "b". A null argument also gives none.
    m_categoryID = categoryID && categoryID == m_categoryID ? std::nullopt : categoryID;
    m_tasks->setKey(QStringLiteral("search"), request());
    // Moves the chip's tint at once, without waiting for the search. The list keeps the previous
    // answer until the new one arrives.
    refresh();
}

void DesktopDrillsSidebar::add(const PlannerContracts::LibraryDrill& drill) {
    // Every click counts: one that comes while an add of this column runs (the plan is busy
    // with it) waits its turn.
    if (m_adding) {
        m_waitingAdds.append(drill.id);
        return;
    }
    if (!m_planner->canEdit())
        return;
    // The first click also passes through the queue, from which runAdds takes it straight away.
    // Setting m_adding here marks a run as under way, so later clicks join it instead of starting
    // a second one.
    m_waitingAdds.append(drill.id);
    m_adding = drill.id;
    refresh();
    plannerTasks().keep(runAdds(QPointer<DesktopDrillsSidebar>(this), m_planner, m_onAdded));
}

// The parameters are taken by value so that the coroutine's frame owns them. The store and the
// callback therefore outlast the column, and an add already sent can finish and report its block
// after the column is closed.
QCoro::Task<void> DesktopDrillsSidebar::runAdds(QPointer<DesktopDrillsSidebar> self,
                                                std::shared_ptr<TrainingPlannerStore> planner,
                                                std::function<void(const QString&)> onAdded) {
    // Evaluated anew after each add, so clicks that arrived during the wait are picked up. If the
    // column is gone the loop ends, and drills still waiting in its queue are not added.
    while (self && !self->m_waitingAdds.isEmpty()) {
        const QString drillID = self->m_waitingAdds.takeFirst();
        self->m_adding = drillID;
        self->refresh();
        const bool added = co_await planner->addBlockFromLibrary(drillID);
        // The id reported is that of the block selected once the add has finished. If none is
        // selected, onAdded is not called even though the add succeeded.
        const std::optional<QString> blockID = planner->selectedBlockID();
        if (added && blockID && onAdded)
            onAdded(*blockID);
        // A refused add shows its reason; the clicks behind it are not sent into the same refusal.
        if (!added && self)
            self->m_waitingAdds.clear();
    }
    if (self) {
        // Cleared only when the queue is empty, so the next click starts a new run; the refresh
        // then puts the plus back on the last drill's button.
        self->m_adding.reset();
        self->refresh();
    }
}

QCoro::Task<void> DesktopDrillsSidebar::runSearch(QPointer<DesktopDrillsSidebar> self, CancellationToken token) {
    if (!self)
        co_return;
    // A copy of the pointer keeps the store alive across the waits below, even if the column that
    // held it is destroyed.
    const std::shared_ptr<TrainingPlannerStore> planner = self->m_planner;
    // Waits only once there is something to show. Until a first answer arrives, including after a
    // failed search, the request goes out without delay.
    if (self->m_result) {
        // Copied so that the callable survives the wait even if setSleeper replaces the member or
        // the column goes away.
        const Sleeper sleep = self->m_sleep;
        co_await sleep(std::chrono::milliseconds(200), token);
        if (token.isCancelled() || !self)
            co_return;
    }
    PlannerContracts::LibraryQuery query;
    query.text = self->m_query;
    if (self->m_categoryID)
        query.categoryIDs = {*self->m_categoryID};
    // Its own request: the palette's searches and this column's never void each other.
    const std::optional<PlannerContracts::LibrarySearch> answer = co_await planner->fetchLibrarySearch(query);
    // The token is tested as well as the column: a search cancelled for a newer request must not
    // put its late answer over the newer one.
    if (token.isCancelled() || !self)
        co_return;
    self->m_failed = !answer.has_value();
    // On failure the previous result is kept and only m_failed changes, so the list does not
    // vanish after one failed search.
    if (answer)
        self->m_result = answer;
    self->refresh();
}

// Gathers a burst of store changes into one redraw: five signals before control returns to the
// event loop queue one call. The call belongs to this object, so Qt drops it if the column is
// destroyed first.
void DesktopDrillsSidebar::scheduleRefresh() {
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_tasks->setKey(QStringLiteral("search"), request());
        refresh();
    }, Qt::QueuedConnection);
}

void DesktopDrillsSidebar::refresh() {
    // Cleared before the rebuilds, so a store change that comes during them can queue another
    // refresh.
    m_refreshQueued = false;
    rebuildChips();
    rebuildList();
}

void DesktopDrillsSidebar::rebuildChips() {
    const QList<PlannerContracts::DrillCategory> choices = m_planner->focusCategoryChoices();
    QString key = m_categoryID.value_or(QString());
    for (const auto& category : choices)
        key += QLatin1Char('\n') + category.id + QLatin1Char('\t') + category.label + QLatin1Char('\t') + category.key;
    // The count matters on the first call: with no category chosen and no choices the key is
    // empty, like the initial m_chipsKey, and the "All" chip would not be built without it.
    if (key == m_chipsKey && m_chipFlow->count() > 0)
        return;
    m_chipsKey = key;
    diagramwidgets::discardItems(m_chipFlow);
    auto* all = new SidebarChip(QStringLiteral("All"), std::nullopt, !m_categoryID, m_chips);
    all->setObjectName(QStringLiteral("macDrillsSidebarFocus-all"));
    connect(all, &QToolButton::clicked, this, [this] {
        // "All" does nothing while already chosen, which avoids a needless request and redraw.
        if (m_categoryID)
            chooseCategory(std::nullopt);
    });
    m_chipFlow->addWidget(all);
    for (const auto& category : choices) {
        auto* chip = new SidebarChip(category.label, dotColor(focusStyle(category.key)), m_categoryID == category.id,
                                     m_chips);
        chip->setObjectName(QStringLiteral("macDrillsSidebarFocus-") + category.id);
        // The handler outlives this loop and the local list of choices, so it captures its own
        // copy of the id.
        const QString id = category.id;
        connect(chip, &QToolButton::clicked, this, [this, id] { chooseCategory(id); });
        m_chipFlow->addWidget(chip);
    }
}

void DesktopDrillsSidebar::rebuildList() {
    const QList<PlannerContracts::LibraryDrill> shown = drills();
    const bool canAdd = m_planner->canEdit();
    // The key covers the state, the right to edit, the running add, and each drill's id, name,
    // detail line and short fit text. It is not empty even without drills, so the first call gets
    // past the comparison and builds the list.
    QString key = state() + QLatin1Char('\n') + (canAdd ? QStringLiteral("edit") : QStringLiteral("read")) +
                  QLatin1Char('\n') + m_adding.value_or(QString());
    for (const auto& drill : shown)
        key += QLatin1Char('\n') + drill.id + QLatin1Char('\t') + drill.name + QLatin1Char('\t') + drill.detailLine() +
               QLatin1Char('\t') + (drill.fit ? drill.fit->shortText() : QString());
    if (key == m_listKey)
        return;
    m_listKey = key;
    diagramwidgets::discardItems(m_list);
    QWidget* content = m_list->parentWidget();
    const QString now = state();
    // These texts must match those state() returns. In the three states handled here there are no
    // drills, so the card loop below adds nothing.
    if (now == QStringLiteral("failed")) {
        auto* text = sidebarLabel(QStringLiteral("The library couldn\u2019t be loaded."),
                                  [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::danger, content);
        text->setObjectName(QStringLiteral("macDrillsSidebarFailed"));
        text->setContentsMargins(8, 8, 8, 8);
        m_list->addWidget(text);
    } else if (now == QStringLiteral("loading")) {
        auto* progress = new QProgressBar(content);
        progress->setObjectName(QStringLiteral("macDrillsSidebarLoading"));
        // An equal minimum and maximum of 0 make Qt show a busy indicator with no percentage.
        progress->setRange(0, 0);
        progress->setMaximumWidth(80);
        m_list->addWidget(progress, 0, Qt::AlignHCenter);
    } else if (now == QStringLiteral("empty")) {
        auto* text = sidebarLabel(QStringLiteral("No drills yet. Pin a block to keep it here."),
                                  [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textSecondary, content);
        text->setObjectName(QStringLiteral("macDrillsSidebarEmpty"));
        text->setContentsMargins(8, 8, 8, 8);
        m_list->addWidget(text);
    }
    for (const PlannerContracts::LibraryDrill& drill : shown) {
        auto* card = new SidebarCard(content);
        card->setObjectName(QStringLiteral("macDrillsSidebarCard-") + drill.id);
        card->setAccessibleName(drill.name);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(12);
        row->addWidget(new DeskDiagramThumb(drill.drillContent, {}, card));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = sidebarLabel(drill.name, [] { return BC::Typography::labelSm(); }, BC::Desktop::Colors::text, card);
        name->setWordWrap(false);
        texts->addWidget(name);
        auto* detail = sidebarLabel(drill.detailLine(), [] { return BC::Typography::caption(); },
                                    BC::Desktop::Colors::textSecondary, card);
        detail->setWordWrap(false);
        texts->addWidget(detail);
        if (drill.fit) {
            texts->addSpacing(2);
            texts->addWidget(new DeskFitBadge(drill.fit, true, card), 0, Qt::AlignLeft);
        }
        row->addLayout(texts, 1);
        // Without the right to edit, the cards are still listed but carry no button. The right is
        // part of the key above, so gaining or losing it rebuilds them.
        if (canAdd) {
            auto* addButton = new SidebarAddButton(card);
            addButton->setObjectName(QStringLiteral("macDrillsSidebarAdd-") + drill.id);
            addButton->setFixedSize(28, 28);
            addButton->setToolTip(QStringLiteral("Add to the end of the plan"));
            addButton->setAccessibleName(QStringLiteral("Add ") + drill.name);
            // The drill being added shows an ellipsis in place of the plus. The button is not
            // disabled, so another click on it still reaches add() and is queued.
            if (m_adding == drill.id) {
                addButton->setText(QStringLiteral("\u2026"));
                addButton->setProperty("adding", true);
            } else {
                addButton->setIcon(BCIcon::icon(QStringLiteral("plus"), 12, BC::Desktop::Colors::tintText));
            }
            // The handler runs long after this loop, so it holds a copy of the drill instead of a
            // reference into the local list.
            const PlannerContracts::LibraryDrill chosen = drill;
            connect(addButton, &QToolButton::clicked, this, [this, chosen] { add(chosen); });
            row->addWidget(addButton);
        }
        m_list->addWidget(card);
    }
    // Added last so that spare height falls below the cards and they stay at the top.
    m_list->addStretch(1);
}
