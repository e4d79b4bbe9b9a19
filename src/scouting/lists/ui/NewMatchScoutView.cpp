/*
 * Asks for what a new scout needs (side, team names, competition and jersey numbers) and creates
 * it, by hand or on top of an AI draft. The first show starts load(), which waits for roster and
 * attendance, fills in the names and has renderCandidates() build one row per player. From then on
 * m_candidates holds the numbers: each edit writes into it and runs refreshCreate(), which greys
 * Create and shows the reason while the numbers are refused. create() passes the input on, gives
 * the finished draft to the callback and closes; a refusal keeps the sheet open with everything
 * typed still in it.
 */
#include "scouting/lists/ui/NewMatchScoutView.h"

#include "base/JerseyNumber.h"
#include "base/TypedNumber.h"
#include "design/BCTextField.h"
#include "base/PercentEncoding.h"
#include "api/contracts/MemberContracts.h"
#include "design/BCComponentKit.h"
#include "design/BCAnnouncer.h"
#include "design/BCCharacterLimit.h"
#include "design/BCEnvironment.h"
#include "design/BCStacking.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "design/BCFormLayout.h"
#include "scouting/lists/NewScoutDraft.h"
#include "scouting/lists/ScoutListTexts.h"
#include "scouting/lists/ui/ScoutListRows.h"
#include "scouting/lists/ui/ScoutListParts.h"
#include "store/AppStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Leaves the text format at its default. Callers that show a player's name or text taken from an
// AI draft set plain text themselves.
BCTextLabel* newScoutText(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setWordWrap(true);
    return label;
}

// An empty header or footer adds no label, so it leaves no gap from the layout's spacing either.
QWidget* newScoutSection(const QString& header, const QString& footer, QLayout* body, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty())
        layout->addWidget(newScoutText(header, [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText,
                                       section));
    layout->addLayout(body);
    if (!footer.isEmpty())
        layout->addWidget(newScoutText(footer, [] { return BC::Typography::footnote(); }, BC::Assets::secondaryText,
                                       section));
    return section;
}

// The members of the active team, for a coach; anyone else gets none.
QCoro::Task<QList<TeamMember>> newScoutMembers(AppStore* store) {
    // Works on a store pointer and local copies, never on the sheet, so it can run to its end
    // after the sheet is gone. The request needs a team, a signed-in user and the coach's role in
    // that team.
    const auto team = store->activeTeam();
    const auto boot = store->bootstrap();
    if (!team || !boot || !team->isCoach(boot->user.role))
        co_return QList<TeamMember>();
    // The id becomes one segment of the path, so it is encoded first. If it cannot be encoded, no
    // request is made and the list is empty.
    const auto segment = percentEncodePathSegment(team->id);
    if (!segment)
        co_return QList<TeamMember>();
    try {
        const QString path = QStringLiteral("teams/") + *segment + QStringLiteral("/members");
        const APIContracts::Roster roster = co_await store->api().get<APIContracts::Roster>(path);
        co_return roster.members;
    } catch (...) {
        // Without the roster only the event's guests are offered; numbers can still be typed.
        co_return QList<TeamMember>();
    }
}

} // namespace

// The base class is initialised before the members, so the title can still look at videoRead
// before it is moved into m_videoRead. The constructor's body must therefore use the member.
NewMatchScoutView::NewMatchScoutView(AppStore& store, QString eventID, std::optional<MatchScoutDocument> videoRead,
                                     std::function<void(const MatchScoutDraft&)> onCreate, QWidget* parent)
    : BCSheet(videoRead ? QStringLiteral("New AI draft") : QStringLiteral("New scout"), parent), m_store(store),
      m_eventID(std::move(eventID)), m_videoRead(std::move(videoRead)), m_onCreate(std::move(onCreate)) {
    setObjectName(QStringLiteral("scoutNewSheet"));
    setMinimumSize(480, 420);
    resize(600, 640);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setSpacing(20);

    auto* match = new BCFormLayout;
    BCKit::labelsAboveAtAccessibilitySizes(match, this);
    // The control works with 0 for home and 1 for away. setOwnSide() and the handler below rely on
    // the same two values.
    m_side = BCSegmentedControl::create<int>(
        QStringLiteral("Your team is"), {0, 1}, 0,
        [](const int& side) { return side == 0 ? QStringLiteral("Home") : QStringLiteral("Away"); }, form);
    m_side->setObjectName(QStringLiteral("scoutOwnSide"));
    connect(m_side, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& v) { m_ownSide = v.toInt() == 0 ? ScoutSide::home : ScoutSide::away; });
    match->addRow(QStringLiteral("Your team is"), m_side);
    m_ownName = new QLineEdit(form);
    m_ownName->setObjectName(QStringLiteral("scoutOwnName"));
    m_ownName->setAccessibleName(QStringLiteral("Your team"));
    match->addRow(QStringLiteral("Your team"), m_ownName);
    m_opponentName = new QLineEdit(form);
    m_opponentName->setObjectName(QStringLiteral("scoutOpponentName"));
    m_opponentName->setAccessibleName(QStringLiteral("Opponent"));
    match->addRow(QStringLiteral("Opponent"), m_opponentName);
    m_competition = new QLineEdit(form);
    m_competition->setObjectName(QStringLiteral("scoutCompetition"));
    m_competition->setAccessibleName(QStringLiteral("Competition (optional)"));
    match->addRow(QStringLiteral("Competition (optional)"), m_competition);
    BCCharacterLimit::attach(m_ownName, kLongestScoutTeamName, nullptr);
    BCCharacterLimit::attach(m_opponentName, kLongestScoutTeamName, nullptr);
    BCCharacterLimit::attach(m_competition, kLongestScoutCompetition, nullptr);
    column->addWidget(newScoutSection(QStringLiteral("Match"), QString(), match, form));

    // This section exists only for a sheet opened with an AI draft. Its summary is built from that
    // document and is shown as plain text.
    if (m_videoRead) {
        auto* read = new BCFormLayout;
        BCKit::labelsAboveAtAccessibilitySizes(read, this);
        auto* value = newScoutText(summary(*m_videoRead), [] { return BC::Typography::body(); },
                                   BC::Assets::primaryText, form);
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QStringLiteral("scoutVideoReadSummary"));
        read->addRow(QStringLiteral("Read from the video"), value);
        column->addWidget(newScoutSection(
            QString(),
            QStringLiteral("Team and skill of each Touch come from the video analysis and can be wrong. It reads no "
                           "players and no Quality, so you check every Rally before the scout is done. Reports leave "
                           "it out until then."),
            read, form));
    }

    // Empty at first: the rows come from renderCandidates() once load() has the players.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(4);
    column->addWidget(newScoutSection(
        QStringLiteral("Who can play"),
        QStringLiteral("Players without a number stay out of this scout. Numbers can be 1 to 99, each used once."),
        m_rows, form));
    column->addStretch(1);
    scroll->setWidget(form);
    // A refusal stands above the scrolled form, under the bar with Create, where the person
    // who pressed it looks, however far down the list of players reaches.
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    m_failureLine = scoutlists::failureLine(QStringLiteral("scoutNewFailure"), body);
    m_failureLine->setFocusPolicy(Qt::TabFocus);
    // Focused by a refusal, it shows the ring as any control would.
    m_failureLine->setProperty("bc.focusRing", true);
    // Set in from the edges as the form's own rows are, with room for the ring it shows when a
    // refusal focuses it; hidden, it takes no room at all.
    auto* failureRow = new QVBoxLayout;
    const QMargins inset = column->contentsMargins();
    // The label keeps 4 pixels at each side for the ring, and the row around it gives the same 4
    // back, so the text still lines up with the form. With a form margin of 11, the row gets 7 and
    // the label adds 4. The lower bound of 0 covers a margin smaller than 4.
    m_failureLine->setContentsMargins(4, 2, 4, 2);
    failureRow->setContentsMargins(std::max(0, inset.left() - 4), 8, std::max(0, inset.right() - 4), 4);
    failureRow->addWidget(m_failureLine);
    // Separate from the failure line above it: this message follows the number fields through
    // refreshCreate(), while the failure line is filled only by refuse() after Create was pressed.
    m_jerseyReason = new BCFieldMessage(std::nullopt, std::nullopt, body);
    m_jerseyReason->setObjectName(QStringLiteral("scoutNewJerseyReason"));
    failureRow->addWidget(m_jerseyReason);
    stack->addLayout(failureRow);
    stack->addWidget(scroll, 1);
    setContent(body);

    BCButton* createButton = setConfirm(QStringLiteral("Create"), [this] { create(); });
    createButton->setObjectName(QStringLiteral("scoutCreate"));
}

QString NewMatchScoutView::summary(const MatchScoutDocument& document) {
    return scoutlists::videoReadSummary(document);
}

void NewMatchScoutView::showEvent(QShowEvent* event) {
    BCSheet::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window
    // returns, and must not start loading. m_started keeps a later hide and show from doing it
    // again.
    if (!m_started && !event->spontaneous()) {
        m_started = true;
        scoutlists::listTasks().keep(load());
    }
}

// Sets the member as well as the control, so the side is right whether or not the control reports
// a selection made from code.
void NewMatchScoutView::setOwnSide(ScoutSide side) {
    m_ownSide = side;
    m_side->setSelection(side == ScoutSide::home ? 0 : 1);
}

QCoro::Task<void> NewMatchScoutView::load() {
    if (m_loaded)
        co_return;
    // Set before the first wait, not after it: a second call that arrives while the first is still
    // loading returns at once and cannot overwrite the fields later.
    m_loaded = true;
    // The sheet can be closed and destroyed during either wait. Store pointer and event id are
    // therefore copied into locals, and members are read again only after a check of this pointer.
    QPointer<NewMatchScoutView> self(this);
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    const QList<TeamMember> members = co_await newScoutMembers(store);
    if (!self)
        co_return;
    try {
        co_await store->loadAttendance(eventID);
    } catch (...) {
        // The store keeps its own errors; the guests are then simply missing.
    }
    // The second wait needs its own check, as the one above says nothing about what happened
    // since. It stands outside the try block so that it also applies after a failed load.
    if (!self)
        co_return;
    const QList<Attendee> attendees = store->attendees().value(eventID);
    // The store keeps positions by user for each event. An event it does not know gives an empty
    // map, and the players are then built without positions.
    QMap<QString, EventPositions> positions;
    const auto byUser = store->eventPositions().value(eventID);
    for (auto it = byUser.cbegin(); it != byUser.cend(); ++it)
        positions.insert(it.key(), it.value());
    m_candidates = ScoutRosterCandidate::candidates(members, attendees, positions);
    const auto team = store->activeTeam();
    m_ownName->setText(team ? team->name : QString());
    const auto details = store->details();
    const auto detail = details.constFind(eventID);
    // The title is empty when the store has no details for this event. The opponent field then
    // stays empty too, unless an AI draft supplies a name below.
    const QString title = detail != details.cend() ? detail->event.title : QString();
    m_opponentName->setText(opponentName(title).value_or(QString()));
    // The side stated in the AI draft wins over the default. Its team name is only a fallback for
    // an event title that yielded no opponent: with the own side at home, the away team's name is
    // used, and the other way round.
    if (m_videoRead) {
        setOwnSide(m_videoRead->ownSide);
        if (m_opponentName->text().isEmpty())
            m_opponentName->setText(m_videoRead->ownSide == ScoutSide::home ? m_videoRead->teams.away.name
                                                                            : m_videoRead->teams.home.name);
    }
    renderCandidates();
}

// Replaces all rows with one for each entry of m_candidates, in the same order. Row and entry are
// tied by index alone, so the list must not be reordered or shortened without calling this again.
void NewMatchScoutView::renderCandidates() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_candidates.size(); ++i) {
        const ScoutRosterCandidate& candidate = m_candidates[i];
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("scoutCandidate"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        auto* name = newScoutText(candidate.name, [] { return BC::Typography::body(); }, BC::Assets::primaryText, row);
        name->setTextFormat(Qt::PlainText);
        names->addWidget(name);
        // Guest is tested first, so a guest who is also marked as coach is shown as "Guest". Other
        // players get no tag.
        const QString tag = candidate.isGuest ? QStringLiteral("Guest")
                            : candidate.isCoach ? QStringLiteral("Coach")
                                                : QString();
        if (!tag.isEmpty()) {
            auto* tagLabel = newScoutText(tag, [] { return BC::Typography::caption(); }, BC::Assets::secondaryText, row);
            tagLabel->setObjectName(QStringLiteral("scoutCandidateTag"));
            names->addWidget(tagLabel);
        }
        line->addLayout(names, 1);
        auto* number = new QLineEdit(row);
        number->setObjectName(QStringLiteral("scoutCandidateNumber"));
        number->setPlaceholderText(QStringLiteral("No."));
        number->setAlignment(Qt::AlignRight);
        number->setFixedWidth(64);
        number->setAccessibleName(QStringLiteral("Jersey number for ") + candidate.name);
        BCCharacterLimit::markNumber(number);
        // Filled in before the signal is connected, so a known number does not run the handler and
        // refreshCreate() for each row being built. One call after the loop covers them all.
        if (candidate.jersey)
            number->setText(QString::number(*candidate.jersey));
        connect(number, &QLineEdit::textChanged, this, [this, i, number](const QString& text) {
            // The property tells that this field was marked as refused. The first change takes the
            // mark back: an empty palette returns to the inherited colours, and the spoken
            // description goes with it.
            if (number->property("bc.refusal").isValid()) {
                number->setPalette(QPalette());
                number->setAccessibleDescription(QString());
                number->setProperty("bc.refusal", QVariant());
            }
            // Guards against an index left over from a longer list, since the handler knows its
            // player only by position.
            if (i >= m_candidates.size())
                return;
            // Empty text and text that is no whole number both leave the player without a number
            // here. jerseyRefusal() tells the two apart by reading the fields themselves.
            m_candidates[i].jersey = TypedNumber::whole(text);
            refreshCreate();
        });
        line->addWidget(number);
        m_rows->addWidget(row);
    }
    // Too few numbers grey Create from the start, the reason beside the list.
    refreshCreate();
}

// Runs without a wait from the press to the closing of the sheet. The shared pointer keeps the
// library alive throughout, and both it and the team are dereferenced below, so nothing is done
// without them.
void NewMatchScoutView::create() {
    const std::shared_ptr<MatchScoutLibrary> library = m_store.matchScouts();
    const auto team = m_store.activeTeam();
    if (!library || !team)
        return;
    scoutlists::NewScoutInput input;
    input.ownSide = m_ownSide;
    input.ownName = m_ownName->text();
    input.opponentName = m_opponentName->text();
    input.competition = m_competition->text();
    input.candidates = m_candidates;
    // A number field whose text is no whole number would keep that player out without a word:
    // nothing is made until it is mended or emptied.
    if (jerseyRefusal())
        return;
    const auto details = m_store.details();
    const auto detail = details.constFind(m_eventID);
    // No start date is passed on when the event's details are not in the store; the scout is
    // created all the same.
    const std::optional<QDateTime> startDate =
        detail != details.cend() ? std::optional<QDateTime>(detail->event.date) : std::nullopt;
    try {
        const MatchScoutDraft draft =
            scoutlists::createNewScout(*library, *team, m_eventID, input, m_videoRead, startDate);
        // The opener learns of the draft before the sheet finishes, so it opens it on closing.
        if (m_onCreate)
            m_onCreate(draft);
        accept();
    } catch (const scoutlists::NewScoutFailure& failure) {
        // Only the refusals that createNewScout() words itself are shown in the sheet. Since
        // accept() was not reached, the sheet stays open and the input can be corrected.
        refuse(failure.text, failure.number);
    }
}

// Looks at the text of the fields first and at m_candidates second. Letters typed into a field
// leave its candidate without a number, just like an empty field, so the candidates alone would
// not reveal them. The first reason found is the one returned.
std::optional<QString> NewMatchScoutView::jerseyRefusal() const {
    for (const QLineEdit* field : findChildren<QLineEdit*>(QStringLiteral("scoutCandidateNumber"))) {
        const QString text = field->text();
        // An empty field is allowed and keeps the player out of the scout. Text made only of
        // blanks counts as empty.
        if (!TypedNumber::trimmed(text).isEmpty() && !TypedNumber::whole(text))
            return JerseyNumber::refusal();
    }
    // A number past 1–99 or worn twice is known before Create as well.
    if (const auto refused = scoutlists::newScoutNumberRefusal(m_candidates))
        return refused->text;
    return std::nullopt;
}

void NewMatchScoutView::refreshCreate() {
    // Create greys while a number field holds no number or too few players have one, with the
    // reason over the list and the fields holding the refused number marked.
    const std::optional<QString> refused = jerseyRefusal();
    // Message and button receive the same value, so they cannot disagree. With no refusal, both
    // are given an empty optional, which clears the reason and frees Create.
    m_jerseyReason->setReason(refused);
    setConfirmRefusal(refused);
    const auto numbers = scoutlists::newScoutNumberRefusal(m_candidates);
    // All marks are removed before new ones are set, because an edit in one field can settle
    // another. If two players wear 7 and one is changed to 8, the mark on the untouched 7 has to
    // go as well.
    for (QLineEdit* field : findChildren<QLineEdit*>(QStringLiteral("scoutCandidateNumber")))
        if (field->property("bc.refusal").isValid()) {
            field->setPalette(QPalette());
            field->setAccessibleDescription(QString());
            field->setProperty("bc.refusal", QVariant());
        }
    // Fields are marked only if the reason on screen is the one about these numbers. When a field
    // holds text that is no number, that reason comes first, and marking a duplicate elsewhere
    // would point to the wrong field.
    if (refused && numbers && numbers->text == *refused)
        markNumberFields(*refused, numbers->number);
}

void NewMatchScoutView::markNumberFields(const QString& text, std::optional<qint64> number) {
    for (QLineEdit* field : findChildren<QLineEdit*>(QStringLiteral("scoutCandidateNumber"))) {
        // The test for an absent number is needed because two empty optionals compare equal:
        // without it, a refusal that names no number would mark every empty field. With 7 refused
        // and fields holding 7, 12 and 7, the first and the third are marked.
        if (!number || TypedNumber::whole(field->text()) != number)
            continue;
        // Starts from the field's own palette, so only the text colour changes.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, BCKit::color(field, BC::Colors::danger));
        field->setPalette(palette);
        field->setAccessibleDescription(text);
        // The property is what the edit handler and refreshCreate() look for when they take the
        // mark back. A field coloured without it would stay coloured.
        field->setProperty("bc.refusal", text);
    }
}

// Called when createNewScout() refuses the input. A refusal without a number, one about a team
// name for instance, marks no field and shows only the line above the form.
void NewMatchScoutView::refuse(const QString& text, std::optional<qint64> number) {
    // The number fields the refusal names are marked, until they change.
    markNumberFields(text, number);
    m_failure = text;
    m_failureLine->setText(text);
    // The accessible name repeats the refusal, so a screen reader speaks it when the line receives
    // focus below.
    m_failureLine->setAccessibleName(text);
    m_failureLine->show();
    // Focus on the refusal, so that a keyboard or a screen reader meets it too.
    m_failureLine->setFocus(Qt::OtherFocusReason);
    BCAnnouncer::announce(text, this);
}
