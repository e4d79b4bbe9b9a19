/*
 * Shows a hall closure as a warning banner and offers a sheet that moves the training to a free
 * hall time. The sheet's display follows from three optionals, the options, the error and the ID
 * of the move under way, and refresh redraws it from them. load runs as a view task, while move
 * hands runMove to the shared detached keeper so that the request can outlast the sheet. The
 * coroutines hold the sheet through a QPointer and test it after an await before they touch its
 * members.
 */
#include "events/ui/HallClosureNoteView.h"

#include "api/APIError.h"
#include "design/BCButton.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

// Two buttons side by side when they fit, else stacked.
class HallClosureActions : public QWidget {
public:
    // Adding the buttons to the layout makes them children of this widget. The trailing stretch
    // takes the spare room, so they stay together at the left.
    HallClosureActions(QList<QWidget*> buttons, QWidget* parent) : QWidget(parent), m_buttons(std::move(buttons)) {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(8);
        for (QWidget* b : m_buttons)
            m_layout->addWidget(b, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_layout->addStretch(1);
    }

protected:
    // The width needed is the sum of the size hints plus 8 for each gap. Buttons of 90 and 130
    // need 228: at a width of 228 they stay side by side, at 227 they stack. Size hints are used
    // because the actual widths depend on the direction being chosen.
    void resizeEvent(QResizeEvent* event) override {
        int wanted = 8 * (int(m_buttons.size()) - 1);
        for (QWidget* b : m_buttons)
            wanted += b->sizeHint().width();
        const auto direction = wanted <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() != direction)
            m_layout->setDirection(direction);
        QWidget::resizeEvent(event);
    }

private:
    QList<QWidget*> m_buttons;
    QBoxLayout* m_layout;
};

} // namespace

QString HallClosureNoteView::title(const HallClosureNote& note) { return note.title(); }

// The reason comes first for both kinds of viewer; canDecide picks only the advice that follows.
QString HallClosureNoteView::message(const HallClosureNote& note, bool canDecide) {
    return HallTimes::closureReasonText(note) + QStringLiteral(". ") +
           (canDecide ? QStringLiteral("Move the training or cancel it. Nothing is cancelled until you do.")
                      : QStringLiteral("Your coach moves the training or cancels it."));
}

HallClosureNoteView::HallClosureNoteView(HallClosureNote note, bool canDecide, std::function<void()> move,
                                         std::function<void()> cancel, QWidget* parent)
    : QWidget(parent) {
    QWidget* actions = nullptr;
    // A viewer who can't decide gets no buttons, and then neither callback is kept or called.
    if (canDecide) {
        auto* moveButton = new BCButton(QString::fromUtf8("Move…"), "arrow.right.circle", BCButton::Variant::secondary,
                                        BCButton::Size::small, false, false, std::move(move));
        auto* cancelButton = new BCButton(QString::fromUtf8("Cancel Training…"), "xmark.circle",
                                          BCButton::Variant::danger, BCButton::Size::small, false, false,
                                          std::move(cancel));
        actions = new HallClosureActions({moveButton, cancelButton}, nullptr);
    }
    m_banner = new BCBanner(title(note), message(note, canDecide), BCBanner::Tone::warning, {}, actions, this);
    m_banner->setObjectName("hallClosureNote");
    // Plain text keeps characters in the note that look like markup from being drawn as rich text.
    // The labels are tested first because the banner may have none.
    if (m_banner->titleLabel())
        m_banner->titleLabel()->setTextFormat(Qt::PlainText);
    if (m_banner->messageLabel())
        m_banner->messageLabel()->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_banner);
}

HallMoveSheet::HallMoveSheet(AppStore& store, QString eventID, std::function<void()> otherTimeOrPlace, QWidget* parent)
    : BCSheet(QStringLiteral("Move training"), parent), m_store(store), m_eventID(std::move(eventID)),
      m_otherTimeOrPlace(std::move(otherTimeOrPlace)) {
    setObjectName("hall-move-sheet");
    auto* form = new QWidget(this);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    m_errorLabel = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger, form);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    layout->addWidget(m_errorLabel);
    m_loading = eventsui::progressLine(QString::fromUtf8("Finding free hall times…"), form);
    layout->addWidget(m_loading);
    m_section = new QWidget(form);
    m_sectionLayout = new QVBoxLayout(m_section);
    m_sectionLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionLayout->setSpacing(4);
    layout->addWidget(m_section);
    auto* other = new BCButton(QString::fromUtf8("Other Time or Place…"), QString(), BCButton::Variant::secondary, BCButton::Size::medium, false, false, {}, form);
    // The explicit this-> is needed: inside the constructor the bare name means the parameter, not
    // the method.
    connect(other, &BCButton::clicked, this, [this] { this->otherTimeOrPlace(); });
    layout->addWidget(other);
    layout->addStretch(1);
    setContent(form);
    setFixedSize(420, 440);
    m_tasks = new BCViewTasks(this);
    m_tasks->task("options", [this](CancellationToken token) { return load(std::move(token)); });
    // This draws the first state from the members, so all the widgets it touches must have been
    // made above.
    refresh();
}

// Redraws the sheet from m_options, m_error and m_moving, so a change to one of them needs a call
// here to be seen. The rows are made anew each time; don't keep pointers to them.
void HallMoveSheet::refresh() {
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    // Progress shows only until there is an answer or an error. A reload after a failed move keeps
    // the old options on screen and doesn't bring this line back.
    m_loading->setVisible(!m_options && !m_error);
    m_section->setVisible(m_options.has_value());
    // takeAt gives up the layout item but leaves its widget a child of m_section. Both are
    // deleted, or old rows would stay visible under the new ones.
    while (QLayoutItem* item = m_sectionLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_options)
        return;
    const auto& note = m_options->note;
    if (note)
        m_sectionLayout->addWidget(new BCTextLabel(QStringLiteral("Free that day · ") + note->title(),
                                                   [] { return BC::Typography::footnote(); }, BC::Colors::muted,
                                                   m_section));
    if (m_options->options.isEmpty()) {
        // An empty list has two meanings: with a note the hall is closed and nothing else is free,
        // without one the training is no longer affected.
        auto* empty = new BCTextLabel(note ? QStringLiteral("No hall time is free that day.")
                                           : QString::fromUtf8("This training isn’t affected by a closed hall anymore."),
                                      [] { return BC::Typography::body(); }, BC::Colors::muted, m_section);
        empty->setObjectName("hallMoveEmpty");
        m_sectionLayout->addWidget(empty);
    }
    for (const HallMoveOption& option : m_options->options) {
        auto* row = new QPushButton(m_section);
        row->setObjectName("hallMoveOption");
        row->setFlat(true);
        row->setMinimumHeight(48);
        // While a move runs, all rows are off, and the row whose ID matches m_moving also gets the
        // busy mark below.
        row->setEnabled(!m_moving);
        row->setAccessibleName(option.place);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 4, 8, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* place = new BCTextLabel(option.place, [] { return BC::Typography::headline(); }, BC::Colors::ink, row);
        place->setTextFormat(Qt::PlainText);
        auto* time = new BCTextLabel(option.startTime + QString::fromUtf8("–") + option.endTime,
                                     [] { return BC::Typography::subheadline(); }, BC::Colors::muted, row);
        time->setTextFormat(Qt::PlainText);
        texts->addWidget(place);
        texts->addWidget(time);
        rowLayout->addLayout(texts);
        rowLayout->addStretch(1);
        if (m_moving == option.id()) {
            auto* busy = new BCPendingIndicator(BC::Colors::muted, row);
            busy->setObjectName("hallMoveProgress");
            rowLayout->addWidget(busy);
        }
        // The row captures its own copy of the option, so replacing m_options doesn't change what
        // this press sends.
        connect(row, &QPushButton::clicked, this, [this, option] { move(option); });
        m_sectionLayout->addWidget(row);
    }
    m_sectionLayout->addWidget(new BCTextLabel(QStringLiteral("The training keeps its day. Players see the new place "
                                                              "and time."),
                                               [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_section));
}

QCoro::Task<void> HallMoveSheet::load(CancellationToken token) {
    QPointer<HallMoveSheet> self(this);
    m_error.reset();
    refresh();
    // The store pointer and the ID are taken before the await, so the request itself doesn't
    // depend on the sheet's members.
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    // The failure is carried out of the catch block so that success and failure both pass the one
    // check below before they touch the sheet.
    std::exception_ptr failure;
    HallMoveOptions answer;
    try {
        answer = co_await store->loadHallMoveOptions(eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    // A closed sheet or a cancelled task drops the answer, so a late result can't overwrite newer
    // state.
    if (!self || token.isCancelled())
        co_return;
    if (!failure)
        self->m_options = answer;
    else if (!storesupport::isCancelled(failure))
        self->m_error = APIError::userMessage(failure);
    self->refresh();
}

// Updates the members without redrawing; the caller must call refresh. Success replaces the
// options and leaves the error as it is, so a failed move's message can stand above fresh options.
// A real failure replaces the error whatever keepError says; the flag matters only for a cancelled
// load, which otherwise clears it.
QCoro::Task<void> HallMoveSheet::reloadOptions(QPointer<HallMoveSheet> self, AppStore* store, QString eventID,
                                               bool keepError) {
    std::exception_ptr failure;
    HallMoveOptions answer;
    try {
        answer = co_await store->loadHallMoveOptions(eventID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure)
        self->m_options = answer;
    else if (!storesupport::isCancelled(failure))
        self->m_error = APIError::userMessage(failure);
    else if (!keepError)
        self->m_error.reset();
}

void HallMoveSheet::move(const HallMoveOption& option) {
    // Only one move runs at a time. m_moving is set before the redraw so that the new rows come up
    // disabled.
    if (m_moving)
        return;
    m_moving = option.id();
    m_error.reset();
    refresh();
    eventsui::detachedTasks().keep(runMove(QPointer(this), &m_store, m_eventID, option));
}

// Static, with its arguments by value, because it may resume after the sheet is gone.
QCoro::Task<void> HallMoveSheet::runMove(QPointer<HallMoveSheet> self, AppStore* store, QString eventID,
                                         HallMoveOption option) {
    std::exception_ptr failure;
    try {
        co_await store->moveTraining(eventID, std::move(option));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // Accepting may destroy the sheet, hence the second test. m_moving is still set during
        // accept, so a press in that time starts no second move.
        self->accept();
        if (self)
            self->m_moving.reset();
        co_return;
    }
    // A cancelled request isn't reported as an error; the rows just become usable again.
    if (storesupport::isCancelled(failure)) {
        self->m_moving.reset();
        self->refresh();
        co_return;
    }
    // The error is drawn at once, but m_moving stays set during the reload. The rows therefore
    // stay disabled until the fresh options are in, and a press can't pick an option that is about
    // to be replaced.
    self->m_error = APIError::userMessage(failure);
    self->refresh();
    co_await reloadOptions(self, store, eventID, true);
    if (!self)
        co_return;
    self->m_moving.reset();
    self->refresh();
}

void HallMoveSheet::otherTimeOrPlace() {
    // The callback is copied out before reject, since closing may destroy the sheet and its
    // members. An empty callback just closes the sheet.
    const auto next = m_otherTimeOrPlace;
    reject();
    if (next)
        next();
}
