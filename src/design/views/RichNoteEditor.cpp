/*
 * Offers one of two bodies for the same note text. If the parser can decode m_text, the body is a
 * toolbar over a rich text view driven by NoteEditorModel; otherwise it is a set of plain fields,
 * one for each editable fragment, beside markup that stays as it is. redraw() chooses and builds
 * the body, and clearBody() takes the old one down first. User edits leave through write(), while
 * text from outside comes in through setText().
 */
#include "design/views/RichNoteEditor.h"

#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCTextLabel.h"
#include "design/BCWordFlow.h"
#include "design/BrindleTokens.h"
#include "notes/RichNoteParser.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The suffix is added to the editor's identifier to form the object name that toolbarButton()
// searches for.
struct NoteToolbarItem {
    const char* symbol;
    const char* title;
    const char* suffix;
};

// The kit's symbol button: its symbol grows with the text, and the button with its symbol.
BCButton* noteToolbarButton(const QString& symbol, const QString& title, const QString& identifier) {
    auto* button = BCButton::iconOnly(symbol, title, BCButton::Variant::ghost, BCButton::Size::small);
    button->setToolTip(title);
    button->setObjectName(identifier);
    return button;
}

} // namespace

RichNoteEditor::RichNoteEditor(const QString& text, const QString& label, const QString& identifier,
                               double minimumHeight, QWidget* parent)
    : QWidget(parent), m_text(text), m_label(label), m_identifier(identifier), m_minimumHeight(minimumHeight),
      m_model(new NoteEditorModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // m_built is still false here, so this first call always builds a body.
    redraw();
}

// Equal text returns early, so an owner that hands back what textChanged sent does not rebuild the
// fields under the user's caret.
void RichNoteEditor::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    if (!m_rich)
        m_edits.reset(); // a note changed from outside is decoded again
    redraw();
}

// Does not redraw: the edit came from the body, which already shows it. m_text is set before the
// signal so that a setText from a receiver finds equal text.
void RichNoteEditor::write(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(text);
}

void RichNoteEditor::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Redrawing passes the new state to the rich view, or rebuilds the plain fields with it.
    if (event->type() == QEvent::EnabledChange && m_built)
        redraw();
}

void RichNoteEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeToolbar();
}

// Leaves the object ready for a new body. The model outlives each body, so its editor is taken
// away, which makes its commands return early, and its load state goes back to the starting
// values.
void RichNoteEditor::clearBody() {
    closeLinkPopover();
    if (m_body) {
        // Deletion waits for the event loop, since the call may come from a signal of a widget
        // inside this body. Hiding it keeps the old body from showing until then.
        m_body->hide();
        m_body->deleteLater();
    }
    // All of these point into the body being deleted, and other methods test them for null or
    // empty.
    m_body = nullptr;
    m_native = nullptr;
    m_toolbar = nullptr;
    m_emphasisGroup = nullptr;
    m_listGroup = nullptr;
    m_emphasisButtons.clear();
    m_listButtons.clear();
    m_model->setEditor(nullptr);
    m_model->initialized = false;
    m_model->stored.clear();
}

// The rich body is kept while the text stays decodable and is just updated. The plain fields are
// rebuilt on each redraw, because their number and content come from the fragments.
void RichNoteEditor::redraw() {
    const bool rich = RichNoteParser::attributedString(m_text).has_value();
    if (!m_built || rich != m_rich) {
        clearBody();
        m_rich = rich;
        m_built = true;
        if (rich)
            buildRich();
        else
            buildPreserved();
    } else if (!rich) {
        clearBody();
        buildPreserved();
    }
    if (m_rich && m_native) {
        // The function handed over may be called after this widget is gone, hence the guarded
        // pointer.
        QPointer<RichNoteEditor> self(this);
        m_native->update(m_text, isEnabled(), [self](const QString& text) {
            if (self)
                self->write(text);
        });
        refreshToolbar();
    }
    // Fields built above are new and carry no mark yet.
    markCharacterLimit();
}

void RichNoteEditor::setCharacterLimit(qsizetype limit) {
    m_characterLimit = limit;
    markCharacterLimit();
}

// Does nothing until a limit has been set. It covers both bodies: the rich view if there is one,
// and any plain fields.
void RichNoteEditor::markCharacterLimit() {
    if (!m_characterLimit || !m_body)
        return;
    if (KeyboardNoteTextView* view = textView())
        BCCharacterLimit::mark(view, *m_characterLimit);
    for (QPlainTextEdit* run : m_body->findChildren<QPlainTextEdit*>())
        BCCharacterLimit::mark(run, *m_characterLimit);
}

void RichNoteEditor::buildRich() {
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_toolbar = new QWidget(m_body);
    // Its width is what decides between one row and two, so it never holds the editor wide.
    m_toolbar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* rows = new QVBoxLayout(m_toolbar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    const NoteToolbarItem emphases[] = {{"bold", "Bold", "-bold"}, {"italic", "Italic", "-italic"},
                                        {"underline", "Underline", "-underline"}};
    // The same order as the table above and as in refreshToolbar(), which matches buttons to
    // emphases by position.
    const Emphasis kinds[] = {Emphasis::bold, Emphasis::italic, Emphasis::underline};
    for (int i = 0; i < 3; ++i) {
        BCButton* button = noteToolbarButton(QLatin1String(emphases[i].symbol), tr(emphases[i].title),
                                                m_identifier + QLatin1String(emphases[i].suffix));
        button->setCheckable(true);
        const Emphasis kind = kinds[i];
        // Every press toggles in the model; the button shows the model's state.
        connect(button, &QAbstractButton::clicked, this, [this, kind] {
            // Qt flips a checkable button by itself on each click. If the model refuses the
            // toggle, activeChanged is not sent, so the refresh after it puts the button back.
            m_model->toggle(kind);
            refreshToolbar();
        });
        m_emphasisButtons.append(button);
    }
    BCButton* link = noteToolbarButton(QStringLiteral("link"), tr("Add or edit link"), m_identifier + "-link");
    connect(link, &QAbstractButton::clicked, this, &RichNoteEditor::openLinkPopover);
    // Fourth in the list, after the three emphases, so that refreshToolbar() does not treat it as
    // one of them.
    m_emphasisButtons.append(link);
    BCButton* bullets = noteToolbarButton(QStringLiteral("list.bullet"), tr("Bulleted list"), m_identifier + "-bullets");
    connect(bullets, &QAbstractButton::clicked, this, [this] { m_model->toggleList(false); });
    BCButton* numbers = noteToolbarButton(QStringLiteral("list.number"), tr("Numbered list"), m_identifier + "-numbers");
    connect(numbers, &QAbstractButton::clicked, this, [this] { m_model->toggleList(true); });
    m_listButtons = {bullets, numbers};
    // Each group flows onto more lines where the toolbar is narrower than it (a narrow column at
    // a large text size, the buttons grown with the text), so no button lies over another.
    m_emphasisGroup = new QWidget(m_toolbar);
    m_listGroup = new QWidget(m_toolbar);
    // Pairs each group with its own buttons; the flow layout belongs to the group widget.
    for (auto [group, buttons] : {std::pair{m_emphasisGroup, m_emphasisButtons}, std::pair{m_listGroup, m_listButtons}}) {
        auto* flow = new BCWordFlow(2, group);
        flow->setContentsMargins(0, 0, 0, 0);
        for (BCButton* button : buttons)
            flow->addWidget(button);
    }
    column->addWidget(m_toolbar);

    // Owned by the body, so it goes away together with the text view.
    m_native = new NativeNoteEditor(m_model, m_label, m_identifier, m_body);
    m_native->textView()->setMinimumHeight(int(m_minimumHeight));
    column->addWidget(m_native->textView(), 1);
    connect(m_model, &NoteEditorModel::activeChanged, this, &RichNoteEditor::refreshToolbar);

    layout()->addWidget(m_body);
    arrangeToolbar();
    // The buttons grow with the text: once they have, the rows they need may change.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, m_toolbar, [this] { arrangeToolbar(); },
            Qt::QueuedConnection);
}

// Chooses between one row and two from the editor's width and rebuilds the rows when the choice
// changes. It runs on each resize, so the unchanged case has to be cheap.
void RichNoteEditor::arrangeToolbar() {
    if (!m_toolbar)
        return;
    auto* rows = static_cast<QVBoxLayout*>(m_toolbar->layout());
    constexpr int gap = 2;
    int oneRowWidth = 0;
    // Six buttons of 32 need 6 * (32 + 2) = 204: an editor 204 wide gets one row, one of 203 gets
    // two.
    for (BCButton* button : m_emphasisButtons + m_listButtons)
        oneRowWidth += button->sizeHint().expandedTo(button->minimumSize()).width() + gap;
    // Before the first layout the width may be 0, and one row is assumed until a resize gives a
    // real one.
    const bool oneRow = width() <= 0 || width() >= oneRowWidth;
    // An empty column means that nothing has been arranged yet, so the first call goes on whatever
    // m_oneRow holds.
    if (rows->count() > 0 && oneRow == m_oneRow)
        return;
    m_oneRow = oneRow;
    // One row with the lists at its end, or the emphases above the lists.
    while (QLayoutItem* item = rows->takeAt(0)) {
        // takeAt hands over the layout items, which are deleted here. The two group widgets are
        // not: they remain children of the toolbar and are placed again below.
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0))
                delete inner;
        }
        delete item;
    }
    if (oneRow) {
        auto* row = new QHBoxLayout;
        row->setSpacing(gap);
        row->addWidget(m_emphasisGroup);
        row->addStretch(1);
        row->addWidget(m_listGroup);
        rows->addLayout(row);
    } else {
        rows->addWidget(m_emphasisGroup);
        rows->addWidget(m_listGroup);
    }
}

void RichNoteEditor::refreshToolbar() {
    const EmphasisSet active = m_model->active();
    const Emphasis kinds[] = {Emphasis::bold, Emphasis::italic, Emphasis::underline};
    // The size test matters when the plain body is shown and the list is empty.
    for (int i = 0; i < 3 && i < m_emphasisButtons.size(); ++i)
        m_emphasisButtons.at(i)->setChecked(active.contains(kinds[i]));
}

BCButton* RichNoteEditor::toolbarButton(const QString& suffix) const {
    for (BCButton* button : m_emphasisButtons + m_listButtons)
        if (button->objectName() == m_identifier + suffix)
            return button;
    // No button has this suffix, or the plain body is shown and there is no toolbar.
    return nullptr;
}

// The popover is built on first use and then reused. It is a child of the editor and not of the
// body, so it survives a change of body; clearBody() just closes it.
void RichNoteEditor::openLinkPopover() {
    if (!m_rich)
        return;
    // Read on each opening, so the field starts with the link at the selection, or empty.
    m_link = m_model->selectedLink();
    if (!m_popover) {
        m_popover = new QFrame(this, Qt::Popup);
        m_popover->setFrameShape(QFrame::StyledPanel);
        m_popover->setMinimumWidth(280);
        auto* column = new QVBoxLayout(m_popover);
        column->setSpacing(12);
        column->addWidget(new BCTextLabel(tr("Link"), [] { return BC::Typography::headline(); }, BC::Colors::ink));
        m_linkField = new QLineEdit;
        m_linkField->setPlaceholderText(QStringLiteral("https://example.com"));
        m_linkField->setAccessibleName(tr("Link address"));
        column->addWidget(m_linkField);
        m_linkError = new BCTextLabel(tr("Use an https, http or mailto address."),
                                      [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary);
        column->addWidget(m_linkError);
        auto* buttons = new QHBoxLayout;
        auto* remove = new BCButton(tr("Remove link"), QString(), BCButtonStyle::Variant::ghost, BCButtonStyle::Size::small);
        m_apply = new BCButton(tr("Apply"), QString(), BCButtonStyle::Variant::primary, BCButtonStyle::Size::small);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        buttons->addWidget(m_apply);
        column->addLayout(buttons);
        // m_link follows the field on each keystroke and is what the Apply handler checks.
        connect(m_linkField, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_link = text;
            refreshLinkField();
        });
        connect(remove, &BCButton::activated, this, [this] {
            m_model->setLink(std::nullopt);
            closeLinkPopover();
        });
        connect(m_apply, &BCButton::activated, this, [this] {
            // Checked again at the press, and the address returned by the check is applied, not
            // the raw input.
            const std::optional<QString> link = sanitizedLink(m_link);
            if (!link)
                return;
            m_model->setLink(link);
            closeLinkPopover();
        });
    }
    m_linkField->setText(m_link);
    // setText sends no signal when the field already holds this text, so the error line and the
    // button are brought up to date here as well.
    refreshLinkField();
    m_editingLink = true;
    m_popover->adjustSize();
    m_popover->move(mapToGlobal(QPoint(0, m_toolbar ? m_toolbar->geometry().bottom() : 0)));
    m_popover->show();
    m_linkField->setFocus();
}

void RichNoteEditor::refreshLinkField() {
    const bool valid = sanitizedLink(m_link).has_value();
    // An empty field is not reported as an error.
    m_linkError->setVisible(!m_link.isEmpty() && !valid);
    m_apply->setEnabled(valid);
}

void RichNoteEditor::closeLinkPopover() {
    m_editingLink = false;
    if (m_popover)
        m_popover->hide();
}

// Builds a notice and, when there are fragments, a button that unfolds one field for each. A note
// without editable text shows just the notice.
void RichNoteEditor::buildPreserved() {
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The decoded edits are kept while the fields are rebuilt, for example when the enabled state
    // changes; setText() drops them when the note itself changes.
    if (!m_edits)
        m_edits = PlannerNoteEdits::fromHTML(m_text);
    if (m_edits && !m_edits->fragments.isEmpty()) {
        auto* disclosure = new BCButton(tr("Edit note text"), QStringLiteral("chevron.right"), BCButton::Variant::ghost,
                                        BCButton::Size::small);
        disclosure->setAccessibleName(tr("Edit note text"));
        disclosure->setCheckable(true);
        disclosure->setChecked(false);
        auto* fields = new QWidget;
        auto* fieldColumn = new QVBoxLayout(fields);
        fieldColumn->setContentsMargins(0, 0, 0, 0);
        for (const PlannerNoteEdits::Fragment& fragment : m_edits->fragments) {
            // Ids count from 0 and titles from 1: the fragment with id 0 is "Text 1".
            const QString title = tr("Text ") + QString::number(fragment.id + 1);
            // The text is given before textChanged is connected, so filling the fields does not
            // count as an edit.
            auto* field = new QPlainTextEdit(fragment.text);
            field->setPlaceholderText(title);
            field->setAccessibleName(title);
            field->setTabChangesFocus(true);
            field->setMaximumHeight(90);
            field->setEnabled(isEnabled());
            const int id = fragment.id;
            connect(field, &QPlainTextEdit::textChanged, this, [this, field, id] {
                // The id is used as an index. m_edits can be reset or decoded anew while an old
                // field still waits for deletion, so both are tested on each change.
                if (!m_edits || id < 0 || id >= m_edits->fragments.size())
                    return;
                m_edits->fragments[id].text = field->toPlainText();
                // Writes the whole note from all fragments, with this one's new text in its place.
                write(m_edits->html());
            });
            fieldColumn->addWidget(field);
        }
        fields->setVisible(false);
        // The fields are the context object, so the connection ends when they are destroyed.
        connect(disclosure, &QAbstractButton::toggled, fields, [disclosure, fields](bool open) {
            fields->setVisible(open);
            disclosure->setSystemImage(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
        });
        column->addWidget(disclosure, 0, Qt::AlignLeft);
        column->addWidget(fields);
    }
    auto* notice = new BCTextLabel(
        tr("This note’s extra formatting is preserved. Use the web planner to change its structure."),
        [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textSecondary);
    column->addWidget(notice);
    layout()->addWidget(m_body);
}
