/*
 * Runs the form that starts a match plan: the coach picks or names an opponent, may copy an
 * earlier plan, may give a match number, and Start sends this to the store. Input handlers write
 * plain fields, and refresh() redraws the form from them. choice() and copySource() derive the
 * opponent and the copy offer from the same fields, for drawing and for sending alike. load()
 * fetches the opponents and start options when the sheet is built, then prefill() applies the
 * suggestion if no opponent was chosen meanwhile. The save runs in a keeper outside the sheet and
 * reports back through a guarded pointer.
 */
#include "matches/ui/StartMatchPlanSheet.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/LeagueTimeZone.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// The static keeper lives as long as the program, so a save that has begun does not depend on the
// sheet staying open.
TaskKeeper& startPlanSheetTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// The one test for "no name typed". choice(), copySource(), prefill() and refresh() all rely on
// it, so a name of only spaces counts as blank in each of them.
bool startPlanIsBlank(const QString& text) { return text.trimmed().isEmpty(); }

BCTextLabel* startPlanHeader(const QString& title, QWidget* parent) {
    auto* header = new BCTextLabel(title, [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
    header->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    BCAccessible::setHeading(header);
    return header;
}

// A section of the form: an optional header over a surface that holds the rows.
QWidget* startPlanSection(const QString& header, QWidget* parent, QVBoxLayout** rows) {
    // The returned section carries the outer column, while *rows is set to the layout inside the
    // surface. The constructor passes the same variable for each section, so a section's rows must
    // be added before the next call overwrites it. A widget meant to sit below the surface, like
    // the opponent footer, goes into the section's own layout instead.
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!header.isEmpty())
        column->addWidget(startPlanHeader(header, section));
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::flat, 12, section);
    auto* inner = new QVBoxLayout(surface);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->setSpacing(0);
    column->addWidget(surface);
    *rows = inner;
    return section;
}

} // namespace

// --- StartMatchPlanChoiceRow

StartMatchPlanChoiceRow::StartMatchPlanChoiceRow(const QString& title, const std::optional<QString>& subtitle,
                                                 QWidget* parent)
    : QAbstractButton(parent) {
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the row, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    // A button asks for its whole one-line width as its least; a row's texts wrap instead,
    // so the sheet never scrolls sideways nor cuts them.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_title = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::ink, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    // Mouse events pass through the texts and the check mark, so a press anywhere on the row lands
    // on the button itself.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_title);
    m_subtitle = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_subtitle);
    row->addLayout(column, 1);
    m_check = new BCSymbolLabel(QStringLiteral("checkmark"), [] { return BC::Typography::body(); }, BC::Colors::accent,
                                this);
    m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The mark is hidden from assistive technology because setSelected() reports the state on the
    // row itself.
    BCAccessible::setHidden(m_check);
    row->addWidget(m_check, 0, Qt::AlignTop);
    // The labels were created empty; going through the setters fills the visible texts and the
    // accessible ones together.
    setTexts(title, subtitle);
    setSelected(false);
}

// Only a missing subtitle hides the second line. A subtitle that is present but empty, as the copy
// row has at first, leaves its label visible.
void StartMatchPlanChoiceRow::setTexts(const QString& title, const std::optional<QString>& subtitle) {
    m_title->setText(title);
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(subtitle.has_value());
    setAccessibleName(title);
    setAccessibleDescription(subtitle.value_or(QString()));
}

void StartMatchPlanChoiceRow::setSelected(bool selected) {
    m_check->setVisible(selected);
    BCAccessible::setSelected(this, selected);
}

// Both hints come from the layout, with the height raised to 44 and the width untouched: 200 by 30
// becomes 200 by 44, while 200 by 60 stays as it is.
QSize StartMatchPlanChoiceRow::sizeHint() const { return layout()->sizeHint().expandedTo(QSize(0, 44)); }
QSize StartMatchPlanChoiceRow::minimumSizeHint() const { return layout()->minimumSize().expandedTo(QSize(0, 44)); }

// --- StartMatchPlanSheet

StartMatchPlanSheet::StartMatchPlanSheet(AppStore& store, QString eventID, QWidget* parent)
    : BCSheet(QStringLiteral("Start match plan"), parent), m_store(store), m_eventID(std::move(eventID)) {
    setObjectName("startMatchPlanSheet");
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_form = new QWidget(scroll);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(4, 4, 4, 4);
    form->setSpacing(18);

    // The league's suggestion: a label, not a button.
    QVBoxLayout* rows = nullptr;
    m_suggestion = startPlanSection(QString(), m_form, &rows);
    m_suggestion->setObjectName("matchPlanSuggestion");
    {
        auto* line = new QWidget(m_suggestion);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(12);
        row->addWidget(new BCSymbolLabel(QStringLiteral("sparkles"), [] { return BC::Typography::body(); },
                                         BC::Colors::accent, line),
                       0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* title = new BCTextLabel(QStringLiteral("Suggested from SAMS"), [] { return BC::Typography::headline(); },
                                      BC::Colors::ink, line);
        texts->addWidget(title);
        m_suggestionLine = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::muted, line);
        m_suggestionLine->setObjectName("matchPlanSuggestionLine");
        m_suggestionLine->setTextFormat(Qt::PlainText);
        m_suggestionLine->setWordWrap(true);
        texts->addWidget(m_suggestionLine);
        row->addLayout(texts, 1);
        rows->addWidget(line);
        BCAccessible::setCombined(m_suggestion);
    }
    form->addWidget(m_suggestion);

    // The opponent: loading and error lines, the choice rows and the new name.
    QWidget* opponent = startPlanSection(QStringLiteral("Opponent"), m_form, &rows);
    // The loading line and the error line both exist from the start; refresh() decides which of
    // them shows.
    m_loading = new BCTextLabel(QString::fromUtf8("Loading opponents…"), [] { return BC::Typography::body(); },
                                BC::Colors::muted, opponent);
    m_loading->setObjectName("matchPlanOpponentsLoading");
    m_loading->setContentsMargins(12, 8, 12, 8);
    rows->addWidget(m_loading);
    m_loadErrorLabel = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, opponent);
    m_loadErrorLabel->setObjectName("matchPlanLoadError");
    m_loadErrorLabel->setTextFormat(Qt::PlainText);
    m_loadErrorLabel->setWordWrap(true);
    m_loadErrorLabel->setContentsMargins(12, 8, 12, 8);
    rows->addWidget(m_loadErrorLabel);
    m_rows = new QWidget(opponent);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    rows->addWidget(m_rows);
    m_newNameField = new QLineEdit(opponent);
    m_newNameField->setObjectName("matchPlanNewOpponent");
    m_newNameField->setPlaceholderText(QStringLiteral("New opponent"));
    m_newNameField->setAccessibleName(QStringLiteral("New opponent"));
    BCCharacterLimit::attach(m_newNameField, MatchPlanContracts::kLongestOpponentName, nullptr);
    // textEdited fires for typing but not for setText() or clear(). That lets setNewName() and
    // choose() change the field without being called again from within.
    connect(m_newNameField, &QLineEdit::textEdited, this, [this](const QString& text) { setNewName(text); });
    rows->addWidget(m_newNameField);
    // Why Start is greyed, under the opponent's choices.
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, opponent);
    m_refusal->setObjectName("matchPlanStartRefusal");
    m_refusal->setContentsMargins(12, 0, 12, 0);
    rows->addWidget(m_refusal);
    m_footer = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, opponent);
    m_footer->setObjectName("matchPlanOpponentFooter");
    m_footer->setWordWrap(true);
    // Added to the section's outer layout, so the hint stands below the surface and not among the
    // rows.
    opponent->layout()->addWidget(m_footer);
    form->addWidget(opponent);

    // Copying an earlier plan against the same opponent, or not.
    m_copySection = startPlanSection(QStringLiteral("Start from"), m_form, &rows);
    m_copySection->setObjectName("matchPlanStartFrom");
    // The texts stay empty until refresh() finds a plan to copy; until then the whole section is
    // hidden.
    m_copyRow = new StartMatchPlanChoiceRow(QString(), QString(), m_copySection);
    m_copyRow->setObjectName("matchPlanCopy");
    // This row and "Start empty" work as a pair over the single flag m_startEmpty, so exactly one
    // of them is marked after each refresh().
    connect(m_copyRow, &QAbstractButton::clicked, this, [this] { setStartEmpty(false); });
    rows->addWidget(m_copyRow);
    m_emptyRow = new StartMatchPlanChoiceRow(QStringLiteral("Start empty"), QStringLiteral("For when the Opponent has changed a lot."),
                                        m_copySection);
    m_emptyRow->setObjectName("matchPlanStartEmpty");
    connect(m_emptyRow, &QAbstractButton::clicked, this, [this] { setStartEmpty(true); });
    rows->addWidget(m_emptyRow);
    form->addWidget(m_copySection);

    QWidget* number = startPlanSection(QStringLiteral("Match number (optional)"), m_form, &rows);
    m_numberField = new QLineEdit(number);
    m_numberField->setObjectName("matchPlanMatchNumber");
    m_numberField->setPlaceholderText(QStringLiteral("Match number"));
    m_numberField->setAccessibleName(QStringLiteral("Match number"));
    BCCharacterLimit::attach(m_numberField, MatchPlanContracts::kLongestMatchNumber, nullptr);
    connect(m_numberField, &QLineEdit::textEdited, this, [this](const QString& text) { setMatchNumber(text); });
    rows->addWidget(m_numberField);
    form->addWidget(number);

    m_errorSection = startPlanSection(QString(), m_form, &rows);
    m_errorLabel = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, m_errorSection);
    m_errorLabel->setObjectName("matchPlanStartError");
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setContentsMargins(12, 8, 12, 8);
    rows->addWidget(m_errorLabel);
    form->addWidget(m_errorSection);
    form->addStretch(1);

    scroll->setWidget(m_form);
    setContent(scroll);
    setConfirm(QStringLiteral("Start"), [this] { start(); });
    resize(480, 560); // a presenter may frame it otherwise

    // The opponents can arrive or change at any time while the sheet is open, through this sheet's
    // own load or another user of the store. Using the sheet as context ends the connections with
    // it.
    for (auto signal : {&AppStore::opponentsChanged, &AppStore::opponentsLoadedChanged})
        connect(&m_store, signal, this, [this] { refresh(); });
    m_tasks = new BCViewTasks(this);
    // The load is tied to the sheet through m_tasks, unlike the save, which start() hands to the
    // static keeper.
    m_tasks->task("load", [this](CancellationToken token) { return load(std::move(token)); });
    // Sets the first state: the optional sections were created without being hidden, so this call
    // hides the suggestion, copy and error parts until there is something to show.
    refresh();
}

// --- Derived values

bool StartMatchPlanSheet::suggestionIsNew() const {
    // True when the league names an opponent that carries no id of a known one. Only then does the
    // list need an extra row for it; a suggestion with an id relies on that opponent's ordinary
    // row.
    return m_options && m_options->suggestion && !m_options->suggestion->opponent.id;
}

// Turns the input into what Start sends; an empty result makes refresh() refuse the confirm
// button. With a row picked and " Lions " typed, the result is a new opponent named "Lions", and
// the pick is ignored.
std::optional<MatchPlan::OpponentChoice> StartMatchPlanSheet::choice() const {
    // A typed name wins over every row.
    if (!startPlanIsBlank(m_newName))
        return MatchPlan::OpponentChoice::newOpponent(m_newName.trimmed(), std::nullopt);
    if (!m_pick)
        return std::nullopt;
    // Empty both while the options are still loading and when they hold no suggestion, so the code
    // below needs just one check.
    const std::optional<MatchPlan::OpponentSuggestion> suggestion =
        m_options ? m_options->suggestion : std::optional<MatchPlan::OpponentSuggestion>();
    if (m_pick->suggested) {
        if (!suggestion)
            return std::nullopt;
        const auto& opponent = suggestion->opponent;
        // The league's id is tried before the opponent's own id, so a suggestion that has both is
        // sent by its league id. With neither, only the name is left to send.
        if (opponent.samsTeamUuid)
            return MatchPlan::OpponentChoice::newOpponent(opponent.name, opponent.samsTeamUuid);
        if (opponent.id)
            return MatchPlan::OpponentChoice::existing(*opponent.id);
        return MatchPlan::OpponentChoice::newOpponent(opponent.name, std::nullopt);
    }
    // A known opponent that is the league's suggestion goes by the league's id, so the
    // server links the two.
    if (suggestion && suggestion->opponent.id == m_pick->id && suggestion->opponent.samsTeamUuid)
        return MatchPlan::OpponentChoice::newOpponent(suggestion->opponent.name, suggestion->opponent.samsTeamUuid);
    // A suggestion without an id compares unequal to every picked id, so it cannot replace a
    // picked row. If the suggestion has id "7" and league id "u1", picking "7" sends the
    // suggestion's name with "u1", while picking "8" sends the existing opponent "8".
    return MatchPlan::OpponentChoice::existing(m_pick->id);
}

std::optional<MatchPlan::CopySource> StartMatchPlanSheet::copySource() const {
    // Copying needs a known opponent to match against. A typed name or a suggested pick has no
    // such id, and before the options arrive there are no sources to search.
    if (!startPlanIsBlank(m_newName) || !m_pick || m_pick->suggested || !m_options)
        return std::nullopt;
    // The first source for the opponent wins, so the order in which the store delivers them
    // decides which plan is offered.
    for (const MatchPlan::CopySource& source : m_options->copySources)
        if (source.opponentId == m_pick->id)
            return source;
    return std::nullopt;
}

// Parts that are missing are left out together with their separator. The name "Lions" with number
// "12" and no valid start time gives "Lions · Match 12".
QString StartMatchPlanSheet::suggestionLine(const MatchPlan::OpponentSuggestion& suggestion, const QLocale& locale) {
    QStringList parts{suggestion.opponent.name};
    if (suggestion.matchNumber)
        parts << QStringLiteral("Match ") + *suggestion.matchNumber;
    if (suggestion.startsAt.isValid())
        // In this computer's zone and written as the calendar writes the match's time.
        parts << formatDateFields(suggestion.startsAt, "EEEdMMMjm", leagueShownZone(), locale);
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Gives the date with its year but without a time of day, in this computer's zone.
QString StartMatchPlanSheet::copyTitle(const MatchPlan::CopySource& source, const QLocale& locale) {
    return QString::fromUtf8("Copy the plan from \u201c") + source.event.title + QString::fromUtf8("\u201d, ") +
           formatDateFields(source.event.date, "yMMMd", QTimeZone::systemTimeZone(), locale);
}

// The full stop belongs to the last piece, so the remark about sharing lands inside the first
// sentence: "Sections and player cards carry over (it was never shared)." and then the promise
// about the earlier plan.
QString StartMatchPlanSheet::copySubtitle(const MatchPlan::CopySource& source) {
    QString text = QStringLiteral("Sections and player cards carry over");
    if (!source.shared)
        text += QStringLiteral(" (it was never shared)");
    return text + QString::fromUtf8(". Your changes won\u2019t touch the earlier plan.");
}

// --- Input

void StartMatchPlanSheet::choose(Pick pick) {
    // Picking a row drops a typed name and offers copying again.
    m_pick = std::move(pick);
    // The stored name has to be emptied before refresh(), because choice() would otherwise go on
    // preferring it to the new pick. Clearing the field alone is not enough, as that does not fire
    // textEdited.
    m_newName.clear();
    m_newNameField->clear();
    m_startEmpty = false;
    refresh();
}

// The pick is kept while a name is typed, so deleting the name brings the earlier choice back.
// m_startEmpty stays as well, which is why start() checks whether copying is still on offer.
void StartMatchPlanSheet::setNewName(const QString& name) {
    // When the call comes from typing, the field already holds this text. Setting it again would
    // move the cursor to the end in the middle of an edit.
    if (m_newNameField->text() != name)
        m_newNameField->setText(name);
    // What the field shows: past its limit a name is cut there.
    m_newName = m_newNameField->text();
    refresh();
}

// No refresh() follows, since nothing drawn or derived depends on the number. It is sent as the
// field holds it, spaces included.
void StartMatchPlanSheet::setMatchNumber(const QString& number) {
    if (m_numberField->text() != number)
        m_numberField->setText(number);
    m_matchNumber = m_numberField->text();
}

void StartMatchPlanSheet::setStartEmpty(bool startEmpty) {
    m_startEmpty = startEmpty;
    refresh();
}

// Fills in the suggestion only if the coach has neither picked nor named an opponent while it
// loaded. Otherwise the number is left alone too, since it belongs to the suggested match. The
// caller has to set m_options first and call refresh() afterwards.
void StartMatchPlanSheet::prefill() {
    if (!m_options || !m_options->suggestion || m_pick || !startPlanIsBlank(m_newName))
        return;
    const MatchPlan::OpponentSuggestion& suggestion = *m_options->suggestion;
    // A suggestion with id "7" marks the ordinary row of opponent "7"; one without an id marks the
    // extra row from the league.
    m_pick = suggestion.opponent.id ? Pick{false, *suggestion.opponent.id} : Pick{true, QString()};
    // A number typed while loading stays, even one of only spaces.
    if (m_matchNumber.isEmpty())
        setMatchNumber(suggestion.matchNumber.value_or(QString()));
}

// --- Drawing

void StartMatchPlanSheet::rebuildOpponentRows() {
    // The inputs are compared with those of the last build. A suggestion that is already a known
    // opponent is treated as none here, so that it does not appear twice.
    const QList<MatchPlan::Opponent> opponents = m_store.opponents();
    const std::optional<MatchPlan::OpponentSuggestion> suggestion =
        suggestionIsNew() ? m_options->suggestion : std::optional<MatchPlan::OpponentSuggestion>();
    // Rebuilding on each refresh() would delete the very row whose click is still being handled,
    // as choose() calls refresh(). With unchanged inputs the rows stay, and so does the keyboard
    // focus on them.
    if (m_rowsBuilt && opponents == m_rowOpponents && suggestion == m_rowSuggestion)
        return;
    m_rowsBuilt = true;
    m_rowOpponents = opponents;
    m_rowSuggestion = suggestion;
    // takeAt() hands back only the layout item, so the row widget has to be deleted separately.
    // The widget goes first, while the item can still name it.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (suggestion) {
        auto* row = new StartMatchPlanChoiceRow(suggestion->opponent.name, QStringLiteral("New, from SAMS"), m_rows);
        // The property tells refresh() which pick the row stands for. Ordinary rows do not set it,
        // and a missing property reads as false there.
        row->setProperty("pickSuggested", true);
        connect(row, &QAbstractButton::clicked, this, [this] { choose(Pick{true, QString()}); });
        m_rowsLayout->addWidget(row);
    }
    for (const MatchPlan::Opponent& opponent : opponents) {
        auto* row = new StartMatchPlanChoiceRow(opponent.name, std::nullopt, m_rows);
        row->setProperty("pickID", opponent.id);
        // The handler needs its own copy of the id, because the loop variable refers into a list
        // that is gone once this function returns.
        const QString id = opponent.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { choose(Pick{false, id}); });
        m_rowsLayout->addWidget(row);
    }
}

// Redraws the whole form from the fields and the store and can be called at any time, as often as
// needed. Code that changes a field shown here has to call it afterwards.
void StartMatchPlanSheet::refresh() {
    const bool hasSuggestion = m_options && m_options->suggestion;
    m_suggestion->setVisible(hasSuggestion);
    if (hasSuggestion)
        m_suggestionLine->setText(suggestionLine(*m_options->suggestion, QLocale()));

    // Waits for both loads, unless an error takes the line's place. A failed options load still
    // sets m_options to an empty value, so it cannot keep this line up.
    m_loading->setVisible((!m_options || !m_store.opponentsLoaded()) && !m_loadError);
    m_loadErrorLabel->setVisible(m_loadError.has_value());
    m_loadErrorLabel->setText(m_loadError.value_or(QString()));

    // The rows have to be current before the loop below marks them. New rows start unmarked.
    rebuildOpponentRows();
    const bool nameTyped = !startPlanIsBlank(m_newName);
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        // The cast holds because rebuildOpponentRows() puts nothing but choice rows into this
        // layout.
        auto* row = static_cast<StartMatchPlanChoiceRow*>(m_rowsLayout->itemAt(i)->widget());
        bool selected = false;
        // A typed name takes the mark off every row, matching its precedence in choice(). The pick
        // itself is not lost.
        if (m_pick && !nameTyped)
            selected = row->property("pickSuggested").toBool() ? m_pick->suggested
                                                               : !m_pick->suggested &&
                                                                     row->property("pickID").toString() == m_pick->id;
        row->setSelected(selected);
    }
    // The first text invites picking and is used only when there is at least one row to pick; the
    // second explains naming the first opponent.
    m_footer->setText(!m_store.opponents().isEmpty() || suggestionIsNew()
                          ? QString::fromUtf8("Pick a team you\u2019ve prepared for before, or name a new one.")
                          : QString::fromUtf8(
                                "Name the team you\u2019re playing. It stays with your team for the next plan against them."));

    const std::optional<MatchPlan::CopySource> source = copySource();
    m_copySection->setVisible(source.has_value());
    if (source)
        m_copyRow->setTexts(copyTitle(*source, QLocale()), copySubtitle(*source));
    m_copyRow->setSelected(!m_startEmpty);
    m_emptyRow->setSelected(m_startEmpty);

    m_errorSection->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));

    // The save works on values taken when it began, so edits made meanwhile would not reach it.
    // The form and Cancel stay locked until runStart() resets m_saving.
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    confirmButton()->setTitle(m_saving ? QString::fromUtf8("Starting…") : QStringLiteral("Start"));
    const std::optional<QString> refusal = choice() ? std::nullopt
                                                    : std::optional(QStringLiteral("Choose an opponent or name a new one."));
    m_refusal->setReason(refusal);
    // While it starts, its title says so instead of a reason.
    setConfirmRefusal(refusal, m_saving);
    // Refuses to let the sheet be dismissed while the save runs; runStart() lifts this before it
    // closes the sheet.
    setDismissRefused(m_saving);
}

// --- Loading and starting

QCoro::Task<void> StartMatchPlanSheet::load(CancellationToken token) {
    // The sheet can be destroyed during either wait, so after a wait its members are reached only
    // through self, and only once self is checked. The store pointer and the event id are read
    // before the first wait.
    QPointer<StartMatchPlanSheet> self(this);
    AppStore* store = &m_store;
    // Both loads start now; the opponents are awaited first.
    QCoro::Task<void> opponents = store->loadOpponents();
    QCoro::Task<MatchPlan::StartOptions> options = store->loadMatchPlanStartOptions(m_eventID);
    std::exception_ptr opponentsFailure;
    try {
        // A failure is kept instead of ending the coroutine, so the options are still awaited and
        // used when the opponents cannot be loaded.
        co_await opponents;
    } catch (...) {
        opponentsFailure = std::current_exception();
    }
    // After a cancellation nothing is written to the sheet, even if it still exists.
    if (!self || token.isCancelled())
        co_return;
    // A cancelled request is not an error to show; any other failure becomes the message in the
    // opponent section.
    if (opponentsFailure && !storesupport::isCancelled(opponentsFailure))
        self->m_loadError = APIError::userMessage(opponentsFailure);
    MatchPlan::StartOptions loaded;
    std::exception_ptr optionsFailure;
    try {
        loaded = co_await options;
    } catch (...) {
        optionsFailure = std::current_exception();
    }
    if (!self || token.isCancelled())
        co_return;
    if (!optionsFailure) {
        // The order matters: prefill() reads m_options, and the refresh() at the end draws what it
        // picked.
        self->m_options = std::move(loaded);
        self->prefill();
    } else {
        // The sheet stays usable without suggestion and copies; the first message stays.
        self->m_options = MatchPlan::StartOptions{};
        if (!storesupport::isCancelled(optionsFailure) && !self->m_loadError)
            self->m_loadError = APIError::userMessage(optionsFailure);
    }
    // Also draws an opponents failure recorded above, unless a signal from the store has caused a
    // refresh() before.
    self->refresh();
}

void StartMatchPlanSheet::start() {
    // Checks again what the button already shows, so a call without an opponent, or a second one
    // during a save, does nothing.
    const std::optional<MatchPlan::OpponentChoice> chosen = choice();
    if (!chosen || m_saving)
        return;
    // Set before the save begins, so that a repeated call is turned away and the refresh() below
    // locks the form.
    m_saving = true;
    m_error.reset();
    // "Start empty" counts only while the section offering it is shown.
    const bool startEmpty = copySource() ? m_startEmpty : false;
    // Has to run before the save: the coroutine starts at once, and if it ended without waiting, a
    // later redraw would follow its result. An example for the flag above: choosing "Start empty"
    // and then typing a name hides the copy section, so false is sent although m_startEmpty is
    // still true.
    refresh();
    // The values are passed as copies and the sheet as a guarded pointer. Nothing touches the
    // sheet after this call, since it may already have been closed.
    startPlanSheetTasks().keep(runStart(QPointer(this), &m_store, m_eventID, *chosen, m_matchNumber, startEmpty));
}

QCoro::Task<void> StartMatchPlanSheet::runStart(QPointer<StartMatchPlanSheet> self, AppStore* store, QString eventID,
                                                MatchPlan::OpponentChoice choice, QString matchNumber,
                                                bool startEmpty) {
    // Static, with all parameters by value, so the coroutine holds what it needs and has no hidden
    // pointer to the sheet.
    std::exception_ptr failure;
    QString copiedTitle;
    bool copied = false;
    try {
        const std::optional<MatchPlan::CopySource> source =
            co_await store->startMatchPlan(eventID, choice, matchNumber, startEmpty);
        // Kept apart from the title, so a plan copied from an event with an empty title is still
        // announced as a copy. No source in the result means that the draft was not copied.
        copied = source.has_value();
        if (source)
            copiedTitle = source->event.title;
    } catch (...) {
        // The exception is stored and judged below, after the check that the sheet still exists.
        failure = std::current_exception();
    }
    // With the sheet gone there is nobody to tell, neither of a success nor of a failure.
    if (!self)
        co_return;
    // A cancelled save closes the sheet as rejected, without an announcement or an error. Only a
    // real success is announced and accepted.
    if (!failure || storesupport::isCancelled(failure)) {
        if (!failure)
            BCAnnouncer::announce(copied ? QStringLiteral("Match plan started as a draft, copied from ") + copiedTitle
                                         : QStringLiteral("Match plan started as a draft"),
                                  self);
        // The refusal set by refresh() during the save has to be lifted first, as the sheet is
        // about to be closed.
        self->setDismissRefused(false);
        if (failure)
            self->reject();
        else
            self->accept();
        // Closing can run handlers that delete the sheet, so the pointer is checked again. If the
        // sheet survives, it leaves the saving state and can be used again.
        if (self) {
            self->m_saving = false;
            self->refresh();
        }
        co_return;
    }
    // The sheet stays open with the opponent, number and copy choice untouched. Resetting m_saving
    // before refresh() unlocks the form in the same step that shows the message, so the coach can
    // press Start again.
    self->m_error = APIError::userMessage(failure);
    self->m_saving = false;
    self->refresh();
}
