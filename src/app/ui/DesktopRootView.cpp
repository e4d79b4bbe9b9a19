#include "app/ui/DesktopRootView.h"

#include "app/ui/AppStack.h"
#include "app/ui/DestinationScreens.h"
#include "app/ui/DesktopSidebar.h"
#include "app/ui/ShellTasks.h"
#include "base/async/TaskKeeper.h"
#include "design/BCEnvironment.h"
#include "design/BCPanes.h"
#include "design/BCRefresh.h"
#include "design/BCUnsavedText.h"
#include "store/AppStore.h"

#include <QPointer>
#include <QSettings>
#include <QShowEvent>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString storageKey = QStringLiteral("macSection");
}

QList<DesktopSection> DesktopRootView::allowedSections(const AppStore& store) {
    const std::optional<QString> club = store.canManageClub() ? std::optional(store.clubName()) : std::nullopt;
    return DesktopSections::allowed(store.isCoach(), club);
}

DesktopRootView::DesktopRootView(AppStore& store, QSettings& sceneStorage, AppNavigator* navigator, QWidget* parent)
    : QWidget(parent), m_store(store), m_storage(sceneStorage), m_navigator(navigator) {
    setObjectName(QStringLiteral("macRootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    m_sidebar = new DesktopSidebar(store, split);
    m_detail = new QWidget(split);
    m_detail->setObjectName(QStringLiteral("macRootView-detail"));
    auto* detailLayout = new QVBoxLayout(m_detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    split->addWidget(m_sidebar);
    split->addWidget(m_detail);
    split->setStretchFactor(1, 1);
    // The sidebar widens with the text size, up to 1.6 times its width at the normal size,
    // so that a section's title keeps whole words on its lines.
    const auto fitSidebar = [this, split] {
        const double grow = std::clamp(BC::typeScale(BCEnvironment::instance().typeSize()), 1.0, 1.6);
        m_sidebar->setMinimumWidth(int(220 * grow));
        m_sidebar->setMaximumWidth(int(300 * grow));
        split->setSizes({int(240 * grow), 1200});
    };
    fitSidebar();
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, fitSidebar);
    layout->addWidget(split);

    connect(m_sidebar, &DesktopSidebar::selectionChanged, this, &DesktopRootView::chooseSection);
    connect(m_sidebar, &DesktopSidebar::openSettings, this, &DesktopRootView::openSettings);
    connect(m_sidebar, &DesktopSidebar::backRequested, this, [this] {
        if (m_stack && !m_stack->path().isEmpty())
            m_stack->goBack();
    });

    // F6 steps from the sidebar to the screen and its side pane and round again, Shift+F6 the
    // other way (with Ctrl too, for a control that keeps F6 itself).
    BCPanes::mark(m_sidebar);
    BCPanes::mark(m_detail);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_F6),
                                    QKeySequence(Qt::SHIFT | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        const bool forward = !(key[0].keyboardModifiers() & Qt::ShiftModifier);
        connect(shortcut, &QShortcut::activated, this, [this, forward] { BCPanes::step(this, forward); });
    }

    // The window's Refresh also asks who the account is now: a player made coach (or a coach
    // made player) elsewhere gets the sections of the role without signing out.
    AppStore* s = &m_store;
    BCRefresh::provide(this, [s] {
        shellTasks().keep([](AppStore* store) -> QCoro::Task<void> {
            try {
                co_await store->refreshAccount();
            } catch (...) {
                // The screens' own reloads say what failed; the window stays as it is.
            }
        }(s));
    });

    m_allowed.setBinding([this] { return allowedSections(m_store); });
    m_allowedNotifier = m_allowed.addNotifier([this] {
        QMetaObject::invokeMethod(this, &DesktopRootView::allowedChanged, Qt::QueuedConnection);
    });
}

void DesktopRootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_restored)
        restore();
    // In place of the sign-in (or the loading screen) the keyboard is nowhere: it goes to the
    // section's first control, its main list, not to the window's first one (the sidebar's).
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [self = QPointer<DesktopRootView>(this)] {
            if (!self || !self->isVisible() || !self->m_stack)
                return;
            QWidget* focused = self->window()->focusWidget();
            if (!focused || !focused->isVisible() || !self->isAncestorOf(focused))
                self->m_stack->focusFirstControl();
        });
}

void DesktopRootView::prepare() {
    if (!m_restored)
        restore();
    // A widget polished once passes on no later polish to children added since.
    ensurePolished();
    if (m_stack)
        m_stack->ensurePolished();
}

void DesktopRootView::restore() {
    m_restored = true;
    const QList<DesktopSection> allowed = m_allowed.value();
    DesktopSection section = DesktopSections::fromRawValue(m_storage.value(storageKey, QStringLiteral("calendar")).toString())
                             .value_or(DesktopSection::calendar);
    if (!allowed.contains(section))
        section = DesktopSection::calendar;
    selectionChanged(section);
}

void DesktopRootView::select(std::optional<DesktopSection> selection) {
    chooseSection(selection);
}

void DesktopRootView::chooseSection(std::optional<DesktopSection> selection) {
    if (!selection || selection == m_shown || !m_stack) {
        selectionChanged(selection);
        return;
    }
    // Another section drops the shown one's stack and what was typed in it.
    QPointer<DesktopRootView> self(this);
    BCUnsavedText::askBeforeLeaving(
        this, m_stack,
        [self, selection] {
            if (self)
                self->selectionChanged(selection);
        },
        [self] {
            if (self)
                self->m_sidebar->setSelection(self->m_selection);
        });
}

void DesktopRootView::selectionChanged(std::optional<DesktopSection> selection) {
    m_selection = selection;
    m_sidebar->setSelection(selection);
    if (!selection)
        return; // a cleared list keeps the screen in place
    // Written only when it changes: each write rewrites and syncs the whole settings file,
    // and the window's start shows the section it stored.
    const QString raw = DesktopSections::rawValue(*selection);
    if (m_storage.value(storageKey).toString() != raw)
        m_storage.setValue(storageKey, raw);
    show(*selection);
}

void DesktopRootView::allowedChanged() {
    if (!m_restored || !m_shown)
        return;
    if (!m_allowed.value().contains(*m_shown))
        selectionChanged(DesktopSection::calendar);
}

void DesktopRootView::show(DesktopSection section) {
    if (m_shown == section && m_stack)
        return; // the same section keeps its stack and what was pushed on it
    m_shown = section;
    if (m_stack) {
        m_stack->hide();
        m_stack->deleteLater();
    }
    AppStore* store = &m_store;
    m_stack = new AppStack(m_store, [store, section] { return sectionScreen(section, *store); }, std::nullopt,
                           m_navigator, m_detail);
    m_stack->setObjectName(QStringLiteral("macRootView-stack-") + DesktopSections::rawValue(section));
    m_detail->layout()->addWidget(m_stack);
}
