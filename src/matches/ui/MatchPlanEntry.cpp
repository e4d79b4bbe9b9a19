/*
 * Reduces what the store holds for one event to a small model and builds a single row from it. The
 * constructor and each matchPlansChanged signal lead to refresh(), which compares the new model
 * with the last and replaces the row only when they differ. A click goes to activate(), which acts
 * on that stored model: it either emits planRequested or opens the sheet made by the builder. That
 * builder is shared by all entries, and while it is empty no start row is offered.
 */
#include "matches/ui/MatchPlanEntry.h"

#include "design/BCSurface.h"
#include "design/views/DisclosureRow.h"
#include "store/AppStore.h"

#include <QVBoxLayout>

namespace {

MatchPlanEntry::StartSheetBuilder& matchPlanStartBuilder() {
    static MatchPlanEntry::StartSheetBuilder builder;
    return builder;
}

} // namespace

// Entries that already exist are not told, so the builder should be set before they are made;
// otherwise their start row appears only with the next store change.
void MatchPlanEntry::setStartSheetBuilder(StartSheetBuilder builder) { matchPlanStartBuilder() = std::move(builder); }

MatchPlanEntry::Model MatchPlanEntry::compute(const AppStore& store, const QString& eventID, bool canStart) {
    Model model;
    // Held in a local so that the iterator and the end it is compared with belong to the same
    // container.
    const auto plans = store.matchPlans();
    const auto found = plans.constFind(eventID);
    if (found == plans.cend())
        return model;
    if (found->plan) {
        model.form = Form::plan;
        // The opponent's name exactly as stored; the sharing status only for those who manage.
        model.subtitle = QStringLiteral("Against ") + found->plan->opponent.name;
        // A manager reads, for example, "Against Lions · Draft, only Coaches see it" until
        // sharedAt is set; others read just "Against Lions".
        if (found->canManage)
            model.subtitle += found->plan->sharedAt ? QStringLiteral(" · Shared with the team")
                                                    : QStringLiteral(" · Draft, only Coaches see it");
    } else if (found->canManage && canStart) {
        // Needs both: a manager without a builder gets no row, and neither does someone who may
        // not manage plans.
        model.form = Form::start;
        model.subtitle = QStringLiteral("Prepare the team for this opponent");
    }
    return model;
}

MatchPlanEntry::MatchPlanEntry(AppStore& store, QString eventID, QWidget* parent)
    : QWidget(parent), m_store(store), m_eventID(std::move(eventID)) {
    setObjectName("match-plan-entry");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_store, &AppStore::matchPlansChanged, this, [this] { refresh(); });
    refresh();
}

void MatchPlanEntry::refresh() {
    const Model model = compute(m_store, m_eventID, bool(matchPlanStartBuilder()));
    // m_built lets the first run through. A fresh m_model already equals the "nothing" model, so
    // without the flag an entry with nothing to show would skip being hidden.
    if (m_built && model == m_model)
        return;
    m_built = true;
    m_model = model;
    // The row is a child of the surface and goes with it, so both pointers are cleared before the
    // early return below.
    delete m_surface;
    m_surface = nullptr;
    m_row = nullptr;
    setVisible(model.form != Form::nothing);
    if (model.form == Form::nothing)
        return;
    const bool plan = model.form == Form::plan;
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, this);
    auto* inner = new QVBoxLayout(surface);
    inner->setContentsMargins(0, 0, 0, 0);
    m_row = new DisclosureButton(
        new DisclosureRow(plan ? QStringLiteral("Match plan") : QStringLiteral("Start match plan"), model.subtitle,
                          plan ? QStringLiteral("list.bullet.clipboard") : QStringLiteral("plus.rectangle.on.rectangle"),
                          false, std::nullopt),
        surface);
    m_row->setObjectName(plan ? QStringLiteral("matchPlan") : QStringLiteral("startMatchPlan"));
    connect(m_row, &QAbstractButton::clicked, this, [this] { activate(); });
    inner->addWidget(m_row);
    layout()->addWidget(surface);
    m_surface = surface;
}

void MatchPlanEntry::activate() {
    if (m_model.form == Form::plan) {
        emit planRequested(m_eventID);
        return;
    }
    // A click while the sheet is open does nothing. The builder is checked again because it may
    // have been replaced by an empty one since the row was built.
    if (m_model.form != Form::start || m_startSheet || !matchPlanStartBuilder())
        return;
    QDialog* sheet = matchPlanStartBuilder()(m_store, m_eventID, this);
    if (!sheet)
        return;
    // Closing deletes the sheet and thereby clears m_startSheet, so the row can open a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_startSheet = sheet;
    sheet->open();
}
