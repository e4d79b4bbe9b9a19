/*
 * Shows one team setting as a checkbox, loaded from the server for the active team and patched
 * back when the coach clicks it. Loads run as a keyed task in m_tasks and saves in m_saves; both
 * write m_required and then call apply(), which sets the widgets from the fields. A load, a save
 * or a team change raises m_generation, so that an answer arriving late can be told from the
 * current one.
 */
#include "scouting/rally/RallyAnswersRequiredToggle.h"

#include "design/BCCheckBox.h"
#include "api/APIError.h"
#include "design/BCRefresh.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "scouting/RallyCheck.h"
#include "store/AppStore.h"
#include "api/MobileAPI.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {
QFont rallyAnswersFootnote() { return BC::font(BC::TextStyle::footnote, QFont::Normal); }
const QString kRallyAnswersLoad = QStringLiteral("rallyCheckSettings");
} // namespace

RallyAnswersRequiredToggle::RallyAnswersRequiredToggle(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_tasks(new BCViewTasks(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(16, 12, 16, 12);
    stack->setSpacing(4);

    // The setting and what it does, the box at the row's trailing edge.
    auto* toggle = new BCCheckBox(tr("Teammates answer before the next Rally"), content);
    toggle->setDetail(tr("When they check AI scouting, a Rally the AI is unsure about can’t be skipped."));
    toggle->setBoxAtTrailingEdge(true);
    toggle->setObjectName(QStringLiteral("rallyAnswersRequired"));
    m_toggle = toggle;
    stack->addWidget(m_toggle);

    m_failureLabel = new BCTextLabel(QString(), rallyAnswersFootnote, BC::Assets::notGoing, content);
    m_failureLabel->setTextFormat(Qt::PlainText);
    m_failureLabel->setObjectName(QStringLiteral("rallyAnswersRequiredFailure"));
    stack->addWidget(m_failureLabel);

    m_surface = studioSurface(content);
    outer->addWidget(m_surface);

    // QCheckBox::clicked comes from the user and not from setChecked(), so apply() can set the box
    // without starting a save.
    connect(m_toggle, &QCheckBox::clicked, this, [this](bool on) { flip(on); });
    connect(&m_store, &AppStore::activeTeamChanged, this, [this] { teamChanged(); });

    // Set before the task is made: its key is m_teamID, and its body reads the same field.
    m_teamID = activeTeamID();
    QPointer<RallyAnswersRequiredToggle> self(this);
    m_tasks->task(
        kRallyAnswersLoad,
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self || self->m_teamID.isEmpty())
                co_return;
            co_await self->load(self->m_teamID);
        },
        m_teamID);
    // The window's Refresh reads the setting again (another coach may have switched it); while
    // a switch is being saved its answer brings the server's value.
    BCRefresh::provide(this, [self] {
        if (self && !self->m_saving && !self->m_teamID.isEmpty())
            self->m_tasks->restart(kRallyAnswersLoad);
    });
    apply();
}

RallyAnswersRequiredToggle::~RallyAnswersRequiredToggle() = default;

QString RallyAnswersRequiredToggle::settingsPath(const QString& teamID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/rally-check-settings");
}

QString RallyAnswersRequiredToggle::activeTeamID() const {
    const std::optional<Team> team = m_store.activeTeam();
    return team ? team->id : QString();
}

QSize RallyAnswersRequiredToggle::sizeHint() const {
    return m_teamID.isEmpty() ? QSize(0, 0) : QWidget::sizeHint();
}

void RallyAnswersRequiredToggle::teamChanged() {
    const QString id = activeTeamID();
    if (id == m_teamID)
        return;
    // What was loaded or is being saved belongs to the previous team.
    m_teamID = id;
    // Comparing team IDs alone would miss a switch from team A to B and back to A: an old load for
    // A would match again. Its stamp no longer does.
    ++m_generation;
    m_required.reset();
    m_saving = false;
    m_failure.reset();
    apply();
    // The key changes after m_teamID, because the task's body reads the field and not the key.
    m_tasks->setKey(kRallyAnswersLoad, id);
}

QCoro::Task<void> RallyAnswersRequiredToggle::load(QString teamID) {
    const quint64 stamp = ++m_generation;
    QPointer<RallyAnswersRequiredToggle> self(this);
    MobileAPI& api = m_store.api();
    try {
        const QString path = settingsPath(teamID);
        const RallyCheck::SettingsPayload payload = co_await api.get<RallyCheck::SettingsPayload>(path);
        // The widget may have been destroyed during the await, so self is tested before anything
        // else is read through it.
        if (!self || self->m_generation != stamp || self->m_teamID != teamID)
            co_return;
        self->m_required = payload.settings.answersRequired;
        self->apply();
    } catch (...) {
        // A failed load keeps what is shown, silently.
    }
}

void RallyAnswersRequiredToggle::flip(bool value) {
    // The click has already flipped the box, so a refused flip calls apply() to put it back to
    // m_required.
    if (m_teamID.isEmpty() || !m_required || m_saving) {
        apply();
        return;
    }
    QPointer<RallyAnswersRequiredToggle> self(this);
    const QString teamID = m_teamID;
    m_saves.start([self, teamID, value](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->save(teamID, value);
    });
}

QCoro::Task<void> RallyAnswersRequiredToggle::save(QString teamID, bool value) {
    // The new value shows at once, before the server answers; previous is what a failed save
    // returns to.
    const std::optional<bool> previous = m_required;
    const quint64 stamp = ++m_generation;
    m_required = value;
    m_saving = true;
    m_failure.reset();
    apply();
    QPointer<RallyAnswersRequiredToggle> self(this);
    MobileAPI& api = m_store.api();
    std::exception_ptr error;
    std::optional<bool> answer;
    try {
        const QString path = settingsPath(teamID);
        const RallyCheck::Settings body{value};
        const RallyCheck::SettingsPayload payload =
            co_await api.requestWith<RallyCheck::SettingsPayload>(path, QStringLiteral("PATCH"), body);
        answer = payload.settings.answersRequired;
    } catch (...) {
        error = std::current_exception();
    }
    // After a team change there is nothing to undo here: teamChanged() has already reset m_saving
    // and the value.
    if (!self || self->m_teamID != teamID)
        co_return;
    // Cleared whatever the stamp says, since the box stays disabled as long as m_saving is set.
    self->m_saving = false;
    if (self->m_generation == stamp) {
        if (answer) {
            self->m_required = answer;
        } else if (error && !isCancellation(error)) {
            // If a switch from true to false fails, the box returns to true and the message
            // appears. A cancelled save goes back in the same way but without a message.
            self->m_required = previous;
            self->m_failure = APIError::userMessage(error);
        } else {
            self->m_required = previous;
        }
    }
    self->apply();
}

void RallyAnswersRequiredToggle::apply() {
    const bool hasTeam = !m_teamID.isEmpty();
    m_surface->setVisible(hasTeam);
    // A setting not loaded yet shows as unchecked, but also disabled, so it can't be clicked
    // before the real value is known.
    m_toggle->setChecked(m_required.value_or(false));
    m_toggle->setEnabled(m_required.has_value() && !m_saving);
    m_failureLabel->setVisible(m_failure.has_value());
    m_failureLabel->setText(m_failure.value_or(QString()));
    // sizeHint() is empty without a team, so the surrounding layout has to ask again when that
    // changes.
    updateGeometry();
}
