/*
 * Lists the teams in whose pool the guest is and carries out leaving one of them. The store,
 * m_working and m_error feed compute, and apply turns the resulting Model into widgets, so the
 * leaving code changes those inputs rather than the widgets. A press goes from askToLeave through
 * the confirmation to leave, which hands runLeave to the shared task keeper; that coroutine
 * reports back only if the section still exists.
 */
#include "club/guests/GuestTeamsSection.h"

#include "api/APIError.h"
#include "club/guests/GuestViewSupport.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

GuestTeamsSection::Model GuestTeamsSection::compute(const AppStore& store, bool working,
                                                    const std::optional<QString>& error) {
    Model model;
    // No guest home gives an empty list, as does a home whose teams are all outside the pool;
    // apply then hides the whole section.
    if (const auto home = store.guestHome())
        for (const GuestTeam& team : home->teams)
            if (team.inPool)
                model.teams.append(team);
    model.working = working;
    model.error = error;
    return model;
}

GuestTeamsSection::GuestTeamsSection(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_render(this, [this] { return compute(m_store, m_working.value(), m_error.value()); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("guest-teams-section"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    m_rows = new QVBoxLayout(card);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Placed in the same section as the rows, so it disappears with them when no team is left,
    // whatever m_error holds.
    m_errorText = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setObjectName(QStringLiteral("guest-teams-error"));
    auto* section = new SurfaceSection(tr("Guest at"), {card, m_errorText});
    m_section = section;
    outer->addWidget(section);
    // Has to come last: apply uses m_section, m_rows and m_errorText, which are set only above.
    m_render.flush();
}

void GuestTeamsSection::apply(const Model& model) {
    m_section->setVisible(!model.teams.isEmpty());
    // Rows are rebuilt only when the teams differ, so a change of working or error alone keeps the
    // existing buttons.
    if (model.teams != m_shownTeams) {
        m_shownTeams = model.teams;
        // takeAt hands over the layout item, and deleting an item does not delete its widget, so
        // both are deleted here.
        while (QLayoutItem* item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        bool first = true;
        for (const GuestTeam& team : model.teams) {
            // Dividers go between teams only: three teams give two dividers.
            if (!first) {
                m_rows->addWidget(new BCDivider(nullptr, 16));
            }
            first = false;
            auto* row = new QWidget;
            auto* rowLayout = new QVBoxLayout(row);
            rowLayout->setContentsMargins(16, 12, 16, 12);
            rowLayout->setSpacing(2);
            auto* name = new BCTextLabel(team.name, [] { return BC::Typography::headline(); }, BC::Colors::ink, row);
            name->setTextFormat(Qt::PlainText);
            rowLayout->addWidget(name);
            rowLayout->addWidget(new BCTextLabel(tr("Invitations to its trainings come to you."),
                                                 [] { return BC::Typography::footnote(); }, BC::Colors::muted, row));
            m_rows->addWidget(row);
            auto* leave = new BCButton(tr("Leave ") + team.name + tr("’s guests"), QString(), BCButton::Variant::danger,
                                       BCButton::Size::medium, true, false, [this, team] { askToLeave(team); });
            leave->setObjectName(QStringLiteral("leave-guests-") + team.id);
            leave->setMinimumHeight(44);
            auto* leaveRow = new QWidget;
            auto* leaveLayout = new QHBoxLayout(leaveRow);
            leaveLayout->setContentsMargins(16, 0, 16, 12);
            leaveLayout->addWidget(leave, 1);
            m_rows->addWidget(leaveRow);
        }
    }
    // One flag covers the section, so a running leave disables the button of each team. This stays
    // outside the rebuild because working can change while the teams do not.
    for (BCButton* button : findChildren<BCButton*>())
        if (button->objectName().startsWith(QStringLiteral("leave-guests-")))
            button->setEnabled(!model.working);
    m_errorText->setVisible(model.error.has_value());
    m_errorText->setText(model.error.value_or(QString()));
}

void GuestTeamsSection::askToLeave(const GuestTeam& team) {
    // m_confirmation becomes null when the closed dialog is destroyed, which is what lets the next
    // question open.
    if (m_working.value() || m_confirmation)
        return;
    m_leaving = team;
    QPointer<GuestTeamsSection> self(this);
    m_confirmation = BCAlert::make(this, tr("Leave ") + team.name + tr("’s guests?"),
                                   tr("You get no more invitations from this team. Your Team Points stay on its "
                                      "leaderboard."),
                                   {BCAlert::Button{tr("Cancel"), BCAlert::Role::cancel, {}},
                                    BCAlert::Button{tr("Leave"), BCAlert::Role::destructive, [self, team] {
                                                        if (self)
                                                            self->leave(team);
                                                    }}});
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // However it closes, the pending team is cleared.
    connect(m_confirmation, &QMessageBox::finished, this, [self] {
        if (self)
            self->m_leaving.reset();
    });
    m_confirmation->open();
}

void GuestTeamsSection::leave(const GuestTeam& team) {
    // Checked again because leave is public and can be called without askToLeave.
    if (m_working.value())
        return;
    m_working = true;
    m_error = std::nullopt;
    QPointer<GuestTeamsSection> self(this);
    const QString teamID = team.id;
    guestTasks().keep(runLeave(self, &m_store, teamID));
}

// Static, with its arguments taken by value, so the work can outlive the section. The store has no
// such guard and must outlive the work.
QCoro::Task<void> GuestTeamsSection::runLeave(QPointer<GuestTeamsSection> self, AppStore* store, QString teamID) {
    QString failure;
    try {
        co_await store->leaveGuestTeam(teamID);
    } catch (...) {
        failure = APIError::userMessage(std::current_exception());
    }
    // The section may have been destroyed during the wait; the leave itself has run to its end by
    // then.
    if (!self)
        co_return;
    // The outcome is written before working clears, so whoever sees working as false also finds
    // the matching error.
    self->m_error = failure.isEmpty() ? std::nullopt : std::optional<QString>(failure);
    self->m_working = false;
}
