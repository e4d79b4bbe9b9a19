/*
 * Builds a scrolling page for one training and keeps its three link buttons in step with the
 * active team. The event's text is laid out once from a copy taken at construction; later renders
 * touch only the buttons. Store signals and the finished grants load both go through a queued
 * render, which picks the grant for the current team and hands the team's id back to the task as
 * its key. A click passes the event, and for video the grant, to one opener shared by all
 * inspectors.
 */
#include "planner/desktop/TrainingEventInspector.h"
#include "base/DateFieldFormat.h"

#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "events/ui/ResponseControls.h"
#include "store/AppStore.h"
#include "video/LocalVideoLibrary.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The function-local static is created on first use and starts empty, so openLink does nothing
// until setLinkOpener has run.
TrainingEventInspector::LinkOpener& trainingEventLinkOpener() {
    static TrainingEventInspector::LinkOpener opener;
    return opener;
}

// A missing text and one of spaces only both count as blank: "  " trims to an empty string and
// gives false. The caller still shows the text untrimmed.
bool trainingEventNonBlank(const std::optional<QString>& text) { return text && !text->trimmed().isEmpty(); }

// The id names the text label, not the returned row. The symbol is aligned to the top so that it
// stays beside the first line when a long text wraps.
QWidget* trainingEventLine(const QString& symbol, const QString& text, const QString& id, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new BCSymbolLabel(symbol, [] { return BC::Typography::body(); }, BC::Colors::muted, line), 0,
                   Qt::AlignTop);
    auto* label = new BCTextLabel(text, [] { return BC::Typography::body(); }, BC::Colors::ink, line);
    label->setObjectName(id);
    // Plain text keeps markup typed into an event's fields from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return line;
}

} // namespace

void TrainingEventInspector::setLinkOpener(LinkOpener opener) { trainingEventLinkOpener() = std::move(opener); }

void TrainingEventInspector::openLink(QWidget* from, AppStore& app, Link link, const Event& event,
                                      const std::optional<LocalVideoGrant>& grant) {
    if (const LinkOpener& open = trainingEventLinkOpener())
        open(from, app, link, event, grant);
}

TrainingEventInspector::TrainingEventInspector(AppStore& app, Event event, QWidget* parent)
    : QWidget(parent), m_app(app), m_event(std::move(event)) {
    setObjectName(QStringLiteral("trainingEventInspector"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* page = new QWidget(scroll);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    scroll->setWidget(page);
    outer->addWidget(scroll);

    auto* title = new BCTextLabel(m_event.title, [] { return BC::Typography::headline(); }, BC::Colors::ink, page);
    title->setObjectName(QStringLiteral("trainingEventTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    layout->addWidget(title);
    const QString when = completeDateShortTimeText(m_event.date);
    layout->addWidget(trainingEventLine(QStringLiteral("calendar"), when, QStringLiteral("trainingEventDate"), page));
    if (trainingEventNonBlank(m_event.location))
        layout->addWidget(
            trainingEventLine(QStringLiteral("mappin.and.ellipse"), *m_event.location, QStringLiteral("trainingEventPlace"), page));
    if (m_event.team)
        layout->addWidget(
            trainingEventLine(QStringLiteral("person.3"), m_event.team->name, QStringLiteral("trainingEventTeam"), page));
    if (trainingEventNonBlank(m_event.description)) {
        auto* description = new BCTextLabel(*m_event.description, [] { return BC::Typography::body(); },
                                            BC::Colors::ink, page);
        description->setObjectName(QStringLiteral("trainingEventDescription"));
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(description);
    }
    const auto divider = [page] {
        auto* line = new QFrame(page);
        line->setFrameShape(QFrame::HLine);
        return line;
    };
    layout->addWidget(divider());
    layout->addWidget(new ResponseControls(m_app, m_event, true, page));
    layout->addWidget(divider());
    const auto link = [this, page, layout](const QString& id, Link which) {
        auto* button = new QPushButton(page);
        button->setObjectName(id);
        button->setFlat(true);
        // The grant is read at the click, not when the button is made, since render() may have
        // replaced it meanwhile. The local copy also keeps the opener's reference valid if a
        // render changes m_grant during the call. The other two links get no grant.
        connect(button, &QPushButton::clicked, this, [this, which] {
            const std::optional<LocalVideoGrant> grant = which == Link::trainingVideo ? m_grant : std::nullopt;
            openLink(this, m_app, which, m_event, grant);
        });
        layout->addWidget(button, 0, Qt::AlignLeft);
        return button;
    };
    // The text is left empty here because it depends on the role; render() sets it.
    m_attendance = link(QStringLiteral("trainingEventAttendance"), Link::attendance);
    m_points = link(QStringLiteral("trainingEventPointAwards"), Link::pointAwards);
    m_points->setText(QStringLiteral("Award Team Points"));
    m_video = link(QStringLiteral("trainingEventVideo"), Link::trainingVideo);
    m_video->setText(QStringLiteral("Record and review attempts"));
    layout->addStretch(1);

    for (auto signal : {&AppStore::activeTeamChanged, &AppStore::bootstrapChanged})
        connect(&m_app, signal, this, [this] { scheduleRender(); });
    m_tasks = new BCViewTasks(this);
    // The load holds a QPointer rather than this, because the widget can be deleted while the
    // coroutine waits. The key is the active team's id, or a null QVariant without a team.
    m_tasks->task(QStringLiteral("grants"), [self = QPointer(this), app = &m_app](CancellationToken token) {
        return loadGrants(self, app, std::move(token));
    }, m_app.activeTeam() ? QVariant(m_app.activeTeam()->id) : QVariant());
    // Comes last: render() uses the three buttons and m_tasks without null checks.
    render();
}

// Takes the first grant in list order that matches both event and team. With grants for training A
// in teams 1 and 2 and team 2 active, the second is returned; with team 3 active, none is.
std::optional<LocalVideoGrant> TrainingEventInspector::videoGrant(const AppStore& app, const Event& event,
                                                                  const QList<LocalVideoGrant>& grants) {
    const auto team = app.activeTeam();
    if (!team || team->membership.role != QLatin1String("COACH") || team->membership.status != QLatin1String("ACTIVE"))
        return std::nullopt;
    for (const LocalVideoGrant& grant : grants)
        if (grant.eventID == event.id && grant.teamID == team->id)
            return grant;
    return std::nullopt;
}

QCoro::Task<void> TrainingEventInspector::loadGrants(QPointer<TrainingEventInspector> self, AppStore* app,
                                                     CancellationToken token) {
    // The library answers only the fresh grants of the signed-in account.
    QList<LocalVideoGrant> grants;
    try {
        grants = co_await app->localVideos().activeGrants();
    } catch (...) {
        // Without grants there is no video link; nothing else depends on them.
    }
    // After the wait the widget may be gone, so self is tested before any use. A cancelled run
    // stops here and cannot overwrite grants stored by a later one.
    if (!self || token.isCancelled())
        co_return;
    // A failed load also arrives here, with an empty list, and so clears earlier grants.
    self->m_grants = std::move(grants);
    self->scheduleRender();
}

// Merges requests: if both store signals fire before the event loop runs again, the second finds
// the flag set and one render follows. The queued call is bound to this, so Qt drops it when the
// widget is destroyed.
void TrainingEventInspector::scheduleRender() {
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void TrainingEventInspector::render() {
    // Cleared first, so a change reported while rendering can queue another pass.
    m_renderQueued = false;
    const bool coach = m_app.isCoach();
    m_attendance->setText(coach ? QStringLiteral("Manage attendance") : QStringLiteral("View attendance"));
    m_points->setVisible(coach);
    // Filters the grants already held against the current team, so after a team switch the old
    // team's video button goes without waiting for a new load.
    m_grant = videoGrant(m_app, m_event, m_grants);
    m_video->setVisible(m_grant.has_value());
    // Must build the key the same way as the constructor. The load ends in another render, which
    // passes an equal key again unless the team has changed.
    m_tasks->setKey(QStringLiteral("grants"), m_app.activeTeam() ? QVariant(m_app.activeTeam()->id) : QVariant());
}
