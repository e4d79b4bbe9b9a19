/*
 * Shows one roster member and lets a coach edit or remove them. compute() turns the store and the
 * page's own state into a Model, m_render hands it to apply(), and apply() rebuilds the column of
 * sections only when the Model differs from the one last built. Edits go the other way: a save or
 * a removal clears its old error and starts a static coroutine kept outside the page, which holds
 * the page by QPointer and reports back only if it still exists. Failures land in properties that
 * compute() reads again. The e-mail, QR and invitation sections are made once and survive a
 * rebuild; the rest of the column is deleted and made anew.
 */
#include "members/TeamMemberView.h"

#include "api/APIError.h"
#include "design/BCAlert.h"
#include "design/BCClashQuestion.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCRefresh.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/AvatarView.h"
#include "members/MemberEmailSection.h"
#include "members/InviteLinkSection.h"
#include "members/PlayerQRSection.h"
#include "events/ui/EventViewSupport.h"
#include "records/Positions.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A widget added to a shown page is shown by a queued call; a layout pass that runs first
// leaves it out, the page shrinks for a moment and its scroll area keeps the smaller offset.
// Shown at once, the page keeps its height and the coach's place in it.
void memberPageShowAdded(QLayout* layout) {
    // Shows just the widgets no code has shown or hidden yet, under a parent that is already
    // visible. One hidden on purpose carries the explicit attribute and stays hidden. Spacers and
    // nested layouts give a null widget and are skipped.
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget();
            w && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->parentWidget() &&
            w->parentWidget()->isVisible())
            w->show();
}

// Turns a code into a title: "TEAM_MANAGER" becomes "TEAM MANAGER", is split in two and comes back
// as "Team Manager". An empty piece between doubled separators is left alone, so the join puts
// both spaces back.
QString memberPageWords(const QString& code) {
    QStringList words = QString(code).replace(u'_', u' ').split(u' ');
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

BCTextLabel* memberPageText(const QString& text, std::function<QFont()> font, BCColor color, QWidget* parent = nullptr) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    // Member names and error messages pass through here. As plain text, a name with angle brackets
    // or an ampersand shows those characters instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A combo box of the inspector's column narrows with it (its text elides) rather than
// widening the column to its longest item at large text sizes.
// At least four characters (a birth year) beside the grown symbols of the largest text size;
// each fills its row, so a longer choice shows whole where there is room.
void memberPageNarrowCombo(QComboBox* combo) {
    // Under this policy the size hint follows the minimum length set below and not the items, so
    // the two calls belong together.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
}


// Sets the position chips as many to a line as their widest title leaves room for in the
// section's width, three at most: three at the usual text size, fewer at a large one.
class TeamMemberChipPlacer : public QObject {
public:
    // The host is the parent, so the placer lives exactly as long as the section it serves and the
    // caller need not keep a pointer to it.
    TeamMemberChipPlacer(QWidget* host, QGridLayout* grid, QList<BCButton*> chips)
        : QObject(host), m_host(host), m_grid(grid), m_chips(std::move(chips)) {
        host->installEventFilter(this);
        BCKit::onTypeSizeChanged(this, [this] { place(); });
        // The host normally has no size of its own yet, so this first pass puts three chips to a
        // line; the first resize then corrects the count.
        place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            place();
        // The filter only watches: returning false lets the host handle its resize as usual.
        return false;
    }

private:
    void place() {
        int perLine = kMostPerLine;
        // Until the host has been given a size, its width is Qt's default and says nothing about
        // the real room, so the count stays at the maximum.
        if (m_host->testAttribute(Qt::WA_Resized) && m_host->layout()) {
            int widest = 0;
            for (const BCButton* chip : m_chips)
                widest = std::max(widest, chip->sizeHint().width());
            const QMargins margins = m_host->layout()->contentsMargins();
            const int room = m_host->width() - margins.left() - margins.right();
            const int gap = m_grid->horizontalSpacing();
            // n chips need n * widest + (n - 1) * gap, which gives this quotient once a gap is
            // added to the room. With room 280, gap 8 and widest 88 it is 288 / 96 = 3; with
            // widest 120 it is 288 / 128, so 2. A chip wider than the room gives 0, raised to 1.
            // The inner max keeps the divisor above zero.
            perLine = std::clamp((room + gap) / std::max(1, widest + gap), 1, kMostPerLine);
        }
        // Most resizes leave the count as it was and must not disturb the grid. m_perLine starts
        // at 0, a count the code above cannot produce, so the first call does place the chips.
        if (perLine == m_perLine)
            return;
        m_perLine = perLine;
        // removeWidget only takes the chip out of the grid; the button itself lives on and is
        // added again below.
        for (BCButton* chip : m_chips)
            m_grid->removeWidget(chip);
        // Going from three to a line to two would otherwise leave the old stretch on column 3. The
        // loop includes kMostPerLine because the stretched column is the one after the last chip.
        for (int column = 0; column <= kMostPerLine; ++column)
            m_grid->setColumnStretch(column, 0);
        // Fills line by line: at three to a line, chip 4 goes to row 1, column 1.
        for (int i = 0; i < int(m_chips.size()); ++i)
            m_grid->addWidget(m_chips[i], i / perLine, i % perLine);
        // The empty column after the chips takes the spare width, which keeps the chips together
        // at the leading edge.
        m_grid->setColumnStretch(perLine, 1);
    }

    static constexpr int kMostPerLine = 3;
    QWidget* m_host;
    QGridLayout* m_grid;
    QList<BCButton*> m_chips;
    int m_perLine = 0;
};
} // namespace

// The order matters: an unclaimed player whose user is also marked as a guest reads "Unclaimed
// player".
QString TeamMemberView::subtitle(const TeamMember& member) {
    if (member.isUnclaimedPlayer())
        return QStringLiteral("Unclaimed player");
    if (member.user.isGuest)
        return QStringLiteral("Guest");
    return QStringLiteral("Registered team member");
}

// Role and Status are always listed; the rows between them appear only when the member has a
// value. The status test puts "ACTIVE" first, so an active guest reads "Active" and any other
// guest reads "Guest". rebuild() also uses the labels in the rows' object names, so renaming a
// label renames its row.
QList<TeamMemberView::Fact> TeamMemberView::facts(const TeamMember& member) {
    QList<Fact> rows{{QStringLiteral("Role"), memberPageWords(member.role)}};
    if (member.position)
        rows.append({QStringLiteral("Position"), positionName(*member.position)});
    if (member.secondaryPositions && !member.secondaryPositions->isEmpty()) {
        QStringList names;
        for (const QString& code : *member.secondaryPositions)
            names << positionName(code);
        // The locale supplies the separators and the last joining word, so in English three names
        // read like "A, B, and C".
        rows.append({QStringLiteral("Also plays"), QLocale().createSeparatedList(names)});
    }
    // Tests for presence, not for a nonzero number: a jersey of 0 shows as "#0".
    if (member.jerseyNumber)
        rows.append({QStringLiteral("Jersey"), u'#' + QString::number(*member.jerseyNumber)});
    // A guest's place is a guest's, never one a coach put on hold.
    rows.append({QStringLiteral("Status"), member.status == u"ACTIVE" ? QStringLiteral("Active")
                                           : member.user.isGuest      ? QStringLiteral("Guest")
                                                                      : QStringLiteral("On hold")});
    return rows;
}

QList<qint64> TeamMemberView::birthYears(int currentYear, std::optional<qint64> stored) {
    QList<qint64> years;
    // Both ends are included, which makes 81 years: for 2025 the list runs from 2025 down to 1945.
    for (int year = currentYear; year >= currentYear - 80; --year)
        years.append(year);
    // Without its own entry a stored year outside the range would show as "Not recorded" in the
    // picker. For 2025, a stored 1940 ends up last after the sort and a stored 2030 first.
    if (stored && !years.contains(*stored)) {
        years.append(*stored);
        std::sort(years.begin(), years.end(), std::greater<>());
    }
    return years;
}

// Works only from its arguments, so an equal store and page state give an equal Model. apply()
// depends on that to leave the page alone when nothing has changed.
TeamMemberView::Model TeamMemberView::compute(const AppStore& store, const QString& memberID, const PageState& page) {
    Model model;
    const QList<TeamMember> members = store.teamMembers();
    const auto found = std::find_if(members.cbegin(), members.cend(),
                                    [&](const TeamMember& m) { return m.userId == memberID; });
    const auto team = store.activeTeam();
    model.teamName = team ? team->name : QStringLiteral("this team");
    model.deleting = page.deleting;
    model.deleteError = page.deleteError;
    model.birthYearError = page.birthYearError;
    model.positionsError = page.positionsError;
    // With the member gone from the roster the show flags keep their false defaults, so apply()
    // hides the remove button and rebuild() shows the unavailable state.
    if (found == members.cend())
        return model;
    model.member = *found;
    model.subtitle = subtitle(*found);
    model.facts = facts(*found);
    const bool coach = store.isCoach();
    const auto boot = store.bootstrap();
    // Compared by user ID, so that coaches are not offered the removal of themselves on their own
    // page.
    const bool own = boot && boot->user.id == memberID;
    // Held per member in the store, not by this page. While it is set, removal is disabled here
    // and rebuild() disables the cards that save.
    model.memberWriting = store.rosterWrites().contains(memberID);
    model.showsActions = coach && !own;
    model.actionsEnabled = !page.deleting && !model.memberWriting;
    model.showsPositionsAndBirthYear = coach && !found->user.isGuest;
    model.showsEmail = coach && found->isUnclaimedPlayer();
    // A player who has claimed the place still gets the QR section while the e-mail address is
    // unverified; once it is verified, the section goes. Guests never get it.
    model.showsPlayerQR = coach && found->role == u"PLAYER" && !found->user.isGuest &&
                          (found->user.isUnclaimed || !found->user.emailVerified);
    return model;
}

TeamMemberView::TeamMemberView(AppStore& store, QString memberID, QWidget* parent)
    : QWidget(parent), m_store(store), m_memberID(std::move(memberID)),
      m_render(this,
               [this] {
                   // Gathers the page's four properties into a PageState, which keeps compute()
                   // free of the widget.
                   return compute(m_store, m_memberID,
                                  PageState{m_deleting.value(), m_deleteError.value(), m_birthYearError.value(),
                                            m_positionsError.value()});
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("team-member"));
    setWindowTitle(QStringLiteral("Team member"));
    setProperty("navigationTitle", windowTitle());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 16, 8);
    bar->addStretch(1);
    // Sits in the bar outside m_body, so a rebuild does not delete it; apply() only shows, hides
    // and enables it.
    m_remove = new BCButton(QStringLiteral("Remove from team"), QStringLiteral("person.crop.circle.badge.minus"),
                            BCButton::Variant::danger, BCButton::Size::small, false, false, [this] { confirmRemoval(); });
    m_remove->setObjectName(QStringLiteral("member-remove"));
    m_remove->setToolTip(QStringLiteral("Member actions"));
    bar->addWidget(m_remove);
    outer->addLayout(bar);
    auto* content = new ScreenContent(24, 600, false);
    outer->addWidget(content);
    // Everything rebuild() replaces lives under this widget, and apply() searches only here for
    // the control that had the focus.
    m_body = new QWidget;
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(24);
    content->addWidget(m_body);
    // The facts' rows stack at the accessibility text sizes.
    BCKit::onTypeSizeChanged(this, [this] {
        // Whether the fact rows stack is not part of the Model, so an unchanged Model would be
        // skipped. Forgetting the last one built forces the rebuild.
        m_built.reset();
        apply(m_render.model());
    });
    // The window's Refresh: the roster again, so the member's facts show as the server holds them.
    BCRefresh::provide(this, [store = &m_store] {
        // The store comes in as a parameter because a coroutine's frame keeps its parameters,
        // while a capture would go away with the temporary lambda. Nothing here refers to the
        // page, so the reload can outlast it.
        eventsui::detachedTasks().keep([](QPointer<AppStore> central) -> QCoro::Task<void> {
            if (central)
                co_await central->loadRoster();
        }(QPointer<AppStore>(store)));
    });
    // Last in the constructor, because apply() uses the button, the body and the column made
    // above.
    m_render.flush();
}

TeamMemberView::~TeamMemberView() = default;

void TeamMemberView::apply(const Model& model) {
    // Set on every call, before the equality check, since the button is not part of what rebuild()
    // makes.
    m_remove->setVisible(model.member && model.showsActions);
    m_remove->setEnabled(model.actionsEnabled);
    // A needless rebuild would delete the control the coach is using, along with an open list of
    // years or positions.
    if (m_built && *m_built == model)
        return;
    m_built = model;
    // A save rebuilds the sections: the control that was used keeps the focus (lost with its
    // old widget, the focus moved on and the page scrolled after it).
    const QWidget* focused = QApplication::focusWidget();
    // Read before rebuild() deletes the widget. Only the name can lead to its successor, so a
    // control without an object name is not remembered. If nothing in the body has the focus now,
    // a name kept from an earlier pass stays in place.
    if (focused && m_body->isAncestorOf(focused) && !focused->objectName().isEmpty())
        m_keptFocus = focused->objectName();
    rebuild(model);
    // While the save runs its control is disabled; it takes the focus back once it is done.
    if (!m_keptFocus.isEmpty())
        if (auto* again = m_body->findChild<QWidget*>(m_keptFocus); !again || again->isEnabled()) {
            // Reached when the control is usable again or no longer exists. While its card is
            // disabled, isEnabled() is false for the control too, so the name waits for the
            // rebuild after the save. A missing one, such as the chip of a position that has
            // become the primary, drops the name so that no later rebuild moves the focus.
            if (again)
                again->setFocus();
            m_keptFocus.clear();
        }
}

void TeamMemberView::rebuild(const Model& model) {
    // The kept sections stay shown while the page is built again: hiding one that holds the
    // focus would pass the focus on, and the scroll area would scroll to where it lands.
    const QList<QWidget*> kept{m_emailSection, m_qrSection, m_inviteSection};
    // Must happen before the loop that empties the column, because that loop deletes each widget
    // it finds there. A section left in would take its typed text with it and leave its member
    // pointer dangling.
    for (QWidget* section : kept)
        if (section)
            m_column->removeWidget(section);
    // Runs on both ways out, including the early return for a missing member. A kept section that
    // was not put back is hidden now, once the new page stands. The list holds the pointers from
    // the start of the pass, so a section first made during it is null here and is simply left
    // shown.
    const auto settleSections = qScopeGuard([this, kept] {
        for (QWidget* section : kept)
            if (section && m_column->indexOf(section) < 0)
                section->hide();
        memberPageShowAdded(m_column);
    });
    // takeAt() hands over the layout item but not its widget, so both need deleting; the widget is
    // null for an item that is not a widget.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The combo box went with its card in the loop above, and it is made again only if the birth
    // year section is shown.
    m_birthYear = nullptr;
    if (!model.member) {
        auto* unavailable = new BCEmptyState(QStringLiteral("Team member unavailable"),
                                             QStringLiteral("Refresh the team roster and try again."),
                                             QStringLiteral("person.crop.circle.badge.questionmark"));
        unavailable->setObjectName(QStringLiteral("member-unavailable"));
        m_column->addWidget(unavailable);
        return;
    }
    const TeamMember& member = *model.member;
    const QString name = member.displayName();

    auto* header = new QWidget;
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 12, 0, 0);
    headerLayout->setSpacing(8);
    headerLayout->setAlignment(Qt::AlignHCenter);
    auto* avatar = new AvatarView(&m_store, name, member.user.image, member.userId, true, 88);
    headerLayout->addWidget(avatar, 0, Qt::AlignHCenter);
    auto* title = memberPageText(name, [] {
        QFont f = BC::Typography::title2();
        f.setBold(true);
        return f;
    }, BC::Colors::ink);
    title->setObjectName(QStringLiteral("member-name"));
    title->setAlignment(Qt::AlignHCenter);
    headerLayout->addWidget(title);
    auto* sub = memberPageText(model.subtitle, [] { return BC::Typography::body(); }, BC::Colors::muted);
    sub->setObjectName(QStringLiteral("member-subtitle"));
    sub->setAlignment(Qt::AlignHCenter);
    headerLayout->addWidget(sub);
    m_column->addWidget(header);

    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    for (int i = 0; i < model.facts.size(); ++i) {
        if (i > 0)
            cardLayout->addWidget(new BCDivider(nullptr, 16));
        auto* row = new QWidget;
        // Gives names such as "member-fact-Role"; the value label inside each row is always called
        // "value".
        row->setObjectName(QStringLiteral("member-fact-") + model.facts.at(i).label);
        // The label beside its value, or above it at the accessibility text sizes, where the
        // inspector's column is too narrow for both.
        const bool stacked = BCEnvironment::instance().isAccessibilitySize();
        // The two branches have different pointer types, so one is cast to the common base and the
        // other converts to it.
        QBoxLayout* rowLayout = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 12, 16, 12);
        rowLayout->setSpacing(stacked ? 2 : 6);
        rowLayout->addWidget(memberPageText(model.facts.at(i).label, [] { return BC::Typography::body(); }, BC::Colors::ink));
        // Side by side, the stretch pushes the value to the far edge; stacked, it would only add
        // empty height.
        if (!stacked)
            rowLayout->addStretch(1);
        auto* value = memberPageText(model.facts.at(i).value, [] { return BC::Typography::body(); }, BC::Colors::muted);
        value->setObjectName(QStringLiteral("value"));
        rowLayout->addWidget(value);
        cardLayout->addWidget(row);
    }
    m_column->addWidget(new SurfaceSection(QStringLiteral("Membership"), {card}));

    if (model.showsPositionsAndBirthYear)
        m_column->addWidget(positionsSection(model));
    if (model.showsPositionsAndBirthYear) {
        auto* yearCard = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
        auto* yearLayout = new QVBoxLayout(yearCard);
        yearLayout->setContentsMargins(16, 12, 16, 12);
        yearLayout->setSpacing(8);
        m_birthYear = new BCComboBox;
        m_birthYear->setObjectName(QStringLiteral("member-birth-year"));
        m_birthYear->setAccessibleName(QStringLiteral("Birth year"));
        memberPageNarrowCombo(m_birthYear);
        // Carries no data on purpose: the handler below reads the invalid QVariant as "no year".
        m_birthYear->addItem(QStringLiteral("Not recorded"));
        for (const qint64 year : birthYears(m_store.now().date().year(), member.birthYear))
            m_birthYear->addItem(QString::number(year), year);
        // findData() gives -1 for a year that is not listed, which max() turns into the "Not
        // recorded" item. birthYears() adds the stored year, so it is there to be found.
        m_birthYear->setCurrentIndex(member.birthYear ? std::max(0, m_birthYear->findData(*member.birthYear)) : 0);
        // activated fires only when the user chooses. currentIndexChanged would also fire for a
        // setCurrentIndex() made in code and start a save by itself.
        connect(m_birthYear, &QComboBox::activated, this, [this](int index) {
            const QVariant data = m_birthYear->itemData(index);
            saveBirthYear(data.isValid() ? std::optional<qint64>(data.toLongLong()) : std::nullopt);
        });
        yearLayout->addWidget(m_birthYear);
        yearLayout->addWidget(memberPageText(QStringLiteral("Optional. Places ") + name +
                                                 QStringLiteral(" in age-group Targets on Player Cards. Only Coaches see it."),
                                             [] { return BC::Typography::footnote(); }, BC::Colors::muted));
        if (model.memberWriting)
            yearLayout->addWidget(eventsui::progressLine(QString::fromUtf8("Saving birth year…"), yearCard));
        if (model.birthYearError) {
            auto* error = memberPageText(*model.birthYearError, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
            error->setObjectName(QStringLiteral("member-birth-year-error"));
            yearLayout->addWidget(error);
        }
        // Any running write for this member disables this card and the positions card alike, so
        // the next edit starts from the result of the one before.
        yearCard->setEnabled(!model.memberWriting);
        m_column->addWidget(new SurfaceSection(QStringLiteral("Birth year"), {yearCard}));
    }

    if (model.showsEmail) {
        // Made on first need and reused afterwards. With m_body as its parent it stays owned while
        // it is out of the layout.
        if (!m_emailSection)
            m_emailSection = new MemberEmailSection(m_store, m_memberID, m_body);
        m_column->addWidget(m_emailSection);
        // Needed when an earlier pass hid the section: that hide was explicit, and
        // memberPageShowAdded() leaves such widgets alone.
        m_emailSection->show();
        if (!m_inviteSection)
            m_inviteSection = new SurfaceSection(QStringLiteral("Email invitation"),
                                                 {new InviteLinkSection(m_store, m_memberID)}, m_body);
        m_column->addWidget(m_inviteSection);
        m_inviteSection->show();
    }
    if (model.showsPlayerQR) {
        // Kept like the e-mail section, but under its own flag, so either can be on the page
        // without the other.
        if (!m_qrSection)
            m_qrSection = new SurfaceSection(QStringLiteral("Player invitation"), {new PlayerQRSection(m_store, m_memberID)},
                                             m_body);
        m_column->addWidget(m_qrSection);
        m_qrSection->show();
    }

    // The recovery action goes back through confirmRemoval(), so a second try asks the coach again
    // instead of removing at once. The QPointer covers an action that runs after the page has
    // gone.
    if (model.deleteError) {
        QPointer<TeamMemberView> self(this);
        auto* failure = new RecoveryView(QStringLiteral("Member not removed"), *model.deleteError,
                                         [self]() -> QCoro::Task<void> {
                                             if (self)
                                                 self->confirmRemoval();
                                             co_return;
                                         });
        failure->setObjectName(QStringLiteral("member-remove-error"));
        m_column->addWidget(failure);
    }
    if (model.deleting) {
        auto* progress = eventsui::progressLine(QString::fromUtf8("Removing team member…"), m_body);
        progress->setObjectName(QStringLiteral("member-removing"));
        m_column->addWidget(progress);
    }
}

void TeamMemberView::confirmRemoval() {
    const Model model = m_render.model();
    // Public, so it checks for itself what the button's state already shows: the member is still
    // listed, removal is offered here, neither a removal nor a save is running, and no
    // confirmation is open.
    if (!model.member || !model.showsActions || !model.actionsEnabled || (m_alert && m_alert->isVisible()))
        return;
    QPointer<TeamMemberView> self(this);
    m_alert = BCAlert::make(this, QStringLiteral("Remove this team member?"),
                            QStringLiteral("Their membership in ") + model.teamName +
                                QStringLiteral(" and any invite link will be removed. Their account and past event "
                                               "responses remain."),
                            {BCAlert::Button{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                             BCAlert::Button{QStringLiteral("Remove from team"), BCAlert::Role::destructive, [self] {
                                                 if (self)
                                                     self->remove();
                                             }}});
    // The alert deletes itself on closing, and m_alert, a QPointer, then reads null, so the next
    // call makes a fresh one.
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->open();
}

void TeamMemberView::remove() {
    // A second guard at the moment of the answer, since a removal may have begun while the
    // question was open.
    if (m_deleting.value())
        return;
    m_deleting = true;
    m_deleteError = std::nullopt;
    // Kept by the shared task holder and not by the page, so closing the page does not end a
    // removal under way.
    eventsui::detachedTasks().keep(runRemoval(QPointer(this), &m_store, m_memberID));
}

// Static, with its arguments by value, because the page may be deleted during the await. After it,
// the page is reached only through self, and only once self has been checked.
QCoro::Task<void> TeamMemberView::runRemoval(QPointer<TeamMemberView> self, AppStore* store, QString memberID) {
    std::exception_ptr failure;
    try {
        co_await store->removeMember(std::move(memberID));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        emit self->dismissRequested();
        self->m_deleting = false;
        co_return;
    }
    // A cancelled removal is not reported as a failure; either way the flag is cleared below and
    // the actions come back.
    if (!storesupport::isCancelled(failure))
        self->m_deleteError = APIError::userMessage(failure);
    self->m_deleting = false;
}

// An empty year means "Not recorded" and clears the stored one. The error goes first, so an old
// message does not stand beside a new attempt.
void TeamMemberView::saveBirthYear(std::optional<qint64> year) {
    m_birthYearError = std::nullopt;
    // What the page showed is what this change is measured against.
    const std::optional<TeamMember> shown = m_render.model().member;
    // If the page shows 2010 and the coach picks 2011, the store receives 2010 as opened and 2011
    // as the new year.
    eventsui::detachedTasks().keep(
        runBirthYear(QPointer(this), &m_store, m_memberID, shown ? shown->birthYear : std::nullopt, year));
}

// opened and year have the same type, so swapping them would compile and send the change
// backwards.
QCoro::Task<void> TeamMemberView::runBirthYear(QPointer<TeamMemberView> self, AppStore* store, QString memberID,
                                               std::optional<qint64> opened, std::optional<qint64> year) {
    std::exception_ptr failure;
    try {
        fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("member"));
        co_await store->saveBirthYearEdit(std::move(memberID), opened, year, std::move(ask));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Three ends: a success is announced, a failure becomes the text under the combo box, and a
    // cancelled save puts the stored year back, because the combo box still shows the choice that
    // was not saved.
    if (!failure)
        BCAnnouncer::announce(QStringLiteral("Birth year saved"), self);
    else if (!storesupport::isCancelled(failure))
        self->m_birthYearError = APIError::userMessage(failure);
    else
        self->showSaved();
}

// Dereferences model.member without a check; rebuild() calls it only after its early return for a
// missing member.
QWidget* TeamMemberView::positionsSection(const Model& model) {
    const TeamMember& member = *model.member;
    const QList<QString> secondaries = member.secondaryPositions.value_or(QList<QString>());
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* primary = new BCComboBox;
    primary->setObjectName(QStringLiteral("member-primary-position"));
    primary->setAccessibleName(QStringLiteral("Primary position"));
    memberPageNarrowCombo(primary);
    primary->addItem(QStringLiteral("None"));
    for (const QString& code : positionCodes())
        primary->addItem(positionName(code), code);
    // A position that positionCodes() does not list also falls back to "None".
    primary->setCurrentIndex(member.position ? std::max(0, primary->findData(*member.position)) : 0);
    // Captures the other positions as they were when the section was built, because a save sends
    // both fields together. The next rebuild makes a handler with the newer values.
    connect(primary, &QComboBox::activated, this, [this, primary, secondaries](int index) {
        const QVariant data = primary->itemData(index);
        savePositions(data.isValid() ? std::optional<QString>(data.toString()) : std::nullopt, secondaries);
    });
    auto* primaryRow = new QWidget;
    auto* primaryLayout = new QHBoxLayout(primaryRow);
    primaryLayout->setContentsMargins(16, 12, 16, 12);
    primaryLayout->addWidget(primary);
    layout->addWidget(primaryRow);
    layout->addWidget(new BCDivider(nullptr, 16));
    auto* also = new QWidget;
    auto* alsoLayout = new QVBoxLayout(also);
    alsoLayout->setContentsMargins(16, 16, 16, 16);
    alsoLayout->setSpacing(10);
    alsoLayout->addWidget(memberPageText(QStringLiteral("Also plays"), [] {
        QFont f = BC::Typography::subheadline();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Colors::ink));
    alsoLayout->addWidget(memberPageText(QStringLiteral("Positions ") + member.displayName() +
                                             QStringLiteral(" can cover this season when the team needs it."),
                                         [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    auto* chips = new QGridLayout;
    chips->setSpacing(8);
    QList<BCButton*> chipButtons;
    const std::optional<QString> position = member.position;
    for (const QString& code : positionCodes()) {
        // The primary position is not offered a second time. With no primary the comparison is
        // false for every code, and each gets a chip.
        if (position == code)
            continue;
        const bool selected = secondaries.contains(code);
        auto* chip = new BCButton(positionAbbreviation(code), QString(),
                                  selected ? BCButton::Variant::primary : BCButton::Variant::outline,
                                  BCButton::Size::medium, false, false, [this, position, secondaries, code] {
                                      // Each press sends the whole new list, made from a copy.
                                      // With A and B selected, pressing B sends A alone and
                                      // pressing C sends A, B, C; the primary position goes along
                                      // unchanged.
                                      QList<QString> next = secondaries;
                                      if (next.contains(code))
                                          next.removeAll(code);
                                      else
                                          next.append(code);
                                      savePositions(position, next);
                                  });
        chip->setObjectName(QStringLiteral("member-secondary-") + code);
        chip->setAccessibleName(positionName(code));
        chip->setProperty("selected", selected);
        chipButtons.append(chip);
    }
    alsoLayout->addLayout(chips);
    // Comes after the grid has joined the section's layout, so that the chips get their parent
    // widget as they are added. The section owns the placer, which is why the pointer is not kept.
    new TeamMemberChipPlacer(also, chips, chipButtons);
    layout->addWidget(also);
    if (model.memberWriting)
        layout->addWidget(eventsui::progressLine(QString::fromUtf8("Saving positions…"), card));
    if (model.positionsError) {
        auto* error = memberPageText(*model.positionsError, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
        error->setObjectName(QStringLiteral("member-positions-error"));
        layout->addWidget(error);
    }
    // The disabled card is also what makes apply() hold back the focus until the write is done.
    card->setEnabled(!model.memberWriting);
    return new SurfaceSection(QStringLiteral("Positions"), {card});
}

// The two fields are saved as a pair, although each control changes only one of them.
void TeamMemberView::savePositions(std::optional<QString> position, QList<QString> secondary) {
    m_positionsError = std::nullopt;
    // What the page showed is what this change is measured against.
    AppStore::MemberPositions opened;
    // Secondary positions that are not set count as an empty list, just as positionsSection()
    // shows them. If the member has left the roster, opened keeps its default value.
    if (const std::optional<TeamMember> shown = m_render.model().member)
        opened = {shown->position, shown->secondaryPositions.value_or(QList<QString>())};
    eventsui::detachedTasks().keep(
        runPositions(QPointer(this), &m_store, m_memberID, opened, AppStore::MemberPositions{position, secondary}));
}

// opened and mine share a type, so their order matters here as well. The ends match those of
// runBirthYear(), with the error shown in the positions card.
QCoro::Task<void> TeamMemberView::runPositions(QPointer<TeamMemberView> self, AppStore* store, QString memberID,
                                               AppStore::MemberPositions opened, AppStore::MemberPositions mine) {
    std::exception_ptr failure;
    try {
        fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("member"));
        co_await store->savePositionEdits(std::move(memberID), opened, mine, std::move(ask));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure)
        BCAnnouncer::announce(QStringLiteral("Positions saved"), self);
    else if (!storesupport::isCancelled(failure))
        self->m_positionsError = APIError::userMessage(failure);
    else
        self->showSaved();
}

void TeamMemberView::showSaved() {
    // A cancelled choice changed only the control, not the Model. Without the reset apply() would
    // find an equal Model, return early and leave the unsaved choice on screen.
    m_built.reset();
    apply(m_render.model());
}
