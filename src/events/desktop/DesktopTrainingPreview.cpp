/*
 * Builds and keeps up to date a pane that previews one training: its facts, a hall closure note
 * with its choices, and the plan as a time line with block cards. Signals of the store and the
 * planner meet in scheduleRender(), which queues a single render(); that takes over the stored
 * event, sets the header and error lines and ends in rebuildPlan(). The plan's widgets are made
 * anew only when a text key of their contents changes. Loads run as coroutines that don't touch
 * the pane, so their results come back through the same signals. A wish to edit that comes before
 * the detail is loaded waits in m_editWanted until a render finds the detail or its error.
 */
#include "events/desktop/DesktopTrainingPreview.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/coding/Coding.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCSurface.h"
#include "design/BCAdaptiveGridLayout.h"
#include "design/BCEnvironment.h"
#include "design/BCAlert.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCRefresh.h"
#include "design/BCStacking.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BCWordFlow.h"
#include "events/ui/EventEditorView.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/HallClosureNoteView.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QFrame>
#include <algorithm>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// Hands the label back through `text`, which must not be null, so that the caller can fill it
// later; the returned row holds both icon and label and is what gets shown or hidden. Plain text
// keeps a place or message containing "<b>" from being read as markup.
QWidget* previewIconLine(const QString& symbol, BCColor color, BCTextLabel** text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new BCSymbolLabel(symbol, [] { return BC::Typography::callout(); }, color, row));
    *text = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, color, row);
    (*text)->setTextFormat(Qt::PlainText);
    layout->addWidget(*text);
    return row;
}

// The id is taken by value because the coroutine can outlive the caller's string; the store is a
// bare pointer and must outlive the load.
QCoro::Task<void> previewLoadDetail(AppStore* store, QString eventID) {
    // The detail the calendar's list has just brought is the one to show.
    if (store->eventDetailFresh(eventID))
        co_return;
    // A failure ends here, since nobody awaits a result: render() looks for it in the store's
    // detailErrors().
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (...) {
    }
}

// The shared pointer held by the coroutine keeps the planner alive until the load ends, even when
// the preview is gone by then.
QCoro::Task<void> previewLoadPlan(std::shared_ptr<TrainingPlanner> planner) { co_await planner->load(); }

QCoro::Task<void> previewReloadPlan(std::shared_ptr<TrainingPlanner> planner) { co_await planner->reload(); }

// The window's Refresh asks for the detail again, however fresh the list's copy is.
QCoro::Task<void> previewReloadDetail(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (...) {
    }
}

// A text of nothing but spaces counts as none, so it gets neither a line of its own nor a place in
// a title.
bool previewHasText(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// `text` as it shows in at most two lines of `width` in `font`: whole when it fits, else
// its second line ends in "…".
QString previewTwoLines(const QString& text, const QFont& font, int width) {
    // Before the first layout there may be no width to measure against; the whole text stands
    // until a resize brings one.
    if (width <= 0)
        return text;
    // QTextLayout breaks lines at a line separator, not at "\n". The swap is one character for
    // one, so positions found in `shown` are also valid in `text`.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int secondStart = -1, lines = 0;
    // Each line needs its width before the next is created, as that decides where the next one
    // starts. Counting stops at three, which is enough to know that the text is too long.
    for (QTextLine line = layout.createLine(); line.isValid() && lines < 3; line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines == 2)
            secondStart = line.textStart();
    }
    layout.endLayout();
    if (lines <= 2)
        return text;
    // Everything from the second line on becomes one line before it is elided. "aaa\nbbb\nccc" has
    // its second line at 4, so the rest is "bbb ccc", and the result is "aaa\n" followed by as
    // much of that as the width holds.
    QString rest = text.mid(secondStart);
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A pixel to spare, so that the label's own wrapping keeps the cut line on one line.
    return text.left(secondStart) + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width - 2);
}

// A block's objective: at most two lines, cut with "…" when longer, the whole objective
// then its tool tip.
class PreviewObjectiveText : public BCTextLabel {
public:
    PreviewObjectiveText(const QString& text, QWidget* parent)
        : BCTextLabel(text, [] { return BC::Typography::caption(); }, BC::Colors::muted, parent), m_full(text) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setMaximumHeight(twoLines());
        // The label's font follows a change of text size first (its own connection); the two
        // lines' height and the cut follow the new font.
        BCKit::onTypeSizeChanged(this, [this] {
            setMaximumHeight(twoLines());
            cut();
        });
    }
    // Layouts ask this for the height. The cap makes a five-line objective claim two lines even
    // while the label still holds its full text.
    int heightForWidth(int width) const override {
        return std::min(BCTextLabel::heightForWidth(width), twoLines());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        BCTextLabel::resizeEvent(event);
        cut();
    }

private:
    // Two pixels beyond the two lines: a line spacing of 15 gives 32.
    int twoLines() const { return QFontMetrics(font()).lineSpacing() * 2 + 2; }
    // Cuts from m_full and not from the text on show, so that a wider card brings back words that
    // a narrower one dropped.
    void cut() {
        const QString shown = previewTwoLines(m_full, font(), contentsRect().width());
        setToolTip(shown == m_full ? QString() : m_full);
        // Setting a text can make the layout resize the label, which leads back here; leaving an
        // unchanged text alone ends that round.
        if (shown != text())
            setText(shown);
    }

    // The objective as given. text() may be the cut form, so it can't serve as the source for the
    // next cut or the tool tip.
    const QString m_full;
};

// A block's court with its first phase, drawn as the planner's phase thumbnails draw it:
// the court on its side, the arrows and the markers, fitted whole into the card.
class PreviewCourt : public QWidget {
    Q_OBJECT
public:
    // A block without a phase gets a default one, so its card still has a court of the same height
    // as the others.
    PreviewCourt(std::optional<DrillContent::Phase> phase, QString mode, QList<TrainingBlock::Assignment> assignments,
                 QWidget* parent)
        : QWidget(parent), m_phase(phase.value_or(DrillContent::Phase{})), m_assignments(std::move(assignments)) {
        m_court.mode = std::move(mode);
        setFixedHeight(150);
        setMinimumWidth(60);
    }
    const DrillContent::Phase& phase() const { return m_phase; }
    // Its court, the markers it shows and what it draws of them, as a DrillPictureMarks.
    Q_INVOKABLE QVariant drillPictureMarks() const {
        // Uses the same area as paintEvent(), so that the marks reported are where they are
        // painted.
        const QRectF area = drawingArea();
        return DiagramThumbnail::drillPictureMarks(area.size(), m_phase, m_court, m_assignments,
                                                   BCEnvironment::instance().colorScheme(this), area.topLeft());
    }

protected:
    // The drawing's width to its height: the court's length and 3 m beyond each end, to its
    // 9 m width and 3 m beyond each side.
    QRectF drawingArea() const {
        // HALF gives (9 + 6) / 15 = 1.0, any other mode (18 + 6) / 15 = 1.6. In a widget of 200 by
        // 150 the full court is limited by the width: 200 by 125, starting 12.5 down. The half
        // court is limited by the height: 150 by 150, starting 25 in.
        const double aspect = ((m_court.mode == u"HALF" ? 9.0 : 18.0) + 6.0) / 15.0;
        const double h = std::min(double(height()), width() / aspect);
        return {(width() - h * aspect) / 2, (height() - h) / 2, h * aspect, h};
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = drawingArea();
        QPainterPath clip;
        clip.addRoundedRect(area, 6, 6);
        // The clip is given in the widget's coordinates and so comes before the translation; set
        // after it, the clip would be shifted by the area's corner a second time.
        painter.setClipPath(clip);
        painter.translate(area.topLeft());
        DiagramThumbnail::paint(painter, area.size(), m_phase, m_court, m_assignments,
                                BCEnvironment::instance().colorScheme(this));
    }

private:
    DrillContent::Phase m_phase;
    DrillContent::Court m_court;
    QList<TrainingBlock::Assignment> m_assignments;
};

// The plan on a time line: the headline, its length and end, and the blocks in order.
class PreviewSessionTimeline : public QWidget {
public:
    PreviewSessionTimeline(const QList<TrainingPlanner::Block>& blocks, const QDateTime& start, QWidget* parent)
        : QWidget(parent), m_blocks(blocks) {
        setObjectName(QStringLiteral("macSessionTimeline"));
        // A missing or negative duration counts as 0, here and in paintEvent() alike, so that the
        // widths drawn add up to the whole line. Blocks of 20, none and 40 minutes total 60.
        qint64 total = 0;
        for (const auto& block : blocks)
            total += std::max<qint64>(0, block.durationMin.value_or(0));
        m_total = total;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        auto* head = new QBoxLayout(QBoxLayout::LeftToRight);
        BCKit::stackAtAccessibilitySizes(head, this, head->spacing(), 2);
        auto* title = new BCTextLabel(QStringLiteral("Session"), [] { return BC::Typography::headline(); },
                                      BC::Colors::ink, this);
        head->addWidget(title);
        head->addStretch(1);
        // A start at 19:00 with 90 minutes of blocks ends at 20:30. The end is turned into local
        // time before it is written.
        const QDateTime end = start.addSecs(total * 60).toLocalTime();
        auto* length = new BCTextLabel(QString::number(total) + QStringLiteral(" min · ends ") +
                                           shortTimeText(end),
                                       [] { return BC::Typography::callout(); }, BC::Colors::muted, this);
        length->setObjectName(QStringLiteral("macSessionTimeline-total"));
        head->addWidget(length);
        layout->addLayout(head);
        // Room for the bar, which is painted and not laid out. With the bottom margin of 16 it
        // leaves 40 pixels under the headline; the bar takes those from 28 to 16 above the bottom
        // edge, so 12 stay free over it. Change these numbers together with those in paintEvent().
        layout->addSpacing(24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BC::Colors::muted.resolve().lighter(170));
        painter.drawRoundedRect(rect(), 12, 12);
        // Without any minutes there are no shares to draw, and the division below would be by
        // zero.
        if (m_total <= 0)
            return;
        const QRectF line(16, height() - 28, width() - 32, 12);
        double x = line.left();
        int i = 0;
        for (const auto& block : m_blocks) {
            const double w = line.width() * double(std::max<qint64>(0, block.durationMin.value_or(0))) / double(m_total);
            painter.setBrush(i++ % 2 ? BC::Colors::violet.resolve() : BC::Colors::violet.resolve().lighter(140));
            painter.drawRect(QRectF(x, line.top(), w, line.height()));
            x += w;
        }
    }

private:
    QList<TrainingPlanner::Block> m_blocks;
    qint64 m_total = 0;
};

} // namespace

// The order matters in here: showPlace() and showClosure() run as soon as the widgets they fill
// exist, and render() comes last because it touches the header, both error lines and the plan area
// without checking that they were made.
DesktopTrainingPreview::DesktopTrainingPreview(AppStore& store, Event event, std::shared_ptr<TrainingPlanner> planner,
                                       std::function<void()> open, QWidget* parent)
    : QWidget(parent), m_store(store), m_event(std::move(event)), m_planner(std::move(planner)),
      m_openAction(std::move(open)) {
    setObjectName(QStringLiteral("macTrainingPreview"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(20);
    // Less margin at the accessibility sizes, where the preview beside the list is narrow for
    // its grown texts.
    const auto margins = [column] {
        const int margin = BCEnvironment::instance().isAccessibilitySize() ? 16 : 24;
        column->setContentsMargins(margin, margin, margin, margin);
    };
    margins();
    // With the page as the context, the connection ends together with the layout that the lambda
    // holds.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, page, margins);
    scroll->setWidget(page);
    outer->addWidget(scroll);

    // Header: the titles and the planner's button, which goes under them at the accessibility
    // sizes.
    auto* header = new QBoxLayout(QBoxLayout::LeftToRight);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    // A step smaller at the accessibility sizes, where the preview's column held the title1 of
    // a three-word title a word a line.
    auto* title = new BCTextLabel(
        m_event.title,
        [] {
            return BCEnvironment::instance().isAccessibilitySize() ? BC::Typography::title3()
                                                                   : BC::Typography::title1();
        },
        BC::Colors::ink, page);
    m_title = title;
    title->setObjectName(QStringLiteral("macTrainingPreview-title"));
    title->setTextFormat(Qt::PlainText);
    title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::Bold); });
    titles->addWidget(title);
    // The facts as words of a line: each whole, the next under them where the width beside
    // the planner's button runs out (a fact squeezed beside the others wraps word by word).
    auto* facts = new QWidget(page);
    facts->setObjectName(QStringLiteral("macTrainingPreview-facts"));
    auto* labels = new BCWordFlow(14, facts);
    labels->addWidget(previewIconLine(QStringLiteral("calendar"), BC::Colors::muted, &m_when, page));
    m_when->setText(weekdayDayMonthShortTimeText(m_event.date));
    m_when->setObjectName(QStringLiteral("macTrainingPreview-date"));
    m_placeLine = previewIconLine(QStringLiteral("mappin.and.ellipse"), BC::Colors::muted, &m_place, page);
    m_place->setObjectName(QStringLiteral("macTrainingPreview-location"));
    labels->addWidget(m_placeLine);
    // Needs both m_place and m_placeLine, which the call above has just set.
    showPlace();
    m_answersLine = previewIconLine(QStringLiteral("person.2"), BC::Colors::muted, &m_answers, page);
    m_answers->setObjectName(QStringLiteral("macTrainingPreview-answers"));
    labels->addWidget(m_answersLine);
    titles->addWidget(facts);
    header->addLayout(titles, 1);
    m_open = new BCButton(QStringLiteral("Open planner"), QStringLiteral("rectangle.and.pencil.and.ellipsis"),
                          BCButton::Variant::secondary, BCButton::Size::small, false, false, {}, page);
    m_open->setObjectName(QStringLiteral("openTrainingPlanner"));
    m_open->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The action is optional; without one a click does nothing.
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        if (m_openAction)
            m_openAction();
    });
    header->addWidget(m_open, 0, Qt::AlignLeft | Qt::AlignTop);
    BCKit::stackAtAccessibilitySizes(header, page, header->spacing(), 12);
    column->addLayout(header);

    // Hall closure: its note (none while the training's hall is open) and what its choices say.
    m_closureHolder = new QWidget(page);
    auto* closureLayout = new QVBoxLayout(m_closureHolder);
    closureLayout->setContentsMargins(0, 0, 0, 0);
    // The holder keeps the note's place in the column, since showClosure() deletes the note and
    // makes another whenever the closure changes.
    column->addWidget(m_closureHolder);
    showClosure();
    m_cancelErrorLine =
        previewIconLine(QStringLiteral("exclamationmark.circle.fill"), BC::Colors::danger, &m_cancelErrorText, page);
    m_cancelErrorText->setObjectName(QStringLiteral("macTrainingPreview-cancelError"));
    column->addWidget(m_cancelErrorLine);
    m_editErrorLine =
        previewIconLine(QStringLiteral("exclamationmark.circle.fill"), BC::Colors::danger, &m_editErrorText, page);
    m_editErrorText->setObjectName(QStringLiteral("macTrainingPreview-editError"));
    column->addWidget(m_editErrorLine);

    m_plan = new QWidget(page);
    m_planLayout = new QVBoxLayout(m_plan);
    m_planLayout->setContentsMargins(0, 0, 0, 0);
    m_planLayout->setSpacing(20);
    column->addWidget(m_plan);
    column->addStretch(1);

    // One store update can send several of these signals; through scheduleRender() they end in one
    // render. The list deduces a single pointer type, so a signal added here must have the same
    // signature as the others.
    for (auto signal : {&AppStore::detailsChanged, &AppStore::detailErrorsChanged, &AppStore::eventWritesChanged,
                        &AppStore::bootstrapChanged, &AppStore::activeTeamChanged, &AppStore::eventsChanged,
                        &AppStore::pastEventsChanged})
        connect(&m_store, signal, this, [this] { scheduleRender(); });
    if (m_planner)
        connect(m_planner.get(), &TrainingPlanner::changed, this, [this] { scheduleRender(); });

    m_tasks = new BCViewTasks(this);
    // The task gets the store and the id instead of `this`, so the load doesn't depend on the
    // preview's members.
    m_tasks->task(QStringLiteral("detail"), [store = &m_store, id = m_event.id](CancellationToken) {
        return previewLoadDetail(store, id);
    });
    // The window's Refresh: the plan another coach changed and the answers given meanwhile.
    // Edits not yet saved from this computer stay.
    BCRefresh::provide(this, [this] {
        // Kept outside the preview's own tasks: a refresh goes on when the pane closes, and it
        // holds only the planner, the store and the id.
        if (m_planner)
            eventsui::detachedTasks().keep(previewReloadPlan(m_planner));
        eventsui::detachedTasks().keep(previewReloadDetail(&m_store, m_event.id));
    });
    // Drawn at once and not queued, so the pane is complete when the constructor returns.
    render();
}

// Does nothing while a sheet is set or once the closure is gone, which can happen between showing
// the note and the click.
void DesktopTrainingPreview::moveTraining() {
    if (m_moveSheet || !m_event.hallClosure)
        return;
    // The choice may be made after the preview is gone, and the queued call runs later still, so
    // the pointer is checked at both points.
    QPointer<DesktopTrainingPreview> self(this);
    // The sheet closes first; the editor opens after that turn of the loop.
    auto* sheet = new HallMoveSheet(m_store, m_event.id, [self] {
        if (self)
            QMetaObject::invokeMethod(self, [self] {
                if (self)
                    self->otherTimeOrPlace();
            }, Qt::QueuedConnection);
    }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_moveSheet = sheet;
    sheet->open();
}

// With the detail at hand the editor opens straight away. Otherwise the wish is noted in
// m_editWanted, and a later render() either opens the editor or shows why the detail could not be
// read.
void DesktopTrainingPreview::otherTimeOrPlace() {
    if (!m_store.activeTeam())
        return;
    if (m_store.details().contains(m_event.id)) {
        openEditorNow();
        return;
    }
    // The save needs the loaded detail: wait for it, and ask for it again.
    m_editWanted = true;
    // Started before render(): a QCoro task runs at once up to its first suspension, so
    // loadingDetails() can already tell a running load from an error left by an earlier one.
    eventsui::detachedTasks().keep(previewLoadDetail(&m_store, m_event.id));
    // Hides the error of an earlier try, because the line is not shown while the editor is wanted.
    render();
}

// The wish is dropped first, whatever follows, so that other calls queued by render() find nothing
// left to do. The team is read again since it may have changed during the wait.
void DesktopTrainingPreview::openEditorNow() {
    m_editWanted = false;
    const auto team = m_store.activeTeam();
    if (!team || m_editor)
        return;
    // A local copy, so that the iterator and cend() belong to the same container for as long as
    // they are used.
    const auto details = m_store.details();
    const auto detail = details.constFind(m_event.id);
    // The detail's event is preferred; the pane's own copy stands in when there is no detail.
    const Event base = detail != details.cend() ? detail->event : m_event;
    // The callback is empty because the pane doesn't take the saved event from the editor:
    // followEvent() picks it up from the store.
    auto* editor = new EventEditorView(m_store, EventDraft(*team, base), [](const Event&) {}, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = editor;
    editor->open();
}

// One question at a time; the training is cancelled only from the question's callback.
void DesktopTrainingPreview::confirmCancel() {
    if (m_cancelQuestion)
        return;
    m_cancelQuestion = eventsui::askToCancelTraining(this, [this] { cancelTraining(); });
}

// The message of an earlier failure is cleared and drawn away first, so that it doesn't stand
// beside the new attempt.
void DesktopTrainingPreview::cancelTraining() {
    m_cancelError.reset();
    render();
    eventsui::detachedTasks().keep(runCancel(this, &m_store, m_event.id));
}

// The preview may be destroyed while the store deletes the event. Store and id are therefore
// passed in, and `self` is checked after the wait before any member is used.
QCoro::Task<void> DesktopTrainingPreview::runCancel(QPointer<DesktopTrainingPreview> self, AppStore* store, QString eventID) {
    std::exception_ptr failure;
    try {
        co_await store->deleteEvent(eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a real failure is shown. A cancelled request is no news to the user, and a success
    // reaches the pane through the store's signals.
    if (!self || !failure || storesupport::isCancelled(failure))
        co_return;
    self->m_cancelError = APIError::userMessage(failure);
    self->render();
}

void DesktopTrainingPreview::setTimelineBuilder(TimelineBuilder builder) {
    m_timelineBuilder = std::move(builder);
    // The builder is not part of the key, so the key is emptied to force a rebuild; rebuildPlan()
    // makes no empty key, so this can't match.
    m_planShown.clear();
    rebuildPlan();
}

void DesktopTrainingPreview::retryPlan() {
    if (!m_planner)
        return;
    // The outcome isn't awaited here: the planner's changed signal leads to the render that shows
    // the plan or the new error.
    eventsui::detachedTasks().keep(previewLoadPlan(m_planner));
}

// Any number of calls before the event loop turns give one render. Queuing also means that a
// signal sent in the middle of a store or planner change doesn't rebuild widgets during it.
void DesktopTrainingPreview::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

// Hides the whole row, since the icon would otherwise stand alone beside an empty text.
void DesktopTrainingPreview::showPlace() {
    const bool placed = previewHasText(m_event.location);
    m_place->setText(placed ? *m_event.location : QString());
    m_placeLine->setVisible(placed);
}

void DesktopTrainingPreview::showClosure() {
    // An unchanged closure keeps its note, so ordinary renders don't replace the buttons under the
    // pointer. Without a note the steps below run each time, which costs nothing when there is no
    // closure.
    if (m_closure && m_closureShown == m_event.hallClosure)
        return;
    delete m_closure;
    m_closure = nullptr;
    m_closureShown = m_event.hallClosure;
    if (!m_event.hallClosure)
        return;
    m_closure = new HallClosureNoteView(*m_event.hallClosure, m_store.isCoach(), [this] { moveTraining(); },
                                        [this] { confirmCancel(); }, m_closureHolder);
    m_closure->setObjectName(QStringLiteral("macTrainingPreview-closure"));
    m_closureHolder->layout()->addWidget(m_closure);
}

void DesktopTrainingPreview::followEvent() {
    const std::optional<Event> stored = eventsui::storedEvent(m_store, m_event.id);
    // An event the store no longer has leaves the last known values on show. An equal one needs no
    // work.
    if (!stored || *stored == m_event)
        return;
    m_event = *stored;
    m_title->setText(m_event.title);
    m_when->setText(weekdayDayMonthShortTimeText(m_event.date));
    showPlace();
    showClosure();
}

void DesktopTrainingPreview::render() {
    // Cleared before the work, so that a signal arriving during this render can queue the next one
    // instead of being lost.
    m_renderQueued = false;
    // The training as the store has it now: moved, renamed, or out of its closed hall.
    followEvent();
    const auto details = m_store.details();
    const auto detail = details.constFind(m_event.id);
    const bool loaded = detail != details.cend();
    // The answers come with the detail, so their row stays hidden until it is loaded.
    m_answersLine->setVisible(loaded);
    if (loaded)
        m_answers->setText(detail->summaryText());
    if (m_editWanted) {
        const auto errors = m_store.detailErrors();
        if (loaded) {
            // Opened from the event loop and not in the middle of a render. Several renders may
            // queue this before it runs; the first call clears m_editWanted and the rest pass by.
            QMetaObject::invokeMethod(this, [self = QPointer(this)] {
                if (self && self->m_editWanted)
                    self->openEditorNow();
            }, Qt::QueuedConnection);
        } else if (errors.contains(m_event.id) && !m_store.loadingDetails().contains(m_event.id)) {
            // The detail could not be read: say so instead of opening an editor that can't save.
            m_editWanted = false;
            if (m_editErrorText)
                m_editErrorText->setText(errors.value(m_event.id));
        }
    }
    // While a write of this event is under way the note's choices are greyed, so a second cancel
    // or move can't be started from them.
    if (m_closure)
        m_closure->setEnabled(!m_store.eventWrites().contains(m_event.id));
    // Both error lines belong to the note's choices and go away with it, for instance when the
    // training moves to an open hall.
    m_cancelErrorLine->setVisible(m_closure && m_cancelError.has_value());
    if (m_cancelError)
        m_cancelErrorText->setText(*m_cancelError);
    // The text is kept after it is hidden, so the other conditions decide: the line goes while a
    // new try waits and once the detail has loaded.
    m_editErrorLine->setVisible(m_closure && !m_editWanted && !m_editErrorText->text().isEmpty() && !loaded);
    const bool manage = m_planner && m_planner->canManage();
    m_open->setTitle(manage ? QStringLiteral("Open planner") : QStringLiteral("View plan"));
    // Until the plan is loaded there is nothing to open, whoever is looking.
    m_open->setEnabled(m_planner && m_planner->loaded());
    rebuildPlan();
}

void DesktopTrainingPreview::rebuildPlan() {
    // A key of what the plan area shows, so it is rebuilt only when that changes.
    QString key;
    if (!m_planner)
        key = QStringLiteral("loading");
    else if (m_planner->error())
        key = QStringLiteral("error:") + *m_planner->error();
    else if (!m_planner->loaded())
        key = QStringLiteral("loading");
    else if (m_planner->blocks().isEmpty())
        key = QStringLiteral("empty:") + (m_planner->canManage() ? QStringLiteral("1") : QStringLiteral("0"));
    else {
        // The separators are control characters that keep neighbouring fields apart: without them
        // title "ab" with objective "c" would give the same key as "a" with "bc". A field newly
        // shown on a card must be added here, or a change to it won't be drawn.
        key = QStringLiteral("plan");
        // A missing title and an empty one give the same key because both show as untitled. A
        // missing duration and 0 differ, as only the latter gets a minutes label. The first phase
        // goes in encoded whole, so any encoded change to the drawing counts.
        for (const auto& block : m_planner->blocks())
            key += QChar(0x1F) + block.id + QChar(0x1E) + block.title.value_or(QString()) + QChar(0x1E) +
                   block.objective.value_or(QString()) + QChar(0x1E) +
                   (block.durationMin ? QString::number(*block.durationMin) : QString()) + QChar(0x1E) + block.courtMode +
                   QChar(0x1E) + (block.firstPhase ? QString::fromUtf8(coding::encode(*block.firstPhase, coding::wire()))
                                                   : QString());
        // The courts are drawn with their assignments, so giving a slot to another player has to
        // redraw them.
        for (const auto& block : m_planner->blocks())
            for (const auto& assignment : block.assignments)
                key += QChar(0x1D) + assignment.participantSlotId + u'=' + assignment.playerId.value_or(QString());
    }
    // The time line starts at the training's start: a moved training draws it again.
    key += QChar(0x1D) + m_event.date.toString(Qt::ISODate);
    // The notice speaks of the plan below it, so it needs one that is loaded and free of error.
    // Being in the key, it comes and goes even when the blocks stay the same.
    const bool notSynced = m_planner && m_planner->loaded() && !m_planner->error() && m_planner->notSynced();
    if (notSynced)
        key += QChar(0x1D) + QStringLiteral("not synced");
    if (key == m_planShown)
        return;
    m_planShown = key;
    // takeAt() hands over the item but deleting the item leaves its widget alive, so both are
    // deleted.
    while (QLayoutItem* item = m_planLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Same order of cases as for the key above: an error comes before loading, and loading before
    // the blocks. The two must stay in step, or a change of state could leave the old widgets
    // standing.
    if (m_planner && m_planner->error()) {
        BCTextLabel* text = nullptr;
        QWidget* line = previewIconLine(QStringLiteral("exclamationmark.triangle.fill"), BC::Colors::warning, &text, m_plan);
        text->setText(*m_planner->error());
        text->setObjectName(QStringLiteral("macTrainingPreview-planError"));
        m_planLayout->addWidget(line);
        auto* retry = new BCButton(QStringLiteral("Try again"), QStringLiteral("arrow.clockwise"), BCButton::Variant::secondary,
                                   BCButton::Size::small, false, false, {}, m_plan);
        retry->setObjectName(QStringLiteral("macTrainingPreview-retryPlan"));
        // The click can't delete its own button: the planner's change only queues a render, which
        // clears this area later.
        connect(retry, &QAbstractButton::clicked, this, [this] { retryPlan(); });
        m_planLayout->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    if (!m_planner || !m_planner->loaded()) {
        QWidget* loading = eventsui::progressLine(QString::fromUtf8("Loading training plan…"), m_plan);
        loading->setObjectName(QStringLiteral("macTrainingPreview-loading"));
        m_planLayout->addWidget(loading);
        return;
    }
    if (notSynced) {
        // The plan below is the server's: what the planner holds beyond it has not reached it.
        BCTextLabel* text = nullptr;
        QWidget* line = previewIconLine(QStringLiteral("arrow.triangle.2.circlepath"), BC::Colors::warning, &text, m_plan);
        line->setObjectName(QStringLiteral("macTrainingPreview-notSynced"));
        text->setWordWrap(true);
        text->setText(QString::fromUtf8("Not yet synced: changes made in the planner on this computer aren’t on the "
                                        "server yet. This is the plan the server holds."));
        m_planLayout->addWidget(line);
    }
    const QList<TrainingPlanner::Block> blocks = m_planner->blocks();
    if (blocks.isEmpty()) {
        auto* empty = new BCEmptyState(QStringLiteral("No plan yet"),
                                       m_planner->canManage()
                                           ? QStringLiteral("Open the planner to add blocks from the library or the court.")
                                           : QString::fromUtf8("Your coach hasn’t added a plan for this training."),
                                       QStringLiteral("rectangle.dashed"), nullptr, m_plan);
        empty->setObjectName(QStringLiteral("macTrainingPreview-empty"));
        m_planLayout->addWidget(empty);
        return;
    }
    // The builder is optional and may also return null; in both cases the plain time line is used.
    // It gets m_plan as the parent, so its widget is cleared with the rest on the next rebuild.
    QWidget* timeline = m_timelineBuilder ? m_timelineBuilder(m_planner, m_event.date, m_plan) : nullptr;
    m_planLayout->addWidget(timeline ? timeline : new PreviewSessionTimeline(blocks, m_event.date, m_plan));
    m_planLayout->addWidget(new BCTextLabel(QStringLiteral("Blocks"), [] { return BC::Typography::headline(); },
                                            BC::Colors::ink, m_plan));
    auto* grid = new QWidget(m_plan);
    auto* cards = new BCAdaptiveGridLayout(grid);
    cards->setMinimumColumnWidth(220);
    cards->setColumnSpacing(14);
    cards->setRowSpacing(14);
    for (int i = 0; i < blocks.size(); ++i) {
        const auto& block = blocks[i];
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, BC::Radius::card, grid);
        card->setObjectName(QStringLiteral("macTrainingPreview-block-") + block.id);
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 12, 12, 12);
        lines->setSpacing(6);
        auto* court = new PreviewCourt(block.firstPhase, block.courtMode, block.assignments, card);
        court->setObjectName(QStringLiteral("macTrainingPreview-court"));
        lines->addWidget(court);
        auto* titleRow = new QBoxLayout(QBoxLayout::LeftToRight);
        BCKit::stackAtAccessibilitySizes(titleRow, card, titleRow->spacing(), 2);
        // Blocks are numbered from 1 in plan order: a second block with a blank title reads "2.
        // Untitled block".
        const QString name = previewHasText(block.title) ? *block.title : QStringLiteral("Untitled block");
        auto* title = new BCTextLabel(QString::number(i + 1) + QStringLiteral(". ") + name,
                                      [] { return BC::Typography::body(); }, BC::Colors::ink, card);
        title->setObjectName(QStringLiteral("macTrainingPreview-blockTitle"));
        title->setTextFormat(Qt::PlainText);
        title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::DemiBold); });
        titleRow->addWidget(title, 1);
        // No label without a duration, while a set duration of 0 shows "0 min".
        if (block.durationMin) {
            auto* minutes = new BCTextLabel(QString::number(*block.durationMin) + QStringLiteral(" min"),
                                            [] { return BC::Typography::caption(); }, BC::Colors::muted, card);
            minutes->setObjectName(QStringLiteral("macTrainingPreview-blockMinutes"));
            titleRow->addWidget(minutes);
        }
        lines->addLayout(titleRow);
        if (previewHasText(block.objective)) {
            auto* objective = new PreviewObjectiveText(*block.objective, card);
            objective->setObjectName(QStringLiteral("macTrainingPreview-objective"));
            lines->addWidget(objective);
        }
        cards->addWidget(card);
    }
    m_planLayout->addWidget(grid);
}

#include "DesktopTrainingPreview.moc"
