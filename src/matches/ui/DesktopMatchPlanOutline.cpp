/*
 * Builds the desktop plan editor's outline of selectable rows and the pane that shows one card in
 * full. Both widgets are put together once, in their constructors, from the plan or card passed
 * in; nothing here changes a row or a text afterwards, so new data or another selection needs a
 * newly built widget. User choices leave through the callbacks handed in: a click on a row passes
 * its item to `choose`, and the buttons and menu of the pane run its `actions`. The two share the
 * card title rule and the label helpers, so a card reads the same in both.
 */
#include "matches/ui/DesktopMatchPlanOutline.h"
#include "base/Counted.h"

#include "base/DateFieldFormat.h"
#include "design/BCMenuOpener.h"
#include "design/BCKeyboardBack.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/views/RichNoteText.h"
#include "matches/ui/AttackDirectionsCourt.h"
#include "matches/ui/MatchPlanEditSheets.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// Plain text format keeps markup characters typed into a title or a name visible as typed, where
// Qt would otherwise guess at rich text. The label has no parent yet: the layout it is added to
// gives it one.
BCTextLabel* outlineLabel(const QString& text, QFont (*font)(), BCColor colour, bool wrap = true) {
    auto* label = new BCTextLabel(text, font, colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

// One selectable row of the outline.
class OutlineRow : public QAbstractButton {
public:
    // Takes over `content` through the layout. The row has no button text of its own, so the
    // caller must give it an accessible name.
    OutlineRow(QWidget* content, bool selected) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->addWidget(content);
        // Mouse events pass through the content to the button beneath, so a click on the title or
        // the mark counts as a click on the row.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Checkable has to come first: Qt ignores setChecked on a button that is not checkable.
        setCheckable(true);
        setChecked(selected);
        setFocusPolicy(Qt::StrongFocus);
        // A button asks its one-line width at least: a row may be narrower, its title wrapping.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        BCAccessible::setSelected(this, selected);
    }
    // Both hints come from the layout: the content's size plus the margins, 20 more across and 12
    // more down. With a wrapping title the least width is therefore small, and the row can shrink
    // with its pane.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    // Paints only the background; the labels are child widgets and draw themselves on top. A row
    // neither checked nor focused paints nothing and shows what lies behind it. A checked row gets
    // the fill alone, even while it has the focus.
    void paintEvent(QPaintEvent*) override {
        if (!isChecked() && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(BC::Colors::selected.resolve(scheme));
        } else {
            p.setPen(QPen(BC::Colors::focus.resolve(scheme), 1));
            p.setBrush(Qt::NoBrush);
        }
        // Drawn one point in on each side, so the outline is not cut off at the edge: a 200 by 40
        // row gets a 198 by 38 shape, and the pen reaches half a point beyond it.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
};

// The side margins of 10 equal those of a row, which lines the heading up with the row titles
// below it.
QWidget* outlineHeading(const QString& title) {
    auto* label = outlineLabel(title, BC::Typography::caption, BC::Colors::muted);
    label->setContentsMargins(10, 8, 10, 2);
    BCAccessible::setHeading(label);
    return label;
}

// With nothing selected no row matches; the test for a value must stay ahead of the dereference.
bool outlineSame(const std::optional<DesktopMatchPlanOutline::Item>& a, const DesktopMatchPlanOutline::Item& b) {
    return a && *a == b;
}

// A heading over the text, or over "Empty" when the text is blank. Text of spaces and line breaks
// alone counts as blank, and what is shown has lost its leading and trailing white space.
QWidget* noteBlock(const QString& heading, const QString& text, const QString& name) {
    auto* block = new QWidget;
    block->setObjectName(name);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(outlineLabel(heading, BC::Typography::headline, BC::Colors::ink));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        layout->addWidget(outlineLabel(QObject::tr("Empty"), BC::Typography::body, BC::Colors::muted));
    else
        layout->addWidget(new RichNoteText(trimmed));
    return block;
}

} // namespace

QString DesktopMatchPlanOutline::arrowsText(const MatchPlan::Card& card) {
    if (card.attackDirections.isEmpty())
        return tr("No arrows yet");
    return counted(card.attackDirections.size(), tr("arrow"), tr("arrows"));
}

// A label counts only if something is left after trimming, but it is returned untrimmed: "   "
// falls back to the player summary, while " Left " keeps its spaces.
QString DesktopMatchPlanOutline::cardTitle(const MatchPlan::Card& card) {
    return card.label && !card.label->trimmed().isEmpty() ? *card.label : card.playerSummary();
}

// Someone who can manage the plan gets every section, blank ones too, since a section must be
// listed to be chosen and filled in.
QList<MatchPlan::Section> DesktopMatchPlanOutline::listedSections(const MatchPlan& plan, bool canManage) {
    return canManage ? plan.sections : plan.filledSections();
}

// `choose` is copied into each row and, like `addCard`, is called without a test, so both must
// hold a function. `selected` is read only while the rows are built.
DesktopMatchPlanOutline::DesktopMatchPlanOutline(const MatchPlan& plan, bool canManage, bool saving,
                                                 std::optional<Item> selected, std::function<void(const Item&)> choose,
                                                 std::function<void()> addCard, QWidget* parent)
    : QWidget(parent) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("matchPlanOutline"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    column->addWidget(outlineHeading(tr("Plan")));
    for (const MatchPlan::Section& section : listedSections(plan, canManage)) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        // The title wraps where the outline stands in a narrow pane, rather than widening it.
        row->addWidget(outlineLabel(matchPlanSectionTitle(section.key), BC::Typography::body, BC::Colors::ink), 1);
        if (!section.text.trimmed().isEmpty()) {
            auto* written = new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), [] { return BC::Typography::body(); },
                                              BC::Colors::success);
            written->setAccessibleName(tr("Written"));
            row->addWidget(written);
        } else {
            row->addWidget(outlineLabel(tr("Empty"), BC::Typography::caption, BC::Colors::muted, false));
        }
        // A copy for the click handler: `section` refers into a temporary list that is gone once
        // the loop ends.
        const Item item = section.key;
        auto* button = new OutlineRow(content, outlineSame(selected, item));
        button->setObjectName(QStringLiteral("matchPlanSection-") + matchPlanSectionTitle(section.key));
        button->setAccessibleName(matchPlanSectionTitle(section.key));
        connect(button, &QAbstractButton::clicked, this, [choose, item] { choose(item); });
        column->addWidget(button);
    }
    column->addWidget(outlineHeading(tr("Opponent players")));
    for (const MatchPlan::Card& card : plan.cards) {
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        auto* title = outlineLabel(cardTitle(card), BC::Typography::body, BC::Colors::ink);
        title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::Medium); });
        stack->addWidget(title);
        stack->addWidget(outlineLabel(arrowsText(card), BC::Typography::caption, BC::Colors::muted));
        const Item item = card.id;
        auto* button = new OutlineRow(content, outlineSame(selected, item));
        // Named by id, so two cards with the same title still have different object names.
        button->setObjectName(QStringLiteral("matchPlanCard-") + card.id);
        button->setAccessibleName(cardTitle(card));
        connect(button, &QAbstractButton::clicked, this, [choose, item] { choose(item); });
        column->addWidget(button);
    }
    if (canManage) {
        auto* add = new BCButton(tr("Add card"), QStringLiteral("plus"), BCButton::Variant::ghost, BCButton::Size::small, false,
                                 false, [addCard] { addCard(); });
        add->setObjectName(QStringLiteral("addMatchPlanCard"));
        add->setEnabled(!saving);
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    // Takes the spare height, which keeps the rows packed at the top.
    column->addStretch(1);
}

// `position` counts from 0 and `count` is the number of cards; they only decide which moves the
// menu offers. `actions` are used only when `canManage` is true, and those in the menu are called
// without a test.
DesktopMatchPlanCardPane::DesktopMatchPlanCardPane(const MatchPlan::Card& card, int position, int count, bool canManage,
                                                   bool saving, std::optional<MatchPlan::Person> notice, const QDateTime& now,
                                                   Actions actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("matchPlanCardPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = outlineLabel(DesktopMatchPlanOutline::cardTitle(card), BC::Typography::title1, BC::Colors::ink);
    title->setObjectName(QStringLiteral("matchPlanCardTitle"));
    titles->addWidget(title);
    // The same test as in cardTitle: the summary gets its own line only when the label took the
    // title. If the two tests drift apart, the summary shows twice or not at all.
    if (card.label && !card.label->trimmed().isEmpty())
        titles->addWidget(outlineLabel(card.playerSummary(), BC::Typography::body, BC::Colors::muted));
    header->addLayout(titles, 1);
    if (canManage) {
        auto* edit = new BCButton(tr("Edit card"), QString(), BCButton::Variant::secondary, BCButton::Size::small, false, false,
                                  actions.edit);
        edit->setObjectName(QStringLiteral("editMatchPlanCard-") + card.id);
        edit->setEnabled(!saving);
        header->addWidget(edit, 0, Qt::AlignTop);
        auto* more = BCButton::iconOnly(QStringLiteral("ellipsis.circle"), tr("More"), BCButton::Variant::ghost,
                                        BCButton::Size::small);
        more->setObjectName(QStringLiteral("matchPlanCardMenu"));
        more->setToolTip(tr("More"));
        more->setEnabled(!saving);
        // The button owns the menu, so the two are destroyed together.
        m_menu = new QMenu(more);
        // Adds an entry that runs its own copy of the callback, and returns the action so that a
        // caller can mark it further.
        const auto item = [this](const QString& text, const QString& name, std::function<void()> run) {
            QAction* action = m_menu->addAction(text);
            action->setObjectName(name);
            connect(action, &QAction::triggered, this, [run] { run(); });
            return action;
        };
        item(tr("Duplicate"), QStringLiteral("duplicateMatchPlanCard"), actions.duplicate);
        // Moves that would leave the list are left out. Of three cards, position 0 gets only "Move
        // down", 1 gets both and 2 only "Move up"; a single card gets neither.
        if (position >= 1)
            item(tr("Move up"), QStringLiteral("moveMatchPlanCardUp"), [move = actions.move] { move(-1); });
        if (position < count - 1)
            item(tr("Move down"), QStringLiteral("moveMatchPlanCardDown"), [move = actions.move] { move(1); });
        m_menu->addSeparator();
        item(tr("Delete…"), QStringLiteral("deleteMatchPlanCard"), actions.remove)->setProperty("destructive", true);
        BCMenuOpener::opensMenu(more, m_menu);
        header->addWidget(more, 0, Qt::AlignTop);
    }
    column->addLayout(header);

    if (notice) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("matchPlanNotice"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // Aligned to the top, the symbol stays beside the first line when the text wraps.
        row->addWidget(new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), [] { return BC::Typography::body(); },
                                         BC::Colors::warning),
                       0, Qt::AlignTop);
        const QString text = QStringLiteral("Changed by ") + notice->name +
                             QStringLiteral(" in the meantime. Your version was saved over theirs. Check what they wrote.");
        row->addWidget(outlineLabel(text, BC::Typography::body, BC::Colors::warning), 1);
        line->setAccessibleName(text);
        column->addWidget(line);
    }

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(8);
    arrows->addWidget(outlineLabel(tr("Attack directions"), BC::Typography::headline, BC::Colors::ink));
    if (!card.attackDirections.isEmpty()) {
        auto* court = new AttackDirectionsCourt(card.attackDirections);
        court->setObjectName(QStringLiteral("matchPlanCardCourt"));
        // The fixed size sets a floor for the pane's width: 340 for the court, 24 between the
        // columns and 24 at each side make 412 before the texts get any room.
        court->setFixedSize(340, 340);
        arrows->addWidget(court);
        arrows->addWidget(new AttackDirectionsLegend);
    } else {
        arrows->addWidget(outlineLabel(canManage ? tr("No arrows yet. Edit the card to draw where this player attacks.")
                                                 : tr("No arrows on this card."),
                                       BC::Typography::body, BC::Colors::muted));
    }
    arrows->addStretch(1);
    body->addLayout(arrows);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(16);
    texts->addWidget(noteBlock(tr("Notes"), card.notes, QStringLiteral("matchPlanCardNotes")));
    texts->addWidget(noteBlock(tr("Block"), card.block, QStringLiteral("matchPlanCardBlock")));
    // The age of the edit is measured against the `now` passed in, so it stays as it was when the
    // pane was built.
    if (card.lastEditedBy)
        texts->addWidget(outlineLabel(QStringLiteral("Last edited by ") + card.lastEditedBy->name + QStringLiteral(", ") +
                                          relativeDateText(card.updatedAt, now),
                                      BC::Typography::caption, BC::Colors::muted));
    texts->addStretch(1);
    // Only the texts have a stretch factor, so extra width goes to them and not to the arrows
    // column.
    body->addLayout(texts, 1);
    column->addLayout(body);
    column->addStretch(1);
}
