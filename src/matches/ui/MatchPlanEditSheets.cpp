/*
 * Both sheets run the same cycle: typing lands in a member, save() locks the sheet and hands a
 * copy of the input to a static coroutine, and refresh() turns the saving flag and the error into
 * what the widgets show. The coroutine is held by a keeper shared across the file and reaches its
 * sheet through a QPointer, so a save can finish after the sheet is gone. Its outcome is then
 * sorted: success closes the sheet, a cancelled clash question or an error unlocks it with the
 * input kept, and another cancellation closes it without a question. The section sheet adds a
 * change check and a discard question, which the number sheet does without.
 */
#include "matches/ui/MatchPlanEditSheets.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "base/async/TaskKeeper.h"
#include "design/BCClashQuestion.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCTextField.h"
#include "matches/MatchPlanContracts.h"
#include "design/BCTextLabel.h"
#include "design/views/RichNoteEditor.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QVBoxLayout>


#include <cmath>
#include <memory>

namespace {

// Running saves are kept here rather than in a sheet, so deleting a sheet does not take its
// coroutine along. The keeper is created at the first save.
TaskKeeper& editSheetTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// A form section: the content over an optional footer.
QWidget* sheetSection(QWidget* content, BCTextLabel* footer, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    content->setParent(section);
    column->addWidget(content);
    // Callers make the footer without a parent; from here the section owns it. Null leaves the
    // content alone in the column.
    if (footer) {
        footer->setParent(section);
        column->addWidget(footer);
    }
    return section;
}

BCTextLabel* sheetFootnote(const QString& text, QWidget* parent) {
    auto* label = new BCTextLabel(text, [] { return BC::Typography::footnote(); }, BC::Colors::muted, parent);
    // Plain text, because the line can carry a person's name: Qt's automatic detection would
    // render a name that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Starts empty; refresh() fills the line and shows or hides the section around it, so an absent
// error leaves no gap in the form.
BCTextLabel* errorLine(const QString& identifier, QWidget* parent) {
    auto* label = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, parent);
    label->setObjectName(identifier);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The form over the canvas, scrolling when the sheet is short.
QScrollArea* sheetForm(QWidget* form, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // Lets the form follow the width of the sheet, so wrapped lines reflow; otherwise the form
    // would keep its own size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    return scroll;
}

} // namespace

QString matchPlanSectionTitle(MatchPlan::SectionKey key) {
    switch (key) {
    case MatchPlan::SectionKey::general: return QStringLiteral("General");
    case MatchPlan::SectionKey::serveTargets: return QStringLiteral("Serve targets");
    case MatchPlan::SectionKey::mainAttackers: return QStringLiteral("Main attackers");
    case MatchPlan::SectionKey::blockStrategy: return QStringLiteral("Block strategy");
    case MatchPlan::SectionKey::setters: return QStringLiteral("Setters");
    case MatchPlan::SectionKey::servers: return QStringLiteral("Servers");
    }
    // Reached only by a value outside the listed keys. The switch has no default, so a compiler
    // that warns about unhandled enum values can point out a key added without a title.
    return QString();
}

QString matchPlanLastEdited(const MatchPlan::Person& person, const QDateTime& date, const QDateTime& now) {
    return QStringLiteral("Last edited by ") + person.name + u' ' + relativeDateText(date, now);
}

// --- Section sheet

MatchPlanSectionSheet::MatchPlanSectionSheet(AppStore& store, QString eventID, MatchPlan::Section section,
                                             OnSaved onSaved, QWidget* parent)
    : BCSheet(matchPlanSectionTitle(section.key), parent), m_store(store), m_eventID(std::move(eventID)),
      m_section(std::move(section)), m_onSaved(std::move(onSaved)), m_text(m_section.text) {
    // The initialisers above rely on their order: the base reads section.key before m_section
    // moves from section, and m_text copies m_section.text, which is declared ahead of it.
    setObjectName("matchPlanSectionSheet");
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(18);
    const QString title = matchPlanSectionTitle(m_section.key);
    m_editor = new RichNoteEditor(m_text, title, QStringLiteral("matchPlanSectionText"), 220);
    // Past the limit the store refuses with "Sections can be up to 20,000 characters.".
    m_editor->setCharacterLimit(MatchPlanContracts::kLongestSectionText);
    // Each edit goes through refresh(), because Save depends on comparing the text with the saved
    // one. refresh() does not write to the editor, so this cannot loop.
    connect(m_editor, &RichNoteEditor::textChanged, this, [this](const QString& text) {
        m_text = text;
        refresh();
    });
    // A section without a last editor gets no footer, so m_footer and footer() stay null.
    if (m_section.lastEditedBy) {
        m_footer = sheetFootnote(matchPlanLastEdited(*m_section.lastEditedBy, m_section.updatedAt), nullptr);
        m_footer->setObjectName("matchPlanSectionLastEdited");
    }
    column->addWidget(sheetSection(m_editor, m_footer, form));
    // Why Save is greyed: the text is as saved.
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, form);
    m_refusal->setObjectName("matchPlanSectionRefusal");
    column->addWidget(m_refusal);
    m_errorLabel = errorLine(QStringLiteral("matchPlanSectionError"), nullptr);
    m_errorSection = sheetSection(m_errorLabel, nullptr, form);
    column->addWidget(m_errorSection);
    column->addStretch(1);
    setContent(sheetForm(form, this));
    // Cancel asks first when the text changed; the bar's own button goes through here.
    disconnect(cancelButton(), nullptr, this, nullptr);
    connect(cancelButton(), &BCButton::activated, this, [this] { cancel(); });
    setConfirm(QStringLiteral("Save"), [this] { save(); });
    resize(520, 460);
    // Comes last: refresh() uses the content, both bar buttons, the refusal line and the error
    // section, which all have to be set up by now.
    refresh();
}

// Sets the member first, so refresh() judges the new text even when the editor already holds it
// and has no change to report.
void MatchPlanSectionSheet::setText(const QString& text) {
    m_text = text;
    if (m_editor->text() != text)
        m_editor->setText(text);
    refresh();
}

// Derives the whole state of the sheet from m_saving, m_error and m_text, so it has to run after a
// change to one of them while the sheet stays open.
void MatchPlanSectionSheet::refresh() {
    m_errorSection->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    content()->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    confirmButton()->setTitle(m_saving ? QString::fromUtf8("Saving…") : QStringLiteral("Save"));
    // With "A" saved, typing "AB" gives no reason and Save is offered; deleting the "B" again
    // gives "No changes to save.", since the texts are compared and not the keystrokes.
    const std::optional<QString> reason =
        isChanged() ? std::nullopt : std::optional(QStringLiteral("No changes to save."));
    // While it saves, its title says so instead of a reason.
    m_refusal->setReason(m_saving ? std::nullopt : reason);
    setConfirmRefusal(reason, m_saving);
    setDismissRefused(m_saving);
}

void MatchPlanSectionSheet::cancel() {
    if (m_saving)
        return;
    if (!isChanged()) {
        setDismissRefused(false);
        reject();
        return;
    }
    // One question at a time. The box deletes itself on closing, which clears this QPointer, so
    // Cancel can ask again after "Keep editing".
    if (m_discard)
        return;
    QPointer<MatchPlanSectionSheet> self(this);
    QMessageBox* box = BCAlert::make(this, QStringLiteral("Discard your changes?"), QString(),
                                     {{QStringLiteral("Discard"), BCAlert::Role::destructive,
                                       [self] {
                                           if (!self)
                                               return;
                                           // The text still differs from the saved one, so going
                                           // through cancel() would put the same question again.
                                           self->closeWithoutAsking();
                                       }},
                                      {QStringLiteral("Keep editing"), BCAlert::Role::cancel, {}}});
    box->setObjectName("matchPlanDiscardChanges");
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_discard = box;
    // Returns at once; the answer arrives through the handlers given above.
    box->open();
}

void MatchPlanSectionSheet::save() {
    if (m_saving || !isChanged())
        return;
    // Set before the coroutine is started: a QCoro task runs at once up to its first suspension,
    // and if it ended there, setting the flag afterwards would leave the sheet locked.
    m_saving = true;
    m_error.reset();
    refresh();
    editSheetTasks().keep(
        runSave(QPointer(this), &m_store, m_eventID, m_section.key, m_text, m_section.revision, m_onSaved));
}

// Static, with its arguments by value, so that nothing after the wait depends on the sheet being
// alive. The store is a plain pointer and has to outlive the save.
QCoro::Task<void> MatchPlanSectionSheet::runSave(QPointer<MatchPlanSectionSheet> self, AppStore* store,
                                                 QString eventID, MatchPlan::SectionKey key, QString text,
                                                 qint64 baseRevision, OnSaved onSaved) {
    // Stays null on success. Keeping the exception lets all outcomes be sorted in one place after
    // the try block.
    std::exception_ptr failure;
    std::optional<MatchPlan::Person> changedBy;
    try {
        // Merged onto the section as saved now: the text as this editor began from it is the base.
        const std::optional<QString> opened = self ? std::optional(self->m_section.text) : std::nullopt;
        changedBy = co_await store->saveMatchPlanSection(
            eventID, key, text, baseRevision, opened,
            BCClashQuestion::asker(self, QStringLiteral("section"), QStringLiteral("match-plan-section-clash-question")));
    } catch (...) {
        failure = std::current_exception();
    }
    // The store holds the saved text whether or not the sheet is still there; the notice
    // belongs to a screen that may be gone too, so the presenter guards its own callback.
    if (!failure && onSaved)
        onSaved(changedBy);
    // Tested after onSaved, since the sheet may have gone during the wait or during that callback.
    if (!self)
        co_return;
    // Cancelled at a clash: nothing was sent and the text stays in the sheet.
    if (fieldmerge::isClashCancelled(failure)) {
        // This case has to be sorted out before the next one, which closes the sheet on a
        // cancellation.
        self->m_saving = false;
        self->refresh();
        co_return;
    }
    if (!failure || storesupport::isCancelled(failure)) {
        // refresh() does not run on this path, so the refusal to close that it set when the save
        // began is lifted here before the sheet closes.
        self->m_saving = false;
        self->setDismissRefused(false);
        if (failure)
            self->closeWithoutAsking();
        else
            self->accept();
        co_return;
    }
    // Any other failure unlocks the sheet with its text and shows the message. A further save
    // sends the same revision and opening text as its base.
    self->m_error = APIError::userMessage(failure);
    self->m_saving = false;
    self->refresh();
}

// --- Number sheet

MatchPlanNumberSheet::MatchPlanNumberSheet(AppStore& store, QString eventID, std::optional<QString> number,
                                           QWidget* parent)
    : BCSheet(QStringLiteral("Match number"), parent), m_store(store), m_eventID(std::move(eventID)),
      m_number(number.value_or(QString())), m_opened(m_number) {
    // An absent number becomes an empty string, so the sheet treats both alike. m_opened is copied
    // from m_number, which is declared before it.
    setObjectName("matchPlanNumberSheet");
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(18);
    m_field = new QLineEdit(m_number);
    m_field->setObjectName("matchPlanMatchNumber");
    m_field->setPlaceholderText(QStringLiteral("Match number"));
    m_field->setAccessibleName(QStringLiteral("Match number"));
    BCCharacterLimit::attach(m_field, MatchPlanContracts::kLongestMatchNumber, nullptr);
    // Read back so the member matches what the field shows once the limit is attached. m_opened
    // keeps the number as it came, because it is the base for merging.
    m_number = m_field->text();
    // textEdited reports typing but not text set from code, which is why save() reads the field
    // again.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_number = text; });
    column->addWidget(
        sheetSection(m_field, sheetFootnote(QString::fromUtf8("Shown in the plan’s header. Leave it empty for friendlies."),
                                       nullptr),
                     form));
    m_errorLabel = errorLine(QStringLiteral("matchPlanNumberError"), nullptr);
    m_errorSection = sheetSection(m_errorLabel, nullptr, form);
    column->addWidget(m_errorSection);
    column->addStretch(1);
    setContent(sheetForm(form, this));
    setConfirm(QStringLiteral("Save"), [this] { save(); });
    resize(420, 280);
    refresh();
}

// Unlike the section sheet, this one does not compare with the opening value: an unchanged or
// empty number can be saved too.
void MatchPlanNumberSheet::refresh() {
    m_errorSection->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    content()->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    confirmButton()->setTitle(m_saving ? QString::fromUtf8("Saving…") : QStringLiteral("Save"));
    // Greyed only while it saves, which its title says.
    setConfirmRefusal(std::nullopt, m_saving);
    setDismissRefused(m_saving);
}

void MatchPlanNumberSheet::save() {
    if (m_saving)
        return;
    m_number = m_field->text();
    m_saving = true;
    m_error.reset();
    refresh();
    editSheetTasks().keep(runSave(QPointer(this), &m_store, m_eventID, m_number));
}

QCoro::Task<void> MatchPlanNumberSheet::runSave(QPointer<MatchPlanNumberSheet> self, AppStore* store,
                                                QString eventID, QString number) {
    std::exception_ptr failure;
    try {
        // Merged onto the number as saved now: the one this sheet opened with is the base.
        const std::optional<QString> opened = self ? std::optional(self->m_opened) : std::nullopt;
        // No revision goes along here, unlike for a section; the opening number alone tells the
        // store what the edit started from.
        co_await store->saveMatchNumber(
            eventID, number, opened,
            BCClashQuestion::asker(self, QStringLiteral("plan"), QStringLiteral("match-plan-number-clash-question")));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cancelled at a clash: nothing was sent and the text stays in the sheet.
    if (fieldmerge::isClashCancelled(failure)) {
        self->m_saving = false;
        self->refresh();
        co_return;
    }
    // Success ends in accept(). A cancellation other than at a clash closes the sheet as well,
    // without asking about the input.
    if (!failure || storesupport::isCancelled(failure)) {
        self->m_saving = false;
        self->setDismissRefused(false);
        if (failure)
            self->closeWithoutAsking();
        else
            self->accept();
        co_return;
    }
    self->m_error = APIError::userMessage(failure);
    self->m_saving = false;
    self->refresh();
}
