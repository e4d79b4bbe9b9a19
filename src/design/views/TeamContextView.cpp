/*
 * Shows the active team as a row and, when the model allows switching, makes it a button that
 * opens a sheet of teams. Store signals lead to reload(), which computes a fresh model and
 * rebuilds the row if it differs. In the sheet, one of the user's own teams closes it and asks the
 * store to select that team, while a guest team opens a page inside the sheet and leaves the
 * active team alone. m_showingTeams and m_sheet track the open sheet and are reset however it
 * closes.
 */
#include "design/views/TeamContextView.h"

#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One factory serves every view in the program. It is empty until setGuestRanksFactory() is
// called, and chooseGuestTeam() copes with that.
TeamContextView::GuestRanksFactory& teamContextGuestRanks() {
    static TeamContextView::GuestRanksFactory factory;
    return factory;
}

// A flat button whose label is a horizontal row at least 44 high.
class TeamContextRowButton : public QAbstractButton {
public:
    explicit TeamContextRowButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    // Adds a label part; it lets clicks through to the button.
    template <typename W> W* add(W* widget, int stretch = 0) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(widget, stretch, Qt::AlignVCenter);
        return widget;
    }
    // The vertical policy is Fixed, so this height is the one used: contents 30 high give 44,
    // contents 52 high give 52.
    QSize sizeHint() const override { return row->sizeHint().expandedTo(QSize(0, 44)); }
    QSize minimumSizeHint() const override { return QSize(row->minimumSize().width(), 44); }
    QHBoxLayout* row;

protected:
    // The child labels paint themselves, so the button adds just a faint veil while it is pressed.
    void paintEvent(QPaintEvent*) override {
        if (!isDown())
            return;
        QPainter painter(this);
        QColor veil = BC::Colors::ink.resolve(BCEnvironment::instance().colorScheme(this));
        veil.setAlphaF(0.06);
        painter.fillRect(rect(), veil);
    }
};

BCSymbolLabel* teamContextChevron(const QString& symbol) {
    auto* chevron = new BCSymbolLabel(symbol, [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); },
                                      BC::Desktop::Colors::tintText);
    // The button around the chevron carries the accessible name, so the symbol would be noise to a
    // screen reader.
    BCAccessible::setHidden(chevron);
    return chevron;
}

BCTextLabel* teamContextHeaderName(const QString& name) {
    auto* label = new BCTextLabel(name, [] { return BC::font(BC::TextStyle::title3, QFont::DemiBold); },
                                  BC::Colors::ink);
    return label;
}

} // namespace

TeamContextView::TeamContextView(AppStore& store, bool membershipRow, QWidget* parent)
    : QWidget(parent), m_store(&store), m_membershipRow(membershipRow) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_store) {
        // Copy the store's values on its signals.
        connect(m_store, &AppStore::activeTeamChanged, this, &TeamContextView::reload);
        connect(m_store, &AppStore::bootstrapChanged, this, &TeamContextView::reload);
        connect(m_store, &AppStore::guestHomeChanged, this, &TeamContextView::reload);
    }
    // This calls rebuild() directly because reload() returns early when nothing changed. With no
    // team at all the computed model equals the empty one, and the view would never be collapsed.
    m_model = m_store ? compute(*m_store) : Model{};
    rebuild();
}

TeamContextView::~TeamContextView() {
    // An open sheet is deleted here, while the members its finished handler writes to still exist.
    if (m_sheet)
        delete m_sheet.data();
}

void TeamContextView::setGuestRanksFactory(GuestRanksFactory factory) {
    teamContextGuestRanks() = std::move(factory);
}

// A missing bootstrap or guest home leaves its list empty, so a partly loaded store still gives a
// usable model.
TeamContextView::Model TeamContextView::compute(const AppStore& store) {
    Model model;
    model.activeTeam = store.activeTeam();
    if (const auto boot = store.bootstrap())
        model.ownTeams = boot->teams;
    if (const auto home = store.guestHome())
        model.guestTeams = home->leaderboardTeams();
    return model;
}

void TeamContextView::reload() {
    if (!m_store)
        return;
    Model next = compute(*m_store);
    // An equal model keeps the present widgets, so a signal that changes nothing shown does not
    // replace the button under the user's pointer or focus.
    if (next == m_model)
        return;
    m_model = std::move(next);
    rebuild();
}

void TeamContextView::rebuild() {
    // The old row is hidden at once so that it takes no room beside the new one, and deleted later
    // because one of its own signals may still be running.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    if (!m_model.activeTeam) {
        // Takes no space without an active team.
        setVisible(false);
        // This sets both the minimum and maximum height to 0. The two calls below undo both when a
        // team appears; otherwise the row would stay collapsed.
        setFixedHeight(0);
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setVisible(true);
    const QString name = m_model.activeTeam->name;
    if (!m_model.canSwitch()) {
        auto* display = new QWidget;
        display->setMinimumHeight(44);
        auto* row = new QHBoxLayout(display);
        row->setContentsMargins(0, 0, 0, 0);
        if (m_membershipRow) {
            auto* label = new BCTextLabel(tr("Team"), [] { return BC::Typography::body(); }, BC::Colors::ink);
            auto* value = new BCTextLabel(name, [] { return BC::Typography::body(); }, BC::Colors::muted);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(label);
            row->addStretch(1);
            row->addWidget(value);
            display->setAccessibleName(tr("Team") + QStringLiteral(", ") + name);
            // The two labels are presented as one element, read as "Team, " and the name.
            BCAccessible::setCombined(display);
        } else {
            row->addWidget(teamContextHeaderName(name));
            row->addStretch(1);
        }
        m_content = display;
    } else {
        auto* button = new TeamContextRowButton;
        if (m_membershipRow) {
            button->add(new BCTextLabel(tr("Team"), [] { return BC::Typography::body(); }, BC::Colors::ink));
            button->row->addStretch(1);
            button->add(new BCTextLabel(name, [] { return BC::Typography::body(); }, BC::Colors::muted));
            button->add(teamContextChevron(QStringLiteral("chevron.right")));
        } else {
            button->add(teamContextHeaderName(name));
            button->add(teamContextChevron(QStringLiteral("chevron.down")));
            button->row->addStretch(1);
        }
        button->setAccessibleName(tr("Team, ") + name);
        button->setAccessibleDescription(tr("Choose another team"));
        connect(button, &QAbstractButton::clicked, this, &TeamContextView::showTeams);
        m_content = button;
    }
    layout()->addWidget(m_content);
}

// Does nothing while a sheet is open, so a second click cannot stack another one.
void TeamContextView::showTeams() {
    if (m_showingTeams || !m_model.canSwitch())
        return;
    m_showingTeams = true;
    auto* sheet = new BCSheet(tr("Your teams"), this);
    // Deletion belongs to the finished handler below, which defers it; closing must not delete the
    // sheet as well.
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    sheet->cancelButton()->setTitle(tr("Done"));
    sheet->resize(420, 480);
    // Index 0 is the team list, and a guest team's page is added after it. The back button relies
    // on that order.
    auto* stack = new QStackedWidget;
    stack->addWidget(buildTeamList());
    sheet->setContent(stack);
    m_sheet = sheet;
    m_sheetStack = stack;
    // Closed in any way: the sheet is gone and opening it again starts at the list.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        m_showingTeams = false;
        // closeSheet() has already cleared m_sheet when it gets here. The comparison also keeps a
        // late signal from an old sheet from clearing the pointer to a newer one.
        if (m_sheet == sheet)
            m_sheet = nullptr;
        sheet->deleteLater();
    });
    sheet->open();
}

QWidget* TeamContextView::buildTeamList() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without an active team this is empty and no row is marked.
    const std::optional<QString> activeID =
        m_model.activeTeam ? std::optional(m_model.activeTeam->id) : std::nullopt;
    for (const Team& team : m_model.ownTeams) {
        auto* row = new TeamContextRowButton;
        row->row->setContentsMargins(16, 0, 16, 0);
        row->add(new BCTextLabel(team.name, [] { return BC::Typography::body(); }, BC::Colors::ink));
        row->row->addStretch(1);
        const bool active = activeID && *activeID == team.id;
        if (active) {
            auto* check = row->add(new BCSymbolLabel(QStringLiteral("checkmark"), [] { return BC::Typography::body(); },
                                                     BC::Desktop::Colors::tintText));
            check->setObjectName(QStringLiteral("team-picker-check"));
            BCAccessible::setHidden(check);
        }
        row->setAccessibleName(team.name);
        BCAccessible::setSelected(row, active);
        // The team is captured by value because reload() can replace m_model while the sheet is
        // open, which would leave a reference dangling.
        connect(row, &QAbstractButton::clicked, this, [this, team] { chooseTeam(team); });
        column->addWidget(row);
    }
    if (!m_model.guestTeams.isEmpty()) {
        auto* header = new BCSectionHeader(tr("Guest at"));
        header->setObjectName(QStringLiteral("team-picker-guest-section"));
        column->addSpacing(12);
        column->addWidget(header);
        for (const GuestTeam& team : m_model.guestTeams) {
            auto* row = new TeamContextRowButton;
            row->row->setContentsMargins(16, 0, 16, 0);
            row->setObjectName(QStringLiteral("team-picker-guest-") + team.id);
            row->add(new BCTextLabel(team.name, [] { return BC::Typography::body(); }, BC::Colors::ink));
            row->row->addStretch(1);
            row->add(new BCBadge(tr("Guest"), QStringLiteral("person.badge.plus"), BCBadge::Tone::violet, true));
            row->setAccessibleName(team.name);
            connect(row, &QAbstractButton::clicked, this, [this, team] { chooseGuestTeam(team); });
            column->addWidget(row);
        }
    }
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

void TeamContextView::closeSheet() {
    m_showingTeams = false;
    if (BCSheet* sheet = m_sheet) {
        // Cleared before done(), which emits finished synchronously and so runs the handler from
        // showTeams() inside this call. The clicked row belongs to the sheet, and the handler's
        // deleteLater() keeps it alive until its click has been dealt with.
        m_sheet = nullptr;
        sheet->done(QDialog::Accepted);
    }
}

void TeamContextView::chooseTeam(const Team& team) {
    closeSheet();
    if (!m_store)
        return;
    // The store ignores the team that is already active; this view follows `activeTeam`.
    // Another team starts every screen over: typed text anywhere asks first.
    QPointer<AppStore> store = m_store;
    // The answer may come after this view or the store is gone, so the callback holds both through
    // QPointer and checks them.
    QPointer<TeamContextView> self(this);
    BCSheet::askBeforeLosingChanges(this, [self, store, team] {
        // The coroutine takes the store and team as parameters, not captures: parameters are
        // copied into its frame, while captures would vanish with the temporary lambda at the
        // first suspension.
        if (self)
            self->m_tasks.keep([](QPointer<AppStore> target, Team chosen) -> QCoro::Task<void> {
                if (target)
                    co_await target->selectTeam(std::move(chosen));
            }(store, team));
    });
}

// Adds a page to the open sheet with the team's ranks below a back button. The store is not
// called.
void TeamContextView::chooseGuestTeam(const GuestTeam& team) {
    if (!m_sheetStack)
        return;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* back = new BCButton(tr("Your teams"), QStringLiteral("chevron.left"), BCButtonStyle::Variant::link,
                              BCButtonStyle::Size::small);
    back->setObjectName(QStringLiteral("team-picker-back"));
    column->addWidget(back, 0, Qt::AlignLeft);
    QWidget* ranks = nullptr;
    if (const auto& factory = teamContextGuestRanks())
        ranks = factory(team.id);
    // Reached when no factory is set and also when the factory returns null, so the page always
    // has content.
    if (!ranks)
        ranks = new BCEmptyState(tr("This screen is not available yet."), std::nullopt, std::nullopt);
    // A name the factory gave its widget is kept; an unnamed one gets "guest-ranks".
    ranks->setObjectName(ranks->objectName().isEmpty() ? QStringLiteral("guest-ranks") : ranks->objectName());
    column->addWidget(ranks, 1);
    QPointer<QStackedWidget> stack = m_sheetStack;
    connect(back, &BCButton::activated, page, [stack, page] {
        if (!stack)
            return;
        // The list is shown first, then the page is taken out. removeWidget() does not delete it,
        // and the deletion is deferred because the back button sending this signal is the page's
        // child.
        stack->setCurrentIndex(0);
        stack->removeWidget(page);
        page->deleteLater();
    });
    m_sheetStack->addWidget(page);
    // The page must already be in the stack here, since adding it does not bring it to the front.
    m_sheetStack->setCurrentWidget(page);
}
