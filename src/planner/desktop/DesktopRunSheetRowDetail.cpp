/*
 * Shows one block of a training plan opened up in the run sheet, its fields on the left and its
 * court on the right, and writes edits into the shared planner store. The store answers through
 * its changed signal, which runs refresh(); setBlock() does so too when it is handed a different
 * block state. Focus, coaching points, groups and court each keep a text key of what they show and
 * are rebuilt when it differs. A typed length is held back in m_lengthTyped until it is committed
 * or a step replaces it. Making groups runs as a coroutine that may outlive the widget, so it
 * checks its QPointer after each wait.
 */
#include "planner/desktop/DesktopRunSheetRowDetail.h"

#include "api/APIError.h"
#include "base/async/Cancellation.h"
#include "base/TypedNumber.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCWrappedField.h"
#include "design/BCMenuButton.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSpinEntry.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/views/RichNoteEditor.h"
#include "design/views/RichNoteText.h"
#include "planner/desktop/DeskButtons.h"
#include "planner/desktop/DeskParts.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/TrainingPlannerStore.h"
#include "design/BCWordFlow.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

BCTextLabel* rowDetailLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color,
                            QWidget* parent) {
    // Style and weight are captured by value, so the font function stays valid after this call
    // returns. Plain text matters because group names, member names and error texts pass through
    // here: with automatic detection a name holding markup would be rendered instead of shown as
    // typed.
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A line of a field or picker: 30 px at the normal text size, more as its text grows.
int rowDetailLineHeight(const QFont& font) { return std::max(30, QFontMetrics(font).height() + 10); }

QLineEdit* rowDetailField(const QString& id, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(id);
    // The field's text and its height follow the text size: a fixed 30 px cut the largest text.
    const auto font = [field] {
        // The font has to be set before the height, which is measured from the field's own font. A
        // font 16 px high gives 26 and so keeps the 30 px minimum; one 24 px high gives 34.
        field->setFont(BC::Typography::footnote());
        field->setFixedHeight(rowDetailLineHeight(field->font()));
    };
    font();
    BCKit::onTypeSizeChanged(field, font);
    field->setTextMargins(6, 0, 6, 0);
    return field;
}

// A caption over its content.
QVBoxLayout* rowDetailSection(const QString& title, QWidget* parent, QVBoxLayout* into) {
    auto* section = new QVBoxLayout;
    section->setSpacing(4);
    section->addWidget(rowDetailLabel(title, BC::TextStyle::caption, QFont::DemiBold, BC::Desktop::Colors::textSecondary,
                                      parent));
    // `into` takes over the section's layout. The caller gets it back to add the content under the
    // caption; `parent` is the widget the caption label belongs to.
    into->addLayout(section);
    return section;
}

// The plan keeps a text field's text as typed, so a field showing other text than the plan holds
// was changed under it (an undo, a redo, another window): it shows the plan's again, also with
// the focus in it. While typing the two agree and the caret stays where it is.
void setFieldText(QLineEdit* field, const QString& text) {
    // setText does not emit textEdited, so showing the plan's text is not written back to the plan
    // as a new edit. It would move the caret to the end, which is why equal text is left alone.
    if (field->text() != text)
        field->setText(text);
}

} // namespace

// --- Columns -------------------------------------------------------------------------------------

DetailColumns::DetailColumns(int spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// A QLayout does not free its items by itself, so they are taken out and deleted here. That frees
// the layout items; the widgets in them belong to their parent widget. The loop ends when takeAt
// finds nothing at index 0 and returns null.
DetailColumns::~DetailColumns() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// Splits what is left after the gap in the proportion 1 to 1.1, with 800 standing in for an
// unknown width. For 800 and a gap of 24 that is 776, so about 369.5 and 406.5. A width smaller
// than the gap gives two zeros, not negative columns.
std::pair<double, double> DetailColumns::columnWidths(std::optional<double> available, double spacing) {
    const double width = std::max(0.0, available.value_or(800) - spacing);
    return {width / 2.1, 1.1 * width / 2.1};
}

void DetailColumns::addItem(QLayoutItem* item) { m_items.append(item); }
// value() returns null for an index outside the list, which is how QLayout's callers notice the
// end of the items; plain indexing would not allow that.
QLayoutItem* DetailColumns::itemAt(int index) const { return m_items.value(index); }
QLayoutItem* DetailColumns::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// An unchanged width returns early, so repeated calls with the same value cause no new layout
// pass. A changed one has to invalidate, since heights worked out for the old width no longer
// hold.
void DetailColumns::setShownWidth(std::optional<int> width) {
    if (width == m_shownWidth)
        return;
    m_shownWidth = width;
    invalidate();
}

// Must follow the same rules as setGeometry: same used width, same threshold, same rounding down.
// Otherwise the room asked for and the room filled differ and a column is cut or leaves a gap.
// Stacked, heights of 300 and 200 with a gap of 24 need 524; side by side the taller one decides,
// so 300. Items after the second are not counted.
int DetailColumns::heightForWidth(int width) const {
    width = usedWidth(width);
    if (width < stackBelow) {
        int height = 0;
        for (int i = 0; i < std::min<qsizetype>(2, m_items.size()); ++i) {
            QLayoutItem* item = m_items[i];
            height += (i > 0 ? m_spacing : 0) +
                      (item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height());
        }
        return height;
    }
    const auto [first, second] = columnWidths(width, m_spacing);
    int height = 0;
    for (int i = 0; i < std::min<qsizetype>(2, m_items.size()); ++i) {
        QLayoutItem* item = m_items[i];
        // Rounded down as in setGeometry, because text wrapped at 370 px can be a line shorter
        // than at the 369 px the column really gets.
        const int column = int(std::floor(i == 0 ? first : second));
        height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(column) : item->sizeHint().height());
    }
    return height;
}

// The height is the one that belongs to the 800 px width named with it. The zero minimum lets the
// pane around it shrink further than the contents would like; below the threshold the columns then
// stack.
QSize DetailColumns::sizeHint() const { return {800, heightForWidth(800)}; }
QSize DetailColumns::minimumSize() const { return {0, 0}; }

// Places the first two items at their own heights, top aligned, and does not stretch the shorter
// column to the taller one. The base class gets the whole rectangle, while the columns are laid
// out in the used width.
void DetailColumns::setGeometry(const QRect& whole) {
    QLayout::setGeometry(whole);
    const QRect rect(whole.topLeft(), QSize(usedWidth(whole.width()), whole.height()));
    const auto heightOf = [](QLayoutItem* item, int width) {
        return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    };
    if (rect.width() < stackBelow) {
        int top = rect.top();
        for (int i = 0; i < std::min<qsizetype>(2, m_items.size()); ++i) {
            const int height = heightOf(m_items[i], rect.width());
            m_items[i]->setGeometry(QRect(rect.left(), top, rect.width(), height));
            top += height + m_spacing;
        }
        return;
    }
    const auto [first, second] = columnWidths(rect.width(), m_spacing);
    if (!m_items.isEmpty()) {
        const int width = int(std::floor(first));
        m_items[0]->setGeometry(QRect(rect.left(), rect.top(), width, heightOf(m_items[0], width)));
    }
    if (m_items.size() > 1) {
        const int width = int(std::floor(second));
        // The left edge uses the same rounded first width as the first item, so the gap is exact.
        // With 800 px and a gap of 24 the first column is 369 wide, the second starts at 393 and
        // is 406 wide, and the pixel lost to rounding stays free at the right.
        m_items[1]->setGeometry(
            QRect(rect.left() + int(std::floor(first)) + m_spacing, rect.top(), width, heightOf(m_items[1], width)));
    }
}

// --- The detail ---------------------------------------------------------------------------------

DesktopRunSheetRowDetail::DesktopRunSheetRowDetail(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner,
                                                   QString eventID, TrainingBlock block,
                                                   std::function<void()> onEditCourt, QWidget* parent)
    : QWidget(parent), m_app(app), m_planner(std::move(planner)), m_eventID(std::move(eventID)),
      m_block(std::move(block)), m_onEditCourt(std::move(onEditCourt)), m_groupSize(presetGroupSize(m_block)) {
    setObjectName(QStringLiteral("macRunSheetExpansion"));
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    // setShownWidth reads these side margins back from the layout, so changing them here needs no
    // change there.
    outer->setContentsMargins(16, 8, 16, 20);
    auto* columnsHost = new QWidget(this);
    auto* columns = new DetailColumns(24, columnsHost);
    m_columns = columns;
    outer->addWidget(columnsHost);

    // Left: the block's fields.
    auto* left = new QWidget(columnsHost);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(16);
    QVBoxLayout* drill = rowDetailSection(QStringLiteral("Drill"), left, leftColumn);
    m_title = rowDetailField(QStringLiteral("plannerRunSheetTitle"), left);
    m_title->setAccessibleName(QStringLiteral("Drill"));
    // textEdited reports typing and not setText, so a refresh that fills the field does not come
    // back as an edit. The block's id is read when the signal arrives: after setBlock the same
    // connection writes to the new block.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_planner->setTitle(text, m_block.id); });
    drill->addWidget(m_title);

    auto* lengthAndFocus = new QHBoxLayout;
    lengthAndFocus->setSpacing(12);
    auto* lengthBox = new QVBoxLayout;
    lengthBox->setSpacing(4);
    lengthBox->addWidget(rowDetailLabel(QStringLiteral("Length (min)"), BC::TextStyle::caption, QFont::DemiBold,
                                        BC::Desktop::Colors::textSecondary, left));
    auto* lengthRow = new QHBoxLayout;
    lengthRow->setSpacing(4);
    m_length = rowDetailField(QStringLiteral("plannerRunSheetLength"), left);
    m_length->setAccessibleName(QStringLiteral("Length in minutes"));
    m_length->setPlaceholderText(QStringLiteral("\u2013"));
    m_length->setMaxLength(TypedNumber::kLongestText);
    m_length->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_length, &QLineEdit::textEdited, this, [this](const QString& text) { typeLength(text); });
    // Return, Tab or a click elsewhere commits what was typed: the "1" of "18" is never a length.
    connect(m_length, &QLineEdit::editingFinished, this, [this] { commitLength(); });
    lengthRow->addWidget(m_length, 1);
    m_stepper = new BCSpinBox(left);
    m_stepper->setObjectName(QStringLiteral("plannerRunSheetDuration"));
    m_stepper->setAccessibleName(QStringLiteral("Length"));
    // The same bounds as typedLength and the clamp in eventFilter use: 0 stands for no length,
    // 1440 is 24 hours of 60 minutes. A single step is 5 minutes, so Page Up's ten steps make 50.
    m_stepper->setRange(0, 1440);
    m_stepper->setSingleStep(5);
    m_stepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // A number typed into it counts once it is left or confirmed, as the field's does.
    m_stepper->setKeyboardTracking(false);
    fitStepper();
    m_stepper->installEventFilter(this);
    // Only its arrows: a length is typed into the field beside it, which says why it refuses one.
    // It is no Tab stop of its own (the field's Up and Down step it), and a click on an arrow
    // leaves the keyboard in the field, so digits typed next go there.
    if (auto* text = m_stepper->findChild<QLineEdit*>())
        text->setReadOnly(true);
    m_stepper->setFocusPolicy(Qt::ClickFocus);
    m_stepper->setFocusProxy(m_length);
    // The filter turns Up, Down, Page Up and Page Down in the field into steps of the spin box,
    // which takes no typing of its own.
    m_length->installEventFilter(this);
    // Its steps are undone as the arrows' are, by the editor's history (the Edit menu's Undo).
    m_length->setProperty("bc.steppedField", true);
    // Runs for steps by arrow or key; refresh() and eventFilter() block the signal when they set
    // the value themselves.
    connect(m_stepper, &QSpinBox::valueChanged, this, [this](int value) {
        // A step replaces whatever the field held, a refused text too.
        m_lengthRefused = false;
        // Both marks are cleared before the plan is told, because refresh() leaves the field alone
        // while either is set. Clearing the typed text also keeps a later commitLength from
        // overwriting the step with the older number.
        m_lengthTyped.reset();
        m_length->setText(value > 0 ? QString::number(value) : QString());
        showLengthMessage();
        // A value the block already has is not sent, so it makes no edit. An absent length counts
        // as 0, as everywhere in this class.
        if (value != int(m_block.durationMin.value_or(0)))
            m_planner->setDuration(value, m_block.id);
    });
    lengthRow->addWidget(m_stepper);
    lengthBox->addLayout(lengthRow);
    auto* lengthWidget = new QWidget(left);
    lengthWidget->setFixedWidth(120);
    lengthBox->setContentsMargins(0, 0, 0, 0);
    lengthWidget->setLayout(lengthBox);
    lengthAndFocus->addWidget(lengthWidget, 0, Qt::AlignTop);
    auto* focusBox = new QVBoxLayout;
    focusBox->setSpacing(4);
    focusBox->addWidget(rowDetailLabel(QStringLiteral("Focus"), BC::TextStyle::caption, QFont::DemiBold,
                                       BC::Desktop::Colors::textSecondary, left));
    // The kit's menu button with no title of its own: the chosen focus (its chip) sits inside,
    // the chevron after it.
    m_focus = new BCMenuButton(QString(), left);
    m_focus->setObjectName(QStringLiteral("plannerFocusPicker"));
    m_focus->setAutoRaise(true);
    m_focus->setFixedHeight(rowDetailLineHeight(BC::Typography::footnote()));
    BCKit::onTypeSizeChanged(m_focus, [this] { m_focus->setFixedHeight(rowDetailLineHeight(BC::Typography::footnote())); });
    m_focus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_focus->setLayout(new QHBoxLayout);
    m_focus->layout()->setContentsMargins(10, 0, 10, 0);
    focusBox->addWidget(m_focus);
    lengthAndFocus->addLayout(focusBox, 1);
    leftColumn->addLayout(lengthAndFocus);
    m_lengthReason = new BCFieldMessage(std::nullopt, std::nullopt, left);
    m_lengthReason->setObjectName(QStringLiteral("plannerRunSheetLengthReason"));
    // Its line keeps its room: a reason or "No timer" coming and going moves no field under it.
    m_lengthReason->keepRoom();
    leftColumn->addWidget(m_lengthReason);

    QVBoxLayout* objective = rowDetailSection(QStringLiteral("Objective"), left, leftColumn);
    // Wraps: an objective is a sentence.
    m_objective = new BCWrappedField(left);
    m_objective->setObjectName(QStringLiteral("plannerRunSheetObjective"));
    m_objective->setFontFunction([] { return BC::Typography::footnote(); });
    m_objective->setLineHeight(rowDetailLineHeight);
    // Each change goes to the plan as it is typed, unlike the length: half a sentence is a valid
    // objective, half a number is a different length.
    connect(m_objective, &BCWrappedField::textEdited, this, [this](const QString& text) {
        m_planner->setText(text, TrainingPlannerStore::TextField::objective, m_block.id);
    });
    m_objective->setAccessibleName(QStringLiteral("Objective"));
    m_objective->setPlaceholderText(QStringLiteral("One line the players should remember"));
    objective->addWidget(m_objective);
    QVBoxLayout* notes = rowDetailSection(QStringLiteral("Coaching points"), left, leftColumn);
    m_notesHost = new QWidget(left);
    auto* notesLayout = new QVBoxLayout(m_notesHost);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notes->addWidget(m_notesHost);
    m_groupsHost = new QWidget(left);
    m_groupsHost->setLayout(new QVBoxLayout);
    m_groupsHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_groupsHost->layout()->setSpacing(8);
    leftColumn->addWidget(m_groupsHost);
    leftColumn->addStretch(1);
    // The order of the two addWidget calls is what puts the fields left (or on top when stacked)
    // and the court right: DetailColumns goes by index.
    columns->addWidget(left);

    // Right: the court.
    m_courtHost = new QWidget(columnsHost);
    auto* courtColumn = new QVBoxLayout(m_courtHost);
    courtColumn->setContentsMargins(0, 0, 0, 0);
    courtColumn->setSpacing(8);
    columns->addWidget(m_courtHost);

    // Connected with the widget as receiver, so the connection ends with it although the shared
    // store may live on. The first refresh() comes last since it touches the widgets made above,
    // the notes, groups and court hosts included.
    connect(m_planner.get(), &TrainingPlannerStore::changed, this, &DesktopRunSheetRowDetail::refresh);
    refresh();
}

// In this body the members and child widgets still exist, so a refresh set off by the commit still
// finds what it touches.
DesktopRunSheetRowDetail::~DesktopRunSheetRowDetail() {
    // A length typed and not yet committed still lands as the detail closes.
    commitLength();
}

// A blank label falls back to the number alone: index 1 gives "2 Serve" for the label "Serve" and
// "Phase 2" for an empty one. An index out of range gives "Phase 1", which also covers a drill
// with no phases.
QString DesktopRunSheetRowDetail::phaseTitle(const TrainingBlock& block, int index) {
    const auto& phases = block.drillContent.phases;
    if (index < 0 || index >= phases.size())
        return QStringLiteral("Phase 1");
    const QString label = phases[index].label.value_or(QString()).trimmed();
    return label.isEmpty() ? QStringLiteral("Phase ") + QString::number(index + 1)
                           : QString::number(index + 1) + QLatin1Char(' ') + label;
}

// Names at most three members and counts the rest: five members A to E give "A, B, C +2". An id
// that is not among the participants still takes its place as "Team member", so the count matches
// the group's size.
QString DesktopRunSheetRowDetail::memberSummary(const TrainingBlock::Groups::Group& group,
                                                const QList<PlannerContracts::Participant>& participants) {
    QStringList names;
    for (const QString& id : group.userIds) {
        const auto found = std::find_if(participants.begin(), participants.end(),
                                        [&id](const PlannerContracts::Participant& p) { return p.id == id; });
        names << (found != participants.end() ? found->firstName() : QStringLiteral("Team member"));
    }
    QString text = QStringList(names.mid(0, 3)).join(QStringLiteral(", "));
    if (names.size() > 3)
        text += QStringLiteral(" +") + QString::number(names.size() - 3);
    return text;
}

// A stored size is taken over if the size picker offers it. Anything else, a missing one included,
// becomes 3; a stored 5 is not cut to 4.
int DesktopRunSheetRowDetail::presetGroupSize(const TrainingBlock& block) {
    const qint64 stored = block.groups ? block.groups->groupSize.value_or(0) : 0;
    return stored >= 2 && stored <= 4 ? int(stored) : 3;
}

// The order matters when another block comes in: a pending length is committed while m_block is
// still the block it was typed for, since commitLength writes to m_block.id. Only then are the
// marks cleared, so that refresh() may put the new block's length in the field. For the same block
// with new content both marks stay, and typing goes on undisturbed.
void DesktopRunSheetRowDetail::setBlock(TrainingBlock block) {
    if (block == m_block)
        return;
    if (block.id != m_block.id) {
        commitLength(); // the block it was typed for
        m_lengthRefused = false;
        m_lengthTyped.reset();
    }
    m_block = std::move(block);
    refresh();
}

// Limits the chosen phase to those the block has: index 4 with three phases shows 2, and no phases
// at all gives 0. m_phaseIndex itself is left as chosen.
int DesktopRunSheetRowDetail::shownPhaseIndex() const {
    return std::max(0, std::min<int>(m_phaseIndex, int(m_block.drillContent.phases.size()) - 1));
}

void DesktopRunSheetRowDetail::setPhaseIndex(int index) {
    m_phaseIndex = index;
    rebuildCourt();
}

// The width given is that of the whole detail, so the side margins come off before the columns get
// it: 500 becomes 468 with 16 on each side. No width is passed on as none. The height may change
// with it, hence updateGeometry().
void DesktopRunSheetRowDetail::setShownWidth(std::optional<int> width) {
    const QMargins margins = layout()->contentsMargins();
    m_columns->setShownWidth(width ? std::optional(std::max(0, *width - margins.left() - margins.right())) : std::nullopt);
    updateGeometry();
}

// Changes the choice for the next grouping and leaves the plan's groups as they are; the size
// reaches the plan with the groups made from it.
void DesktopRunSheetRowDetail::setGroupSize(int size) {
    m_groupSize = size;
    m_groupsKey.clear();
    rebuildGroups();
}

// m_reshuffling lets one run go at a time and is set before the rebuild, so the button is already
// disabled and the progress shown while the request waits. An earlier error is dropped at the same
// point. The task is handed to plannerTasks() instead of being tied to this widget, which may
// close first.
void DesktopRunSheetRowDetail::makeGroups() {
    if (m_reshuffling || !m_planner->canEdit() || m_planner->participants().size() < 2)
        return;
    m_reshuffling = true;
    m_groupsError.reset();
    rebuildGroups();
    plannerTasks().keep(runMakeGroups(QPointer<DesktopRunSheetRowDetail>(this)));
}

// Static, with a QPointer in place of `this`: the widget can be deleted during each co_await, so
// `self` is tested after each one before it is used. The store reference and the event id are
// taken out up front and do not depend on the widget.
QCoro::Task<void> DesktopRunSheetRowDetail::runMakeGroups(QPointer<DesktopRunSheetRowDetail> self) {
    AppStore& app = self->m_app;
    const QString eventID = self->m_eventID;
    // The failure is carried out of the catch block so that success and failure share the clean-up
    // below.
    std::exception_ptr failure;
    try {
        if (!app.details().contains(eventID))
            co_await app.loadEventDetail(eventID);
        if (!self)
            co_return;
        co_await app.loadTrainingPlayers(eventID);
        if (!self)
            co_return;
        // Groups are made from those who are both in the plan's participants and in the loaded
        // players. With participants a, b, c and players b, c, d the request names b and c.
        QSet<QString> attending;
        for (const auto& participant : self->m_planner->participants())
            attending.insert(participant.id);
        AppStore::IdSet chosen;
        for (const TrainingPlayer& player : app.trainingPlayers().value(eventID))
            if (attending.contains(player.id))
                chosen.insert(player.id);
        const qint64 size = self->m_groupSize;
        const QList<TrainingGroup> groups = co_await app.generateGroups(eventID, size, chosen);
        if (!self)
            co_return;
        self->m_planner->setGroups(groups, self->m_groupSize, self->m_block.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A cancelled run ends without a message; other failures are shown under the button. The old
    // groups stay, as setGroups is reached only after the request has succeeded.
    if (failure && !isCancellation(failure))
        self->m_groupsError = APIError::userMessage(failure);
    // Reset on failure as well, or the button would stay disabled and makeGroups would refuse each
    // later try. The emptied key forces a rebuild even if the contents look the same.
    self->m_reshuffling = false;
    self->m_groupsKey.clear();
    self->rebuildGroups();
}

// No value means the text is refused, which is different from 0, a valid answer that removes the
// length. So "" gives 0, "1440" gives 1440 and "1441" gives no value.
std::optional<qint64> DesktopRunSheetRowDetail::typedLength(const QString& text) {
    // Empty clears the length; otherwise a whole number of minutes, up to one day.
    if (TypedNumber::trimmed(text).isEmpty())
        return 0;
    const auto minutes = TypedNumber::whole(text);
    if (!minutes || *minutes > 1440)
        return std::nullopt;
    return *minutes;
}

void DesktopRunSheetRowDetail::typeLength(const QString& text) {
    // Only said while typing: the plan takes the number once the field is left or confirmed.
    m_lengthTyped = text;
    // Both marks are needed: the typed text is used up by a commit, while the refusal outlasts it
    // and keeps the field's text and the message in place.
    m_lengthRefused = !typedLength(text);
    showLengthMessage();
}

QString DesktopRunSheetRowDetail::noTimerText() {
    return QStringLiteral("No timer: the block adds no minutes to the plan.");
}

// A refusal goes first, because the text in the field then has no length to judge. The rest is
// read from the field and not from m_lengthTyped, so it also holds after a step or a refresh; call
// this after the field's text has been set.
void DesktopRunSheetRowDetail::showLengthMessage() {
    if (m_lengthRefused) {
        m_lengthReason->setMessages(std::nullopt, std::nullopt,
                                    QStringLiteral("Enter a whole number of minutes from 0 to 1440."));
        return;
    }
    // Emptied or 0, the block loses its length: said as it is typed, before the plan takes it.
    const bool none = typedLength(m_length->text()) == 0;
    m_lengthReason->setMessages(none ? std::optional(noTimerText()) : std::nullopt, std::nullopt);
}

void DesktopRunSheetRowDetail::fitStepper() {
    // Only its arrows, as wide as the style draws them in its font (a fixed 22 px cut their
    // symbols at the largest text).
    QStyleOptionSpinBox option;
    // Only the distance from the up arrow's left edge to the right end is used, so the 200 px of
    // the trial rectangle merely have to be ample. If the arrow starts at 170, the width is 199 -
    // 170 + 3 = 32; if it starts at 182, the sum is 20 and the minimum of 22 holds.
    option.initFrom(m_stepper);
    option.rect = QRect(0, 0, 200, 30);
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    const QRect up = m_stepper->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, m_stepper);
    m_stepper->setFixedWidth(std::max(22, option.rect.right() - up.left() + 3));
}

// Handles two watched widgets: the spin box is measured again when its font changes, and the
// field's step keys are passed to the spin box while that is enabled, which it is only when the
// plan can be edited.
bool DesktopRunSheetRowDetail::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stepper && event->type() == QEvent::FontChange)
        fitStepper();
    if (watched == m_length && event->type() == QEvent::KeyPress && m_stepper->isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        int steps = 0;
        switch (key->key()) {
        case Qt::Key_Up: steps = 1; break;
        case Qt::Key_Down: steps = -1; break;
        case Qt::Key_PageUp: steps = 10; break;
        case Qt::Key_PageDown: steps = -10; break;
        default: break;
        }
        // The keypad modifier is ignored because macOS sets it for the arrow keys too. With Shift,
        // Ctrl or another modifier the key keeps its usual meaning in the field.
        if (steps && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A length being typed is the one stepped from; a refused text is replaced.
            if (m_lengthTyped)
                if (const std::optional<qint64> typed = typedLength(*m_lengthTyped)) {
                    // The typed number is put in silently, so that it and the step reach the plan
                    // as one change. With 10 stored and "18" typed, Up sets 18 without a signal
                    // and then steps to 23, which the valueChanged handler writes to field and
                    // plan.
                    const QSignalBlocker blocker(m_stepper);
                    m_stepper->setValue(int(std::clamp<qint64>(*typed, 0, 1440)));
                }
            m_stepper->stepBy(steps);
            // Taken here, so the field does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Called when the field is left or confirmed, before another block comes in and on closing.
// Without a pending text it does nothing, so being called twice for one entry is harmless.
void DesktopRunSheetRowDetail::commitLength() {
    if (!m_lengthTyped)
        return;
    const std::optional<qint64> minutes = typedLength(*m_lengthTyped);
    // Cleared before the plan is told, so that a refresh following from setDuration may write the
    // stored length into the field.
    m_lengthTyped.reset();
    // A refused text stays as typed, with its reason, and changes nothing.
    if (!minutes || !m_planner->canEdit())
        return;
    const qint64 stored = m_block.durationMin.value_or(0);
    // An unchanged length makes no edit. Emptying the field of a block that has no length compares
    // 0 with 0 and leaves the plan alone.
    if (std::min<qint64>(std::max<qint64>(*minutes, 0), 1440) != stored)
        m_planner->setDuration(*minutes, m_block.id);
}

// Brings the widgets in line with the store and can run at any time, also in the middle of typing.
// Fields are compared before they are written, and the parts with a key return early if nothing
// they show has changed. Focus, groups and court are built from m_block, so they follow once
// setBlock has brought the new state.
void DesktopRunSheetRowDetail::refresh() {
    const bool edit = m_planner->canEdit();
    // The plan's own block: the sheet hands the new one in only after the plan has told it, and
    // the text fields show what the plan holds now.
    TrainingBlock held = m_block;
    // If the store no longer holds the block, the copy in m_block is shown.
    for (const TrainingBlock& stored : m_planner->blocks())
        if (stored.id == m_block.id)
            held = stored;
    const QString title = held.title.value_or(QString());
    setFieldText(m_title, title);
    m_title->setAccessibleName(title.trimmed().isEmpty() ? QStringLiteral("Untitled block") : title);
    m_title->setPlaceholderText(QStringLiteral("Untitled block"));
    m_title->setEnabled(edit);
    // A refused length stays as typed, with its reason, until it is mended, and so does one being
    // typed; otherwise the field shows the stored length, also while it has the focus (an undo
    // after Return or a step must not leave it showing a length the plan no longer holds).
    const std::optional<qint64> minutes = held.durationMin;
    if (!m_lengthRefused && !m_lengthTyped) {
        const QString stored = minutes ? QString::number(*minutes) : QString();
        if (m_length->text() != stored)
            m_length->setText(stored);
    }
    showLengthMessage();
    m_length->setEnabled(edit);
    {
        // Without the blocker the valueChanged handler would run, drop a text being typed or
        // refused and overwrite the field with the stored length.
        const QSignalBlocker blocker(m_stepper);
        m_stepper->setValue(int(minutes.value_or(0)));
    }
    m_stepper->setEnabled(edit);
    m_objective->setText(held.objective.value_or(QString()));
    m_objective->setEnabled(edit);
    rebuildFocus();

    // Coaching points: the editor while the plan can be edited, else the note as text.
    const QString notesKey = edit ? QStringLiteral("edit") : QStringLiteral("read\n") + held.notes.value_or(QString());
    if (notesKey != m_notesKey) {
        m_notesKey = notesKey;
        diagramwidgets::discardItems(m_notesHost->layout());
        // Reset along with the emptied layout, so that the read-only branches leave no pointer to
        // the former editor for the comparison below.
        m_notes = nullptr;
        if (edit) {
            m_notes = new RichNoteEditor(held.notes.value_or(QString()), QStringLiteral("Coaching points"),
                                         QStringLiteral("drillNoteEditor"), 96, m_notesHost);
            connect(m_notes, &RichNoteEditor::textChanged, this, [this](const QString& text) {
                m_planner->setText(text, TrainingPlannerStore::TextField::notes, m_block.id);
            });
            m_notesHost->layout()->addWidget(m_notes);
        } else if (held.notes && !held.notes->trimmed().isEmpty()) {
            auto* text = new RichNoteText(*held.notes, m_notesHost);
            text->setObjectName(QStringLiteral("plannerRunSheetNotes"));
            m_notesHost->layout()->addWidget(text);
        } else {
            m_notesHost->layout()->addWidget(rowDetailLabel(QStringLiteral("No coaching points for this drill."),
                                                            BC::TextStyle::footnote, QFont::Normal,
                                                            BC::Desktop::Colors::text, m_notesHost));
        }
    } else if (m_notes && m_notes->text() != held.notes.value_or(QString())) {
        m_notes->setText(held.notes.value_or(QString()));
    }
    rebuildGroups();
    rebuildCourt();
}

// The key holds what the button and its menu show: the focus, whether it can be edited, and the
// choices. It does not hold the block's id, so the same menu may go on serving after setBlock; for
// that reason its actions read m_block.id when triggered.
void DesktopRunSheetRowDetail::rebuildFocus() {
    const std::optional<PlannerContracts::DrillCategory> focus = m_planner->focusCategory(m_block);
    const QList<PlannerContracts::DrillCategory> choices = m_planner->focusCategoryChoices();
    QStringList key{focus ? focus->id + focus->label : QStringLiteral("-"), QString::number(m_planner->canEdit())};
    for (const auto& choice : choices)
        key << choice.id + QLatin1Char('\t') + choice.label;
    const QString joined = key.join(QLatin1Char('\n'));
    if (joined == m_focusKey)
        return;
    m_focusKey = joined;
    m_focus->setEnabled(m_planner->canEdit() && !choices.isEmpty());
    m_focus->setAccessibleName(QStringLiteral("Focus, ") + (focus ? focus->label : QStringLiteral("No focus")));
    diagramwidgets::discardItems(m_focus->layout());
    auto* label = static_cast<QHBoxLayout*>(m_focus->layout());
    label->setSpacing(8);
    if (focus)
        label->addWidget(new DeskFocusChip(*focus, m_focus));
    else
        label->addWidget(rowDetailLabel(QStringLiteral("No focus"), BC::TextStyle::footnote, QFont::Normal,
                                        BC::Desktop::Colors::textTertiary, m_focus));
    label->addStretch(1);
    // The chip keeps clear of the chevron the button draws at its end.
    label->setContentsMargins(10, 0, m_focus->width() - m_focus->chevronRect().left() + 6, 0);
    // The chip or label inside would otherwise take the clicks meant for the button. The loop has
    // to come before the new menu is made: a QMenu is a child widget of the button as well and
    // would stop reacting to the mouse.
    for (QWidget* child : m_focus->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* menu = new QMenu(m_focus);
    QAction* none = menu->addAction(QStringLiteral("No focus"));
    connect(none, &QAction::triggered, this, [this] { m_planner->setFocusCategory(std::nullopt, m_block.id); });
    for (const auto& choice : choices) {
        QString text = choice.label;
        // A single & in an action's text marks a shortcut letter and disappears, so "Serve &
        // receive" is passed as "Serve && receive". The replacement changes the copy, not the
        // choice's label.
        QAction* action = menu->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setObjectName(QStringLiteral("plannerFocus-") + choice.id);
        const QString id = choice.id;
        connect(action, &QAction::triggered, this, [this, id] {
            // Asked again on the click, since the plan's choices may have changed since the menu
            // was filled.
            if (m_planner->isFocusChoice(id))
                m_planner->updateBlock(m_block.id, [id](TrainingBlock& block) { block.focusCategoryId = id; });
        });
    }
    // Deleted later and not at once: this can run from within an action of that very menu, by way
    // of the plan's change and refresh().
    if (QMenu* old = m_focus->menu())
        old->deleteLater();
    m_focus->setMenu(menu);
}

// Rebuilds the whole groups part when its key changes, be it by a new size, a run starting or
// ending, an error, or other members. Member names enter as the summary shown, so a participant's
// new first name redraws a chip that displays it.
void DesktopRunSheetRowDetail::rebuildGroups() {
    const QList<PlannerContracts::Participant> participants = m_planner->participants();
    QStringList key{QString::number(m_groupSize), QString::number(m_reshuffling), m_groupsError.value_or(QString()),
                    QString::number(m_planner->canEdit()), QString::number(m_planner->canManage()),
                    QString::number(participants.size())};
    if (m_block.groups) {
        // Marks that groups exist even if the list is empty: the button then says "Reshuffle" and
        // not "Make groups", so the two states need different keys.
        key << QStringLiteral("groups");
        for (const auto& group : m_block.groups->groups)
            key << group.label + QLatin1Char('\t') + memberSummary(group, participants);
    }
    const QString joined = key.join(QLatin1Char('\n'));
    if (joined == m_groupsKey)
        return;
    m_groupsKey = joined;
    QLayout* column = m_groupsHost->layout();
    diagramwidgets::discardItems(column);
    column->addWidget(rowDetailLabel(QStringLiteral("Groups \u00B7 balanced by Team Points"), BC::TextStyle::caption,
                                     QFont::DemiBold, BC::Desktop::Colors::textSecondary, m_groupsHost));
    if (m_block.groups && !m_block.groups->groups.isEmpty()) {
        auto* flowHost = new QWidget(m_groupsHost);
        flowHost->setObjectName(QStringLiteral("plannerRunSheetGroups"));
        auto* flow = new BCWordFlow(8, flowHost);
        for (const auto& group : m_block.groups->groups) {
            auto* chip = new QWidget(flowHost);
            chip->setObjectName(QStringLiteral("plannerRunSheetGroup"));
            const QString summary = memberSummary(group, participants);
            chip->setAccessibleName(group.label + QStringLiteral(", ") + summary);
            auto* line = new QHBoxLayout(chip);
            line->setContentsMargins(12, 4, 12, 4);
            line->setSpacing(4);
            line->addWidget(rowDetailLabel(group.label, BC::TextStyle::footnote, QFont::DemiBold,
                                           BC::Desktop::Colors::text, chip));
            line->addWidget(rowDetailLabel(summary, BC::TextStyle::footnote, QFont::Normal,
                                           BC::Desktop::Colors::textSecondary, chip));
            flow->addWidget(chip);
        }
        column->addWidget(flowHost);
    } else {
        column->addWidget(rowDetailLabel(QStringLiteral("No groups for this block yet."), BC::TextStyle::footnote,
                                         QFont::Normal, BC::Desktop::Colors::textSecondary, m_groupsHost));
    }
    if (m_planner->canManage()) {
        auto* row = new QWidget(m_groupsHost);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(rowDetailLabel(QStringLiteral("Per group"), BC::TextStyle::caption, QFont::Normal,
                                       BC::Desktop::Colors::textSecondary, row));
        const QList<int> choices{2, 3, 4};
        auto* sizes = BCSegmentedControl::create<int>(QStringLiteral("Players per group"), choices, m_groupSize,
                                                      [](const int& size) { return QString::number(size); }, row);
        sizes->setObjectName(QStringLiteral("plannerRunSheetGroupSize"));
        sizes->setKeepsTitlesWhole(true);
        sizes->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        for (int i = 0; i < choices.size(); ++i) {
            QAbstractButton* segment = sizes->segment(i);
            segment->setObjectName(QStringLiteral("plannerRunSheetGroupSize-") + QString::number(choices[i]));
            segment->setAccessibleName(QString::number(choices[i]) + QStringLiteral(" per group"));
        }
        connect(sizes, &BCSegmentedControl::selectionChanged, this,
                [this](const QVariant& size) { setGroupSize(size.toInt()); });
        line->addWidget(sizes);
        auto* make = new DeskTintButton(m_block.groups ? QStringLiteral("Reshuffle") : QStringLiteral("Make groups"), row);
        make->setObjectName(QStringLiteral("plannerRunSheetReshuffle"));
        // The same three conditions as in makeGroups, so the button is enabled just when a click
        // would start a run.
        make->setEnabled(m_planner->canEdit() && !m_reshuffling && participants.size() >= 2);
        connect(make, &QPushButton::clicked, this, &DesktopRunSheetRowDetail::makeGroups);
        line->addWidget(make);
        if (m_reshuffling) {
            auto* progress = new QProgressBar(row);
            // A range from 0 to 0 makes Qt show a busy bar without a percentage, as the request
            // reports no progress.
            progress->setRange(0, 0);
            progress->setFixedSize(16, 16);
            progress->setTextVisible(false);
            line->addWidget(progress);
        }
        if (participants.size() < 2)
            line->addWidget(rowDetailLabel(QStringLiteral("Needs two players going."), BC::TextStyle::caption,
                                           QFont::Normal, BC::Desktop::Colors::textSecondary, row));
        line->addStretch(1);
        column->addWidget(row);
        if (m_groupsError) {
            auto* error = rowDetailLabel(*m_groupsError, BC::TextStyle::caption, QFont::Normal,
                                         BC::Desktop::Colors::danger, m_groupsHost);
            error->setObjectName(QStringLiteral("plannerRunSheetGroupsError"));
            error->setWordWrap(true);
            column->addWidget(error);
        }
    }
}

// The key takes in the encoded drill and player assignments, the title, the chosen phase and the
// right to manage. An edit of the length or the notes therefore leaves the diagram standing
// instead of drawing it again.
void DesktopRunSheetRowDetail::rebuildCourt() {
    const int shown = shownPhaseIndex();
    const QString key = QString::fromUtf8(coding::encode(m_block.drillContent, coding::wire())) + QLatin1Char('\n') +
                        QString::fromUtf8(coding::encode(m_block.playerAssignments, coding::wire())) +
                        QLatin1Char('\n') + m_block.title.value_or(QString()) + QLatin1Char('\n') +
                        QString::number(m_phaseIndex) + QString::number(m_planner->canManage());
    if (key == m_courtKey)
        return;
    m_courtKey = key;
    QLayout* column = m_courtHost->layout();
    diagramwidgets::discardItems(column);
    column->addWidget(rowDetailLabel(QStringLiteral("Court"), BC::TextStyle::caption, QFont::DemiBold,
                                     BC::Desktop::Colors::textSecondary, m_courtHost));
    auto* diagram = new DeskDrillDiagram(m_block.drillContent, shown, DeskDrillDiagram::Size::large,
                                         m_block.playerAssignments, m_courtHost);
    diagram->setObjectName(QStringLiteral("macRunSheetCourt"));
    // A title of spaces alone counts as none, so the court's accessible name does not start with a
    // blank.
    const QString title = m_block.title && !m_block.title->trimmed().isEmpty() ? *m_block.title
                                                                               : QStringLiteral("Untitled block");
    diagram->setAccessibleName(title + QStringLiteral(" court, ") + phaseTitle(m_block, shown));
    diagram->setMinimumHeight(120);
    column->addWidget(diagram);
    // The phases flow onto more lines where the pane is narrower than they are (the largest
    // text); "Edit court…" keeps its whole label at the line's end.
    auto* row = new QWidget(m_courtHost);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* chipsHost = new QWidget(row);
    auto* chips = new BCWordFlow(6, chipsHost);
    chips->setContentsMargins(0, 0, 0, 0);
    const auto& phases = m_block.drillContent.phases;
    // Fewer than two phases leave nothing to choose. A drill with none also reads "1 phase", in
    // line with the "Phase 1" that phaseTitle gives for it.
    if (phases.size() < 2) {
        chips->addWidget(rowDetailLabel(QStringLiteral("1 phase"), BC::TextStyle::caption, QFont::Normal,
                                        BC::Desktop::Colors::textSecondary, chipsHost));
    } else {
        for (int i = 0; i < phases.size(); ++i) {
            auto* chip = new BCButton(phaseTitle(m_block, i), QString(), BCButton::Variant::ghost,
                                      BCButton::Size::small, false, false, {}, chipsHost);
            chip->setObjectName(QStringLiteral("plannerRunSheetPhase-") + phases[i].id);
            chip->setCheckable(true);
            chip->setChecked(i == m_phaseIndex);
            // The index is captured by value, as the loop's variable is gone by the time of a
            // click. A changed index enters the key, and setPhaseIndex then rebuilds diagram and
            // chips.
            connect(chip, &QAbstractButton::clicked, this, [this, i] { setPhaseIndex(i); });
            chips->addWidget(chip);
        }
    }
    line->addWidget(chipsHost, 1);
    if (m_planner->canManage()) {
        auto* edit = new DeskPillButton(QStringLiteral("Edit court\u2026"), false, row);
        edit->setObjectName(QStringLiteral("plannerEditDiagram"));
        edit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        connect(edit, &QPushButton::clicked, this, [this] {
            // Calling an empty std::function throws, so a detail created without this callback
            // ignores the click.
            if (m_onEditCourt)
                m_onEditCourt();
        });
        line->addWidget(edit, 0, Qt::AlignTop);
    }
    column->addWidget(row);
}
