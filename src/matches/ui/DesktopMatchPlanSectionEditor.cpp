/*
 * Builds the pane for one text section of a match plan: a rich note with counter, Save button and
 * messages when it is editable, otherwise a scrolling reader. The constructor creates the widgets
 * once, and refresh() derives their texts and enabled states from m_text, m_saving and m_error, so
 * a change to one of these needs a refresh() after it. save() hands copies of its data to the
 * static coroutine runSave(), which reports to the owner first and then touches the editor if it
 * still exists. m_section stays as it was at construction, so a saved revision appears through a
 * new editor.
 */
#include "matches/ui/DesktopMatchPlanSectionEditor.h"

#include "api/APIError.h"
#include "base/DateFieldFormat.h"
#include "design/BCKeyboardBack.h"
#include "design/BCClashQuestion.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCRefusal.h"
#include "design/BCStacking.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/views/RichNoteEditor.h"
#include "matches/MatchPlanContracts.h"
#include "design/views/RichNoteText.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "matches/ui/MatchViewTasks.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QShortcut>

namespace {

// The counter and the field's character limit both read this constant, so the number shown is the
// one the field is given.
constexpr qsizetype kSectionLimit = MatchPlanContracts::kLongestSectionText;

// The format is fixed to plain text because names and error messages go into these labels, and
// angle brackets in them must appear as typed instead of being read as markup.
BCTextLabel* sectionEditorLabel(const QString& text, QFont (*font)(), BCColor colour, const QString& name) {
    auto* label = new BCTextLabel(text, font, colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(name);
    return label;
}

// A warning line: the triangle, then the text, both in `colour`.
QWidget* sectionEditorWarning(BCTextLabel* text, BCColor colour) {
    // The row takes its name from the text it holds, so matchPlanSectionError sits in
    // matchPlanSectionErrorRow. It has no parent until the caller adds it to a layout, and the
    // label passed in becomes its child.
    auto* row = new QWidget;
    row->setObjectName(text->objectName() + QStringLiteral("Row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                        [] { return BC::Typography::subheadline(); }, colour),
                      0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

QString DesktopMatchPlanSectionEditor::counterText(const QString& text, const QLocale& locale) {
    // size() counts UTF-16 units, so an emoji stored as a surrogate pair counts as two. One locale
    // writes both numbers, which keeps their grouping alike: 1500 units read 1,500 in an English
    // locale.
    return locale.toString(text.size()) + QStringLiteral(" / ") + locale.toString(kSectionLimit);
}

// m_text is copied from m_section, not from the parameter, which has been moved from by then. That
// relies on m_section being declared before m_text in the class. The copy makes
// hasUnsavedChanges() false at the start.
DesktopMatchPlanSectionEditor::DesktopMatchPlanSectionEditor(AppStore& store, QString eventID, MatchPlan::Section section,
                                                             bool editable, std::optional<MatchPlan::Person> overwritten,
                                                             OnSaved onSaved, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)), m_section(std::move(section)), m_editable(editable),
      m_onSaved(std::move(onSaved)), m_text(m_section.text), m_now([] { return QDateTime::currentDateTimeUtc(); }) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("matchPlanSectionEditor"));
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    // The button goes under the title at the accessibility sizes, where both grown do not fit a
    // narrow pane side by side.
    auto* header = new QBoxLayout(QBoxLayout::LeftToRight);
    BCKit::stackAtAccessibilitySizes(header, this, header->spacing(), 12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = sectionEditorLabel(matchPlanSectionTitle(m_section.key), BC::Typography::title1, BC::Colors::ink,
                                     QStringLiteral("matchPlanSectionTitle"));
    titles->addWidget(title);
    // m_counter, m_save, m_refusal and m_editor stay null in a read-only pane, which is why
    // refresh() and setText() test for them before use.
    if (m_editable) {
        m_counter = sectionEditorLabel(QString(), BC::Typography::caption, BC::Colors::muted, QStringLiteral("matchPlanSectionCounter"));
        titles->addWidget(m_counter);
    }
    header->addLayout(titles, 1);
    if (m_editable) {
        m_save = new BCButton(tr("Save"), QString(), BCButton::Variant::primary, BCButton::Size::medium, false, false,
                              [this] { save(); });
        m_save->setObjectName(QStringLiteral("matchPlanSectionSave"));
        // The title beside it gives way, not the one word of the button (at large text a
        // button may otherwise shrink to 48 of title room).
        const auto keepTitle = [save = m_save] { save->setMinimumWidth(save->sizeHint().width()); };
        keepTitle();
        BCKit::onTypeSizeChanged(m_save, keepTitle);
        header->addWidget(m_save, 0, Qt::AlignLeading | Qt::AlignTop);
        auto* shortcut = new QShortcut(QKeySequence::Save, this);
        // The shortcut answers while the focus is in this pane or one of its children, the text
        // field included. It does not depend on the button being enabled, so save() checks the
        // same conditions itself.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { save(); });
    }
    column->addLayout(header);
    if (m_editable) {
        // Why Save is greyed: the text is as saved.
        m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, this);
        m_refusal->setObjectName(QStringLiteral("matchPlanSectionRefusal"));
        column->addWidget(m_refusal);
    }

    const QString name = overwritten ? overwritten->name : QString();
    // The label is built without an overwrite too, with an empty name inside a hidden row, so
    // notice() has a label to return in both cases.
    m_notice = sectionEditorLabel(QStringLiteral("Changed by ") + name +
                                      QStringLiteral(" in the meantime. Your version was saved over theirs."),
                                  BC::Typography::subheadline, BC::Colors::warning, QStringLiteral("matchPlanSectionNotice"));
    QWidget* notice = sectionEditorWarning(m_notice, BC::Colors::warning);
    notice->setVisible(overwritten.has_value());
    column->addWidget(notice);
    m_errorLabel = sectionEditorLabel(QString(), BC::Typography::subheadline, BC::Colors::danger, QStringLiteral("matchPlanSectionError"));
    m_errorRow = sectionEditorWarning(m_errorLabel, BC::Colors::danger);
    column->addWidget(m_errorRow);

    if (m_editable) {
        m_editor = new RichNoteEditor(m_text, matchPlanSectionTitle(m_section.key), QStringLiteral("matchPlanSectionText"), 240);
        // Past the limit the counter and the store's refusal say so.
        m_editor->setCharacterLimit(kSectionLimit);
        connect(m_editor, &RichNoteEditor::textChanged, this, [this](const QString& text) {
            m_text = text;
            refresh();
        });
        column->addWidget(m_editor, 1);
    } else {
        auto* reader = new RichNoteText(m_section.text);
        reader->setObjectName(QStringLiteral("matchPlanSectionReader"));
        auto* scroll = new QScrollArea;
        scroll->setWidget(reader);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        column->addWidget(scroll, 1);
    }
    if (m_section.lastEditedBy) {
        // The text is left empty here because it is relative to m_now(), which setNow() can
        // replace; refresh() fills it in.
        m_lastEdited = sectionEditorLabel(QString(), BC::Typography::caption, BC::Colors::muted,
                                          QStringLiteral("matchPlanSectionLastEdited"));
        column->addWidget(m_lastEdited);
    }
    refresh();
}

QSize DesktopMatchPlanSectionEditor::minimumSizeHint() const {
    QSize least = QWidget::minimumSizeHint();
    // m_leastHeight comes from the layout at the current width. If the plain hint is 180 and the
    // wrapped lines need 260 at this width, 260 is returned; with 0, before the first resize, the
    // plain hint stands.
    least.setHeight(std::max(least.height(), m_leastHeight));
    return least;
}

void DesktopMatchPlanSectionEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int least = m_column->minimumHeightForWidth(width());
    // updateGeometry() makes the parent lay out again, which can resize this pane once more.
    // Calling it just for a changed height lets that exchange come to rest.
    if (least != m_leastHeight) {
        m_leastHeight = least;
        updateGeometry();
    }
}

void DesktopMatchPlanSectionEditor::setNow(std::function<QDateTime()> now) {
    m_now = std::move(now);
    refresh();
}

void DesktopMatchPlanSectionEditor::setText(const QString& text) {
    if (m_editor)
        m_editor->setText(text);
    // Set here as well, since a read-only pane has no m_editor to report the change, and refresh()
    // compares m_text with the saved text.
    m_text = text;
    refresh();
}

void DesktopMatchPlanSectionEditor::refresh() {
    if (m_counter)
        m_counter->setText(counterText(m_text));
    if (m_save) {
        m_save->setTitle(m_saving ? tr("Saving…") : tr("Save"));
        const std::optional<QString> reason =
            hasUnsavedChanges() ? std::nullopt : std::optional(tr("No changes to save."));
        // While it saves, its title says so instead of a reason.
        m_refusal->setReason(m_saving ? std::nullopt : reason);
        BCRefusal::apply(m_save, reason, m_saving);
    }
    if (m_editor)
        m_editor->setEnabled(!m_saving);
    m_errorRow->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    if (m_lastEdited && m_section.lastEditedBy)
        m_lastEdited->setText(QStringLiteral("Last edited by ") + m_section.lastEditedBy->name + QStringLiteral(", ") +
                              relativeDateText(m_section.updatedAt, m_now()));
}

void DesktopMatchPlanSectionEditor::save() {
    // Ctrl+S presses the button: nothing happens while it is disabled.
    if (!m_editable || m_saving || !hasUnsavedChanges())
        return;
    // Raised before the coroutine starts, so a second Ctrl+S returns above and the field is
    // disabled while its text is being sent. runSave() lowers it again.
    m_saving = true;
    m_error.reset();
    refresh();
    // The coroutine gets the text, the base revision and the callback by value, because it can
    // outlast this editor and must not read them from it later.
    matchViewTasks().keep(runSave(QPointer(this), &m_store, m_eventID, m_section.key, m_text, m_section.revision, m_onSaved));
}

QCoro::Task<void> DesktopMatchPlanSectionEditor::runSave(QPointer<DesktopMatchPlanSectionEditor> self, AppStore* store,
                                                         QString eventID, MatchPlan::SectionKey key, QString text,
                                                         qint64 baseRevision, OnSaved onSaved) {
    std::exception_ptr failure;
    std::optional<MatchPlan::Person> changedBy;
    try {
        // Merged onto the section as saved now: the text as this editor began from it is the base.
        const std::optional<QString> opened = self ? std::optional(self->m_section.text) : std::nullopt;
        // The result names whoever changed the section in the meantime, or is empty. If the editor
        // is already gone, no opened text is passed along.
        changedBy = co_await store->saveMatchPlanSection(
            eventID, key, text, baseRevision, opened,
            BCClashQuestion::asker(self, QStringLiteral("section"), QStringLiteral("match-plan-section-clash-question")));
    } catch (...) {
        // The exception is kept instead of handled here, so that success and failure both run
        // through the steps below.
        failure = std::current_exception();
    }
    // The notice is the owner's: it is told even when this editor has restarted meanwhile.
    if (!failure && onSaved)
        onSaved(changedBy);
    if (!self)
        co_return;
    // Reached after success, failure and cancellation alike, so the field can be used again in
    // each case. A cancelled save leaves no error text, and after a failed one the typed text is
    // still in m_text.
    self->m_saving = false;
    if (failure && !storesupport::isCancelled(failure))
        self->m_error = QStringLiteral("Not saved. ") + APIError::userMessage(failure);
    self->refresh();
}
