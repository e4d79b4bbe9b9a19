/*
 * Shows the scouted touches, rally calls and points without touches as one list, newest on top,
 * with header buttons to review, confirm, delete or finish a touch. Workspace changes arrive in
 * refresh(), which asks replaceChangedRows() for a small update and falls back to computeRows()
 * for a full listing. Either way the model works out which rows differ and reports them as
 * changes, from which refresh() renews only the widgets concerned. Touch rows are painted by the
 * delegate, while calls and points get widgets of their own. Clicks, keys and dialogs go back to
 * the workspace, which holds the selection and the edit in progress. The text cache and the record
 * of what was last listed must be reset together when team names or other shared text inputs
 * change.
 */
#include "scouting/rally/ScoutTouchLog.h"

#include "design/BCRowMenuBinder.h"
#include "design/BCAccessible.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSpring.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyCallEditor.h"
#include "scouting/rally/RallyTexts.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWorkspaceWatch.h"
#include "scouting/rally/ScoutTouchLogList.h"
#include "scouting/rally/ScoutTouchLogRows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

QFont touchLogFootnoteSemibold() { return RallyViewSupport::styleFont(BC::TextStyle::footnote, QFont::DemiBold); }
QFont touchLogCaption() { return BC::font(BC::TextStyle::caption, QFont::Medium); }

// Paints a touch row: code, player and detail lines, marks and the team dot. Rows of
// Rally Calls and points are widgets of their own (few, and they carry buttons).
class ScoutTouchLogDelegate : public QStyledItemDelegate {
public:
    explicit ScoutTouchLogDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The list measures every row when it lays all out again (a new width, a new text
        // size). Touch rows, the many, never carry a widget (rebuildRowWidgets drops it),
        // so they skip the widget lookup.
        const auto* model = static_cast<const ScoutTouchLogModel*>(index.model());
        // The cast above is unchecked, here and in paint(), so the view may only be given a
        // ScoutTouchLogModel itself, not a proxy model over one.
        if (model->row(index.row()).kind == ScoutTouchLogModel::Kind::touch)
            return QSize(option.rect.width(), touchRowHeight());
        if (QWidget* widget = m_view->indexWidget(index)) {
            // As high as its wrapped texts need at the list's width.
            const int width = std::max(1, m_view->viewport()->width() - 2 * m_view->spacing());
            // A widget whose height does not depend on its width gives -1, so the larger value
            // below is then its minimum height.
            const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
            return QSize(option.rect.width(), std::max(height, widget->minimumSizeHint().height()));
        }
        // Met by a call or point row that has no widget yet: it holds a plain 44 until its widget
        // is set and the row is measured again.
        return QSize(option.rect.width(), 44);
    }

    // Every touch row is as high: measured once per text size, not for each of the
    // thousands of rows the list lays out again when one is added.
    int touchRowHeight() const {
        // The text size is the cache's only key. The optional tells "never measured" apart from a
        // stored size that happens to equal the current one.
        const BC::DynamicTypeSize size = BCEnvironment::instance().typeSize();
        if (!m_touchRowHeight || m_touchRowHeightSize != size) {
            const QFontMetrics foot(BC::font(BC::TextStyle::footnote, QFont::Normal));
            const QFontMetrics cap(BC::font(BC::TextStyle::caption2, QFont::Normal));
            // Two text lines plus 8 of padding, but no less than 44: line heights of 16 and 14
            // give 38 and so 44, while 20 and 18 give 46.
            m_touchRowHeight = std::max(44, foot.height() + cap.height() + 8);
            m_touchRowHeightSize = size;
        }
        return *m_touchRowHeight;
    }

    // Paints nothing for calls and points, since their index widgets cover the row. Marks are laid
    // from the right edge and text from the left, so the two text lines get whatever width is left
    // between them and are cut with an ellipsis.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = static_cast<const ScoutTouchLogModel*>(index.model());
        const ScoutTouchLogModel::Row& row = model->row(index.row());
        if (row.kind != ScoutTouchLogModel::Kind::touch)
            return;
        using RallyViewSupport::resolved;
        const QWidget* w = m_view;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(option.rect);
        if (row.selected)
            p->fillPath(BC::roundedRect(r, 8), resolved(w, BC::Assets::selectedSurface));
        double x = r.left() + 8;
        // For a row from 0 to 300, right is 292 and the dot takes 284 to 292, leaving trailing at
        // 276. An insert mark takes 260 to 276 and a question mark 236 to 252, leaving 228. Text
        // starts at 50 after the code box, so it is 178 wide; without marks it would be 226.
        const double right = r.right() - 8;
        // Trailing marks first, from the right: dot, insert mark, question mark.
        double trailing = right;
        const double dot = 8;
        p->setPen(Qt::NoPen);
        p->setBrush(row.own ? resolved(w, BC::Assets::cardBlue) : RallyViewSupport::opponentGrey());
        p->drawEllipse(QRectF(trailing - dot, r.center().y() - dot / 2, dot, dot));
        trailing -= dot + 8;
        const QFont symbolFont = BC::font(BC::TextStyle::footnote, QFont::Normal);
        if (row.insertsAfter) {
            const QPixmap mark = RallyViewSupport::symbolIcon(QStringLiteral("text.insert")).pixmap(16);
            p->drawPixmap(QPointF(trailing - 16, r.center().y() - 8), mark);
            trailing -= 16 + 8;
        }
        if (row.texts().uncertainty) {
            p->setFont(symbolFont);
            const QIcon icon = BCIcon_questionmark();
            p->drawPixmap(QPointF(trailing - 16, r.center().y() - 8), icon.pixmap(16));
            trailing -= 16 + 8;
        }
        // Code in a 34-wide box.
        const QFont codeFont = RallyViewSupport::styleFont(BC::TextStyle::callout, QFont::Bold);
        p->setFont(codeFont);
        p->setPen(resolved(w, BC::Assets::primaryText));
        p->drawText(QRectF(x, r.top(), 34, r.height()), Qt::AlignLeft | Qt::AlignVCenter, row.texts().code);
        x += 34 + 8;
        const QFont foot = BC::font(BC::TextStyle::footnote, QFont::Normal);
        const QFont cap = BC::font(BC::TextStyle::caption2, QFont::Normal);
        const QFontMetricsF fm(foot), cm(cap);
        // Never below zero, as a very narrow list can push the marks past the start of the text.
        const double width = std::max(0.0, trailing - x);
        // Centres the two lines as one block. Drawing text at a point places its baseline there,
        // which is why each line's ascent is added below.
        const double top = r.center().y() - (fm.height() + cm.height()) / 2;
        p->setFont(foot);
        p->drawText(QPointF(x, top + fm.ascent()), fm.elidedText(row.texts().playerLine, Qt::ElideRight, width));
        p->setFont(cap);
        p->setPen(resolved(w, BC::Assets::secondaryText));
        p->drawText(QPointF(x, top + fm.height() + cm.ascent()),
                    cm.elidedText(row.texts().detailLine, Qt::ElideRight, width));
        p->restore();
    }

private:
    static QIcon BCIcon_questionmark() {
        static const QIcon icon = RallyViewSupport::symbolIcon(QStringLiteral("questionmark.circle.fill"));
        return icon;
    }
    QListView* m_view;
    mutable std::optional<int> m_touchRowHeight;
    mutable BC::DynamicTypeSize m_touchRowHeightSize{};
};

} // namespace

// Gives an empty touch for rows that carry none, so callers can read any row without a check. The
// fallback is static because a reference to it leaves the function; texts() and callRow() work the
// same way.
const ScoutTouch& ScoutTouchLogModel::Row::touch() const {
    static const ScoutTouch none;
    return touchData ? touchData->touch : none;
}

const ScoutTouchLogTexts::TouchRow& ScoutTouchLogModel::Row::texts() const {
    static const ScoutTouchLogTexts::TouchRow none;
    return touchData ? touchData->texts : none;
}

const ScoutTouchLogModel::CallRow& ScoutTouchLogModel::Row::callRow() const {
    static const CallRow none;
    return call ? *call : none;
}

// Rows that share their parts are equal at once; others compare what they show.
bool ScoutTouchLogModel::Row::operator==(const Row& other) const {
    // Touch rows usually share their data through the cache in touchRowData(), so the pointer test
    // settles most of them. Call rows are made anew at each listing and so come down to comparing
    // contents.
    return kind == other.kind && selected == other.selected && own == other.own &&
           insertsAfter == other.insertsAfter &&
           (touchData == other.touchData || (touch() == other.touch() && texts() == other.texts())) &&
           (call == other.call || callRow() == other.callRow());
}

// Which id this is depends on the kind: a point without a call has no touch or call to name it, so
// it goes by its rally's id.
QUuid ScoutTouchLogModel::Row::id() const {
    switch (kind) {
    case Kind::touch:
        return touch().id;
    case Kind::rallyCall:
        return callRow().rallyCall.id;
    case Kind::point:
        return callRow().rally.id;
    }
    return {};
}

// The list is flat: a valid parent means a row is asked for its children, and it has none.
int ScoutTouchLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ScoutTouchLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& r = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return r.kind == Kind::touch ? r.texts().code : r.callRow().rallyCall.text();
    case Qt::AccessibleTextRole:
        return r.kind == Kind::touch ? r.texts().accessibleLabel : QVariant();
    case Qt::AccessibleDescriptionRole:
        return r.kind == Kind::touch ? tr("Plays this Touch in the video and loads it into the entry bar to correct it")
                                     : QVariant();
    case Qt::ToolTipRole:
        return r.kind == Kind::touch && r.texts().uncertainty ? QVariant(*r.texts().uncertainty) : QVariant();
    case IdentifierRole:
        return r.kind == Kind::touch ? QStringLiteral("scoutTouchRow")
               : r.kind == Kind::rallyCall ? QStringLiteral("scoutRallyCallRow")
                                           : QStringLiteral("scoutPointWithoutTouchesRow");
    case EntryIDRole:
        return r.id();
    case KindRole:
        return int(r.kind);
    default:
        return {};
    }
}

// Compares against all present rows instead of resetting the model, so unchanged rows keep their
// widgets and the list keeps its scroll position.
ScoutTouchLogModel::Change ScoutTouchLogModel::setRows(QList<Row> rows) {
    return replaceRows(0, m_rows.size(), std::move(rows));
}

// Replaces a window of rows but touches only the part that differs, found by skipping equal rows
// at both ends. With A B C D becoming A X Y C D, head is 1 and tail is 2: X replaces B in place, Y
// is inserted at row 2, and the change covers rows 1 to 2. A window outside the list is clamped to
// it, and equal lists give an unchanged Change.
ScoutTouchLogModel::Change ScoutTouchLogModel::replaceRows(qsizetype first, qsizetype count, QList<Row> rows) {
    first = std::clamp<qsizetype>(first, 0, m_rows.size());
    count = std::clamp<qsizetype>(count, 0, m_rows.size() - first);
    const qsizetype newCount = rows.size();
    qsizetype head = 0;
    while (head < count && head < newCount && m_rows.at(first + head) == rows.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail may not reach into rows the head already counted. With A A becoming A, head is 1
    // and tail must stay 0; counting the same A twice would make the new middle -1.
    while (tail < count - head && tail < newCount - head &&
           m_rows.at(first + count - 1 - tail) == rows.at(newCount - 1 - tail))
        ++tail;
    const qsizetype oldMiddle = count - head - tail;
    const qsizetype newMiddle = newCount - head - tail;
    if (oldMiddle == 0 && newMiddle == 0)
        return {};
    Change change;
    change.changed = true;
    const qsizetype at = first + head;
    change.first = int(at);
    // When rows are only removed this lies one before first, an empty range: A B C becoming A C
    // gives first 1 and last 0. Loops over the change then do nothing.
    change.last = int(at + newMiddle - 1);
    // The rows both lists have in the middle are replaced in place; the rest is inserted
    // or removed after them. Only the window moves: the rows around it stay where they are.
    const qsizetype common = std::min(oldMiddle, newMiddle);
    for (qsizetype i = 0; i < common; ++i)
        m_rows[at + i] = std::move(rows[head + i]);
    if (newMiddle > common) {
        beginInsertRows({}, int(at + common), int(at + newMiddle - 1));
        // The new places are filled before endInsertRows(), so the views never read the empty
        // placeholder rows once they are told of the insertion.
        m_rows.insert(at + common, newMiddle - common, Row{});
        for (qsizetype i = common; i < newMiddle; ++i)
            m_rows[at + i] = std::move(rows[head + i]);
        endInsertRows();
    } else if (oldMiddle > common) {
        beginRemoveRows({}, int(at + common), int(at + oldMiddle - 1));
        m_rows.remove(at + common, oldMiddle - common);
        endRemoveRows();
    }
    if (common > 0) {
        change.replaced = true;
        // Sent after the insertion or removal, when the model has its final row count. Those
        // happen below the replaced rows, so the indexes given here still fit.
        emit dataChanged(index(int(at)), index(int(at + common - 1)));
    }
    return change;
}

// A linear search, giving the first match or -1. A selected touch may well be missing, for
// instance when the review lists only the uncertain ones.
int ScoutTouchLogModel::rowOf(const QUuid& id) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id() == id)
            return i;
    return -1;
}

ScoutTouchLog::ScoutTouchLog(ScoutingWorkspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_model(new ScoutTouchLogModel) {
    m_model->setParent(this);
    setObjectName(QStringLiteral("scoutTouchLog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* header = new QWidget(this);
    header->setMinimumHeight(44);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(6);
    m_title = new BCTextLabel(tr("Touches"), touchLogFootnoteSemibold, BC::Assets::primaryText, header);
    m_title->setObjectName(QStringLiteral("scoutTouchLogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    // On while the log lists only what is left to check; its title is that count.
    m_review = new BCButton(QString(), QStringLiteral("questionmark.circle"), BCButton::Variant::ghost,
                            BCButton::Size::small, false, false, {}, header);
    m_review->setObjectName(QStringLiteral("scoutReviewUncertain"));
    m_review->setCheckable(true);
    // A click leaves the keyboard where it was, as the scouting screen's tools do.
    m_review->setFocusPolicy(Qt::TabFocus);
    m_review->setToolTip(tr("Show only the Uncertain Touches and points without Touches"));
    connect(m_review, &QAbstractButton::toggled, this, [this](bool on) { setReviewing(on); });
    headerRow->addWidget(m_review);
    // Labels of the header show their icon only; the titles are what assistive technologies read.
    m_confirm = BCButton::iconOnly(QStringLiteral("checkmark.circle"), tr("Confirm"), BCButton::Variant::outline,
                                   BCButton::Size::small);
    m_confirm->setAction([this] { confirmSelected(); });
    m_confirm->setObjectName(QStringLiteral("scoutTouchConfirm"));
    m_confirm->setToolTip(tr("Keep this Touch as it is"));
    m_confirm->setMinimumSize(44, 44);
    headerRow->addWidget(m_confirm);
    m_delete = BCButton::iconOnly(QStringLiteral("trash"), tr("Delete"), BCButton::Variant::danger,
                                  BCButton::Size::small);
    m_delete->setAction([this] { askDelete(); });
    m_delete->setObjectName(QStringLiteral("scoutTouchDelete"));
    m_delete->setMinimumSize(44, 44);
    headerRow->addWidget(m_delete);
    m_done = new BCButton(tr("Done"), QString(), BCButton::Variant::outline, BCButton::Size::small, false, false,
                          [this] { done(); });
    m_done->setObjectName(QStringLiteral("scoutTouchDone"));
    m_done->setMinimumSize(44, 44);
    headerRow->addWidget(m_done);
    column->addWidget(header);

    m_list = new ScoutTouchLogList(this);
    m_list->setObjectName(QStringLiteral("scoutTouchLogList"));
    m_list->setAccessibleName(QStringLiteral("Touches"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ScoutTouchLogDelegate(m_list));
    m_list->setSpacing(1);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list selects nothing by itself; refresh() writes the workspace's selected touch into the
    // selection model, so there is one source for the selection.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The scroll spring writes the bar's value step by step, which moves smoothly only when that
    // value counts pixels rather than rows.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { activate(index); });
    m_list->installEventFilter(this); // Return, Enter and Space act on the current row like a click
    BCRowMenuBinder::install(m_list, [this](const QModelIndex& index, QWidget*) -> QMenu* {
        if (m_model->row(index.row()).kind != ScoutTouchLogModel::Kind::touch)
            return nullptr;
        return contextMenuFor(m_model->row(index.row()).touch().id);
    });
    column->addWidget(m_list, 1);
    m_scrollMotion =
        new BCSpringMotion(this, [this](const QVariant& v) { m_list->verticalScrollBar()->setValue(v.toInt()); });

    // A child of the list, not of its viewport, so that it stays put while rows scroll. It can
    // therefore take the viewport's geometry directly.
    m_empty = new BCTextLabel(QString(), touchLogCaption, BC::Assets::secondaryText, m_list);
    m_empty->setObjectName(QStringLiteral("scoutTouchLogEmpty"));
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(8, 8, 8, 8);
    // The note lies over the viewport, so mouse events must pass through it to the list.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_list->viewport()->installEventFilter(this);

    m_watch = new RallyWorkspaceWatch(workspace, this, [this] { refresh(); });
    connect(&workspace, &ScoutingWorkspace::selectedTouchIDChanged, this, [this] { followSelection(); });
    // Taken over before any change arrives, so a touch that was already selected when the log was
    // built is marked but not scrolled to; followSelection() reacts only to later moves.
    m_selected = workspace.selectedTouchID();
    refresh();
}

ScoutTouchLog::~ScoutTouchLog() = default;

bool ScoutTouchLog::isModalOpen() const {
    return (m_deleteDialog && m_deleteDialog->isVisible()) || (m_editor && m_editor->isVisible());
}

// Announces only real changes, so it can be called after anything that might open or close a
// dialog. The new state is stored before the signal goes out, so a slot that leads back here does
// not announce it twice.
void ScoutTouchLog::reportModal() {
    const bool open = isModalOpen();
    if (open == m_lastModal)
        return;
    m_lastModal = open;
    emit modalOpenChanged(open);
}

// Reached from the button and from code. setChecked() emits toggled, which calls this again;
// because m_reviewing is already set by then, the second call ends at the first test.
void ScoutTouchLog::setReviewing(bool on) {
    if (m_reviewing == on)
        return;
    m_reviewing = on;
    m_review->setChecked(on);
    refresh();
}

// Reuses the stored texts only while the touch is equal in full, so a corrected touch gets new
// ones under the same id. Team names and the other context values are not part of this test, which
// is why refresh() empties the cache when they change.
std::shared_ptr<const ScoutTouchLogModel::TouchRowData> ScoutTouchLog::touchRowData(const ScoutTouch& touch) const {
    const auto cached = m_texts.constFind(touch.id);
    if (cached != m_texts.cend() && (*cached)->touch == touch)
        return *cached;
    auto made = std::make_shared<const ScoutTouchLogModel::TouchRowData>(
        ScoutTouchLogModel::TouchRowData{touch, ScoutTouchLogTexts::touchRow(m_workspace, touch)});
    m_texts.insert(touch.id, made);
    return made;
}

// What the rows of one refresh have in common, read once from the workspace rather than again for
// each row.
struct ScoutTouchLog::RowsSource {
    MatchScoutDraft draft;
    TouchTextsContext context;
    std::optional<QUuid> selected;
    std::optional<ScoutingWorkspace::RallyInsert> insert;
    bool editable = false;
    bool available = false;
};

ScoutTouchLog::RowsSource ScoutTouchLog::rowsSource() const {
    RowsSource source;
    source.draft = m_workspace.draft();
    // These values go into the texts of every touch. refresh() compares them with the last ones to
    // tell whether the stored texts still hold.
    source.context = {m_workspace.teamName(ScoutSide::home), m_workspace.teamName(ScoutSide::away),
                      source.draft.record.ownSide, source.draft.record.readFromVideo.value_or(false)};
    source.selected = m_workspace.selectedTouchID();
    source.insert = m_workspace.rallyInsert();
    source.editable = source.draft.status == MatchScoutDraft::Status::draft;
    source.available = m_workspace.rallyCallsAvailable();
    return source;
}

ScoutTouchLogModel::Row ScoutTouchLog::touchRow(const RowsSource& source, const ScoutTouch& touch) const {
    ScoutTouchLogModel::Row row;
    row.kind = ScoutTouchLogModel::Kind::touch;
    row.touchData = touchRowData(touch);
    // An empty selection equals no id, so no row is marked when nothing is selected.
    row.selected = source.selected == touch.id;
    row.own = touch.side == source.draft.record.ownSide;
    row.insertsAfter = source.insert && source.insert->afterTouchID == touch.id;
    return row;
}

std::shared_ptr<ScoutTouchLogModel::CallRow> ScoutTouchLog::callRow(const RowsSource& source, const RallyCall& call,
                                                                    std::optional<PointWithoutTouches> point) const {
    auto row = std::make_shared<ScoutTouchLogModel::CallRow>();
    row->rallyCall = call;
    row->point = std::move(point);
    row->status = ScoutTouchLogTexts::rallyCallStatus(m_workspace, call);
    row->editable = source.editable;
    row->available = source.available;
    return row;
}

// Builds the whole list from nothing. The review puts rallies without touches first and the
// uncertain touches after them; otherwise calls and touches come in the order that entries()
// gives.
QList<ScoutTouchLogModel::Row> ScoutTouchLog::computeRows(const RowsSource& source) const {
    using Row = ScoutTouchLogModel::Row;
    using Kind = ScoutTouchLogModel::Kind;
    QList<Row> rows;
    if (m_reviewing) {
        const QList<ScoutingWorkspace::RallyWithoutTouches> rallies = m_workspace.ralliesWithoutTouches();
        const QList<ScoutTouch> uncertain = m_workspace.uncertainTouches();
        rows.reserve(rallies.size() + uncertain.size());
        for (const ScoutingWorkspace::RallyWithoutTouches& rally : rallies) {
            std::shared_ptr<ScoutTouchLogModel::CallRow> shown =
                rally.rallyCall ? callRow(source, *rally.rallyCall, rally.point)
                                : std::make_shared<ScoutTouchLogModel::CallRow>();
            // Set for rows with and without a call: a point row takes its id from here, and its
            // widget is built from this rally.
            shown->rally = rally;
            if (!rally.rallyCall) {
                // A rally with neither a call nor a point is still listed, with an empty text.
                shown->pointText = rally.point ? ScoutTouchLogTexts::pointText(m_workspace, *rally.point) : QString();
                shown->editable = source.editable;
                shown->available = source.available;
            }
            Row& row = rows.emplaceBack();
            row.kind = rally.rallyCall ? Kind::rallyCall : Kind::point;
            row.call = std::move(shown);
        }
        for (const ScoutTouch& touch : uncertain)
            rows.append(touchRow(source, touch));
        return rows;
    }
    // The entries point into these two lists.
    const QList<ScoutTouch> touches = m_workspace.session().state().touches;
    const QList<RallyCall> calls = source.draft.rallyCalls.value_or(QList<RallyCall>());
    const QList<ScoutTouchLogTexts::Entry> entries = ScoutTouchLogTexts::entries(calls, touches);
    rows.reserve(entries.size());
    for (const ScoutTouchLogTexts::Entry& entry : entries) {
        if (const RallyCall* call = entry.call()) {
            Row& row = rows.emplaceBack();
            row.kind = Kind::rallyCall;
            row.call = callRow(source, *call, std::nullopt);
        } else {
            rows.append(touchRow(source, *entry.touch()));
        }
    }
    return rows;
}

// Touches taken back or deleted leave their texts behind: drop them now and then.
void ScoutTouchLog::dropUnlistedTexts(qsizetype touchCount) const {
    // Lets the cache grow to twice the touches plus 64 before cleaning, so the work is rare: with
    // 100 touches it starts above 264 entries. What stays is taken from the model's rows, so this
    // may run only while all touches are listed; during a review it would drop the texts of every
    // touch that is not uncertain.
    if (m_texts.size() <= 2 * touchCount + 64)
        return;
    QHash<QUuid, std::shared_ptr<const ScoutTouchLogModel::TouchRowData>> kept;
    for (const ScoutTouchLogModel::Row& row : m_model->rows())
        if (row.touchData)
            kept.insert(row.touchData->touch.id, row.touchData);
    m_texts = std::move(kept);
}

// Maps each touch to the index of the applied call that claims it. If two applied calls name the
// same touch, the later one wins. The returned reference is to a member that the next call may
// rebuild.
const QHash<QUuid, qsizetype>& ScoutTouchLog::callOfTouch(const QList<RallyCall>& calls) {
    // Asking whether two lists share their data takes no walk through them. m_callsClaiming keeps
    // its own reference to that data, so changing the list elsewhere makes a separate copy and is
    // noticed here. An equal list that is not shared merely costs a rebuild.
    if (!calls.isSharedWith(m_callsClaiming) || calls.size() != m_callsClaiming.size()) {
        m_callOfTouch.clear();
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls[i].state == RallyCall::State::applied)
                for (const QUuid& id : calls[i].touchIDs)
                    m_callOfTouch.insert(id, i);
        m_callsClaiming = calls;
    }
    return m_callOfTouch;
}

// The quick way to update the list after a touch is added, changed or taken back: only rows above
// the newest unchanged touch are built again. With T1 to T5 listed and T6 added, five are kept, T5
// stands at row 0, and a single row is inserted above it. In any case it can't settle it returns
// nothing before altering the model, and refresh() lists everything.
std::optional<QList<ScoutTouchLogModel::Change>> ScoutTouchLog::replaceChangedRows(const RowsSource& source) {
    using Row = ScoutTouchLogModel::Row;
    using Kind = ScoutTouchLogModel::Kind;
    if (m_reviewing || !m_listed)
        return std::nullopt;
    const Listed& listed = *m_listed;
    const QList<RallyCall> calls = source.draft.rallyCalls.value_or(QList<RallyCall>());
    // Each of these can alter call rows anywhere in the list, including below the kept touches.
    // The sharing test comes first because it spares comparing the calls one by one.
    if (source.editable != listed.editable || source.available != listed.available ||
        (!calls.isSharedWith(listed.calls) && calls != listed.calls))
        return std::nullopt;
    const ScoutingSession& session = m_workspace.session();
    const QList<ScoutTouch> touches = session.state().touches;
    // Counts touches from the oldest on, so the newest kept one is at kept - 1. With none kept
    // there is no row to hold on to.
    const qsizetype kept = session.touchesKeptSince(listed.touchesRevision);
    if (kept <= 0)
        return std::nullopt;

    // The rows of the kept touches start at the row of the newest of them (or at its
    // Rally Call right above it). Above them stand open calls, entered calls that claim no
    // touch of the scout (they stand alone, above every touch after them) and touches of no
    // applied call; the rows of all of them are listed again, in that order.
    const QList<Row>& old = m_model->rows();
    // Noted now because old refers to the model's own list, which replaceRows() changes further
    // down.
    const qsizetype oldCount = old.size();
    const ScoutTouch& newestKept = touches.at(kept - 1);
    qsizetype bottom = 0;
    QList<qsizetype> appliedAbove;
    while (bottom < old.size() && !(old.at(bottom).kind == Kind::touch && old.at(bottom).touch().id == newestKept.id)) {
        const Row& row = old.at(bottom);
        if (row.kind != Kind::touch && row.callRow().rallyCall.state == RallyCall::State::applied)
            appliedAbove.append(bottom);
        ++bottom;
    }
    // The anchor row must exist and still show the same touch; otherwise the listed rows don't
    // match what the session says was kept.
    if (bottom == old.size() || !(old.at(bottom).touch() == newestKept))
        return std::nullopt;
    // The call right above the newest kept touch that claims it heads the kept rows.
    if (!appliedAbove.isEmpty() && appliedAbove.last() == bottom - 1 &&
        old.at(bottom - 1).callRow().rallyCall.touchIDs.contains(newestKept.id)) {
        // This call leaves the rows to be rebuilt and stays with its touches, so the boundary
        // moves up by one to include it in the kept part.
        appliedAbove.removeLast();
        bottom -= 1;
    }

    QList<Row> top;
    for (qsizetype i = calls.size() - 1; i >= 0; --i)
        if (calls[i].state != RallyCall::State::applied) {
            Row& row = top.emplaceBack();
            row.kind = Kind::rallyCall;
            row.call = callRow(source, calls[i], std::nullopt);
        }
    const QHash<QUuid, qsizetype>& claimed = callOfTouch(calls);
    for (const qsizetype at : std::as_const(appliedAbove)) {
        const RallyCall& call = old.at(at).callRow().rallyCall;
        // One whose touches were taken out (rare) may claim a touch again: list every row again.
        if (!call.touchIDs.isEmpty())
            return std::nullopt;
        Row& row = top.emplaceBack();
        row.kind = Kind::rallyCall;
        row.call = callRow(source, call, std::nullopt);
    }
    // Newest first, as in the list. A new touch claimed by an applied call belongs under that call
    // rather than on top, so such a case is left to the full listing.
    for (qsizetype i = touches.size() - 1; i >= kept; --i) {
        if (claimed.contains(touches[i].id))
            return std::nullopt;
        top.append(touchRow(source, touches[i]));
    }
    QList<ScoutTouchLogModel::Change> changes{m_model->replaceRows(0, bottom, std::move(top))};

    // The selection and the insert mark may have moved between kept touches.
    QSet<QUuid> marked;
    // Both the old and the new id are collected, since one row has to lose its mark and the other
    // has to gain it.
    if (source.selected != listed.selected) {
        for (const std::optional<QUuid>& id : {listed.selected, source.selected})
            if (id)
                marked.insert(*id);
    }
    const std::optional<QUuid> insertAfter =
        source.insert ? std::optional<QUuid>(source.insert->afterTouchID) : std::nullopt;
    if (insertAfter != listed.insertAfter) {
        for (const std::optional<QUuid>& id : {listed.insertAfter, insertAfter})
            if (id)
                marked.insert(*id);
    }
    if (!marked.isEmpty()) {
        // Counted from the end, because the kept rows did not change in number. With 10 old rows,
        // bottom at 2 and 11 rows now, the 8 kept ones start at row 3. Rows above them were just
        // built with the current marks.
        const qsizetype firstKept = m_model->rowCount() - (oldCount - bottom);
        for (qsizetype i = firstKept; i < m_model->rowCount() && !marked.isEmpty(); ++i) {
            const Row& row = m_model->row(int(i));
            if (row.kind != Kind::touch || !marked.contains(row.touch().id))
                continue;
            marked.remove(row.touch().id);
            // One row is exchanged for one, so no row moves: the loop's index stays right, and so
            // do the ranges of the changes collected before.
            changes.append(m_model->replaceRows(i, 1, {touchRow(source, row.touch())}));
        }
    }
    return changes;
}

// Brings header, rows, widgets, selection and note in line with the workspace. It can run at any
// time, since it compares with what was last listed instead of relying on what changed.
void ScoutTouchLog::refresh() {
    const MatchScoutDraft draft = m_workspace.draft();
    const bool isDraft = draft.status == MatchScoutDraft::Status::draft;
    const qsizetype uncertain = m_workspace.uncertainTouches().size();
    const qsizetype without = m_workspace.ralliesWithoutTouches().size();
    const qint64 toCheck = qint64(uncertain + without);

    m_title->setText(m_reviewing ? tr("To check") : tr("Touches"));
    // Stays visible during a review even at zero, or there would be no button left to switch the
    // review off.
    m_review->setVisible(m_reviewing || toCheck >= 1);
    m_review->setTitle(QString::number(toCheck));
    m_review->setAccessibleName(tr("Review Uncertain Touches and points without Touches, ") + QString::number(toCheck) +
                                tr(" to check"));
    const std::optional<ScoutTouch> selected = m_workspace.selectedTouch();
    // Confirm needs something guessed to confirm, while Delete and Done need only a selected
    // touch. All three disappear once the scout is no longer a draft.
    m_confirm->setVisible(selected && RallyTexts::hasGuesses(*selected) && isDraft);
    m_delete->setVisible(selected && isDraft);
    m_done->setVisible(selected && isDraft);

    // Row widgets hold texts of the last state: rebuild those of the rows that changed.
    // Inserted and removed rows are laid out by the list itself; a widget row replaced in
    // place can change its height, which only a new layout measures.
    const RowsSource source = rowsSource();
    // Has to come before replaceChangedRows(): the touches themselves are unchanged, so neither
    // the cache nor the quick update would notice that their texts are out of date.
    if (source.context != m_textsContext) {
        // Every touch's texts change: list every row again.
        m_texts.clear();
        m_textsContext = source.context;
        m_listed.reset();
    }
    const qsizetype touchCount = m_workspace.session().state().touches.size();
    std::optional<QList<ScoutTouchLogModel::Change>> changes = replaceChangedRows(source);
    if (!changes)
        changes = QList<ScoutTouchLogModel::Change>{m_model->setRows(computeRows(source))};
    if (!m_reviewing)
        dropUnlistedTexts(touchCount);
    if (m_reviewing) {
        // The review's rows are no starting point for the quick update, so the first refresh after
        // leaving it lists everything again.
        m_listed.reset();
    } else {
        // Records what the rows now show, for the next quick update to compare with. It must match
        // the rows just placed in the model, which is why it is written after them.
        m_listed = Listed{m_workspace.session().touchesRevision(),
                          source.draft.rallyCalls.value_or(QList<RallyCall>()),
                          source.editable,
                          source.available,
                          source.selected,
                          source.insert ? std::optional<QUuid>(source.insert->afterTouchID) : std::nullopt};
    }
    bool layout = false;
    // rebuildRowWidgets() stands before the test of replaced so that it runs for every change,
    // also for rows that were only inserted.
    for (const ScoutTouchLogModel::Change& change : std::as_const(*changes))
        if (change.changed && rebuildRowWidgets(change.first, change.last) && change.replaced)
            layout = true;
    if (layout)
        m_list->doItemsLayout();

    QString note;
    if (m_reviewing) {
        if (m_model->rowCount() == 0)
            note = tr("Every Touch is checked.");
    } else if (m_workspace.session().state().touches.isEmpty() && draft.rallyCalls.value_or(QList<RallyCall>()).isEmpty()) {
        note = tr("Touches appear here. Click one to play it again.");
    }
    // The selected touch is the list's selection too, so assistive technologies read it as selected.
    const int selectedRow = m_workspace.selectedTouchID() ? m_model->rowOf(*m_workspace.selectedTouchID()) : -1;
    if (selectedRow >= 0)
        m_list->selectionModel()->select(m_model->index(selectedRow), QItemSelectionModel::ClearAndSelect);
    else
        m_list->selectionModel()->clearSelection();

    m_empty->setText(note);
    m_empty->setVisible(!note.isEmpty());
    // Follows the two lines above because the height it works out depends on the note's text and
    // on whether it is shown.
    fitEmptyNote();
    reportModal();
}

// The note over the empty list covers its viewport, and the list is at least as high as the
// note's lines at its width: in a page that scrolls (the panes stacked) the log gets only the
// height it asks, which cut the note.
void ScoutTouchLog::fitEmptyNote() {
    m_empty->setGeometry(m_list->viewport()->geometry());
    const int frame = m_list->height() - m_list->viewport()->height();
    // isVisibleTo() asks whether the note was hidden within the log, so the answer holds before
    // the window is on screen. Without a note the least height is 0 and the list may shrink again.
    const int least = m_empty->isVisibleTo(this) ? m_empty->heightForWidth(m_list->viewport()->width()) + frame : 0;
    // Set only when it differs, as a new minimum can resize the viewport and lead straight back
    // here through the event filter.
    if (m_list->minimumHeight() != least)
        m_list->setMinimumHeight(least);
}

// Index widgets move with their rows when rows are inserted or removed above them, so
// only the rows that changed get new ones; a row that became a touch loses its widget.
// True when a row's widget was made or dropped.
bool ScoutTouchLog::rebuildRowWidgets(int first, int last) {
    // The row widgets keep the callback below, so it checks that the log still exists before it
    // calls fix().
    QPointer<ScoutTouchLog> self(this);
    const auto fixer = [self](ScoutingWorkspace::RallyWithoutTouches rally) {
        if (self)
            self->fix(rally);
    };
    bool changed = false;
    for (int i = std::max(first, 0); i <= last && i < m_model->rowCount(); ++i) {
        const ScoutTouchLogModel::Row& row = m_model->row(i);
        const QModelIndex index = m_model->index(i);
        QWidget* widget = nullptr;
        if (row.kind == ScoutTouchLogModel::Kind::rallyCall)
            widget = new ScoutRallyCallRow(m_workspace, row.callRow().rallyCall, row.callRow().point, fixer);
        else if (row.kind == ScoutTouchLogModel::Kind::point)
            widget = new ScoutPointWithoutTouchesRow(m_workspace, row.callRow().rally, fixer);
        // Setting a null widget takes away the one a former call or point row left behind. The
        // view owns index widgets and deletes the one it replaces. Touch rows that had none are
        // skipped, so they don't cause a new layout.
        if (widget || m_list->indexWidget(index)) {
            m_list->setIndexWidget(index, widget);
            changed = true;
        }
    }
    return changed;
}

// Watches both the list, for keys, and its viewport, for size. Handled keys return true so the
// list does not act on them as well; everything else goes on as usual.
bool ScoutTouchLog::eventFilter(QObject* watched, QEvent* event) {
    // The viewport's own resize: the list's comes before the list has placed its viewport.
    if (m_empty && watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitEmptyNote();
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            m_list->currentIndex().isValid()) {
            activate(m_list->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScoutTouchLog::activate(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const ScoutTouchLogModel::Row& row = m_model->row(index.row());
    if (row.kind != ScoutTouchLogModel::Kind::touch)
        return;
    // While a rally is being inserted a row only plays its touch; otherwise it is opened for
    // editing.
    if (m_workspace.rallyInsert())
        m_workspace.playTouch(row.touch().id);
    else
        m_workspace.editTouch(row.touch().id);
}

void ScoutTouchLog::confirmSelected() {
    // An open edit takes precedence: saving it is the confirmation, and the touch is not also kept
    // as it was.
    if (m_workspace.touchEdit()) {
        m_workspace.saveTouchEdit();
        return;
    }
    if (const std::optional<QUuid> id = m_workspace.selectedTouchID())
        m_workspace.keepTouch(*id);
}

void ScoutTouchLog::askDelete() {
    const std::optional<QUuid> captured = m_workspace.selectedTouchID();
    // Only one dialog at a time; the pointer is cleared when it finishes, which allows the next.
    if (!captured || m_deleteDialog)
        return;
    // The dialog acts on the touch selected when it opened, whatever is selected by then.
    QPointer<ScoutingWorkspace> workspace(&m_workspace);
    const QUuid id = *captured;
    m_deleteDialog = BCAlert::make(this, tr("Delete this Touch?"),
                                   tr("Score, serve and rotation are worked out again without it."),
                                   {{tr("Delete Touch"), BCAlert::Role::destructive,
                                     [workspace, id] {
                                         if (!workspace)
                                             return;
                                         // The selection is cleared only if the deletion went
                                         // through and this touch is still the selected one, so a
                                         // selection made meanwhile is left alone.
                                         if (ScoutingWorkspace::isApplied(workspace->deleteTouch(id)) &&
                                             workspace->selectedTouchID() == id)
                                             workspace->bindableSelectedTouchID().setValue(std::nullopt);
                                     }},
                                    {tr("Cancel"), BCAlert::Role::cancel, {}}});
    m_deleteDialog->setObjectName(QStringLiteral("scoutDeleteTouchDialog"));
    connect(m_deleteDialog, &QDialog::finished, this, [this] {
        // Deleted later rather than at once, because the dialog is still sending its finished
        // signal.
        if (m_deleteDialog)
            m_deleteDialog->deleteLater();
        m_deleteDialog = nullptr;
        reportModal();
    });
    m_deleteDialog->open();
    // After open(), which returns at once with the dialog visible; before it, isModalOpen() would
    // still say no.
    reportModal();
}

// Drops the selection and any edit in progress without calling saveTouchEdit().
void ScoutTouchLog::done() {
    m_workspace.bindableSelectedTouchID().setValue(std::nullopt);
    m_workspace.bindableTouchEdit().setValue(std::nullopt);
}

void ScoutTouchLog::fix(const ScoutingWorkspace::RallyWithoutTouches& rally) {
    if (m_editor)
        return;
    m_editor = new RallyCallEditor(m_workspace, rally, this);
    // The editor deletes itself on closing, so the handler below only forgets the pointer, unlike
    // the delete dialog's.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_editor, &QDialog::finished, this, [this] {
        m_editor = nullptr;
        reportModal();
    });
    m_editor->open();
    reportModal();
}

// The menu deletes itself when closed. Its action keeps a copy of the id, since the row that the
// reference came from may be replaced while the menu is open.
QMenu* ScoutTouchLog::contextMenuFor(const QUuid& touchID) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* insert =
        menu->addAction(RallyViewSupport::symbolIcon(QStringLiteral("text.insert")), tr("Continue Rally from Here"));
    insert->setObjectName(QStringLiteral("continueRallyFromHere"));
    insert->setEnabled(m_workspace.draft().status == MatchScoutDraft::Status::draft);
    QPointer<ScoutingWorkspace> workspace(&m_workspace);
    connect(insert, &QAction::triggered, this, [workspace, touchID] {
        if (workspace)
            workspace->startRallyInsert(touchID);
    });
    return menu;
}

void ScoutTouchLog::followSelection() {
    const std::optional<QUuid> selected = m_workspace.selectedTouchID();
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (!selected)
        return;
    // Comes before the search so that the row of a newly added touch is already in the model, with
    // its place in the layout up to date.
    refresh();
    const int row = m_model->rowOf(*selected);
    if (row < 0)
        return;
    // Qt finds the offset that centres the row; the spring takes the list there.
    QScrollBar* bar = m_list->verticalScrollBar();
    // A spring still moving would go on writing to the bar, and its passing value would be mixed
    // into the new path.
    m_scrollMotion->stop();
    const int from = bar->value();
    m_list->scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
    const int to = bar->value();
    // Undoes the jump so the spring can make the journey: from 1200 with a target of 300, the bar
    // returns to 1200 and then glides to 300. Nothing is painted in between, as control does not
    // return to the event loop.
    bar->setValue(from);
    m_scrollMotion->move(from, to);
}
