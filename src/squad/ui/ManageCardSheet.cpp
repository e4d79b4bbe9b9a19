/*
 * Lists the player's cards for the next training and plays the one they pick. ManageCardRules
 * makes the decisions (what the body shows, which rows can be pressed, how the confirmation reads)
 * from values passed in, and the sheet draws the result. Pages are rebuilt from the store together
 * with the pending card, the chosen teammate and the last error, so lasting state belongs in
 * members, not in widgets. A press goes through tap(); a chooseTeammate card visits the picker and
 * teammateChosen() before m_confirmed is set, other cards set it at once. The alert for
 * m_confirmed then calls activate(), which closes the sheet on success and leaves it open with a
 * message on failure.
 */
#include "squad/ui/ManageCardSheet.h"
#include "base/Counted.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/views/AvatarView.h"
#include "events/ui/ResponseControls.h"
#include "squad/CardDefinition.h"
#include "squad/ui/SquadArt.h"
#include "squad/ui/SquadViewTasks.h"
#include "store/AppStore.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Builds the wrapping label used for nearly all text here. A weight of Normal means "leave the
// font as it is", so that value can't be used to lighten a font that is already bold.
BCTextLabel* manageLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                         QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    // Titles and names are data, so they are shown literally: a name typed as "<b>Anna</b>" keeps
    // its brackets instead of turning bold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

// A kind that fromKind() doesn't know yields a default-made definition rather than a failure, so a
// list with an unfamiliar card still builds.
CardDefinition manageDefinition(const QString& kind) {
    return CardDefinition::fromKind(kind).value_or(CardDefinition());
}

// Counts calendar dates, not spans of 24 hours: at 23:50, a card that expires at 00:10 is one day
// away and reads "Expires tomorrow". A date already past gives a negative count and reads "Expires
// today", as does an invalid date, for which daysTo() returns 0.
QString manageExpires(const QDateTime& expiresAt, const QDateTime& now) {
    const qint64 days = now.date().daysTo(expiresAt.date());
    if (days <= 0)
        return QStringLiteral("Expires today");
    if (days == 1)
        return QStringLiteral("Expires tomorrow");
    return QStringLiteral("Expires in ") + counted(days, QStringLiteral("day"), QStringLiteral("days"));
}

// A pressable row: its children only draw.
class ManageRowButton : public QAbstractButton {
public:
    explicit ManageRowButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        // A button's own policy makes its hint, the texts unwrapped, its least width: the row
        // would push the sheet wider than itself.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Takes the hint from the row's layout, so the row grows with its texts; the fixed size only
    // serves a button that has no layout yet.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(100, 44); }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so it must be defined even though the child
    // widgets draw the whole row.
    void paintEvent(QPaintEvent*) override {}
};

// Reloads the squad home under the store's "squad" load key. The pointer is guarded because the
// task can start after the store is gone, and without an active team there is nothing to load.
QCoro::Task<void> manageSquadReload(QPointer<AppStore> store) {
    if (!store || !store->activeTeam())
        co_return;
    AppStore* central = store;
    co_await central->loads().run(QStringLiteral("squad"), [central]() -> QCoro::Task<void> {
        co_await central->loadSquad();
    });
}

} // namespace

// --- Rules -------------------------------------------------------------------------

namespace ManageCardRules {

// Decides how one card's row looks and whether it can be pressed. It reads no clock or store
// itself, so the caller must pass the same now to body() and to each row, or the two could
// disagree around the lock time.
Row row(const SquadHome& squad, const SquadHome::Card& card, const std::optional<QString>& viewerID, const QDateTime& now) {
    Row out;
    const auto& training = squad.nextTraining;
    out.settersChoice = card.type == QLatin1StringView(SquadCardType::settersChoice);
    const bool lifeline = card.type == QLatin1StringView(SquadCardType::liberoLifeline);
    const bool chemistry = card.type == QLatin1StringView(SquadCardType::chooseTeammate);
    // An ACTIVE status alone isn't enough: the card must have been activated for this very
    // training. One that is active for another event is treated here like any other card in the
    // hand.
    out.activeHere = training && card.status == u"ACTIVE" && card.activatedEventId && *card.activatedEventId == training->id;
    // Set when a teammate has already linked up with the viewer for this training. It matters only
    // to chooseTeammate cards, because a player has one link per training.
    if (chemistry && training)
        out.chosenBy = training->incomingLink(viewerID);
    // A card already active here is never marked blocked, so its row keeps the active look instead
    // of showing a hint.
    if (!out.activeHere && training) {
        // The Lifeline runs opposite to the other cards: it needs the answer NO, while they need
        // cardEligible. With NO and cardEligible false, before the lock, the Lifeline is open and
        // the rest are blocked. At lockAt itself nothing is open, which matches body().
        const bool open = now < training->lockAt &&
                          (lifeline ? training->viewerRsvp == u"NO" : training->cardEligible);
        out.blocked = !open;
    }
    out.hint = lifeline ? QStringLiteral("Only for a training you can't make") : QStringLiteral("Say Going to play this card");
    // An active card can't be pressed again, except a chooseTeammate card, whose teammate can
    // still be changed. For that card, active and not chosen by someone else, the terms are (true
    // && false), false and false, so the row stays enabled.
    out.enabled = !((out.activeHere && !chemistry) || out.chosenBy || out.blocked);
    return out;
}

// Picks the one state the list shows, and the order of the tests matters. The lock comes before
// eligibility, so a player who said Going still sees the locked text once lockAt is reached.
Body body(const std::optional<SquadHome>& squad, const QDateTime& now) {
    if (!squad || !squad->nextTraining)
        return Body::noTraining;
    const auto& training = *squad->nextTraining;
    if (training.lockAt <= now)
        return Body::locked;
    if (training.cardEligible)
        return Body::hand;
    // A player who said NO still gets the hand if it holds a Lifeline, since that card is played
    // from exactly that answer. Without one they are asked to choose Going.
    const bool lifeline = std::any_of(squad->cards.begin(), squad->cards.end(), [](const SquadHome::Card& c) {
        return c.type == QLatin1StringView(SquadCardType::liberoLifeline);
    });
    if (training.viewerRsvp == u"NO" && lifeline)
        return Body::hand;
    return Body::needsGoing;
}

// Puts together one to three sentences. Pairing with Anna while another card is active gives "Your
// team will see this card for Practice. You'll be paired with Anna. … goes back to your
// collection.", with the other card's title in the gap. A teammate missing from attendees just
// drops the middle sentence.
QString confirmationMessage(const std::optional<SquadHome>& squad, const SquadHome::Card& card,
                            const std::optional<QString>& teammateID, const QList<Attendee>& attendees) {
    QStringList sentences;
    const QString training = squad && squad->nextTraining ? squad->nextTraining->title : QStringLiteral("the next training");
    sentences << QStringLiteral("Your team will see this card for ") + training + u'.';
    if (card.type == QLatin1StringView(SquadCardType::chooseTeammate) && teammateID)
        for (const Attendee& attendee : attendees)
            if (attendee.user.id == *teammateID) {
                sentences << QStringLiteral("You'll be paired with ") + attendee.user.displayName() + u'.';
                break;
            }
    // The ids are compared because a chooseTeammate card can be confirmed again to change its
    // teammate; without the test the message would say that the card being played goes back.
    if (squad)
        if (const auto active = squad->activeCard(); active && active->id != card.id)
            sentences << manageDefinition(active->type).title + QStringLiteral(" goes back to your collection.");
    return sentences.join(u' ');
}

} // namespace ManageCardRules

// --- Sheet -------------------------------------------------------------------------

ManageCardSheet::ManageCardSheet(AppStore& store, QWidget* parent)
    : BCSheet(QStringLiteral("Pick a card"), parent), m_store(store),
      m_confirm(this, &m_confirmed, [this](const SquadHome::Card& card) { return confirmation(card); }) {
    setObjectName(QStringLiteral("manage-card-sheet"));
    // The presenter belongs to the sheet, not to a page: the ResponseControls that use it are
    // thrown away with their page at the next rebuild.
    m_responseSheets = new ResponseSheetPresenter(m_store, this);
    setMinimumSize(480, 480);
    resize(480, 560);
    cancelButton()->setText(QStringLiteral("Done"));
    m_pages = new QStackedWidget;
    setContent(m_pages);
    // Rebuilding waits for the event loop because many changes start in a click on the very page
    // that is about to be replaced. It also lets tap() set several properties before any page
    // reads them. With this as the timer's context, a call still queued when the sheet is
    // destroyed is dropped.
    const auto schedule = [this] { QTimer::singleShot(0, this, [this] { rebuild(); }); };
    for (auto signal : {&AppStore::squadChanged, &AppStore::squadWritingChanged, &AppStore::attendeesChanged,
                        &AppStore::eventsChanged})
        connect(&m_store, signal, this, schedule);
    // A property notifier stops observing when it is destroyed, so the sheet must hold on to
    // these. m_confirmed has none, as no page shows it.
    m_notifiers.push_back(m_pending.addNotifier(schedule));
    m_notifiers.push_back(m_teammateID.addNotifier(schedule));
    m_notifiers.push_back(m_error.addNotifier(schedule));
    // Called directly, so the sheet has its first page before it is shown.
    rebuild();
}

ManageCardSheet::~ManageCardSheet() = default;

// Replaces the current page with a new one made from the present state. It runs for each store
// signal and property change, so anything it starts must not repeat merely because it ran again.
void ManageCardSheet::rebuild() {
    const auto squad = m_store.squad();
    // The player's answer to the training: a change reloads the squad home.
    if (squad && squad->nextTraining)
        for (const Event& event : m_store.events())
            if (event.id == squad->nextTraining->id) {
                const auto status = m_store.responseStatus(event);
                // The first answer seen is only recorded; a later, different one reloads the
                // squad, since eligibility and the viewer's RSVP come with it. The new answer is
                // stored straight after, so the rebuild that follows the reload finds no
                // difference and the two don't chase each other.
                if (m_responseSeen && status != m_lastResponse)
                    squadViewTasks().keep(manageSquadReload(QPointer<AppStore>(&m_store)));
                m_responseSeen = true;
                m_lastResponse = status;
            }
    QWidget* old = m_pages->currentWidget();
    QWidget* page = nullptr;
    const auto pending = m_pending.value();
    // The picker needs a training to list teammates for. If the training disappears while a card
    // is pending, the list is shown instead, and m_pending is kept.
    if (pending && squad && squad->nextTraining)
        page = pickerPage(*squad->nextTraining);
    else
        page = listPage();
    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    // There is no old page on the constructor's call. Otherwise it goes through deleteLater(), as
    // removeWidget() doesn't delete it and one of its events may still be in progress.
    if (old) {
        m_pages->removeWidget(old);
        old->deleteLater();
    }
    // Set again on every rebuild because a fresh page starts out enabled. While the store writes,
    // the page takes no second press and Done can't be used.
    const bool writing = m_store.squadWriting();
    page->setEnabled(!writing);
    cancelButton()->setEnabled(!writing);
}

QWidget* ManageCardSheet::listPage() {
    using namespace ManageCardRules;
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    scroll->setWidget(content);
    const auto squad = m_store.squad();
    // Read once for the whole page, so the body, the rows and the expiry texts all judge by the
    // same instant.
    const QDateTime moment = now();
    const auto boot = m_store.bootstrap();
    const std::optional<QString> viewer = boot ? std::optional<QString>(boot->user.id) : std::nullopt;
    const Body shown = body(squad, moment);
    if (shown == Body::noTraining) {
        auto* empty = new BCEmptyState(QStringLiteral("No upcoming training"),
                                       QStringLiteral("Cards can be used once the next training is scheduled."),
                                       QStringLiteral("calendar.badge.clock"), nullptr, content);
        empty->setObjectName(QStringLiteral("manage-card-no-training"));
        column->addWidget(empty);
    } else {
        // Safe to dereference: body() answers noTraining whenever the squad or its training is
        // missing.
        const auto& training = *squad->nextTraining;
        const QLocale locale;
        auto* when = new QHBoxLayout;
        when->addWidget(manageLabel(training.title, [] { return BC::Typography::body(); }, BC::Colors::ink, content), 1);
        when->addWidget(manageLabel(shortWeekdayDayMonthShortTimeText(training.date, locale),
                                    [] { return BC::Typography::body(); }, BC::Colors::muted, content));
        column->addLayout(when);
        column->addWidget(manageLabel(QStringLiteral("Card changes lock at ") +
                                          shortTimeText(training.lockAt, locale) +
                                          QStringLiteral(", ") + training.lockLeadText() +
                                          QStringLiteral(" before the start."),
                                      [] { return BC::Typography::footnote(); }, BC::Colors::muted, content));
        if (shown == Body::locked) {
            auto* locked = manageLabel(QStringLiteral("Card lock is active for this training."),
                                       [] { return BC::Typography::body(); }, BC::Colors::muted, content);
            locked->setObjectName(QStringLiteral("manage-card-locked"));
            column->addWidget(locked);
        } else if (shown == Body::needsGoing) {
            auto* text = manageLabel(QStringLiteral("Choose Going to use a card for this training."),
                                     [] { return BC::Typography::body(); }, BC::Colors::ink, content);
            text->setObjectName(QStringLiteral("manage-card-needs-going"));
            column->addWidget(text);
            for (const Event& event : m_store.events())
                if (event.id == training.id) {
                    column->addWidget(new ResponseControls(m_store, event, false, content, m_responseSheets));
                    break;
                }
        } else if (squad->cards.isEmpty()) {
            column->addWidget(manageLabel(QStringLiteral("You don't have a card yet."), [] { return BC::Typography::body(); },
                                          BC::Colors::ink, content));
            column->addWidget(manageLabel(squad->packHint().value_or(QStringLiteral("Open a Standard Pack from the Squad screen.")),
                                          [] { return BC::Typography::footnote(); }, BC::Colors::muted, content));
        } else {
            const bool cantMake = training.viewerRsvp == u"NO";
            column->addWidget(manageLabel(cantMake ? QStringLiteral("Can't make it?") : QStringLiteral("Your cards"),
                                          [] { return BC::Typography::footnote(); }, BC::Colors::muted, content,
                                          QFont::DemiBold));
            for (const SquadHome::Card& card : squad->cards) {
                const Row rule = row(*squad, card, viewer, moment);
                const CardDefinition definition = manageDefinition(card.type);
                QWidget* line = nullptr;
                // This card is spent on a pack rather than on a training, so its row is a plain
                // widget with nothing to press.
                if (rule.settersChoice) {
                    line = new QWidget(content);
                } else {
                    auto* button = new ManageRowButton(content);
                    button->setObjectName(QStringLiteral("squad-card-") + card.id);
                    button->setEnabled(rule.enabled);
                    // The card is captured by value because squad is a local copy that ends with
                    // this method, long before the click.
                    connect(button, &QAbstractButton::clicked, this, [this, card] { tap(card); });
                    line = button;
                }
                line->setMinimumHeight(44);
                auto* rowLayout = new QHBoxLayout(line);
                rowLayout->setContentsMargins(0, 4, 0, 4);
                rowLayout->setSpacing(12);
                auto* art = new SquadCardArt(definition, false, line);
                art->setFixedWidth(52);
                // Lets a press on the picture reach the row's button underneath.
                art->setAttribute(Qt::WA_TransparentForMouseEvents);
                rowLayout->addWidget(art);
                auto* texts = new QVBoxLayout;
                texts->setSpacing(2);
                texts->addWidget(manageLabel(definition.title, [] { return BC::Typography::headline(); }, BC::Colors::ink, line));
                texts->addWidget(manageLabel(definition.effect, [] { return BC::Typography::subheadline(); },
                                             BC::Colors::muted, line));
                QString label = definition.title + QStringLiteral(". ") + definition.effect;
                if (rule.settersChoice) {
                    texts->addWidget(manageLabel(QStringLiteral("Used on your next Standard Pack"),
                                                 [] { return BC::Typography::footnote(); }, BC::Colors::accent, line,
                                                 QFont::DemiBold));
                    texts->addWidget(manageLabel(manageExpires(card.expiresAt, moment), [] { return BC::Typography::caption(); },
                                                 BC::Colors::muted, line));
                    rowLayout->addLayout(texts, 1);
                    rowLayout->addWidget(new BCSymbolLabel(QStringLiteral("sparkles"), [] { return BC::Typography::body(); },
                                                           BC::Colors::accent, line));
                    BCAccessible::setCombined(line);
                    column->addWidget(line);
                    // Ends this row here, since the link, blocked and active parts below concern
                    // cards played for a training.
                    continue;
                }
                if (rule.activeHere && card.teammate && card.teammate->name)
                    texts->addWidget(manageLabel(QStringLiteral("With ") + *card.teammate->name,
                                                 [] { return BC::Typography::footnote(); }, BC::Colors::ink, line));
                if (rule.chosenBy) {
                    texts->addWidget(manageLabel(QStringLiteral("Linked with ") + rule.chosenBy->userName +
                                                     QStringLiteral(" for this training"),
                                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted, line,
                                                 QFont::DemiBold));
                } else if (rule.blocked) {
                    texts->addWidget(manageLabel(rule.hint, [] { return BC::Typography::footnote(); }, BC::Colors::muted,
                                                 line, QFont::DemiBold));
                }
                // An active card leaves out its expiry.
                if (!rule.activeHere)
                    texts->addWidget(manageLabel(manageExpires(card.expiresAt, moment), [] { return BC::Typography::caption(); },
                                                 BC::Colors::muted, line));
                rowLayout->addLayout(texts, 1);
                // The end of the row tells what a press would do: a checkmark for an active card,
                // "Use" for a playable one, and nothing for a linked or blocked one, whose line of
                // text already gives the reason.
                if (!rule.chosenBy && !rule.blocked) {
                    if (rule.activeHere)
                        rowLayout->addWidget(new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"),
                                                               [] { return BC::Typography::title2(); }, BC::Colors::accent, line));
                    else
                        rowLayout->addWidget(manageLabel(QStringLiteral("Use"), [] { return BC::Typography::headline(); },
                                                         BC::Colors::accent, line));
                }
                // The row is announced as one element, so the state shown by the checkmark or the
                // small text has to be put into words in its name.
                if (rule.activeHere)
                    label += QStringLiteral(". Active for this training");
                if (rule.chosenBy)
                    label += QStringLiteral(". Linked with ") + rule.chosenBy->userName + QStringLiteral(" for this training");
                else if (rule.blocked)
                    label += QStringLiteral(". ") + rule.hint;
                line->setAccessibleName(label);
                BCAccessible::setCombined(line);
                column->addWidget(line);
            }
            if (cantMake)
                column->addWidget(manageLabel(QStringLiteral("Play Libero's Lifeline to keep your streak. Your other cards "
                                                             "need Going, and saying Going returns the Lifeline to your hand."),
                                              [] { return BC::Typography::footnote(); }, BC::Colors::muted, content));
        }
    }
    // Errors appear on the list page only. That suffices because m_pending is already cleared when
    // an activation starts, so a failure finds the list in view.
    if (const auto error = m_error.value()) {
        auto* text = manageLabel(*error, [] { return BC::Typography::body(); }, BC::Colors::danger, content);
        text->setObjectName(QStringLiteral("manage-card-error"));
        column->addWidget(text);
    }
    if (m_store.squadWriting()) {
        auto* saving = new BCProgressBar(QString::fromUtf8("Saving…"), std::nullopt, std::nullopt, content);
        saving->setObjectName(QStringLiteral("manage-card-saving"));
        column->addWidget(saving);
    }
    column->addStretch(1);
    return scroll;
}

// Builds the teammate step for the pending card. The training refers to a local of rebuild(), so
// what outlives this call, such as the attendance task, takes its own copy of the id.
QWidget* ManageCardSheet::pickerPage(const SquadHome::NextTraining& training) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("teammate-picker"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* bar = new QHBoxLayout;
    // Clearing m_pending is all that going back takes: its notifier schedules the rebuild that
    // shows the list.
    auto* back = new BCButton(QStringLiteral("Pick a card"), QStringLiteral("chevron.left"), BCButtonStyle::Variant::link,
                              BCButtonStyle::Size::small, false, false, [this] { m_pending = std::nullopt; }, page);
    back->setObjectName(QStringLiteral("teammate-picker-back"));
    bar->addWidget(back);
    bar->addStretch(1);
    auto* next = new BCButton(QStringLiteral("Next"), QString(), BCButtonStyle::Variant::primary, BCButtonStyle::Size::small,
                              false, false, [this] { teammateChosen(); }, page);
    next->setObjectName(QStringLiteral("teammate-picker-next"));
    // Can be enabled from the start, because tap() preselects the teammate the card already has.
    next->setEnabled(m_teammateID.value().has_value());
    bar->addWidget(next);
    column->addLayout(bar);
    // The page's heading stands under its bar, where it wraps at the larger text sizes rather
    // than squeeze the way back between it and Next.
    auto* heading = manageLabel(QStringLiteral("Choose teammate"), [] { return BC::Typography::headline(); },
                                BC::Colors::ink, page);
    heading->setObjectName(QStringLiteral("teammate-picker-heading"));
    BCAccessible::setHeading(heading);
    column->addWidget(heading);

    const auto attendees = m_store.attendees();
    const auto boot = m_store.bootstrap();
    // A missing entry means the attendance hasn't been loaded, while an entry that yields no
    // options means nobody can be offered. The two must stay apart, as they choose both the text
    // below and whether a load is started.
    const auto it = attendees.constFind(training.id);
    const QList<TeammateOption> options =
        training.teammateOptions(it == attendees.constEnd() ? QList<Attendee>() : *it,
                                 boot ? std::optional<QString>(boot->user.id) : std::nullopt);
    if (options.isEmpty()) {
        auto* none = manageLabel(it == attendees.constEnd() ? QString::fromUtf8("Loading attendees…")
                                                            : QStringLiteral("No teammates have accepted yet."),
                                 [] { return BC::Typography::body(); }, BC::Colors::muted, page);
        none->setObjectName(QStringLiteral("teammate-picker-empty"));
        column->addWidget(none);
    }
    const auto selected = m_teammateID.value();
    for (const TeammateOption& option : options) {
        auto* row = new ManageRowButton(page);
        row->setObjectName(QStringLiteral("squad-teammate-") + option.id());
        row->setMinimumHeight(44);
        // A teammate who is already linked stays visible, with the partner's name, but can't be
        // chosen.
        row->setEnabled(!option.linkedWith);
        auto* line = new QHBoxLayout(row);
        line->setSpacing(12);
        const QString name = option.attendee.user.displayName();
        auto* avatar = new AvatarView(&m_store, name, option.attendee.user.image, option.id(), false, 40, row);
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(avatar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(manageLabel(name, [] { return BC::Typography::body(); }, BC::Colors::ink, row));
        if (option.linkedWith)
            texts->addWidget(manageLabel(QStringLiteral("Linked with ") + *option.linkedWith,
                                         [] { return BC::Typography::footnote(); }, BC::Colors::muted, row));
        line->addLayout(texts, 1);
        if (selected == option.id()) {
            line->addWidget(new BCSymbolLabel(QStringLiteral("checkmark"), [] { return BC::Typography::body(); },
                                              BC::Colors::accent, row));
            BCAccessible::setSelected(row, true);
        }
        row->setAccessibleName(name);
        const QString id = option.id();
        // Sets only the property; the rebuild it triggers moves the checkmark and enables Next.
        connect(row, &QAbstractButton::clicked, this, [this, id] { m_teammateID = id; });
        column->addWidget(row);
    }
    column->addWidget(manageLabel(QStringLiteral("Only teammates who accepted this training can be chosen. Each player "
                                                 "links up with one teammate per training."),
                                  [] { return BC::Typography::footnote(); }, BC::Colors::muted, page));
    column->addStretch(1);
    // The options follow the store's attendance of the training.
    auto* tasks = new BCViewTasks(page);
    QPointer<AppStore> store(&m_store);
    const QString trainingID = training.id;
    // Loads only while the entry is missing. Once it arrives, attendeesChanged rebuilds the page,
    // this test fails and no further load is started.
    if (it == attendees.constEnd())
        tasks->task(QStringLiteral("attendance"), [store, trainingID](CancellationToken) -> QCoro::Task<void> {
            if (store)
                co_await store->loadAttendance(trainingID);
        });
    return page;
}

// Starts a fresh attempt with the card. The old error and teammate are replaced first, because the
// alert opened through m_confirmed reads m_teammateID for its message.
void ManageCardSheet::tap(const SquadHome::Card& card) {
    m_error = std::nullopt;
    m_teammateID = card.teammate ? std::optional<QString>(card.teammate->id) : std::nullopt;
    if (card.type == QLatin1StringView(SquadCardType::chooseTeammate))
        m_pending = card;
    else
        m_confirmed = card;
}

// Moves the pending card on to confirmation. It is copied before m_pending is cleared, and
// clearing it brings back the list behind the alert. Without a card or a teammate nothing happens.
void ManageCardSheet::teammateChosen() {
    const auto card = m_pending.value();
    if (!card || !m_teammateID.value())
        return;
    m_pending = std::nullopt;
    m_confirmed = card;
}

// Makes the alert for m_confirm from the store's state at that moment. If the training's
// attendance isn't loaded, the list passed on is empty and the message names no teammate.
QDialog* ManageCardSheet::confirmation(const SquadHome::Card& card) {
    const auto squad = m_store.squad();
    const auto attendees = m_store.attendees();
    const QString training = squad && squad->nextTraining ? squad->nextTraining->id : QString();
    const QString message = ManageCardRules::confirmationMessage(squad, card, m_teammateID.value(),
                                                                 attendees.value(training));
    return BCAlert::make(this, QStringLiteral("Activate ") + manageDefinition(card.type).title + u'?', message,
                         {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                          {QStringLiteral("Activate"), BCAlert::Role::confirm, [this, card] { activate(card); }}});
}

// Plays the confirmed card. The teammate is passed on for a chooseTeammate card alone, so a choice
// left in m_teammateID can't travel with another kind.
void ManageCardSheet::activate(const SquadHome::Card& card) {
    const std::optional<QString> teammate =
        card.type == QLatin1StringView(SquadCardType::chooseTeammate) ? m_teammateID.value() : std::nullopt;
    // The lambda captures nothing and takes everything as parameters: these are copied into the
    // coroutine's frame, whereas captures would vanish with the temporary lambda at the first
    // suspension.
    squadViewTasks().keep([](QPointer<ManageCardSheet> sheet, AppStore* store, QString cardID,
                             std::optional<QString> teammateID, QString title) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await store->activateCard(cardID, teammateID);
        } catch (...) {
            failure = std::current_exception();
        }
        // The sheet may have been destroyed during the wait, so it must be checked before any use;
        // the activation itself has finished either way.
        if (!sheet)
            co_return;
        // A cancelled call ends silently, while any other failure becomes the text in m_error,
        // whose notifier redraws the list. Both keep the sheet open, so the player can try again.
        if (failure) {
            if (!isCancellation(failure))
                sheet->m_error = APIError::userMessage(failure);
            co_return;
        }
        BCAnnouncer::announce(title + QStringLiteral(" is active"), sheet);
        sheet->accept();
    }(QPointer<ManageCardSheet>(this), &m_store, card.id, teammate, manageDefinition(card.type).title));
}
