#include "events/desktop/DesktopEventSummary.h"
#include "design/BCUnsavedText.h"
#include "design/BCCharacterLimit.h"
#include "events/ui/ResponseSheet.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "design/BCButton.h"
#include "design/BCClampedText.h"
#include "design/BCComponentKit.h"
#include "design/BCFocusChain.h"
#include "design/BCRefusal.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSeparator.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BCWordFlow.h"
#include "events/desktop/DesktopEventModels.h"
#include "events/desktop/MatchRatingSeam.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"

#include <QFontMetrics>
#include <algorithm>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimeZone>
#include <QVBoxLayout>

#include <optional>
#include <unordered_map>
#include <utility>

namespace {

QWidget* summaryIconLine(const QString& symbol, BCColor color, BCTextLabel** text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new BCSymbolLabel(symbol, [] { return BC::Typography::body(); }, color, row), 0, Qt::AlignTop);
    *text = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, color, row);
    (*text)->setTextFormat(Qt::PlainText);
    (*text)->setWordWrap(true);
    layout->addWidget(*text, 1);
    return row;
}

// A link of the pane: a flat button whose size hint is kept for the whole program by what the
// stock button measures it from (its title, the font at the screen's density, the style and
// whether it is flat or a default button). The stock button shapes its title again for every
// pane made, and the pane is made again for every event chosen and every calendar shown.
class SummaryLinkButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override {
        if (!icon().isNull() || menu())
            return QPushButton::sizeHint();
        ensurePolished();
        Key key{text(), font(), style(), logicalDpiY(), isFlat(), autoDefault(), isDefault()};
        if (m_measured && m_measured->first == key)
            return m_measured->second;
        static std::unordered_map<Key, QSize, KeyHash> measured;
        auto found = measured.find(key);
        if (found == measured.end()) {
            if (measured.size() >= 256)
                measured.clear();
            found = measured.emplace(key, QPushButton::sizeHint()).first;
        }
        m_measured = std::pair(std::move(key), found->second);
        return found->second;
    }

private:
    struct Key {
        QString text;
        QFont font;
        const QStyle* style;
        int dpi;
        bool flat, autoDefault, isDefault;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return qHashMulti(0, key.text, key.font, quintptr(key.style), key.dpi, key.flat, key.autoDefault,
                              key.isDefault);
        }
    };
    mutable std::optional<std::pair<Key, QSize>> m_measured;
};

constexpr int kSummaryColumnWidest = 420;
constexpr int kSummaryFormWidest = 520;

QCoro::Task<void> summaryLoadDetail(AppStore* store, QString eventID) {
    // The detail the calendar's list has just brought is the one to show.
    if (store->eventDetailFresh(eventID))
        co_return;
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (...) {
        // The store keeps the failure in its detail errors.
    }
}

} // namespace

DesktopEventSummary::DesktopEventSummary(AppStore& store, Event event, bool editable, QWidget* parent)
    : QWidget(parent), m_store(store), m_event(std::move(event)), m_editable(editable) {
    setObjectName(QStringLiteral("macEventSummary"));
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_columns = row;
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(32);

    auto* column = new QWidget(this);
    m_column = column;
    column->setMinimumWidth(280);
    column->setMaximumWidth(kSummaryColumnWidest);
    auto* summary = new QVBoxLayout(column);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(8);
    auto* title = new BCTextLabel(QString(), [] { return BC::Typography::title2(); }, BC::Colors::ink, column);
    m_title = title;
    title->setObjectName(QStringLiteral("macEventSummary-title"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFontAdjustment([](QFont& font) { font.setWeight(QFont::Bold); });
    summary->addWidget(title);

    summary->addWidget(summaryIconLine(QStringLiteral("calendar"), BC::Colors::muted, &m_when, column));
    m_when->setObjectName(QStringLiteral("macEventSummary-date"));
    m_placeLine = summaryIconLine(QStringLiteral("mappin.and.ellipse"), BC::Colors::muted, &m_place, column);
    m_place->setObjectName(QStringLiteral("macEventSummary-location"));
    summary->addWidget(m_placeLine);
    // The hall's closure, under the place, and the description, under the answers, are made
    // when an event first has them; the detail's error, under the answers, when the detail
    // first fails to load. Few events have them: the pane of the others has no hidden widgets
    // to make, polish and lay out.
    m_summary = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::muted, column);
    m_summary->setObjectName(QStringLiteral("macEventSummary-answers"));
    m_summary->setTextFormat(Qt::PlainText);
    summary->addWidget(m_summary);
    showEventTexts();
    // The links take a line each where they do not fit beside one another (large text).
    // A coach's Attendance, between them, is made when first shown (render).
    m_links = new BCWordFlow(8);
    m_links->setContentsMargins(0, 6, 0, 0);
    m_openLink = linkButton(QStringLiteral("Open event"), QStringLiteral("event"));
    m_links->addWidget(m_openLink);
    if (m_event.type == u"GAME") {
        m_matchPlanLink = linkButton(QStringLiteral("Match plan"), QStringLiteral("matchPlan"));
        m_links->addWidget(m_matchPlanLink);
    }
    summary->addLayout(m_links);
    summary->addStretch(1);
    row->addWidget(column, 0, Qt::AlignTop);

    if (m_editable) {
        m_form = new QWidget(this);
        m_form->setObjectName(QStringLiteral("macEventSummary-form"));
        m_form->setMaximumWidth(kSummaryFormWidest);
        auto* form = new QVBoxLayout(m_form);
        form->setContentsMargins(0, 0, 0, 0);
        form->setSpacing(12);

        // The lock of an unrated match is made when the event is first locked, the editor under
        // it when the event first takes an answer (render): a locked pane holds no hidden editor.
        form->addStretch(1);
        row->addWidget(m_form, 1, Qt::AlignTop);
    }
    row->addStretch(0);

    for (auto signal : {&AppStore::detailsChanged, &AppStore::detailErrorsChanged, &AppStore::loadingDetailsChanged,
                        &AppStore::confirmedResponsesChanged,
                        &AppStore::eventsChanged, &AppStore::pendingMatchRatingsChanged, &AppStore::bootstrapChanged,
                        &AppStore::activeTeamChanged})
        connect(&m_store, signal, this, [this] { scheduleRender(); });

    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("detail"), [store = &m_store, id = m_event.id](CancellationToken) {
        return summaryLoadDetail(store, id);
    });
    render();
}

void DesktopEventSummary::makeEditor() {
    m_editor = new QWidget(m_form);
    auto* editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(8);
    // No answer yet (`choice` none) selects no segment; once one is chosen there is no way back
    // to none.
    QVariantList statuses;
    for (const ResponseStatus status : {ResponseStatus::going, ResponseStatus::maybe, ResponseStatus::notGoing})
        statuses.append(int(status));
    m_picker = new BCSegmentedControl(
        QStringLiteral("Your response"), statuses, m_choice ? QVariant(int(*m_choice)) : QVariant(),
        [](const QVariant& status) { return ResponseStatuses::label(ResponseStatus(status.toInt())); }, m_editor);
    m_picker->setObjectName(QStringLiteral("macEventSummary-picker"));
    // Never cut: a pane too narrow for the answers whole puts the form under the summary.
    m_picker->setKeepsTitlesWhole(true);
    for (int i = 0; i < m_picker->segmentCount(); ++i)
        m_picker->segment(i)->setObjectName(QStringLiteral("macEventSummary-") +
                                            ResponseStatuses::rawValue(ResponseStatus(statuses.at(i).toInt())));
    connect(m_picker, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& status) { choose(ResponseStatus(status.toInt())); });
    editor->addWidget(m_picker);
    m_reasonField = new QLineEdit(m_editor);
    m_reasonField->setObjectName(QStringLiteral("macEventSummary-reason"));
    m_reasonField->setAccessibleName(QStringLiteral("Reason (optional)"));
    m_reasonField->setPlaceholderText(QStringLiteral("e.g. arriving 20 minutes late"));
    connect(m_reasonField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_reasonTyped = !m_saving;
        setReason(text);
    });
    connect(m_reasonField, &QLineEdit::returnPressed, this, [this] {
        if (canSave())
            save();
    });
    editor->addWidget(m_reasonField);
    // A reason typed and not saved goes with the pane: every way of leaving asks first.
    BCUnsavedText::watch(
        m_editor, QStringLiteral("Reason"),
        [this] { return !m_saving && m_reasonTyped && m_reason != savedReason(); },
        [this] {
            m_reasonTyped = false;
            const QString shown = ResponseSheet::reasonShownFor(m_store.responseStatus(m_event), savedReason(), m_choice);
            m_reason = shown;
            if (m_reasonField && m_reasonField->text() != shown)
                m_reasonField->setText(shown);
            render();
        });
    // The same limit as the answer sheet's reason, counted under the field.
    auto* counter = BCCharacterLimit::makeCounter(m_editor);
    counter->setObjectName(QStringLiteral("macEventSummary-reason-count"));
    BCCharacterLimit::attach(m_reasonField, ResponseSheet::longestReason, counter);
    editor->addWidget(counter, 0, Qt::AlignRight);
    auto* footer = new QHBoxLayout;
    auto* note = new BCTextLabel(QStringLiteral("Members who can view this event can see the saved reason."),
                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_editor);
    note->setWordWrap(true);
    footer->addWidget(note, 1);
    m_save = new BCButton(QStringLiteral("Save response"), QString(), BCButton::Variant::primary,
                          BCButton::Size::medium, false, false, {}, m_editor);
    m_save->setObjectName(QStringLiteral("macEventSummary-save"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });
    footer->addWidget(m_save, 0, Qt::AlignVCenter);
    editor->addLayout(footer);
    // Why Save response is greyed.
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, m_editor);
    m_refusal->setObjectName(QStringLiteral("macEventSummary-refusal"));
    editor->addWidget(m_refusal);
    // The save's error, under the refusal, is made when a save first fails.

    // Under the lock, where the event was first locked.
    static_cast<QBoxLayout*>(m_form->layout())->insertWidget(m_lock ? 1 : 0, m_editor);
    m_reasonField->setText(m_reason);
    // Made with the pane, it follows the links in the focus chain. Made once the lock is gone,
    // it is reached by Tab after the lock's Rate match (which follows the links), as it would
    // be had it been made with the pane.
    if (m_lock)
        BCFocusChain::placeAfter(m_editor, m_lock->findChild<QWidget*>(QStringLiteral("macEventSummary-rateMatch")));
}

QPushButton* DesktopEventSummary::linkButton(const QString& text, const QString& destination) {
    auto* button = new SummaryLinkButton(text, m_column);
    button->setFlat(true);
    button->setObjectName(QStringLiteral("macEventSummary-") + destination);
    connect(button, &QPushButton::clicked, this, [this, destination] { emit destinationRequested(destination, m_event.id); });
    return button;
}

void DesktopEventSummary::setEvent(const Event& event) {
    if (event.id != m_event.id || event == m_event)
        return;
    m_event = event;
    showEventTexts();
    render();
}

void DesktopEventSummary::showEventTexts() {
    m_title->setText(m_event.title);
    m_when->setText(weekdayDayMonthShortTimeText(m_event.date));
    const bool placed = m_event.location && !m_event.location->trimmed().isEmpty();
    m_place->setText(placed ? *m_event.location : QString());
    BCKit::setVisibleWithoutEarlyLayout(m_placeLine, placed);
    auto* column = static_cast<QBoxLayout*>(m_column->layout());
    if (m_event.hallClosure && !m_closureLine) {
        m_closureLine =
            summaryIconLine(QStringLiteral("exclamationmark.triangle.fill"), BC::Colors::warning, &m_closure, m_column);
        m_closureLine->setObjectName(QStringLiteral("hallClosureNote"));
        column->insertWidget(column->indexOf(m_placeLine) + 1, m_closureLine);
    }
    if (m_closureLine) {
        const QString line =
            m_event.hallClosure ? desktopevents::hallClosureLine(*m_event.hallClosure) : QString();
        m_closure->setText(BCSeparator::kept(line));
        m_closureLine->setAccessibleName(line);
        BCKit::setVisibleWithoutEarlyLayout(m_closureLine, m_event.hallClosure.has_value());
    }
    const bool described = m_event.description && !m_event.description->trimmed().isEmpty();
    if (described && !m_description) {
        // At most three lines, of the text size shown, cut with "…"; under the answers and the
        // detail's error.
        m_description = new BCClampedText(QString(), 3, [] { return BC::Typography::callout(); }, BC::Colors::ink, m_column);
        m_description->setObjectName(QStringLiteral("macEventSummary-description"));
        m_description->setContentsMargins(0, 4, 0, 0);
        const int under = column->indexOf(m_detailError ? static_cast<QWidget*>(m_detailError) : m_summary) + 1;
        column->insertWidget(under, m_description);
    }
    if (m_description) {
        m_description->setFullText(described ? *m_event.description : QString());
        BCKit::setVisibleWithoutEarlyLayout(m_description, described);
    }
}

namespace {
int summaryLeastWidth(const QWidget* w) {
    return w ? std::max(w->minimumSizeHint().width(), w->minimumWidth()) : 0;
}
} // namespace

bool DesktopEventSummary::isStacked() const { return m_columns->direction() == QBoxLayout::TopToBottom; }

QSize DesktopEventSummary::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    const QMargins margins = m_columns->contentsMargins();
    size.setWidth(margins.left() + margins.right() + std::max(summaryLeastWidth(m_column), summaryLeastWidth(m_form)));
    if (testAttribute(Qt::WA_Resized)) // laid out: its width is known
        size.setHeight(std::max(size.height(), layout()->totalHeightForWidth(width())));
    return size;
}

void DesktopEventSummary::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QMargins margins = m_columns->contentsMargins();
    const int sideBySide = margins.left() + margins.right() + summaryLeastWidth(m_column) +
                           (m_form ? m_columns->spacing() + summaryLeastWidth(m_form) : 0);
    const auto direction = width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction != m_columns->direction()) {
        m_columns->setDirection(direction);
        // Stacked, each takes the pane's width: a layout measures a wrapped text's height at
        // the width it offers, past a narrower maximum, and would cut it.
        const bool stacked = direction == QBoxLayout::TopToBottom;
        m_column->setMaximumWidth(stacked ? QWIDGETSIZE_MAX : kSummaryColumnWidest);
        if (m_form)
            m_form->setMaximumWidth(stacked ? QWIDGETSIZE_MAX : kSummaryFormWidest);
    }
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

void DesktopEventSummary::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    // On appearing the form starts from what the store holds.
    m_appeared = true;
    m_choice = m_store.responseStatus(m_event);
    m_followedStatus = m_choice;
    m_reason = savedReason();
    m_followedReason = m_reason;
    m_reasonTyped = false;
    if (m_reasonField)
        m_reasonField->setText(m_reason);
    render();
}

QString DesktopEventSummary::savedReason() const {
    const auto confirmed = m_store.confirmedResponses();
    const auto found = confirmed.constFind(m_event.id);
    if (found != confirmed.cend() && found->reason)
        return *found->reason;
    const auto details = m_store.details();
    const auto detail = details.constFind(m_event.id);
    if (detail != details.cend() && detail->viewerRsvp && detail->viewerRsvp->reason)
        return *detail->viewerRsvp->reason;
    return QString();
}

bool DesktopEventSummary::canSave() const {
    return !m_saving && !refusal();
}

std::optional<QString> DesktopEventSummary::refusal() const {
    if (!m_choice)
        return QStringLiteral("Choose Going, Maybe or Not going.");
    if (m_choice == m_store.responseStatus(m_event) && m_reason == savedReason())
        return QStringLiteral("No changes to save.");
    // While the detail is (re)loading the store would refuse the answer: wait for it.
    if (!m_store.details().contains(m_event.id) || m_store.loadingDetails().contains(m_event.id))
        return m_store.detailErrors().contains(m_event.id) && !m_store.loadingDetails().contains(m_event.id)
                   ? QString::fromUtf8("The event didn’t load, so the response can’t be saved yet.")
                   : QString::fromUtf8("Loading the event…");
    return std::nullopt;
}

void DesktopEventSummary::choose(ResponseStatus status) {
    if (m_saving)
        return;
    m_choice = status;
    // The reason saved with another answer is no reason for Going (ResponseSheet::reasonShownFor);
    // what was typed here stays with every choice.
    if (!m_reasonTyped) {
        const QString shown = ResponseSheet::reasonShownFor(m_store.responseStatus(m_event), savedReason(), status);
        m_reason = shown;
        if (m_reasonField && m_reasonField->text() != shown)
            m_reasonField->setText(shown);
    }
    render();
}

void DesktopEventSummary::setReason(const QString& reason) {
    if (m_saving)
        return;
    m_reason = reason;
    if (m_reasonField && m_reasonField->text() != reason)
        m_reasonField->setText(reason);
    render();
}

void DesktopEventSummary::save() {
    if (!m_choice || m_saving)
        return;
    m_saving = true;
    m_error.reset();
    // The form greys while it saves, which takes the keyboard from it: it comes back when the
    // form is enabled again, to Save while there is something to save, else to the answer.
    m_saveFocusReturn.setStandIn([this]() -> QWidget* {
        if (m_save->isEnabled())
            return nullptr;
        if (m_picker->isMenuLayout())
            return m_picker->menu();
        return m_picker->segment(m_picker->selectedIndex());
    });
    if (QWidget* focused = window()->focusWidget(); focused && m_form->isAncestorOf(focused))
        m_saveFocusReturn.remember(window());
    render();
    eventsui::detachedTasks().keep(runSave(this, &m_store, m_event.id, *m_choice, m_reason));
}

QCoro::Task<void> DesktopEventSummary::runSave(QPointer<DesktopEventSummary> self, AppStore* store, QString eventID,
                                           ResponseStatus status, QString reason) {
    std::exception_ptr failure;
    try {
        co_await store->saveResponse(eventID, std::nullopt, status, reason);
    } catch (...) {
        failure = std::current_exception();
    }
    // A pane discarded meanwhile shows nothing; the store keeps the outcome.
    if (!self)
        co_return;
    if (failure) {
        const auto current = store->responseStatus(self->m_event);
        self->m_error = desktopevents::stillMarkedSentence(current) + QStringLiteral(" ") + APIError::userMessage(failure);
    } else {
        self->m_reasonTyped = false; // saved: it is the answer's reason now
    }
    self->m_saving = false;
    self->render();
    // Unless the person put the keyboard somewhere else meanwhile.
    const QWidget* focused = self->window()->focusWidget();
    if (!focused || !focused->isVisible() || !focused->isEnabled())
        self->m_saveFocusReturn.restore();
}

void DesktopEventSummary::rateMatch() {
    const auto blocking = m_store.blockingMatchRating(m_event);
    if (!blocking || m_ratingSheet)
        return;
    m_ratingSheet = desktopevents::openRatingSheet(m_store, blocking->event.id, this);
}

void DesktopEventSummary::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void DesktopEventSummary::render() {
    m_renderQueued = false;
    const auto details = m_store.details();
    const auto detail = details.constFind(m_event.id);
    const bool loaded = detail != details.cend();
    m_summary->setVisible(loaded);
    if (loaded)
        m_summary->setText(detail->summaryText());
    const auto errors = m_store.detailErrors();
    const bool failed = !loaded && errors.contains(m_event.id);
    if (failed && !m_detailError) {
        m_detailError = new eventsui::RecoveryBlock(
            QString::fromUtf8("Event couldn’t load"),
            [store = &m_store, id = m_event.id] { return summaryLoadDetail(store, id); }, m_column);
        m_detailError->setObjectName(QStringLiteral("macEventSummary-detailError"));
        auto* column = static_cast<QBoxLayout*>(m_column->layout());
        column->insertWidget(column->indexOf(m_summary) + 1, m_detailError);
    }
    if (m_detailError)
        BCKit::setVisibleWithoutEarlyLayout(m_detailError, failed);
    if (failed)
        m_detailError->setMessage(errors.value(m_event.id));
    if (m_store.isCoach() && !m_attendance) {
        m_attendance = linkButton(QStringLiteral("Attendance"), QStringLiteral("attendance"));
        m_links->insertWidget(1, m_attendance);
        // Reached by Tab where it stands, after Open event.
        QWidget::setTabOrder(m_openLink, m_attendance);
    }
    if (m_attendance)
        BCKit::setVisibleWithoutEarlyLayout(m_attendance, m_store.isCoach());
    if (!m_editable)
        return;

    // The choice follows the store's answer after appearing, except during a save.
    const auto current = m_store.responseStatus(m_event);
    if (m_appeared && current != m_followedStatus) {
        m_followedStatus = current;
        if (!m_saving)
            m_choice = current;
    }
    // So does the reason, until the user edits it: a detail that arrives after appearing
    // (the first row after sign-in, a row shown again after Back) fills it in.
    if (const QString saved = savedReason(); m_appeared && saved != m_followedReason) {
        if (!m_saving && !m_reasonTyped) {
            m_reason = ResponseSheet::reasonShownFor(current, saved, m_choice);
            if (m_reasonField && m_reasonField->text() != m_reason)
                m_reasonField->setText(m_reason);
        }
        m_followedReason = saved;
    }
    const auto blocking = m_store.blockingMatchRating(m_event);
    if (blocking && !m_lock) {
        m_lock = new QWidget(m_form);
        auto* lock = new QVBoxLayout(m_lock);
        lock->setContentsMargins(0, 0, 0, 0);
        lock->addWidget(summaryIconLine(QStringLiteral("lock.fill"), BC::Colors::ink, &m_lockText, m_lock));
        m_lockText->setObjectName(QStringLiteral("macEventSummary-lock"));
        auto* rate = new BCButton(QStringLiteral("Rate match"), QStringLiteral("star.fill"), BCButton::Variant::primary,
                                  BCButton::Size::medium, false, false, {}, m_lock);
        rate->setObjectName(QStringLiteral("macEventSummary-rateMatch"));
        connect(rate, &QAbstractButton::clicked, this, [this] { rateMatch(); });
        lock->addWidget(rate, 0, Qt::AlignLeft);
        // Over the editor, and reached by Tab after the links as it would be had it been made
        // with them.
        QWidget::setTabOrder(m_matchPlanLink ? m_matchPlanLink : m_attendance ? m_attendance : m_openLink, rate);
        static_cast<QBoxLayout*>(m_form->layout())->insertWidget(0, m_lock);
    }
    if (m_lock)
        BCKit::setVisibleWithoutEarlyLayout(m_lock, blocking.has_value());
    if (!blocking && !m_editor)
        makeEditor();
    if (m_editor)
        BCKit::setVisibleWithoutEarlyLayout(m_editor, !blocking);
    if (blocking)
        m_lockText->setText(QStringLiteral("Rate ") +
                            blocking->event.phrase(m_store.now(), QTimeZone::systemTimeZone()) +
                            QStringLiteral(" to respond to this training."));
    // A choice made in the control is drawn already (its thumb may be gliding to it).
    if (const QVariant choice = m_choice ? QVariant(int(*m_choice)) : QVariant(); m_picker && m_picker->selection() != choice)
        m_picker->setSelection(choice);
    m_form->setEnabled(!m_saving);
    if (!m_editor)
        return;
    m_save->setTitle(m_saving ? QString::fromUtf8("Saving…") : QStringLiteral("Save response"));
    const std::optional<QString> reason = refusal();
    // While it saves, its title says so instead of a reason.
    m_refusal->setReason(m_saving ? std::nullopt : reason);
    BCRefusal::apply(m_save, reason, m_saving);
    if (m_error && !m_errorRow) {
        m_errorRow = summaryIconLine(QStringLiteral("exclamationmark.triangle.fill"), BC::Colors::danger, &m_errorText,
                                     m_editor);
        m_errorText->setObjectName(QStringLiteral("macEventSummary-error"));
        static_cast<QBoxLayout*>(m_editor->layout())->addWidget(m_errorRow);
    }
    if (m_errorRow)
        BCKit::setVisibleWithoutEarlyLayout(m_errorRow, m_error.has_value());
    if (m_error)
        m_errorText->setText(*m_error);
}
