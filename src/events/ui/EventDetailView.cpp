#include "events/ui/EventDetailView.h"

#include "api/AccountRecords.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "events/ui/EventViewSupport.h"
#include "events/ui/ResponseControls.h"
#include "store/AppStore.h"

#include <QFrame>
#include <QLocale>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QCoro::Task<void> loadDetail(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventDetail(std::move(eventID));
    } catch (...) {
        // The store keeps the failure in its detail errors; the screen shows it from there.
    }
}

QCoro::Task<void> loadAttendance(AppStore* store, QString eventID) {
    try {
        co_await store->loadAttendance(std::move(eventID));
    } catch (...) {
        // Kept by the store and shown by the views of the attendance.
    }
}

QCoro::Task<void> loadMatchPlan(AppStore* store, QString eventID) {
    try {
        co_await store->loadMatchPlan(std::move(eventID));
    } catch (...) {
    }
}

QCoro::Task<void> loadMatchRatings(AppStore* store, QString eventID) {
    try {
        co_await store->loadMatchRatings(std::move(eventID));
    } catch (...) {
    }
}

QCoro::Task<void> loadEventCards(AppStore* store, QString eventID) {
    try {
        co_await store->loadEventCards(std::move(eventID));
    } catch (...) {
    }
}

std::optional<QString> storedType(const AppStore& store, const QString& eventID) {
    const auto details = store.details();
    const auto found = details.constFind(eventID);
    if (found == details.cend())
        return std::nullopt;
    return found->event.type;
}

} // namespace

EventDetailView::Model EventDetailView::compute(const AppStore& store, const QString& eventID) {
    Model model;
    const auto details = store.details();
    const auto errors = store.detailErrors();
    if (const auto e = errors.constFind(eventID); e != errors.cend())
        model.error = *e;
    if (const auto d = details.constFind(eventID); d != details.cend()) {
        const Event& event = d->event;
        model.event = event;
        model.title = event.title;
        model.training = event.type == QLatin1String("TRAINING");
        if (event.team)
            model.teamName = event.team->name;
        if (event.description && nonBlank(*event.description))
            model.description = *event.description;
        return model;
    }
    model.title = QStringLiteral("Event");
    const QList<Event> events = store.events();
    for (const Event& e : events)
        if (e.id == eventID) {
            model.title = e.title;
            break;
        }
    return model;
}

EventDetailView::EventDetailView(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)),
      m_render(this, [this] { return compute(m_store, m_eventID); }, [this](const Model& m) { apply(m); }) {
    setObjectName("event-detail");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 4, 20, 24);
    auto* column = new QWidget(this);
    column->setMaximumWidth(600);
    outer->addWidget(column, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    m_loading = eventsui::progressLine(QString::fromUtf8("Loading event…"), column);
    m_loading->setObjectName("event-loading");
    layout->addWidget(m_loading);

    const auto retry = [this] { eventsui::detachedTasks().keep(loadDetail(&m_store, m_eventID)); };
    m_loadError = new eventsui::RecoveryBlock(QString::fromUtf8("Event couldn’t load"), column);
    m_loadError->setObjectName("event-load-error");
    m_loadError->setRetry(retry);
    layout->addWidget(m_loadError);
    m_refreshError = new eventsui::RecoveryBlock(QString::fromUtf8("Event couldn’t refresh"), column);
    m_refreshError->setObjectName("event-refresh-error");
    m_refreshError->setRetry(retry);
    layout->addWidget(m_refreshError);

    m_team = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, column);
    m_team->setObjectName("event-team");
    m_team->setTextFormat(Qt::PlainText);
    layout->addWidget(m_team);

    m_card = new QWidget(column);
    m_card->setObjectName("event-card");
    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(8);
    m_cardTitle = new BCTextLabel(QString(), [] { return BC::Typography::title2(); }, BC::Colors::ink, m_card);
    m_cardTitle->setObjectName("event-card-title");
    m_cardWhen = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_card);
    m_cardWhen->setObjectName("event-card-when");
    for (auto* label : {m_cardTitle, m_cardWhen}) {
        label->setTextFormat(Qt::PlainText);
        m_cardLayout->addWidget(label);
    }
    layout->addWidget(m_card);

    m_descriptionBlock = new QWidget(column);
    m_descriptionBlock->setObjectName("event-description-block");
    auto* description = new QVBoxLayout(m_descriptionBlock);
    description->setContentsMargins(0, 0, 0, 0);
    description->setSpacing(14);
    auto* divider = new QFrame(m_descriptionBlock);
    divider->setFrameShape(QFrame::HLine);
    description->addWidget(divider);
    m_description = new BCTextLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::ink, m_descriptionBlock);
    m_description->setObjectName("event-description");
    m_description->setTextFormat(Qt::PlainText);
    description->addWidget(m_description);
    layout->addWidget(m_descriptionBlock);

    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] { eventsui::detachedTasks().keep(refresh()); });

    m_tasks = new BCViewTasks(this);
    m_tasks->task("load", [this](CancellationToken token) { return loadOnAppear(std::move(token)); });
    m_render.flush();
}

void EventDetailView::apply(const Model& model) {
    setProperty("navigationTitle", model.title);
    setWindowTitle(model.title);
    const bool loaded = model.event.has_value();
    m_loading->setVisible(!loaded && !model.error);
    m_loadError->setVisible(!loaded && model.error.has_value());
    m_refreshError->setVisible(loaded && model.error.has_value());
    if (model.error) {
        m_loadError->setMessage(*model.error);
        m_refreshError->setMessage(*model.error);
    }
    m_team->setVisible(loaded && !model.training && model.teamName.has_value());
    m_team->setText(model.teamName.value_or(QString()));
    m_card->setVisible(loaded);
    m_descriptionBlock->setVisible(loaded && !model.training && model.description.has_value());
    m_description->setText(model.description.value_or(QString()));
    if (!loaded)
        return;
    m_cardTitle->setText(model.event->title);
    m_cardWhen->setText(QLocale().toString(model.event->date.toLocalTime(), QLocale::LongFormat));
    if (!m_controls || m_controls->property("training").toBool() != model.training) {
        delete m_controls;
        // The desktop shows a training's answer under its heading, as the training inspector does.
        m_controls = new ResponseControls(m_store, *model.event, model.training, m_card);
        m_controls->setProperty("training", model.training);
        m_cardLayout->addWidget(m_controls);
    }
}

QCoro::Task<void> EventDetailView::loadOnAppear(CancellationToken token) {
    QPointer<EventDetailView> self(this);
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    co_await loadDetail(store, eventID);
    if (!self || token.isCancelled())
        co_return;
    co_await loadAttendance(store, eventID);
    if (!self || token.isCancelled())
        co_return;
    if (storedType(*store, eventID) == QStringLiteral("GAME"))
        co_await loadMatchPlan(store, eventID);
}

QCoro::Task<void> EventDetailView::refresh() {
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    co_await loadDetail(store, eventID);
    co_await loadAttendance(store, eventID);
    const std::optional<QString> type = storedType(*store, eventID);
    if (type == QStringLiteral("TRAINING")) {
        co_await loadEventCards(store, eventID);
    } else if (type == QStringLiteral("GAME")) {
        co_await loadMatchRatings(store, eventID);
        co_await loadMatchPlan(store, eventID);
    }
}
