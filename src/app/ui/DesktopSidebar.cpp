#include "app/ui/DesktopSidebar.h"

#include "app/ui/ShellText.h"
#include "app/ui/ShellTasks.h"
#include "design/BCUnsavedText.h"
#include "design/BCAccessible.h"
#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCBrand.h"
#include "design/BCEnvironment.h"
#include "design/BCFocusRingSource.h"
#include "design/BCPanes.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"

#include <QApplication>
#include <QActionGroup>
#include <QPointer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

std::optional<QString> clubGroupName(const AppStore& store) {
    return store.canManageClub() ? std::optional(store.clubName()) : std::nullopt;
}

void passClicks(QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A section row (and the team switcher and the account row): as tall as its symbol, title
// and badge at the text size in effect, the selection and hover drawn as fills and the
// keyboard focus as the ring outside the row.
class DesktopSidebarRow : public QToolButton, public BCFocusRingSource {
    Q_OBJECT // its own class name, so that a section row takes the design's accessible interface
public:
    // A click takes the keyboard focus, as Tab does, so the keys go on from the row clicked.
    explicit DesktopSidebarRow(QWidget* parent) : QToolButton(parent) { setFocusPolicy(Qt::StrongFocus); }

    QSize sizeHint() const override { return layout() ? layout()->sizeHint().expandedTo({0, 30}) : QSize(0, 30); }
    QSize minimumSizeHint() const override {
        return layout() ? layout()->minimumSize().expandedTo({0, 30}) : QSize(0, 30);
    }
    int heightForWidth(int width) const override {
        return layout() ? std::max(30, layout()->totalHeightForWidth(width)) : 30;
    }

    // A count at the row's end, outside its layout: the row is as tall with it as without, so
    // a count that arrives moves no row below. The layout leaves its width free while the
    // count is there, and gives it back to the title when the count goes.
    void setTrailing(QWidget* trailing) {
        if (layout() && !m_trailing)
            m_baseRight = layout()->contentsMargins().right();
        m_trailing = trailing;
        trailing->installEventFilter(this);
        placeTrailing();
    }
    QWidget* trailing() const { return m_trailing; }
    void clearTrailing() {
        if (!m_trailing)
            return;
        delete m_trailing.data();
        if (layout()) {
            QMargins margins = layout()->contentsMargins();
            margins.setRight(m_baseRight);
            layout()->setContentsMargins(margins);
        }
    }

protected:
    bool event(QEvent* event) override {
        BCShadowPainter::follow(this, event);
        return QToolButton::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QToolButton::focusInEvent(event);
        for (QWidget* at = parentWidget(); at; at = at->parentWidget())
            if (auto* sidebar = qobject_cast<DesktopSidebar*>(at)) {
                sidebar->keyboardCameTo(this, event->reason());
                break;
            }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_trailing && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::FontChange))
            placeTrailing();
        return QToolButton::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QToolButton::resizeEvent(event);
        placeTrailing();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        const QPainterPath shape = BC::roundedRect(QRectF(rect()), BC::Radius::control);
        if (isChecked())
            p.fillPath(shape, BC::Desktop::Colors::tintSoft.resolve(scheme));
        if (isDown() || (underMouse() && isEnabled()))
            p.fillPath(shape, BC::Desktop::Colors::hover.resolve(scheme));
    }

public:
    // Places the count at the row's end and keeps the title clear of it.
    void placeTrailing() {
        if (!m_trailing || !layout())
            return;
        const QSize hint = m_trailing->sizeHint();
        QMargins margins = layout()->contentsMargins();
        const int right = kTrailingMargin + hint.width() + layout()->spacing();
        if (margins.right() != right) {
            margins.setRight(right);
            layout()->setContentsMargins(margins);
        }
        m_trailing->setGeometry(width() - kTrailingMargin - hint.width(), (height() - hint.height()) / 2, hint.width(),
                                hint.height());
    }

private:
    static constexpr int kTrailingMargin = 8;
    QPointer<QWidget> m_trailing;
    int m_baseRight = 0;
};

// The row's count: made when it first shows, then changed in place, and gone at none, so
// that a count that arrives or changes takes its size at once and no row is made anew.
void showCount(DesktopSidebarRow* row, DesktopSection section, qint64 count) {
    auto* badge = static_cast<BCBadge*>(row->trailing());
    if (count <= 0) {
        row->clearTrailing();
        return;
    }
    if (!badge) {
        badge = new BCBadge(QString::number(count), QString(), BCBadge::Tone::accent, true, row);
        badge->setObjectName(QStringLiteral("macSidebar-badge-") + DesktopSections::rawValue(section));
        passClicks(badge);
        row->setTrailing(badge);
        badge->show(); // a row already on screen shows no child made after it on its own
        return;
    }
    if (badge->text() != QString::number(count)) {
        badge->setContent(QString::number(count), QString(), BCBadge::Tone::accent);
        row->placeTrailing(); // a wider count takes more of the title's room at once
    }
}

// The same rows in the same groups: only their counts may differ.
bool sameRows(const QList<DesktopSidebar::Model::Group>& a, const QList<DesktopSidebar::Model::Group>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.title == y.title && x.sections == y.sections;
    });
}

// Whether a Tab or Shift+Tab press is being handled now: the keyboard then moves by a person's
// key, not by a control given the focus by the program.
class TabPressWatch final : public QObject {
public:
    static bool pressing() { return instance().m_pressing; }

private:
    static TabPressWatch& instance() {
        static TabPressWatch* watch = [] {
            auto* made = new TabPressWatch;
            made->setParent(qApp);
            qApp->installEventFilter(made);
            return made;
        }();
        return *watch;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_pressing) {
                m_pressing = true;
                QMetaObject::invokeMethod(this, [this] { m_pressing = false; }, Qt::QueuedConnection);
            }
        }
        return false;
    }
    bool m_pressing = false;

public:
    static void install() { instance(); }
};

} // namespace

qint64 DesktopSidebar::badge(const AppStore& store, DesktopSection section) {
    switch (section) {
    case DesktopSection::calendar:
        return store.eventsNeedingResponse().size();
    case DesktopSection::fines: {
        const auto board = store.fineBoard();
        if (!board)
            return 0;
        for (const auto& member : board->members)
            if (member.userId == board->viewer.userId)
                return member.openCount;
        return 0;
    }
    case DesktopSection::clubReferees:
        return store.openRefereeDutyCount();
    default:
        return 0;
    }
}

DesktopSidebar::Model DesktopSidebar::compute(const AppStore& store) {
    Model model;
    for (const auto& group : DesktopSections::groups(store.isCoach(), clubGroupName(store))) {
        Model::Group row{group.title, group.sections, {}};
        for (DesktopSection section : group.sections)
            row.badges.append(badge(store, section));
        model.groups.append(row);
    }
    const auto boot = store.bootstrap();
    const auto active = store.activeTeam();
    if (boot)
        for (const Team& team : boot->teams)
            model.teams.append({team.id, team.name, active && active->id == team.id});
    if (active) {
        model.activeName = active->name;
        model.activeRole = ShellText::formattedCode(active->membership.role);
    }
    if (boot) {
        model.hasAccount = true;
        model.displayName = ShellText::accountDisplayName(boot->user);
        if (boot->user.image)
            model.image = QUrl(*boot->user.image);
        if (active && active->membership.position)
            model.positionLine = ShellText::positionLabel(*active->membership.position);
    }
    return model;
}

DesktopSidebar::DesktopSidebar(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)),
      m_render(this, [this] { return compute(m_store); }, [this](const Model& m) { apply(m); }) {
    setObjectName(QStringLiteral("macSidebar"));
    // F6 (and Tab from outside) comes in on the section row the keyboard left, else on the
    // current section: never on the team switcher above the sections or the account below.
    BCPanes::setEntry(this, [this](QWidget* last) -> QWidget* {
        if (last && m_rowButtons.key(qobject_cast<QToolButton*>(last), -1) >= 0)
            return last;
        return m_selection ? m_rowButtons.value(int(*m_selection)) : nullptr;
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        m_keyboardInside = now && isAncestorOf(now);
    });
    TabPressWatch::install();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Team switcher, pinned above the rows.
    // The menu opens on a click rather than as the button's own menu: a tool button's menu
    // draws an indicator, and hiding it with a style sheet froze the button's palette in the
    // appearance it was made in (a white box in Dark).
    m_switcher = new DesktopSidebarRow(this);
    m_switcher->setAutoRaise(true);
    // Not fixed, as the section rows: a fixed row keeps its one-line height when its texts wrap.
    QSizePolicy wrapping(QSizePolicy::Expanding, QSizePolicy::Preferred);
    wrapping.setHeightForWidth(true);
    m_switcher->setSizePolicy(wrapping);
    m_menu = new QMenu(m_switcher);
    connect(m_switcher, &QToolButton::clicked, this, [this] {
        m_menu->popup(m_switcher->mapToGlobal(QPoint(0, m_switcher->height())));
    });
    auto* label = new QHBoxLayout(m_switcher);
    label->setContentsMargins(10, 8, 10, 8);
    label->setSpacing(10);
    auto* tile = new BCAppIconTile(30, m_switcher);
    passClicks(tile);
    label->addWidget(tile);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_teamName = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, m_switcher);
    m_teamName->setTextFormat(Qt::PlainText);
    m_teamRole = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, m_switcher);
    m_teamRole->setTextFormat(Qt::PlainText);
    passClicks(m_teamName);
    passClicks(m_teamRole);
    texts->addWidget(m_teamName);
    texts->addWidget(m_teamRole);
    label->addLayout(texts, 1);
    m_chevron = new BCSymbolLabel(QStringLiteral("chevron.up.chevron.down"), [] { return BC::Typography::caption(); },
                                  BC::Colors::muted, m_switcher);
    passClicks(m_chevron);
    label->addWidget(m_chevron);
    auto* switcherBox = new QWidget(this);
    auto* switcherMargins = new QVBoxLayout(switcherBox);
    switcherMargins->setContentsMargins(10, 2, 10, 6);
    switcherMargins->addWidget(m_switcher);
    m_switcher->setMinimumHeight(52);
    layout->addWidget(switcherBox);

    // Section rows.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // It only holds the rows: Tab goes to them, never to the area, which shows no focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    m_rows = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(8, 4, 8, 4);
    // Room between rows for a focused row's ring.
    m_rowsLayout->setSpacing(BC::focusRingReach + 1);
    scroll->setWidget(m_rows);
    layout->addWidget(scroll, 1);

    // Account row.
    m_account = new DesktopSidebarRow(this);
    m_account->setAutoRaise(true);
    m_account->setSizePolicy(wrapping);
    m_account->setToolTip(QStringLiteral("Settings (Ctrl+,)"));
    auto* accountLayout = new QHBoxLayout(m_account);
    accountLayout->setContentsMargins(14, 10, 14, 10);
    accountLayout->setSpacing(10);
    m_avatar = new BCAvatar(QString(), std::nullopt, BCAvatar::Size::sm, true, m_account);
    passClicks(m_avatar);
    accountLayout->addWidget(m_avatar);
    auto* accountTexts = new QVBoxLayout;
    accountTexts->setSpacing(0);
    m_accountName = new BCTextLabel(QString(), [] {
        QFont f = BC::Typography::callout();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Colors::ink, m_account);
    m_accountName->setTextFormat(Qt::PlainText);
    m_accountPosition = new BCTextLabel(QString(), [] { return BC::Typography::caption(); }, BC::Colors::muted, m_account);
    m_accountPosition->setTextFormat(Qt::PlainText);
    passClicks(m_accountName);
    passClicks(m_accountPosition);
    accountTexts->addWidget(m_accountName);
    accountTexts->addWidget(m_accountPosition);
    accountLayout->addLayout(accountTexts, 1);
    auto* gear = new BCSymbolLabel(QStringLiteral("gearshape"), [] { return BC::Typography::body(); }, BC::Colors::muted,
                                   m_account);
    passClicks(gear);
    accountLayout->addWidget(gear);
    m_account->setMinimumHeight(56);
    connect(m_account, &QToolButton::clicked, this, &DesktopSidebar::openSettings);
    // Inset as the team switcher is, so that its focus ring keeps its bottom and sides inside
    // the window.
    auto* accountBox = new QWidget(this);
    auto* accountMargins = new QVBoxLayout(accountBox);
    accountMargins->setContentsMargins(BC::focusRingReach + 1, 2, BC::focusRingReach + 1, BC::focusRingReach + 3);
    accountMargins->addWidget(m_account);
    layout->addWidget(accountBox);

    // Administrators keep the club's duty board loaded for the "Referees" badge. The team's
    // first loads already ask for it, so a board held or on its way is not asked for again.
    auto adminKey = [this] { return QVariant(m_store.isAdmin()); };
    QPointer<DesktopSidebar> self(this);
    m_tasks->task(
        QStringLiteral("refereeDuties"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self || !self->m_store.isAdmin() || !self->m_store.canManageClub())
                co_return;
            if (self->m_store.refereeDuties() || self->m_store.refereeDutiesLoading())
                co_return;
            co_await self->m_store.loadRefereeDuties();
        },
        adminKey());
    connect(&store, &AppStore::bootstrapChanged, this, [this, adminKey] { m_tasks->setKey(QStringLiteral("refereeDuties"), adminKey()); },
            Qt::QueuedConnection);
    m_render.flush();
}

void DesktopSidebar::setSelection(std::optional<DesktopSection> selection) {
    m_selection = selection;
    refreshChecks();
}

void DesktopSidebar::apply(const Model& model) {
    // Team switcher.
    m_teamName->setText(model.activeName.value_or(QStringLiteral("No team")));
    m_teamRole->setVisible(model.activeRole.has_value());
    m_teamRole->setText(model.activeRole.value_or(QString()));
    m_chevron->setVisible(model.teams.size() >= 2);
    m_switcher->setEnabled(model.teams.size() >= 2);
    m_switcher->setAccessibleName(QStringLiteral("Team: ") + model.activeName.value_or(QStringLiteral("none")));
    m_menu->clear();
    qDeleteAll(m_menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    // One team at a time: the menu marks the active one as a choice, not a check box.
    auto* group = new QActionGroup(m_menu);
    group->setExclusive(true);
    for (const auto& team : model.teams) {
        QAction* action = m_menu->addAction(team.name);
        action->setObjectName(QStringLiteral("macTeamSwitcher-") + team.id);
        action->setCheckable(true);
        action->setChecked(team.active);
        group->addAction(action);
        const QString id = team.id;
        connect(action, &QAction::triggered, this, [this, id] {
            const auto boot = m_store.bootstrap();
            if (!boot)
                return;
            for (const Team& t : boot->teams)
                if (t.id == id) {
                    Team chosen = t;
                    // Another team starts every screen of the window over: typed text asks first.
                    QPointer<DesktopSidebar> self(this);
                    BCUnsavedText::askBeforeLeaving(
                        this, window(),
                        [store = &m_store, chosen] {
                            shellTasks().start([store, chosen](CancellationToken) -> QCoro::Task<void> {
                                co_await store->selectTeam(chosen);
                            });
                        },
                        [self] {
                            if (!self)
                                return;
                            const auto active = self->m_store.activeTeam();
                            for (QAction* shown : self->m_menu->actions())
                                if (shown->isCheckable())
                                    shown->setChecked(active && shown->objectName() ==
                                                                    QStringLiteral("macTeamSwitcher-") + active->id);
                        });
                    return;
                }
        });
    }

    rebuildRows(model);

    // Account row.
    m_account->setVisible(model.hasAccount);
    m_account->setAccessibleName(model.displayName + QStringLiteral(", Settings"));
    m_avatar->setName(model.displayName);
    m_avatar->setImageURL(model.image);
    m_accountName->setText(model.displayName);
    m_accountPosition->setVisible(model.positionLine.has_value());
    m_accountPosition->setText(model.positionLine.value_or(QString()));
}

void DesktopSidebar::rebuildRows(const Model& model) {
    if (m_shownRows && m_shownRows->groups == model.groups)
        return;
    if (m_shownRows && sameRows(m_shownRows->groups, model.groups)) {
        m_shownRows = model;
        for (const auto& group : model.groups)
            for (int i = 0; i < group.sections.size(); ++i)
                if (QToolButton* row = m_rowButtons.value(int(group.sections.at(i))))
                    showCount(static_cast<DesktopSidebarRow*>(row), group.sections.at(i), group.badges.value(i));
        return;
    }
    m_shownRows = model;
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        // Hidden at once: a row that waits for its deletion is drawn nowhere meanwhile.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_rowButtons.clear();
    for (const auto& group : model.groups) {
        auto* header = new BCTextLabel(group.title, [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_rows);
        header->setTextFormat(Qt::PlainText);
        header->setContentsMargins(8, 10, 8, 2);
        header->setProperty("bc.a11y.heading", true);
        m_rowsLayout->addWidget(header);
        for (int i = 0; i < group.sections.size(); ++i) {
            const DesktopSection section = group.sections.at(i);
            auto* row = new DesktopSidebarRow(m_rows);
            row->setObjectName(QStringLiteral("macSidebar-") + DesktopSections::rawValue(section));
            row->setCheckable(true);
            // A row that shows its section is read as a selected button, not a check box.
            BCAccessible::setSelected(row, false);
            row->setAutoRaise(true);
            // Not fixed: a fixed row keeps its one-line height when its title wraps.
            QSizePolicy rowPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            rowPolicy.setHeightForWidth(true);
            row->setSizePolicy(rowPolicy);
            row->setAccessibleName(DesktopSections::title(section));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(8, 4, 8, 4);
            rowLayout->setSpacing(8);
            auto* symbol = new BCSymbolLabel(DesktopSections::symbol(section), [] { return BC::Typography::body(); },
                                             BC::Colors::accent, row);
            passClicks(symbol);
            rowLayout->addWidget(symbol);
            auto* title = new BCTextLabel(DesktopSections::title(section), [] { return BC::Typography::body(); },
                                          BC::Colors::ink, row);
            title->setTextFormat(Qt::PlainText);
            title->setObjectName(QStringLiteral("macSidebar-title-") + DesktopSections::rawValue(section));
            // At the largest text sizes a title takes a second line rather than being cut.
            title->setWordWrap(true);
            passClicks(title);
            rowLayout->addWidget(title, 1);
            showCount(row, section, group.badges.value(i));
            connect(row, &QToolButton::clicked, this, [this, section] {
                m_selection = section;
                refreshChecks();
                emit selectionChanged(section);
            });
            m_rowButtons.insert(int(section), row);
            m_rowsLayout->addWidget(row);
        }
    }
    m_rowsLayout->addStretch();
    refreshChecks();
}

QList<QToolButton*> DesktopSidebar::sectionRows() const {
    QList<QToolButton*> rows;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (auto* row = qobject_cast<QToolButton*>(m_rowsLayout->itemAt(i)->widget()); row && !row->isHidden())
            rows.append(row);
    return rows;
}

void DesktopSidebar::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        const QList<QToolButton*> rows = sectionRows();
        if (!rows.isEmpty()) {
            (event->key() == Qt::Key_Home ? rows.first() : rows.last())->setFocus(Qt::TabFocusReason);
            event->accept();
            return;
        }
    }
    if (plain && event->key() == Qt::Key_Escape) {
        emit backRequested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}


void DesktopSidebar::keyboardCameTo(QWidget* row, Qt::FocusReason reason) {
    // Only Tab and Shift+Tab from outside; a click, Tab between the rows or a row the program
    // gives the keyboard stays where it is.
    if (m_keyboardInside || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) ||
        !TabPressWatch::pressing())
        return;
    if (QWidget* entry = BCPanes::entry(this); entry && entry != row)
        entry->setFocus(reason);
}

void DesktopSidebar::refreshChecks() {
    for (auto it = m_rowButtons.begin(); it != m_rowButtons.end(); ++it) {
        const bool shown = m_selection && int(*m_selection) == it.key();
        it.value()->setChecked(shown);
        BCAccessible::setSelected(it.value(), shown);
    }
}

#include "DesktopSidebar.moc"
