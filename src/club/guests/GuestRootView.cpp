#include "club/guests/GuestRootView.h"
#include "design/ScreenContent.h"
#include <QScrollArea>

#include "club/guests/GuestInvitesView.h"
#include "club/guests/GuestRanksView.h"
#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "club/guests/GuestViewSupport.h"
#include "base/async/TaskKeeper.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QPainter>
#include <QShortcut>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The dimming layer under the greeting card, filling the whole root. It is modal: the
// focus stays on the card (Tab and Shift+Tab go round its controls, a focus that strays
// behind it is brought back) and Escape answers it as `onEscape` does.
class GuestRootScrim : public QWidget {
public:
    GuestRootScrim(QWidget* parent, std::function<void()> onEscape) : QWidget(parent) {
        setObjectName(QStringLiteral("ranks-unlocked-overlay"));
        BCAccessible::setLabel(this, QString());
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, std::move(onEscape));
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && isVisible() && now->window() == window() && now != this && !isAncestorOf(now))
                focusFirst(Qt::OtherFocusReason);
        });
    }

    // Gives the focus to the card's first control.
    void focusFirst(Qt::FocusReason reason) {
        const QList<QWidget*> controls = stops();
        if (!controls.isEmpty())
            controls.first()->setFocus(reason);
    }

protected:
    bool focusNextPrevChild(bool next) override {
        const QList<QWidget*> controls = stops();
        if (controls.isEmpty())
            return false;
        const qsizetype at = controls.indexOf(QApplication::focusWidget());
        const qsizetype count = controls.size();
        const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
        controls.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), BCKit::color(this, BC::Colors::scrim));
    }

private:
    // The card's controls Tab stops at, in the window's focus order.
    QList<QWidget*> stops() const {
        QList<QWidget*> controls;
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && !w->focusProxy() &&
                (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
                controls.append(w);
        return controls;
    }
};

} // namespace

GuestRootView::Model GuestRootView::compute(const AppStore& store) {
    Model model;
    const auto home = store.guestHome();
    model.showsRanks = home && !home->leaderboardTeams().isEmpty();
    model.pending = store.pendingRanksUnlock();
    return model;
}

GuestRootView::GuestRootView(AppStore& store, Parts parts, QWidget* parent)
    : QWidget(parent), m_store(store), m_parts(std::move(parts)), m_tasks(new BCViewTasks(this)),
      m_render(this, [this] { return compute(m_store); }, [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("guest-root"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tabs switch with the design's segmented control, centred over the content; the
    // tab widget keeps the pages and its own bar stays hidden.
    m_switcherRow = new QHBoxLayout;
    m_switcherRow->setContentsMargins(12, 10, 12, 6);
    layout->addLayout(m_switcherRow);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("guest-tabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->hide();
    // No Tab stop of its own: the hidden bar it would hand the focus to takes none.
    m_tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    m_tabs->setFocusProxy(nullptr);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tabs, 1);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_switcher)
            m_switcher->setSelection(int(selection()));
    });

    AppStore* s = &m_store;
    QPointer<GuestRootView> self(this);
    // The window's Refresh also asks who the account is now: a guest a coach made a member
    // leaves guest mode for the team without a restart.
    BCRefresh::provide(this, [s] {
        guestTasks().keep([](AppStore* store) -> QCoro::Task<void> {
            try {
                co_await store->loadBootstrap();
            } catch (...) {
                // The store keeps its error; guest mode stays as it is.
            }
        }(s));
    });
    m_invites = stacked([s, self]() -> QWidget* {
        return new GuestInvitesView(*s, [self] {
            if (self)
                self->select(GuestTab::profile);
        });
    });
    m_tabs->addTab(m_invites, BCIcon::icon(QStringLiteral("calendar"), 16, BC::Colors::ink), tr("Invites"));
    m_profile = stacked([this]() -> QWidget* {
        if (m_parts.profile)
            return m_parts.profile();
        return new QWidget;
    });
    m_tabs->addTab(m_profile, BCIcon::icon(QStringLiteral("person"), 16, BC::Colors::ink), tr("Profile"));
    rebuildSwitcher();

    // The guest home loads each time guest mode comes on screen.
    m_tasks->task(QStringLiteral("home"), [s](CancellationToken) -> QCoro::Task<void> {
        co_await s->loadGuestHome();
    });
    m_render.flush();
}

QWidget* GuestRootView::stacked(std::function<QWidget*()> content) {
    if (m_parts.stack)
        return m_parts.stack(std::move(content));
    return content();
}

void GuestRootView::rebuildSwitcher() {
    QList<int> present{int(GuestTab::invites)};
    if (m_ranks)
        present << int(GuestTab::ranks);
    present << int(GuestTab::profile);
    if (m_switcher && m_switcher->options().size() == present.size())
        return;
    const bool hadFocus = m_switcher && m_switcher->isAncestorOf(QApplication::focusWidget());
    if (m_switcher)
        m_switcher->deleteLater();
    m_switcher = BCSegmentedControl::create<int>(
        tr("Guest mode"), present, int(selection()),
        [this](const int& tab) {
            switch (GuestTab(tab)) {
            case GuestTab::invites:
                return tr("Invites");
            case GuestTab::ranks:
                return tr("Ranks");
            case GuestTab::profile:
                return tr("Profile");
            }
            return QString();
        },
        this);
    m_switcher->setObjectName(QStringLiteral("guest-tab-switcher"));
    connect(m_switcher, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& tab) { select(GuestTab(tab.toInt())); });
    while (QLayoutItem* item = m_switcherRow->takeAt(0))
        delete item;
    m_switcherRow->addStretch(1);
    m_switcherRow->addWidget(m_switcher);
    m_switcherRow->addStretch(1);
    if (hadFocus && m_switcher->segmentCount() > 0)
        m_switcher->segment(std::max(0, m_switcher->selectedIndex()))->setFocus(Qt::OtherFocusReason);
    // The card, when one shows, stays over the new switcher too.
    if (m_overlay)
        m_overlay->raise();
}

GuestRootView::GuestTab GuestRootView::selection() const {
    QWidget* current = m_tabs->currentWidget();
    if (current == m_profile)
        return GuestTab::profile;
    if (m_ranks && current == m_ranks)
        return GuestTab::ranks;
    return GuestTab::invites;
}

void GuestRootView::select(GuestTab tab) {
    switch (tab) {
    case GuestTab::invites:
        m_tabs->setCurrentWidget(m_invites);
        break;
    case GuestTab::ranks:
        if (m_ranks)
            m_tabs->setCurrentWidget(m_ranks);
        break;
    case GuestTab::profile:
        m_tabs->setCurrentWidget(m_profile);
        break;
    }
}

void GuestRootView::apply(const Model& model) {
    if (model.showsRanks && !m_ranks) {
        AppStore* s = &m_store;
        m_ranks = stacked([s]() -> QWidget* { return new GuestRanksView(*s, std::nullopt); });
        m_tabs->insertTab(1, m_ranks, BCIcon::icon(QStringLiteral("trophy.fill"), 16, BC::Colors::ink), tr("Ranks"));
        rebuildSwitcher();
    } else if (!model.showsRanks && m_ranks) {
        m_tabs->removeTab(m_tabs->indexOf(m_ranks));
        m_ranks->deleteLater();
        m_ranks = nullptr;
        rebuildSwitcher();
    }
    // Each change of the pending team (and the first look) may greet it; a card on screen stays.
    if (!m_unlock && model.pending)
        showCard(*model.pending);
}

void GuestRootView::showCard(const GuestTeam& team) {
    m_unlock = team;
    QPointer<GuestRootView> self(this);
    auto* scrim = new GuestRootScrim(this, [self] {
        if (self)
            self->later();
    });
    m_overlay = scrim;
    auto* outer = new QVBoxLayout(m_overlay);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card scrolls where the window is too short for it (the smallest window at the
    // largest text): squeezed, its message lost its last lines.
    auto* scroll = new QScrollArea(m_overlay);
    scroll->setObjectName(QStringLiteral("ranks-unlocked-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto* center = new QVBoxLayout(holder);
    center->setContentsMargins(20, 20, 20, 20);
    scroll->setWidget(holder);
    BC::scrollFollowsFocus(scroll);
    outer->addWidget(scroll);
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::overlay, 24, holder);
    auto* surfaceLayout = new QVBoxLayout(surface);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    m_card = new RanksUnlockedView(
        team,
        [self] {
            if (self)
                self->openUnlockedRanks();
        },
        [self] {
            if (self)
                self->later();
        },
        surface);
    surfaceLayout->addWidget(m_card);
    // Centred by stretches rather than by alignment: an aligned item's height is reckoned
    // for the whole width, where the card (480 at most) wraps its message on fewer lines
    // than it shows, so in a window shorter than the card its message lost a line.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(surface);
    row->addStretch(1);
    center->addStretch(1);
    center->addLayout(row);
    center->addStretch(1);
    m_overlay->setGeometry(rect());
    m_overlay->show();
    m_overlay->raise();
    scrim->focusFirst(Qt::OtherFocusReason);
}

void GuestRootView::closeCard() {
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
        m_overlay = nullptr;
    }
    m_unlock.reset();
}

void GuestRootView::openUnlockedRanks() {
    if (!m_unlock)
        return;
    m_store.markRanksUnlockCelebrated(m_unlock->id);
    closeCard();
    m_render.flush();
    select(GuestTab::ranks);
}

void GuestRootView::later() {
    if (!m_unlock)
        return;
    m_store.markRanksUnlockCelebrated(m_unlock->id);
    closeCard();
    m_render.flush();
}

void GuestRootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_overlay)
        m_overlay->setGeometry(rect());
}
