/*
 * Builds the account deletion page, the team deletion page and the sheet on which a sole coach
 * hands a team to another member. Each widget keeps the little it has loaded and redraws its
 * changing part whole from that and the store's bootstrap, rather than patching widgets in place.
 * Loading runs in static coroutines that hold the widget through a QPointer and the store through
 * a plain pointer, so a widget may go before its reply comes, but the store has to outlive the
 * requests. On the account page hand-over comes before confirmation: closing the sheet loads the
 * summary again, and Continue stays disabled while a team would be left without a coach. Both
 * pages give the code sheet a callback into the store, which does the deleting.
 */
#include "members/DeletionViews.h"
#include "design/BCLink.h"
#include "design/BCSymbolLabel.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "api/AccountRecords.h"
#include "base/async/TaskKeeper.h"
#include "club/FineMoney.h"
#include "design/BCAccessible.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRefresh.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "members/DeletionPage.h"
#include "members/PositionLabels.h"
#include "store/AppStore.h"
#include "store/MemberInput.h"
#include "store/StoreSupport.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace {

// One keeper for the requests started here outside a view's own task list, made on first use. The
// tasks belong to it and not to a widget, so closing a sheet does not end the request it started;
// the coroutines therefore check their QPointer after each wait.
TaskKeeper& deletionViewTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// Names of people, teams and clubs go through here, so the format is fixed to plain text: left to
// detect it, a label could render a name holding markup as rich text. Wrapping lets long names
// grow downwards instead of widening the page.
BCTextLabel* deletionViewText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Empties a layout for redrawing. A layout item does not own its widget, so both are deleted, the
// widget first while the item can still name it. For a stretch widget() is null, and deleting null
// does nothing.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// One candidate row of the hand-over sheet: a flat button with the member's picture,
// name, position and a mark when chosen.
class NewCoachRow : public QAbstractButton {
public:
    // The choice is fixed when the row is built: a new choice is shown by building the rows again,
    // not by updating this one. The accessible name is set on the button itself, and the mark is
    // hidden from assistive technology because the selected state already tells what it shows.
    NewCoachRow(const TeamMember& member, bool selected, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("coach-candidate-") + member.userId);
        setMinimumHeight(44);
        setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(12);
        const QString name = NewCoachSheet::displayName(member);
        line->addWidget(new BCAvatar(name, std::nullopt, BCAvatar::Size::md, false));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(deletionViewText(name, [] { return BC::Typography::headline(); }, BC::Colors::ink));
        if (member.position)
            texts->addWidget(deletionViewText(pickedPositionLabel(member.position), [] { return BC::Typography::footnote(); },
                                              BC::Colors::muted));
        line->addLayout(texts, 1);
        auto* mark = new QLabel;
        mark->setPixmap(BCIcon::pixmap(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 18,
                                       (selected ? BC::Colors::accent : BC::Colors::lineStrong).resolve(BCColorScheme::light)));
        BCAccessible::setHidden(mark);
        line->addWidget(mark);
        BCAccessible::setSelected(this, selected);
        setAccessibleName(name);
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is needed for the class to be
    // usable at all. It draws nothing because the child labels and the avatar paint the whole row.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

// ---- New coach -----------------------------------------------------------------------------

NewCoachSheet::NewCoachSheet(AppStore& store, AccountDeletionSummary::TeamRef team, QWidget* parent)
    : BCSheet(QStringLiteral("New coach"), parent), m_store(store), m_team(std::move(team)) {
    setObjectName(QStringLiteral("new-coach-sheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(16);
    // The bootstrap may not be there yet; the reader then counts as no administrator and gets the
    // shorter explanation. This text is written once here and is not touched by refresh().
    const auto boot = store.bootstrap();
    const bool admin = boot && boot->user.role == QStringLiteral("ADMIN");
    column->addWidget(deletionViewText(explanation(m_team.name, admin), [] { return BC::Typography::callout(); },
                                       BC::Colors::muted));
    // refresh() empties and refills this inner layout only. The explanation above it and the
    // button below it stay the same widgets for the sheet's whole life.
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(16);
    column->addWidget(body, 1);
    m_make = new BCButton(QString(), QString(), BCButton::Variant::primary, BCButton::Size::large, true, false,
                          [this] { handOver(); });
    m_make->setObjectName(QStringLiteral("make-coach"));
    setDefaultButton(m_make);
    column->addWidget(m_make);
    setContent(content);
    // Has to come after m_body and m_make are set, as refresh() uses both without checking them.
    // With no members loaded yet it draws the progress bar, which stands until runLoad() answers.
    refresh();
    deletionViewTasks().keep(runLoad(QPointer<NewCoachSheet>(this), &m_store, m_team.id));
}

// Decides who can take over: an active member who is neither a guest nor unclaimed, and not the
// reader. Without an own ID the first test is skipped, so the reader is then judged like everyone
// else.
bool NewCoachSheet::isCandidate(const TeamMember& member, const std::optional<QString>& ownID) {
    if (ownID && member.userId == *ownID)
        return false;
    return member.status == u"ACTIVE" && !member.user.isGuest && !member.user.isUnclaimed;
}

// Takes the first usable of name, e-mail address and a fixed text, so the result is never empty. A
// name that fails nonBlank counts as missing: a member with a blank name and a known address is
// shown by the address.
QString NewCoachSheet::displayName(const TeamMember& member) {
    if (member.user.name && nonBlank(*member.user.name))
        return *member.user.name;
    if (member.user.email && nonBlank(*member.user.email))
        return *member.user.email;
    return QStringLiteral("Team member");
}

// Gives the short form for the button: "Ana Maria Ruiz" becomes "Ana". Empty parts are skipped, so
// a leading space does not yield an empty first name. An address standing in for the name has no
// space to split at and stays whole.
QString NewCoachSheet::firstName(const TeamMember& member) {
    const QString name = displayName(member);
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.first();
}

QString NewCoachSheet::explanation(const QString& teamName, bool admin) {
    if (admin)
        return QStringLiteral("They get every coach tool for ") + teamName +
               QStringLiteral(" and take over the club as its administrator. You stay on the team until your account "
                              "is deleted.");
    return QStringLiteral("They get every coach tool for ") + teamName +
           QStringLiteral(". You stay on the team until your account is deleted.");
}

// Static, with its parameters taken by value: they live in the coroutine's frame, so nothing here
// reads the sheet after the wait except through self, which is tested first.
QCoro::Task<void> NewCoachSheet::runLoad(QPointer<NewCoachSheet> self, AppStore* store, QString teamID) {
    std::optional<QList<TeamMember>> members;
    std::exception_ptr failure;
    try {
        members = co_await store->fetchTeamMembers(teamID);
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled load is no failure to report: it ends here, before the session check, and leaves
    // the sheet as it was.
    if (failure && storesupport::isCancelled(failure))
        co_return;
    // Comes before the test of self on purpose of order: an expired session concerns the whole
    // app, so the store hears of it even when the sheet has been closed meanwhile.
    if (failure)
        store->handleSessionExpiry(failure);
    if (!self)
        co_return;
    if (failure) {
        // An empty list, not a missing one: refresh() takes a missing list for a load still
        // running and would show the progress bar for good beside the error.
        self->m_members = QList<TeamMember>{};
        self->m_error = APIError::userMessage(failure);
    } else {
        self->m_members = members;
    }
    self->refresh();
}

// Ignored while a hand-over is running, so the choice on screen stays the member being made coach.
// The rows are rebuilt to move the mark, and the button then takes the new name.
void NewCoachSheet::select(const QString& userID) {
    if (m_saving)
        return;
    m_selected = userID;
    refresh();
}

// Starts the hand-over for the chosen member. The member is looked up again by ID in the loaded
// list; if it is not there, the loop ends with nothing changed and the sheet still usable.
void NewCoachSheet::handOver() {
    if (m_saving || !m_selected || !m_members)
        return;
    for (const TeamMember& member : *m_members)
        if (member.userId == *m_selected) {
            // The flag goes up before the request starts, so a second press returns at the guard
            // above. The old error is dropped and the refusal to be dismissed is set in the same
            // step, and refresh() shows all of it at once.
            m_saving = true;
            m_error.reset();
            setDismissRefused(true);
            refresh();
            // The coroutine takes the member by value, so the request keeps its own copy whatever
            // later happens to m_members.
            deletionViewTasks().keep(runHandOver(QPointer<NewCoachSheet>(this), &m_store, member, m_team.id));
            return;
        }
}

// Ends in one of three ways: success accepts the sheet, cancellation returns it to choosing with
// no message, and another failure returns it to choosing with an error banner. The selection is
// kept in the last two, so the same member can be tried again.
QCoro::Task<void> NewCoachSheet::runHandOver(QPointer<NewCoachSheet> self, AppStore* store, TeamMember member,
                                             QString teamID) {
    std::exception_ptr failure;
    try {
        co_await store->makeCoach(member, teamID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !storesupport::isCancelled(failure))
        store->handleSessionExpiry(failure);
    if (!self)
        co_return;
    // Both locks are released before the outcome is looked at, so no path leaves the sheet stuck:
    // while m_saving is set, reject() does nothing and the rows and the cancel button are
    // disabled.
    self->m_saving = false;
    self->setDismissRefused(false);
    if (!failure) {
        self->accept();
        co_return;
    }
    if (!storesupport::isCancelled(failure))
        self->m_error = APIError::userMessage(failure);
    self->refresh();
}

// QDialog routes the Escape key here as well, so disabling the cancel button alone would not keep
// the sheet open during a hand-over.
void NewCoachSheet::reject() {
    if (m_saving)
        return;
    BCSheet::reject();
}

// Redraws the body from m_members, m_selected, m_error and m_saving. A missing list gives the
// progress bar, a list with no candidate the empty state, and otherwise the rows; an error banner
// goes above whichever of them is shown.
void NewCoachSheet::refresh() {
    clearLayout(m_body);
    cancelButton()->setEnabled(!m_saving);
    if (m_error) {
        auto* banner = new BCBanner(*m_error, std::nullopt, BCBanner::Tone::danger);
        banner->setObjectName(QStringLiteral("new-coach-error"));
        m_body->addWidget(banner);
    }
    // Filled only when the selected ID is found among the candidates drawn below. It is this, not
    // m_selected, that decides whether the button appears, so the button cannot name someone who
    // is not in the list.
    std::optional<TeamMember> chosen;
    if (!m_members) {
        auto* progress = new BCProgressBar(QString(), std::nullopt);
        progress->setMinimumHeight(120);
        m_body->addWidget(progress);
    } else {
        const auto boot = m_store.bootstrap();
        const std::optional<QString> own = boot ? std::optional<QString>(boot->user.id) : std::nullopt;
        QList<TeamMember> candidates;
        for (const TeamMember& member : *m_members)
            if (isCandidate(member, own))
                candidates.append(member);
        if (candidates.isEmpty()) {
            auto* empty = new BCEmptyState(
                QStringLiteral("No one to hand over to yet"),
                QStringLiteral("Players can coach once they\u2019ve signed in. Invite them first, or delete the team."),
                QStringLiteral("person.badge.shield.checkmark"));
            empty->setObjectName(QStringLiteral("new-coach-empty"));
            m_body->addWidget(empty);
        } else {
            auto* list = new QWidget;
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            int shownHeight = 0; // of the first rows, which the sheet shows without scrolling
            for (const TeamMember& member : candidates) {
                const bool selected = m_selected && *m_selected == member.userId;
                if (selected)
                    chosen = member;
                auto* row = new NewCoachRow(member, selected);
                row->setEnabled(!m_saving);
                // A copy for the click handler: member refers into a local list that is gone once
                // refresh() returns, while the row can be clicked long after that.
                const QString userID = member.userId;
                connect(row, &QAbstractButton::clicked, this, [this, userID] { select(userID); });
                rows->addWidget(row);
                // The row is already in the layout when it is counted, so the first four add their
                // heights. With six candidates the minimum height covers rows one to four, and
                // five and six are reached by scrolling; with two it covers just those two.
                if (rows->count() <= 4)
                    shownHeight += row->sizeHint().height();
            }
            // A team's whole list can be taller than the screen: it scrolls, and each row
            // keeps the height its name and position need.
            // The rounded card holds the scrolling list (not the other way round): its corners
            // then show the sheet behind them, not a viewport that paints nothing.
            auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
            card->setObjectName(QStringLiteral("new-coach-card"));
            auto* cardLayout = new QVBoxLayout(card);
            cardLayout->setContentsMargins(0, 6, 0, 6);
            auto* scroll = new QScrollArea(card);
            scroll->setObjectName(QStringLiteral("new-coach-list"));
            scroll->setFrameShape(QFrame::NoFrame);
            // The list takes the width of the viewport, so long names wrap inside it. Without this
            // it would keep its own width, and with the horizontal bar switched off the overhang
            // could not be scrolled to.
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->viewport()->setAutoFillBackground(false);
            scroll->setWidget(list);
            list->setAutoFillBackground(false);
            scroll->setMinimumHeight(shownHeight);
            cardLayout->addWidget(scroll);
            m_body->addWidget(card, 1);
        }
    }
    // Keeps short content at the top. The card was added with stretch 1 and fills the space
    // itself; the progress bar and the empty state have stretch 0 and get an empty stretch after
    // them. The index is valid because each branch above has added a widget.
    if (m_body->stretch(m_body->count() - 1) == 0)
        m_body->addStretch(1);
    // Hidden rather than disabled until someone is chosen, since its label needs a name. During a
    // hand-over the choice still stands, so the button stays in view and shows the pending state.
    m_make->setVisible(chosen.has_value());
    if (chosen)
        m_make->setText(QStringLiteral("Make ") + firstName(*chosen) + QStringLiteral(" coach"));
    m_make->setPending(m_saving);
}

// ---- Delete account --------------------------------------------------------------------------

DeleteAccountView::DeleteAccountView(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("delete-account"));
    setProperty("navigationTitle", QStringLiteral("Delete account"));
    setWindowTitle(QStringLiteral("Delete account"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tasks = new BCViewTasks(this);
    QPointer<DeleteAccountView> self(this);
    AppStore* s = &m_store;
    // The key is what ties this to Refresh below: restart() names the same "load", so the two
    // strings have to stay equal.
    tasks->task(QStringLiteral("load"), [self, s](CancellationToken) -> QCoro::Task<void> { co_await runLoad(self, s); });
    // The summary (the club, the teams to hand over, open fines) is the server's: the
    // window's Refresh reads it again.
    BCRefresh::provide(this, [tasks] { tasks->restart(QStringLiteral("load")); });
    // Name, fallback address and team names on the page come from the bootstrap, so a change there
    // redraws it. This uses the summary already held and asks the server for nothing.
    connect(&m_store, &AppStore::bootstrapChanged, this, [this] { rebuild(); });
    // Nothing is loaded yet, so this first call puts up the progress bar and the view is never
    // blank.
    rebuild();
}

bool DeleteAccountView::keepsTheClubsAdministrator(const AccountDeletionSummary& summary) {
    return summary.organization && summary.organization->isSoleAdmin;
}

// Names one obstacle at a time, in this order: a team without another coach, the club's only
// administrator, an unconfirmed address. With sole-coach teams Reds and Blues it says "Hand over
// or delete Reds first."; once Reds is settled and the summary loaded again, it names Blues.
QString DeleteAccountView::footnote(const AccountDeletionSummary& summary) {
    if (!summary.soleCoachTeams.isEmpty())
        return QStringLiteral("Hand over or delete ") + summary.soleCoachTeams.first().name + QStringLiteral(" first.");
    // The server refuses to delete the club's only administrator: said here, before a code
    // is sent, in the words of that refusal.
    if (keepsTheClubsAdministrator(summary))
        return APIError::server(409, QStringLiteral("LastAdministrator")).errorDescription();
    if (summary.canConfirmByEmail)
        return QStringLiteral("We\u2019ll email you a code to confirm it\u2019s you.");
    return QStringLiteral("Confirm your email first.");
}

// Names the team only when there is exactly one. No team, several teams or a bootstrap not yet
// there all give "your teams", which fits the sentences on the page without a list of names.
QString DeleteAccountView::placePhrase(const AppStore& store) {
    const auto boot = store.bootstrap();
    if (boot && boot->teams.size() == 1)
        return boot->teams.first().name;
    return QStringLiteral("your teams");
}

std::optional<QUrl> DeleteAccountView::mailURL(const QString& email) {
    // Only a plain address: nothing after it (no "?subject=", no second address) reaches
    // the mail program.
    if (email != email.trimmed() || !isValidEmail(email) || email.contains(QLatin1Char('?')) ||
        email.contains(QLatin1Char(',')) || email.contains(QLatin1Char('&')) || email.contains(QLatin1Char('%')))
        return std::nullopt;
    // The "@" is exempt from encoding so that the address keeps its form; other reserved
    // characters are escaped, a plus sign for example as %2B. The result is plain ASCII, which is
    // why reading it as Latin-1 loses nothing.
    const QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(email, "@")), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The page is redrawn whole, so a team that has been handed over loses its card, and Continue and
// the footnote are judged afresh from the same summary.
void DeleteAccountView::setSummary(const AccountDeletionSummary& summary) {
    m_summary = summary;
    rebuild();
}

void DeleteAccountView::load() {
    deletionViewTasks().keep(runLoad(QPointer<DeleteAccountView>(this), &m_store));
}

// The first load, a retry and a silent reload all come through here. With a summary already held,
// the page stays up during the request and also after a failure; the progress bar and the recovery
// view appear only while there is none.
QCoro::Task<void> DeleteAccountView::runLoad(QPointer<DeleteAccountView> self, AppStore* store) {
    if (!self)
        co_return;
    self->m_loadError.reset();
    // Redraws after the error was cleared, so a retry replaces the recovery view with the progress
    // bar before the request goes out.
    if (!self->m_summary)
        self->rebuild();
    std::optional<AccountDeletionSummary> summary;
    std::exception_ptr failure;
    try {
        summary = co_await store->accountDeletionSummary();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && storesupport::isCancelled(failure))
        co_return;
    if (failure)
        store->handleSessionExpiry(failure);
    if (!self)
        co_return;
    if (failure) {
        if (!self->m_summary) {
            self->m_loadError = APIError::userMessage(failure);
            self->rebuild();
        }
        co_return;
    }
    self->setSummary(*summary);
}

void DeleteAccountView::openConfirmation() {
    if (!m_summary || !m_summary->canConfirmByEmail || !m_summary->soleCoachTeams.isEmpty())
        return;
    // The callback captures the store and not this view, so confirming does not depend on the page
    // still being there.
    AppStore* s = &m_store;
    auto* sheet = new ConfirmDeletionSheet(m_store, QStringLiteral("Delete account"), QStringLiteral("delete your account"),
                                           [s](QString code) -> QCoro::Task<void> { co_await s->deleteAccount(code); },
                                           this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = sheet;
    sheet->open();
}

void DeleteAccountView::handOver(const AccountDeletionSummary::TeamRef& team) {
    auto* sheet = new NewCoachSheet(m_store, team, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // No wider than the window it comes from (the Settings window is a narrow one): its texts
    // wrap to that width rather than reach past it.
    if (window() && window()->width() >= 360)
        sheet->setMaximumWidth(window()->width());
    // Whether or not a coach was chosen, the summary is loaded again.
    connect(sheet, &QDialog::finished, this, [this] { load(); });
    m_presented = sheet;
    sheet->open();
}

QWidget* DeleteAccountView::handOverCard(const AccountDeletionSummary::TeamRef& team) {
    auto* card = new BCSurface(BCSurfaceStyle::featured, BCElevation::raised, 16);
    card->setObjectName(QStringLiteral("hand-over-card-") + team.id);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new BCAvatar(team.name, std::nullopt, BCAvatar::Size::lg, false), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(deletionViewText(team.name + QStringLiteral(" needs a coach"), [] { return BC::Typography::headline(); },
                                      BC::Colors::ink));
    texts->addWidget(deletionViewText(
        QStringLiteral("You\u2019re its only coach. Hand it over so your players can keep training together."),
        [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    top->addLayout(texts, 1);
    stack->addLayout(top);
    // The handler copies the team. The reference passed in points into m_summary, which the reload
    // after a hand-over replaces while old buttons may still exist.
    auto* hand = new BCButton(QStringLiteral("Choose a new coach"), QStringLiteral("person.badge.shield.checkmark"),
                              BCButton::Variant::secondary, BCButton::Size::medium, true, false,
                              [this, team] { handOver(team); });
    hand->setObjectName(QStringLiteral("hand-over-") + team.id);
    stack->addWidget(hand);
    auto* instead = new BCButton(QStringLiteral("Delete ") + team.name + QStringLiteral(" instead"), QString(),
                                 BCButton::Variant::link, BCButton::Size::medium, true, false, [this, id = team.id] {
                                     emit destinationRequested(QStringLiteral("deleteTeam"), id);
                                 });
    instead->setObjectName(QStringLiteral("delete-team-instead-") + team.id);
    instead->setMinimumHeight(44);
    stack->addWidget(instead);
    return card;
}

// The row keeps its text even when mailURL() turns the address down; just the link is left out
// then, so an odd address never becomes something to click.
QWidget* DeleteAccountView::closeClubRow(const QString& clubName, const QString& email) {
    auto* row = new BCSurface(BCSurfaceStyle::quiet, BCElevation::flat, 16);
    row->setObjectName(QStringLiteral("close-club"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(12);
    // As the deletion page's rows draw their symbols: growing with the text, in the appearance's colour.
    auto* icon = new BCSymbolLabel(QStringLiteral("building.2"), [] { return BC::Typography::body(); }, BC::Colors::muted);
    icon->setScale(16.0 / 14.0);
    icon->setSlot(QSizeF(28, 22));
    BCAccessible::setHidden(icon);
    line->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(deletionViewText(QStringLiteral("Closing all of ") + clubName + QStringLiteral("?"), [] {
        QFont f = BC::Typography::subheadline();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Colors::ink));
    texts->addWidget(deletionViewText(QStringLiteral("To delete the club with every team in it, email us. We\u2019ll "
                                                     "confirm with you before anything is deleted."),
                                      [] { return BC::Typography::footnote(); }, BC::Colors::muted));
    if (const std::optional<QUrl> url = mailURL(email)) {
        auto* link = new BCButton(wrappingAddress(email), QStringLiteral("envelope"), BCButton::Variant::link,
                                  BCButton::Size::medium, false, false);
        // Set after construction because the handler needs the button's own pointer. It opens the
        // URL made from the plain address, not the label, which carries invisible characters.
        link->setAction([link, url = *url] { BCLink::open(link, url); });
        link->setObjectName(QStringLiteral("close-club-email"));
        // Name and tooltip take the address as received: the label's zero-width characters are for
        // line breaking and should not reach a screen reader.
        link->setAccessibleName(email);
        link->setToolTip(email);
        link->setMinimumHeight(44);
        texts->addWidget(link, 0, Qt::AlignLeft);
    }
    line->addLayout(texts, 1);
    return row;
}

// For display only: the result can be longer than the address and no longer equals it, so it must
// not be mailed to or compared. An address with one hyphen, one "@" and one dot grows by three
// characters. An empty string stays empty.
QString DeleteAccountView::wrappingAddress(const QString& email) {
    // A zero-width space after each is a line break opportunity the text layout takes only
    // when the address is wider than its line; a word joiner after a hyphen takes away the
    // one the layout sees there, which would read as a word split in two.
    QString shown;
    shown.reserve(email.size() + 8);
    for (const QChar c : email) {
        shown += c;
        if (c == u'@' || c == u'.')
            shown += QChar(0x200B);
        else if (c == u'-')
            shown += QChar(0x2060);
    }
    // A break opportunity at the very end serves nothing, so it is taken off when the text ends in
    // a dot or an "@".
    if (shown.endsWith(QChar(0x200B)))
        shown.chop(1);
    return shown;
}

// Draws one of three pages: the recovery view when a load failed with nothing to show, the
// progress bar while there is no summary, or the full page. The old page is hidden at once, so the
// layout gives it no room, and deleted later.
void DeleteAccountView::rebuild() {
    if (m_shown) {
        // A button of the old page may be the one whose press led here.
        m_shown->hide();
        m_shown->deleteLater();
    }
    m_shown = nullptr;
    AppStore* s = &m_store;
    if (!m_summary) {
        if (m_loadError) {
            QPointer<DeleteAccountView> self(this);
            auto* recovery = new RecoveryView(QStringLiteral("Couldn\u2019t load your account"), *m_loadError,
                                              [self, s]() -> QCoro::Task<void> { co_await runLoad(self, s); });
            recovery->setObjectName(QStringLiteral("delete-account-recovery"));
            m_shown = recovery;
        } else {
            auto* progress = new BCProgressBar(QString(), std::nullopt);
            progress->setObjectName(QStringLiteral("delete-account-loading"));
            m_shown = progress;
        }
        layout()->addWidget(m_shown);
        return;
    }
    const AccountDeletionSummary& summary = *m_summary;
    const QString place = placePhrase(m_store);
    QList<QWidget*> content;
    if (const auto boot = m_store.bootstrap()) {
        const Account& account = boot->user;
        const QString name = account.name && nonBlank(*account.name)     ? *account.name
                             : account.email && nonBlank(*account.email) ? *account.email
                                                                         : QStringLiteral("Team member");
        // The summary's address comes first and the bootstrap's is the fallback. With neither the
        // detail is empty, and the accessible name below then leaves out the comma as well.
        const QString detail = summary.email.value_or(account.email.value_or(QString()));
        // The address breaks after its "@" and dots where its line is too short, never inside
        // a word; it is read as written.
        QWidget* subject = deletion::subject(name, wrappingAddress(detail),
                                             new BCAvatar(name, std::nullopt, BCAvatar::Size::md, true));
        subject->setAccessibleName(detail.isEmpty() ? name : name + QStringLiteral(", ") + detail);
        content << subject;
    }
    if (!summary.canConfirmByEmail) {
        auto* add = new BCButton(QStringLiteral("Add or confirm email"), QString(), BCButton::Variant::secondary,
                                 BCButton::Size::small, false, false, [s] { s->setShowEmailPrompt(true); });
        add->setObjectName(QStringLiteral("delete-account-add-email"));
        auto* banner = new BCBanner(QStringLiteral("Confirm your email first"),
                                    QStringLiteral("Deleting is confirmed with a code we email you."),
                                    BCBanner::Tone::warning, {}, add);
        banner->setObjectName(QStringLiteral("delete-account-email-banner"));
        content << banner;
    }
    for (const AccountDeletionSummary::TeamRef& team : summary.soleCoachTeams)
        content << handOverCard(team);
    // Shown to the club's only administrator, and only if the server sent an address to write to.
    // Without one the row is missing, but Continue stays disabled and the footnote still gives the
    // reason.
    if (summary.organization && summary.organization->isSoleAdmin && summary.serviceEmail)
        content << closeClubRow(summary.organization->name, *summary.serviceEmail);
    std::optional<QString> signInDetail;
    if (summary.email)
        signInDetail = wrappingAddress(*summary.email) + QStringLiteral(" can\u2019t sign in any more.");
    QWidget* signIn = deletion::row(QStringLiteral("envelope"), QStringLiteral("Your sign-in"), signInDetail);
    // The visible detail holds zero-width characters, so the name read aloud is built again from
    // the plain address. Without an address there is no detail and the row keeps the name it was
    // given.
    if (summary.email)
        signIn->setAccessibleName(QStringLiteral("Your sign-in, ") + *summary.email +
                                  QStringLiteral(" can\u2019t sign in any more."));
    content << deletion::section(
        QStringLiteral("Deleted"),
        {signIn,
         deletion::row(QStringLiteral("iphone.slash"), QStringLiteral("Every device"),
                       QStringLiteral("You\u2019re signed out on this computer and everywhere else.")),
         deletion::row(QStringLiteral("person.2.slash"), QStringLiteral("Your place on ") + place,
                       QStringLiteral("You leave the team and its upcoming events.")),
         deletion::row(QStringLiteral("person.crop.circle"), QStringLiteral("Name, photo and profile")),
         deletion::row(QStringLiteral("star.bubble"), QStringLiteral("Self-ratings and notes")),
         deletion::row(QStringLiteral("rectangle.stack"), QStringLiteral("Squad cards and tokens"))});
    QList<QWidget*> kept{deletion::row(QStringLiteral("chart.bar"), QStringLiteral("Past attendance and results"),
                                       QStringLiteral("So the team\u2019s history still adds up, without your name or "
                                                      "photo."))};
    // Each open fine gets its own warning row, since amount, currency and team differ. The rows
    // only warn: open fines play no part in whether Continue is enabled.
    for (const AccountDeletionSummary::OpenFine& fine : summary.openFines) {
        QWidget* row = deletion::row(QStringLiteral("eurosign.circle"),
                                     currencyText(fine.amountCents, fine.currency) + QStringLiteral(" in open fines"),
                                     QStringLiteral("Settle up with ") + fine.teamName +
                                         QStringLiteral(" before you go. Deleting doesn\u2019t clear them."),
                                     true);
        row->setObjectName(QStringLiteral("open-fine-") + fine.teamId);
        kept << row;
    }
    content << deletion::section(QStringLiteral("Your team keeps, as Former player"), kept);
    auto* proceed = new BCButton(QStringLiteral("Continue"), QString(), BCButton::Variant::dangerSolid,
                                 BCButton::Size::large, true, false, [this] { openConfirmation(); });
    proceed->setObjectName(QStringLiteral("delete-account-continue"));
    // The same three conditions that footnote() walks through, so whenever the button is disabled
    // the line under it says why.
    proceed->setEnabled(summary.canConfirmByEmail && summary.soleCoachTeams.isEmpty() &&
                        !keepsTheClubsAdministrator(summary));
    m_shown = deletion::page(QStringLiteral("Delete your account"),
                             QStringLiteral("This can\u2019t be undone. You leave ") + place +
                                 QStringLiteral(", and your team sees you as Former player."),
                             content, {proceed, deletion::footnote(footnote(summary))});
    layout()->addWidget(m_shown);
}

// ---- Delete team -----------------------------------------------------------------------------

DeleteTeamView::DeleteTeamView(AppStore& store, QString teamID, QWidget* parent)
    : QWidget(parent), m_store(store), m_teamID(std::move(teamID)) {
    setObjectName(QStringLiteral("delete-team"));
    setProperty("navigationTitle", QStringLiteral("Delete team"));
    setWindowTitle(QStringLiteral("Delete team"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tasks = new BCViewTasks(this);
    QPointer<DeleteTeamView> self(this);
    AppStore* s = &m_store;
    // A copy for the task, so that starting or restarting the load reads nothing from the view
    // itself.
    const QString id = m_teamID;
    tasks->task(QStringLiteral("load"),
                [self, s, id](CancellationToken) -> QCoro::Task<void> { co_await runLoad(self, s, id); });
    // The club's name and the member count are loaded here, not kept by the store: the
    // window's Refresh reads them again.
    BCRefresh::provide(this, [tasks] { tasks->restart(QStringLiteral("load")); });
    connect(&m_store, &AppStore::bootstrapChanged, this, [this] { rebuild(); });
    rebuild();
}

// Joins what is known: "Northside · 12 members" with both, "1 member" with the count alone, and an
// empty string before anything is loaded. A count of zero is shown as such and is not the same as
// an unknown one.
QString DeleteTeamView::subjectDetail(const std::optional<QString>& clubName, std::optional<qint64> memberCount) {
    QStringList parts;
    if (clubName)
        parts << *clubName;
    if (memberCount)
        parts << (*memberCount == 1 ? QStringLiteral("1 member") : QString::number(*memberCount) + QStringLiteral(" members"));
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Takes one off the count before writing the title: 12 members give 11 who lose access, and 2 give
// "1 member loses". The lower bound of zero keeps a count of 0 from becoming -1. An unknown count
// gives a sentence without a number.
QString DeleteTeamView::playersTitle(const QString& name, std::optional<qint64> memberCount) {
    if (!memberCount)
        return QStringLiteral("Members lose access to ") + name;
    if (*memberCount == 2)
        return QStringLiteral("1 member loses access to ") + name;
    return counted(std::max<qint64>(*memberCount - 1, 0), QStringLiteral("member loses"), QStringLiteral("members lose")) + QStringLiteral(" access to ") + name;
}

// Looked up by ID in the current bootstrap on each call and not cached, so a renamed team shows
// its new name. No bootstrap, or a team no longer in it, gives nothing, and callers have to allow
// for that.
std::optional<Team> DeleteTeamView::team() const {
    const auto boot = m_store.bootstrap();
    if (!boot)
        return std::nullopt;
    for (const Team& team : boot->teams)
        if (team.id == m_teamID)
            return team;
    return std::nullopt;
}

// False also while there is no bootstrap or the team is gone from it. After a bootstrap change
// that removes the team, rebuild() therefore draws the notice instead of a page without a team.
bool DeleteTeamView::permitted() const {
    const auto boot = m_store.bootstrap();
    const std::optional<Team> shown = team();
    return boot && shown && shown->isCoach(boot->user.role);
}

// Counts the teams in the reader's own bootstrap and asks for the ADMIN role first: a coach with a
// single team but another role gets false, as that one team says nothing about the club.
bool DeleteTeamView::isClubsOnlyTeam() const {
    const auto boot = m_store.bootstrap();
    return boot && boot->user.role == QStringLiteral("ADMIN") && boot->teams.size() == 1;
}

// Both values are replaced on each load, missing ones included. If a reload fails, a name or count
// shown before gives way to the general texts.
void DeleteTeamView::setLoaded(std::optional<QString> clubName, std::optional<qint64> memberCount) {
    m_clubName = std::move(clubName);
    m_memberCount = memberCount;
    rebuild();
}

QCoro::Task<void> DeleteTeamView::runLoad(QPointer<DeleteTeamView> self, AppStore* store, QString teamID) {
    // Both start at once; neither failure is shown (the page keeps its general texts).
    auto summaryLoad = [](AppStore* s) -> QCoro::Task<std::optional<AccountDeletionSummary>> {
        try {
            co_return co_await s->accountDeletionSummary();
        } catch (...) {
            co_return std::nullopt;
        }
    };
    auto membersLoad = [](AppStore* s, QString id) -> QCoro::Task<std::optional<QList<TeamMember>>> {
        try {
            co_return co_await s->fetchTeamMembers(id);
        } catch (...) {
            co_return std::nullopt;
        }
    };
    // A QCoro task starts running when it is called, not when it is awaited. Both requests are
    // thus under way before the first wait, and the total is about the longer of the two, not
    // their sum.
    QCoro::Task<std::optional<AccountDeletionSummary>> summaryTask = summaryLoad(store);
    QCoro::Task<std::optional<QList<TeamMember>>> membersTask = membersLoad(store, teamID);
    const std::optional<AccountDeletionSummary> summary = co_await std::move(summaryTask);
    const std::optional<QList<TeamMember>> members = co_await std::move(membersTask);
    // The view is looked at only after both waits, the one place where it is needed.
    if (!self)
        co_return;
    std::optional<QString> clubName;
    if (summary && summary->organization)
        clubName = summary->organization->name;
    std::optional<qint64> count;
    // Counts only those for whom countsAsMember() holds, so the number can be smaller than the
    // list. If the list could not be loaded the count stays missing, not zero.
    if (members)
        count = std::count_if(members->cbegin(), members->cend(), [](const TeamMember& m) { return m.countsAsMember(); });
    self->setLoaded(clubName, count);
}

void DeleteTeamView::openConfirmation() {
    // The team may have left the bootstrap since the page was drawn; then no sheet opens.
    const std::optional<Team> shown = team();
    if (!shown)
        return;
    AppStore* s = &m_store;
    // Team and club name are copied for the callback. The bootstrap or a reload may change them
    // while the sheet is open, and the deletion should go ahead with what the sheet named.
    const Team deleted = *shown;
    const std::optional<QString> clubName = m_clubName;
    auto* sheet = new ConfirmDeletionSheet(
        m_store, QStringLiteral("Delete ") + deleted.name, QStringLiteral("delete ") + deleted.name + QStringLiteral(" for everyone"),
        [s, deleted, clubName](QString code) -> QCoro::Task<void> { co_await s->deleteTeam(deleted, clubName, code); },
        this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_presented = sheet;
    sheet->open();
}

// Permission is judged again on each redraw, so a role change in the bootstrap swaps the page for
// the notice, or the notice for the page, without a new load.
void DeleteTeamView::rebuild() {
    if (m_shown) {
        // A button of the old page may be the one whose press led here.
        m_shown->hide();
        m_shown->deleteLater();
    }
    m_shown = nullptr;
    if (!permitted()) {
        auto* notice = new BCEmptyState(QStringLiteral("Only a coach can delete this team"), std::nullopt,
                                        QStringLiteral("lock"));
        notice->setObjectName(QStringLiteral("delete-team-denied"));
        m_shown = notice;
        layout()->addWidget(m_shown);
        return;
    }
    // Reading through team() without a test is sound only after the return above: permitted() is
    // true only when the team was found.
    const QString name = team()->name;
    QList<QWidget*> content;
    content << deletion::subject(name, subjectDetail(m_clubName, m_memberCount),
                                 new BCAvatar(name, std::nullopt, BCAvatar::Size::md, false));
    content << deletion::section(
        QStringLiteral("Deleted for everyone"),
        {deletion::row(QStringLiteral("calendar"), QStringLiteral("Events and responses"),
                       QStringLiteral("Every training and match, past and upcoming.")),
         deletion::row(QStringLiteral("doc.text"), QStringLiteral("Training plans and match plans")),
         deletion::row(QStringLiteral("video"), QStringLiteral("Match videos and scouts")),
         deletion::row(QStringLiteral("eurosign.circle"), QStringLiteral("Fines and the fine catalog"),
                       QStringLiteral("Open fines are deleted too, so settle up first."), true),
         deletion::row(QStringLiteral("rectangle.stack"), QStringLiteral("Squad cards, rankings and the league link"))});
    content << deletion::section(QStringLiteral("Your players"),
                                 {deletion::row(QStringLiteral("person.3"), playersTitle(name, m_memberCount),
                                                QStringLiteral("Their accounts stay. Players on another team keep it."))});
    // The heading falls back to "Your club" because the name comes with the summary, which may
    // still be loading or may have failed, while the section itself depends on the bootstrap
    // alone.
    if (isClubsOnlyTeam())
        content << deletion::section(m_clubName.value_or(QStringLiteral("Your club")),
                                     {deletion::row(QStringLiteral("building.2"), QStringLiteral("This is the club\u2019s only team"),
                                                    QStringLiteral("Afterwards you choose: start a new team, or delete "
                                                                   "the club too."))});
    auto* proceed = new BCButton(QStringLiteral("Continue"), QString(), BCButton::Variant::dangerSolid,
                                 BCButton::Size::large, true, false, [this] { openConfirmation(); });
    proceed->setObjectName(QStringLiteral("delete-team-continue"));
    m_shown = deletion::page(QStringLiteral("Delete ") + name,
                             QStringLiteral("This can\u2019t be undone. The team and everything in it is deleted for everyone."),
                             content, {proceed, deletion::footnote(QStringLiteral("We\u2019ll email you a code to confirm it\u2019s you."))});
    layout()->addWidget(m_shown);
}
