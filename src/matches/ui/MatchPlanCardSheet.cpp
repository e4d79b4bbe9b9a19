/*
 * Shows the form that adds or edits one opponent player card of a match plan and sends it to the
 * store. The constructor copies the card into m_original and into working fields; an edit, typed
 * or set from code, changes its working field and calls refresh(), which redoes the checks and
 * derives messages and buttons from them. save() greys the form and hands a checked copy of the
 * input to a coroutine kept outside the widget, so the request can outlast the panel. runSave()
 * ends in the presenter's callbacks or in an error text, and touches the panel only while it still
 * exists.
 */
#include "matches/ui/MatchPlanCardSheet.h"

#include "api/APIError.h"
#include "base/JerseyNumber.h"
#include "base/async/TaskKeeper.h"
#include "design/BCWrappedField.h"
#include "design/BCKeyboardBack.h"
#include "design/BCClashQuestion.h"
#include "design/BCAccessible.h"
#include "design/BCRefusal.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "design/views/RichNoteEditor.h"
#include "events/TextLength.h"
#include "matches/MatchPlanContracts.h"
#include "matches/ui/AttackDirectionsEditor.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Inclusive: 20 players pass, 21 are refused.
constexpr int mostPlayers = 20;
constexpr int longestLabel = int(MatchPlanContracts::kLongestCardLabel);

// A function's static is built on first use and stays until the program ends, so the saves kept
// here belong to no single editor and closing one does not take its running save along.
TaskKeeper& cardEditorTasks() {
    static TaskKeeper keeper;
    return keeper;
}

BCTextLabel* formHeader(const QString& title, QWidget* parent) {
    auto* header = new BCTextLabel(title, [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
    header->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    BCAccessible::setHeading(header);
    return header;
}

// Plain text matters here: the footer also carries the line about who last edited the card, and
// markup in a name has to show as typed.
BCTextLabel* formFooter(const QString& text, QWidget* parent) {
    auto* footer = new BCTextLabel(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
    footer->setTextFormat(Qt::PlainText);
    footer->setWordWrap(true);
    return footer;
}

// One section of the form: optional header, the content, optional footer.
QWidget* formSection(BCTextLabel* header, QWidget* content, BCTextLabel* footer, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (QWidget* part : {static_cast<QWidget*>(header), content, static_cast<QWidget*>(footer)})
        if (part) {
            // Headers and footers arrive without a parent. The section takes them over, so Qt
            // deletes them with it; a missing part is skipped and leaves no spacing behind.
            part->setParent(section);
            column->addWidget(part);
        }
    return section;
}

QList<MatchPlan::PlayerInput> playersOf(const MatchPlan::CardInput& input) { return input.players; }

} // namespace

// --- Checks

std::optional<QString> MatchPlanCardEditor::validationMessage(const QString& playersText, const QString& label) {
    // The first check that fails gives the message, so the order counts: unreadable text has no
    // list, and the checks after it dereference the list.
    const auto players = MatchPlan::PlayerInput::parse(playersText);
    if (!players)
        return QString::fromUtf8("Start each player with their jersey number (1–99), like “#15 Berg AA”.");
    if (players->isEmpty())
        return QStringLiteral("Add at least one player.");
    if (players->size() > mostPlayers)
        return QStringLiteral("A card can cover up to ") + QString::number(mostPlayers) + QStringLiteral(" players.");
    // "#0" reads (a card stored with one opens as it was) but is no jersey number to save.
    for (const MatchPlan::PlayerInput& player : *players)
        if (!JerseyNumber::holds(player.jerseyNumber))
            return JerseyNumber::refusal();
    // Only the number decides, not the name: with 15, 3 and 15 the third player finds 15 in the
    // set and the card is refused, even if the two names differ.
    QSet<qint64> numbers;
    for (const MatchPlan::PlayerInput& player : *players) {
        if (numbers.contains(player.jerseyNumber))
            return QStringLiteral("Each jersey number can only be on a card once.");
        numbers.insert(player.jerseyNumber);
    }
    // Counted in graphemes, so a letter with a combining accent is one character. The label is
    // trimmed as in cardInput(), so 60 characters and two trailing spaces pass and are kept as 60.
    if (graphemeCount(label.trimmed()) > longestLabel)
        return QStringLiteral("Keep the label to ") + QString::number(longestLabel) + QStringLiteral(" characters.");
    return std::nullopt;
}

std::optional<MatchPlan::CardInput> MatchPlanCardEditor::cardInput(const QString& playersText, const QString& label,
                                                                   const QString& notes, const QString& block,
                                                                   const QList<MatchPlan::AttackDirection>& directions) {
    // An input from here has passed the checks on players and label. Notes, block and directions
    // are taken over as they are.
    if (validationMessage(playersText, label))
        return std::nullopt;
    MatchPlan::CardInput input;
    // A label of spaces leaves input.label unset, the same as no label.
    const QString trimmed = label.trimmed();
    if (!trimmed.isEmpty())
        input.label = trimmed;
    // validationMessage() has just read the same text, so the parse has a value to dereference.
    input.players = *MatchPlan::PlayerInput::parse(playersText);
    input.notes = notes;
    input.block = block;
    input.attackDirections = directions;
    return input;
}

QString MatchPlanCardEditor::title(const MatchPlanCardEditing& editing) {
    if (!editing.card)
        return QStringLiteral("New opponent player card");
    const MatchPlan::Card& card = *editing.card;
    // A stored label that is blank counts as none, and the players name the card. The constructor
    // asks for the title once, so it keeps the opened card's label while the user types a new one.
    if (card.label && !card.label->trimmed().isEmpty())
        return QStringLiteral("Edit ") + *card.label;
    return QStringLiteral("Edit ") + card.playerSummary();
}

std::optional<MatchPlan::CardInput> MatchPlanCardEditor::cardInput() const {
    return cardInput(m_playersText, m_label, m_notes, m_block, m_directions);
}

bool MatchPlanCardEditor::hasChanges() const {
    // Compares text with text: the constructor filled m_playersText from this same summary, so an
    // untouched form has no changes, and typing the old text back removes the change again. An
    // added space counts as one. A missing label equals an empty one.
    return MatchPlan::PlayerInput::summary(playersOf(m_original)) != m_playersText ||
           m_original.label.value_or(QString()) != m_label || m_original.notes != m_notes ||
           m_original.block != m_block || m_original.attackDirections != m_directions;
}

// --- Panel

MatchPlanCardEditor::MatchPlanCardEditor(AppStore& store, QString eventID, MatchPlanCardEditing editing,
                                         OnSaved onSaved, OnClose onClose, QWidget* parent)
    : BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent), m_store(store), m_eventID(std::move(eventID)),
      m_editing(std::move(editing)), m_onSaved(std::move(onSaved)), m_onClose(std::move(onClose)) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName("matchPlanCardEditor");
    // For a new card m_original stays a default CardInput, and hasChanges() measures against that.
    if (m_editing.card)
        m_original = MatchPlan::CardInput::fromCard(*m_editing.card);
    // The working fields are filled before the widgets, which take their first contents from them.
    m_playersText = MatchPlan::PlayerInput::summary(m_original.players);
    m_label = m_original.label.value_or(QString());
    m_notes = m_original.notes;
    m_block = m_original.block;
    m_directions = m_original.attackDirections;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* title = new BCTextLabel(MatchPlanCardEditor::title(m_editing), [] { return BC::Typography::headline(); },
                                  BC::Colors::ink, this);
    title->setObjectName("matchPlanCardEditorTitle");
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    BCAccessible::setHeading(title);
    column->addWidget(title);

    // Holds what is greyed as one during a save. The refusal text and the two buttons sit outside
    // it, so refresh() sets the buttons on their own.
    m_form = new QWidget(this);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);

    // Wraps where the editor has no room for the players' line whole.
    m_playersField = new BCWrappedField;
    m_playersField->setText(m_playersText);
    m_playersField->setObjectName("matchPlanCardPlayers");
    m_playersField->setPlaceholderText(QStringLiteral("#15 Berg OH, #3 MB"));
    m_playersField->setAccessibleName(QStringLiteral("Players"));
    BCCharacterLimit::attach(m_playersField, MatchPlanContracts::kLongestCardPlayersText, nullptr);
    connect(m_playersField, &BCWrappedField::textEdited, this, [this](const QString& text) { setPlayersText(text); });
    m_playersFooter = formFooter(QString(), nullptr);
    m_playersFooter->setObjectName("matchPlanCardPlayersFooter");
    form->addWidget(formSection(formHeader(QStringLiteral("Players"), nullptr), m_playersField, m_playersFooter, m_form));

    m_labelField = new QLineEdit(m_label);
    m_labelField->setObjectName("matchPlanCardLabel");
    m_labelField->setPlaceholderText(QString::fromUtf8("Label, like “MB” for all middle blockers"));
    m_labelField->setAccessibleName(QStringLiteral("Label"));
    // Past the limit, Save waits with the players' message ("Keep the label to 60 characters.").
    BCCharacterLimit::mark(m_labelField, MatchPlanContracts::kLongestCardLabel);
    // QLineEdit sends textEdited for the user's typing only, so the setText() in setLabel() does
    // not come back here.
    connect(m_labelField, &QLineEdit::textEdited, this, [this](const QString& text) { setLabel(text); });
    form->addWidget(formSection(nullptr, m_labelField,
                                formFooter(QStringLiteral("Optional. Without one, the card is titled by its players."),
                                           nullptr),
                                m_form));

    m_directionsEditor = new AttackDirectionsEditor(m_directions);
    m_directionsEditor->setContentsMargins(0, 8, 0, 8);
    // Stores the list directly rather than through setDirections(), which would set the editor
    // again in the middle of its own signal. The notes and block editors below follow the same
    // pattern.
    connect(m_directionsEditor, &AttackDirectionsEditor::directionsChanged, this,
            [this](const QList<MatchPlan::AttackDirection>& directions) {
                m_directions = directions;
                refresh();
            });
    form->addWidget(formSection(formHeader(QStringLiteral("Attack directions"), nullptr), m_directionsEditor, nullptr,
                                m_form));

    m_notesEditor = new RichNoteEditor(m_notes, QStringLiteral("Notes"), QStringLiteral("matchPlanCardNotes"), 140);
    // The server refuses longer notes and blocks with the card's message.
    m_notesEditor->setCharacterLimit(MatchPlanContracts::kLongestCardText);
    connect(m_notesEditor, &RichNoteEditor::textChanged, this, [this](const QString& text) {
        m_notes = text;
        refresh();
    });
    form->addWidget(formSection(formHeader(QStringLiteral("Notes"), nullptr), m_notesEditor, nullptr, m_form));

    m_blockEditor = new RichNoteEditor(m_block, QStringLiteral("Block"), QStringLiteral("matchPlanCardBlockText"), 140);
    m_blockEditor->setCharacterLimit(MatchPlanContracts::kLongestCardText);
    connect(m_blockEditor, &RichNoteEditor::textChanged, this, [this](const QString& text) {
        m_block = text;
        refresh();
    });
    // Stays null for a new card or one without a known last editor, and formSection() then leaves
    // the footer out.
    BCTextLabel* lastEdited = nullptr;
    if (m_editing.card && m_editing.card->lastEditedBy) {
        lastEdited = formFooter(matchPlanLastEdited(*m_editing.card->lastEditedBy, m_editing.card->updatedAt), nullptr);
        lastEdited->setObjectName("matchPlanCardLastEdited");
    }
    form->addWidget(formSection(formHeader(QStringLiteral("Block"), nullptr), m_blockEditor, lastEdited, m_form));

    m_errorLabel = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger);
    m_errorLabel->setObjectName("matchPlanCardError");
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    // The section is hidden as a whole when there is no error, so the form's layout keeps no gap
    // for it.
    m_errorSection = formSection(nullptr, m_errorLabel, nullptr, m_form);
    form->addWidget(m_errorSection);
    column->addWidget(m_form);
    // Why the button is greyed, where the players' footer does not say it already.
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, this);
    m_refusal->setObjectName("matchPlanCardRefusal");
    column->addWidget(m_refusal);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new BCButton(QStringLiteral("Cancel"), QString(), BCButton::Variant::ghost, BCButton::Size::small, false,
                            false, {}, this);
    m_cancel->setObjectName("cancelMatchPlanCard");
    connect(m_cancel, &BCButton::activated, this, [this] { cancel(); });
    buttons->addWidget(m_cancel);
    m_save = new BCButton(m_editing.isNew() ? QStringLiteral("Add") : QStringLiteral("Save"), QString(),
                          BCButton::Variant::primary, BCButton::Size::small, false, false, {}, this);
    m_save->setObjectName("saveMatchPlanCard");
    connect(m_save, &BCButton::activated, this, [this] { save(); });
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    // Has to come last: it writes to the footer, the error section, the refusal text and both
    // buttons, which must exist by now.
    refresh();
}

int MatchPlanCardEditor::playersLineWidth() const {
    // The editor's width at which the players fit on one line. The form and its sections have no
    // margins, so only the outer 16 on each side count: a line of 240 needs 272.
    const QMargins margins = layout()->contentsMargins();
    return m_playersField->oneLineWidth() + margins.left() + margins.right();
}

void MatchPlanCardEditor::setPlayersText(const QString& text) {
    m_playersText = text;
    m_playersField->setText(text);
    refresh();
}

void MatchPlanCardEditor::setLabel(const QString& label) {
    m_label = label;
    // QLineEdit::setText() moves the cursor to the end. When the call comes from typing the text
    // is already equal, so the cursor stays where the user is working.
    if (m_labelField->text() != label)
        m_labelField->setText(label);
    refresh();
}

void MatchPlanCardEditor::setNotes(const QString& notes) {
    // The field is written before the editor, so a textChanged sent by setText() only stores the
    // same value again.
    m_notes = notes;
    if (m_notesEditor->text() != notes)
        m_notesEditor->setText(notes);
    refresh();
}

void MatchPlanCardEditor::setBlock(const QString& block) {
    m_block = block;
    if (m_blockEditor->text() != block)
        m_blockEditor->setText(block);
    refresh();
}

void MatchPlanCardEditor::setDirections(const QList<MatchPlan::AttackDirection>& directions) {
    m_directions = directions;
    m_directionsEditor->setDirections(directions);
    refresh();
}

void MatchPlanCardEditor::refresh() {
    const std::optional<QString> message = validationMessage();
    // An empty players field is no mistake yet: the footer keeps its help text and the reason
    // appears beside the buttons instead. With the same number entered twice, the footer itself
    // turns red with the message.
    const bool showProblem = message && !m_playersText.trimmed().isEmpty();
    m_playersFooter->setText(
        showProblem ? *message
                    : QStringLiteral("Jersey number, then name and Position if you know them. Separate players with "
                                     "commas. A number the opponent already has reuses that player."));
    m_playersFooter->setColorToken(showProblem ? BC::Colors::danger : BC::Colors::muted);
    // Mirrors m_error without clearing it: a server's refusal stays in view while the user
    // corrects the card, until the next save() resets it.
    m_errorSection->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_form->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_save->setTitle(m_saving ? QString::fromUtf8("Saving…")
                              : (m_editing.isNew() ? QStringLiteral("Add") : QStringLiteral("Save")));
    // A failed check goes before "No changes to save.", as it tells the user more about what to
    // do.
    const std::optional<QString> reason = BCRefusal::first(
        {message, hasChanges() ? std::nullopt : std::optional(QStringLiteral("No changes to save."))});
    // While it saves, its title says so instead of a reason.
    m_refusal->setReason(m_saving || showProblem ? std::nullopt : reason);
    // Gets the reason even when the refusal text above is left empty because the footer already
    // shows the problem, so the button stays greyed in that case too.
    BCRefusal::apply(m_save, reason, m_saving);
}

void MatchPlanCardEditor::cancel() {
    // The button is greyed during a save; this also covers calls that do not come from it.
    if (m_saving)
        return;
    if (!hasChanges()) {
        if (m_onClose)
            m_onClose();
        return;
    }
    // One question at a time: a second cancel while the box is up does nothing.
    if (m_discard)
        return;
    // The answer comes later, and m_onClose lives in the editor, so the handler first checks that
    // the editor is still there.
    QPointer<MatchPlanCardEditor> self(this);
    QMessageBox* box = BCAlert::make(this, QStringLiteral("Discard your changes?"), QString(),
                                     {{QStringLiteral("Discard"), BCAlert::Role::destructive,
                                       [self] {
                                           if (self && self->m_onClose)
                                               self->m_onClose();
                                       }},
                                      {QStringLiteral("Keep editing"), BCAlert::Role::cancel, {}}});
    box->setObjectName("matchPlanDiscardChanges");
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_discard = box;
    // open() returns at once; closing the editor is left to the Discard handler.
    box->open();
}

void MatchPlanCardEditor::save() {
    // Checked again here, so a call that bypasses the greyed button sends nothing invalid.
    const std::optional<MatchPlan::CardInput> input = cardInput();
    if (m_saving || !input)
        return;
    // Set before the coroutine is called: a QCoro task starts running at once, and setting it
    // afterwards could overwrite the false of a save that finished without waiting.
    m_saving = true;
    m_error.reset();
    refresh();
    cardEditorTasks().keep(runSave(QPointer(this), &m_store, m_eventID, m_editing, *input, m_onSaved, m_onClose));
}

// Static, with its parameters by value: they live in the coroutine's frame and stay valid when the
// panel is deleted during a wait. The store is a plain pointer and has to outlive the task.
QCoro::Task<void> MatchPlanCardEditor::runSave(QPointer<MatchPlanCardEditor> self, AppStore* store, QString eventID,
                                               MatchPlanCardEditing editing, MatchPlan::CardInput input,
                                               OnSaved onSaved, OnClose onClose) {
    std::exception_ptr failure;
    // Set only when an existing card is saved; for a new card onSaved receives no person.
    std::optional<MatchPlan::Person> changedBy;
    try {
        if (!editing.card) {
            // A named local, so the function and its captured copies last in the coroutine's frame
            // until the wait is over.
            const std::function<QCoro::Task<AppStore::MatchPlanCardResult<MatchPlan::Card>>()> create =
                [store, eventID, input] { return store->createMatchPlanCard(eventID, input); };
            co_await store->writeMatchPlanCard(eventID, create);
        } else {
            const QString cardID = editing.card->id;
            // Revision and base both come from the card as opened and describe the same state. If
            // the label was "MB" then, is untouched here and is "Middle" on the server now, the
            // base shows that only the other side changed it; with a newer base, the old "MB"
            // would look like an edit made here.
            const qint64 revision = editing.card->revision;
            // Merged onto the card as saved now: the card as this editor received it is the base.
            const MatchPlan::CardInput opened = MatchPlan::CardInput::fromCard(*editing.card);
            const fieldmerge::Asker ask =
                BCClashQuestion::asker(self, QStringLiteral("card"), QStringLiteral("match-plan-card-clash-question"));
            const std::function<QCoro::Task<AppStore::MatchPlanCardResult<std::optional<MatchPlan::Person>>>()> save =
                [store, eventID, cardID, input, revision, opened, ask] {
                    return store->saveMatchPlanCard(eventID, cardID, input, revision, opened, ask);
                };
            changedBy = co_await store->writeMatchPlanCardRevision(eventID, save);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The store already holds the saved card; the callbacks belong to the presenter, which
    // checks that it is still there. The panel itself may be gone.
    if (!failure) {
        // onSaved goes first, so the presenter has the result before it is told to close the
        // panel.
        if (onSaved)
            onSaved(changedBy);
        if (onClose)
            onClose();
        // Asked after the callbacks, since onClose may have deleted the panel.
        if (self) {
            self->m_saving = false;
            self->refresh();
        }
        co_return;
    }
    // Cancelled at a clash: nothing was sent and the edits stay in the editor.
    if (fieldmerge::isClashCancelled(failure)) {
        if (self) {
            self->m_saving = false;
            self->refresh();
        }
        co_return;
    }
    // Comes after the clash check, because this branch closes the editor and a cancelled clash has
    // to keep it open with its edits.
    if (storesupport::isCancelled(failure)) {
        if (onClose)
            onClose();
        if (self) {
            self->m_saving = false;
            self->refresh();
        }
        co_return;
    }
    // Without a panel there is nowhere to show the error, so it ends here.
    if (!self)
        co_return;
    self->m_error = storesupport::isServerError(failure, 400, QStringLiteral("InvalidMatchPlan"))
                        ? QStringLiteral("The card couldn’t be saved. Check the players, keep Notes and Block under "
                                         "20,000 characters and use at most ") +
                              QString::number(AttackDirectionsEditorModel::mostArrows) + QStringLiteral(" arrows.")
                        : APIError::userMessage(failure);
    // Both fields are set before refresh() reads them: the form is enabled again with the edits
    // still in it, the error shows, and the user can try once more.
    self->m_saving = false;
    self->refresh();
}
