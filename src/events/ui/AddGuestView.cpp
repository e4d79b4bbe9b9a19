#include "events/ui/AddGuestView.h"

#include "api/APIError.h"
#include "design/BCAnnouncer.h"
#include "design/BCAvatar.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "events/TextLength.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

AddGuestView::AddGuestView(AppStore& store, Event event, QWidget* parent)
    : BCSheet(QStringLiteral("Add guest"), parent), m_store(store), m_event(std::move(event)) {
    setObjectName("add-guest-sheet");
    m_form = new QWidget(this);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* title = new BCTextLabel(m_event.title, [] { return BC::Typography::headline(); }, BC::Colors::ink, m_form);
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    m_field = new QLineEdit(m_form);
    m_field->setObjectName("guest-name");
    m_field->setPlaceholderText(QStringLiteral("Guest name"));
    m_field->setAccessibleName(QStringLiteral("Guest name"));
    // Add waits past the limit (counted as typed), so a name over it stays to be shortened.
    BCCharacterLimit::mark(m_field, kLongestGuestName);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { setName(text); });
    layout->addWidget(m_field);
    // Why Add is greyed, under the name.
    m_refusal = new BCFieldMessage(std::nullopt, std::nullopt, m_form);
    m_refusal->setObjectName("guest-name-refusal");
    layout->addWidget(m_refusal);
    auto* footer = new BCTextLabel(QStringLiteral("Adds a guest as Going for this event. An existing guest with the same "
                                                  "name in your organization will be reused."),
                                   [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_form);
    footer->setWordWrap(true);
    layout->addWidget(footer);

    m_previous = new QWidget(m_form);
    m_previousLayout = new QVBoxLayout(m_previous);
    m_previousLayout->setContentsMargins(0, 0, 0, 0);
    m_previousLayout->setSpacing(4);
    layout->addWidget(m_previous);

    m_errorBlock = new eventsui::RecoveryBlock(QStringLiteral("Guest not added"), m_form);
    m_errorBlock->setRetry([this] { add(); });
    layout->addWidget(m_errorBlock);
    m_progress = eventsui::progressLine(QString::fromUtf8("Adding guest…"), m_form);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    setContent(m_form);
    setConfirm(QStringLiteral("Add"), [this] { add(); });
    resize(420, 480);

    connect(&m_store, &AppStore::attendeesChanged, this, [this] { refresh(); });
    m_tasks = new BCViewTasks(this);
    m_tasks->task("guests", [this](CancellationToken token) { return loadGuests(std::move(token)); });
    refresh();
}

void AddGuestView::setName(const QString& name) {
    if (m_saving || name == m_name)
        return;
    m_name = name;
    if (m_field->text() != name)
        m_field->setText(name);
    refresh();
}

bool AddGuestView::canAdd() const {
    return !m_saving && !refusal();
}

std::optional<QString> AddGuestView::refusal() const {
    if (m_name.trimmed().isEmpty())
        return QString::fromUtf8("Enter the guest’s name.");
    if (graphemeCount(m_name) > kLongestGuestName)
        return QStringLiteral("Enter a guest name up to 100 characters.");
    return std::nullopt;
}

QList<PredefinedGuest> AddGuestView::offeredGuests() const {
    QSet<QString> ids;
    QSet<QString> names;
    for (const Attendee& attendee : m_store.attendees().value(m_event.id)) {
        ids.insert(attendee.user.id);
        names.insert(attendee.user.displayName().toLower());
    }
    QList<PredefinedGuest> offered;
    for (const PredefinedGuest& guest : m_predefined)
        if (!ids.contains(guest.id) && !names.contains(guest.name.toLower()))
            offered.append(guest);
    return offered;
}

void AddGuestView::setPredefinedGuests(QList<PredefinedGuest> guests) {
    m_predefined = std::move(guests);
    refresh();
}

void AddGuestView::refresh() {
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    const std::optional<QString> reason = refusal();
    m_refusal->setReason(reason);
    // While it adds, its progress line shows instead of a reason.
    setConfirmRefusal(reason, m_saving);
    setDismissRefused(m_saving);
    m_errorBlock->setVisible(m_error.has_value());
    if (m_error)
        m_errorBlock->setMessage(*m_error);
    m_progress->setVisible(m_saving);

    while (QLayoutItem* item = m_previousLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<PredefinedGuest> offered = offeredGuests();
    m_previous->setVisible(!offered.isEmpty());
    if (offered.isEmpty())
        return;
    m_previousLayout->addWidget(new BCTextLabel(QStringLiteral("Previous guests"),
                                                [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_previous));
    for (const PredefinedGuest& guest : offered) {
        auto* button = new QPushButton(m_previous);
        button->setFlat(true);
        button->setObjectName(QStringLiteral("predefined-guest-") + guest.id);
        button->setAccessibleName(guest.name);
        button->setMinimumHeight(44);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(new BCAvatar(guest.name, std::nullopt, BCAvatar::Size::sm, false, button));
        auto* label = new BCTextLabel(guest.name, [] { return BC::Typography::body(); }, BC::Colors::ink, button);
        label->setTextFormat(Qt::PlainText);
        row->addWidget(label);
        row->addStretch(1);
        if (m_name == guest.name) {
            auto* check = new BCSymbolLabel("checkmark", [] { return BC::Typography::body(); }, BC::Colors::accent, button);
            check->setObjectName("predefined-guest-check");
            row->addWidget(check);
        }
        const QString name = guest.name;
        connect(button, &QPushButton::clicked, this, [this, name] {
            QMetaObject::invokeMethod(this, [this, name] { setName(name); }, Qt::QueuedConnection);
        });
        m_previousLayout->addWidget(button);
    }
}

QCoro::Task<void> AddGuestView::loadGuests(CancellationToken token) {
    QPointer<AddGuestView> self(this);
    AppStore* store = &m_store;
    const QString eventID = m_event.id;
    QList<PredefinedGuest> guests;
    try {
        guests = co_await store->loadEventGuests(eventID);
    } catch (...) {
        guests.clear(); // a failed load offers nothing and says nothing
    }
    if (!self || token.isCancelled())
        co_return;
    self->setPredefinedGuests(guests);
}

void AddGuestView::add() {
    if (m_saving)
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    eventsui::detachedTasks().keep(runAdd(QPointer(this), &m_store, m_event.id, m_name));
}

QCoro::Task<void> AddGuestView::runAdd(QPointer<AddGuestView> self, AppStore* store, QString eventID, QString name) {
    std::exception_ptr failure;
    try {
        co_await store->addGuest(std::move(eventID), std::move(name));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_saving = false;
    self->setDismissRefused(false);
    if (!failure) {
        BCAnnouncer::announce("Guest added", self);
        self->accept();
        co_return;
    }
    if (storesupport::isCancelled(failure)) {
        self->reject();
        co_return;
    }
    self->m_error = APIError::userMessage(failure);
    self->refresh();
}
