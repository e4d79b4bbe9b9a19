/*
 * Shows the reports a member can open and turns a click on a row into a signal; opening the report
 * is left to whoever receives it. A keyed task loads the saved reports into a store held for the
 * active team, and that store is published through a property. The render callback computes a
 * plain model from the property, the requested parts and the hidden kinds, then hands it to apply,
 * which rebuilds the column if the model differs from the one shown. The screen widget wraps these
 * sections in its content and passes their signals on.
 */
#include "reports/ui/ReportsView.h"

#include "design/BCRowMenuBinder.h"
#include "design/BCDivider.h"
#include "design/BCSurface.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/ScreenContent.h"
#include "design/views/DisclosureRow.h"
#include "reports/desktop/MyReportViews.h"
#include "scouting/library/MyReportsStore.h"
#include "store/AppStore.h"

#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

using namespace Report;

namespace {

// The identifier becomes the object name, so the callers' prefixes keep rows apart: a report with
// id "7" is "sharedReport-7" in one section and "myReport-7" in another.
DisclosureButton* reportsRow(const QString& identifier, const QString& title, std::optional<QString> subtitle,
                             const QString& symbol, QWidget* parent) {
    auto* row = new DisclosureRow(title, std::move(subtitle), symbol, false, std::nullopt);
    auto* button = new DisclosureButton(row, parent);
    button->setObjectName(identifier);
    button->setAccessibleName(title);
    return button;
}

// Takes over the content: it becomes a child of the surface and is destroyed with it, which is why
// callers can create their rows with no parent.
BCSurface* reportsSurface(QWidget* content, QWidget* parent) {
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent);
    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setParent(surface);
    layout->addWidget(content);
    return surface;
}

} // namespace

QString ReportsSections::subtitle(Kind kind) {
    switch (kind) {
    case Kind::boxScore: return QString::fromUtf8("Every player’s numbers, match or Season");
    case Kind::serve: return QStringLiteral("Serves by Quality, aces and efficiency");
    case Kind::reception: return QStringLiteral("Receptions by Quality, positive and perfect");
    case Kind::attack: return QStringLiteral("Attacks by Quality, kills and efficiency");
    case Kind::defense: return QStringLiteral("Where attacks land on us and how many we dig");
    case Kind::pointDifferential: return QStringLiteral("Where points were won and given away");
    case Kind::sideOut: return QStringLiteral("Side-out, first ball and break points per rotation");
    }
    // Reached only by a value without a case above. As the switch has no default, a compiler that
    // checks enum switches can report a newly added kind that still lacks a text.
    return {};
}

QString ReportsSections::sharedSubtitle(const MyReport& report) {
    QStringList parts;
    if (report.author && report.author->name)
        parts << *report.author->name;
    if (report.sharedNote)
        parts << *report.sharedNote;
    // The separator appears only between two parts: "Coach" and "Watch this" give "Coach: Watch
    // this", a note alone stays "Watch this", and neither gives an empty string.
    return parts.join(QStringLiteral(": "));
}

QString ReportsSections::ownSubtitle(const MyReport& report) {
    return report.sharedAt ? QString::fromUtf8("Shared · ") + report.summary() : report.summary();
}

// A null store leaves both saved lists empty, so the standard kinds can be listed before any store
// exists. Their order comes from allKinds, since iterating a QSet gives no dependable order.
ReportsSections::Model ReportsSections::compute(const MyReportsStore* mine, const QSet<Part>& parts,
                                                const QSet<Kind>& hiding) {
    Model model;
    if (mine && parts.contains(Part::fromCoach))
        model.fromCoach = mine->fromCoach();
    if (mine && parts.contains(Part::mine))
        model.mine = mine->mine();
    if (parts.contains(Part::standard))
        for (Kind kind : allKinds)
            if (!hiding.contains(kind))
                model.standard.append(kind);
    return model;
}

// The render member is declared last in the class, so the members its callbacks use are
// constructed before it and destroyed after it. Keep that order when adding members.
ReportsSections::ReportsSections(AppStore& store, QSet<Part> parts, QString standardTitle, QSet<Kind> hiding,
                                 bool subtitles, QWidget* parent)
    : QWidget(parent), m_store(store), m_parts(std::move(parts)), m_standardTitle(std::move(standardTitle)),
      m_hiding(std::move(hiding)), m_subtitles(subtitles),
      m_render(this, [this] { return compute(m_mine.value().get(), m_parts, m_hiding); },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("reportsSections"));
    // apply uses this layout without a null check, so it must exist before the first model is
    // applied.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(20);

    m_tasks = new BCViewTasks(this);
    // The saved reports of the active team: a new store for a new team, then a load; every
    // showing reloads them.
    m_tasks->task(QStringLiteral("mine"), [this](CancellationToken token) { return loadMine(token); },
                  m_store.activeTeam() ? QVariant(m_store.activeTeam()->id) : QVariant());
    connect(&m_store, &AppStore::activeTeamChanged, this, [this] {
        const auto team = m_store.activeTeam();
        m_tasks->setKey(QStringLiteral("mine"), team ? QVariant(team->id) : QVariant());
    });
    // The window's Refresh: the saved reports again.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("mine")); });
}

ReportsSections::~ReportsSections() = default;

QCoro::Task<void> ReportsSections::loadMine(CancellationToken token) {
    const auto team = m_store.activeTeam();
    if (!team)
        co_return;
    // The store is replaced only when the team differs; a reload for the same team goes through
    // the same store.
    if (!m_mineHeld || m_mineHeld->teamID() != team->id) {
        m_mineHeld = std::make_shared<MyReportsStore>(team->id, &m_store.api());
        // Both members point at one store: compute reads the property, while the plain pointer
        // serves callers and the row menus. It is published before the load starts.
        m_mine = m_mineHeld;
    }
    // This local copy keeps the store alive across the suspension below, even if a team change
    // replaces the held one meanwhile.
    const std::shared_ptr<MyReportsStore> mine = m_mineHeld;
    (void)token; // a load runs to its end; the store keeps what it got
    co_await mine->load();
}

void ReportsSections::apply(const Model& model) {
    // The shown model starts unset, so the first call always builds, even from an empty model.
    // Later equal models leave the existing rows in place.
    if (m_shown && *m_shown == model)
        return;
    m_shown = model;
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately,
    // and the widget is read before the item is deleted.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Deletion waits for the event loop, so a row whose own signal led here is not
            // destroyed while still emitting. Hiding it now keeps it from showing among the new
            // sections until then.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (!model.fromCoach.isEmpty()) {
        auto* section = new SurfaceSection(QStringLiteral("From your coach"), {}, this);
        section->setObjectName(QStringLiteral("reportsFromCoach"));
        for (const MyReport& report : model.fromCoach) {
            auto* row = reportsRow(QStringLiteral("sharedReport-") + report.id, report.name, sharedSubtitle(report),
                                   systemImage(report.sentence.kind), nullptr);
            // The lambda holds its own copy of the report, because the loop reference would not
            // outlive this call.
            connect(row, &QAbstractButton::clicked, this, [this, report] { emit savedRequested(report, false); });
            section->addWidget(reportsSurface(row, section));
        }
        m_column->addWidget(section);
    }
    if (!model.mine.isEmpty()) {
        auto* section = new SurfaceSection(QStringLiteral("My reports"), {}, this);
        section->setObjectName(QStringLiteral("reportsMine"));
        // Only these rows get a menu. Its builder reads the held store when it runs, not when the
        // row is made.
        for (const MyReport& report : model.mine) {
            auto* row = reportsRow(QStringLiteral("myReport-") + report.id, report.name, ownSubtitle(report),
                                   systemImage(report.sentence.kind), nullptr);
            connect(row, &QAbstractButton::clicked, this, [this, report] { emit savedRequested(report, true); });
            // Rename, share and delete.
            BCRowMenuBinder::install(
                row, [this, report](QWidget*) { return MyReportActions::menu(m_store, m_mineHeld, report, this); });
            section->addWidget(reportsSurface(row, section));
        }
        m_column->addWidget(section);
    }
    // Unlike the saved sections, this one appears whenever its part was requested, even if every
    // kind is hidden.
    if (!model.standard.isEmpty() || m_parts.contains(Part::standard)) {
        auto* section = new SurfaceSection(m_standardTitle, {}, this);
        section->setObjectName(QStringLiteral("reportsStandard"));
        // Without subtitles the rows share a single surface; with them this pointer stays null and
        // each row gets its own surface.
        auto* compact = m_subtitles ? nullptr : new QWidget;
        auto* compactColumn = compact ? new QVBoxLayout(compact) : nullptr;
        if (compactColumn) {
            compactColumn->setContentsMargins(0, 0, 0, 0);
            compactColumn->setSpacing(0);
        }
        for (int i = 0; i < model.standard.size(); ++i) {
            const Kind kind = model.standard.at(i);
            auto* row = reportsRow(QStringLiteral("report-") + rawValue(kind), title(kind),
                                   m_subtitles ? std::optional<QString>(subtitle(kind)) : std::nullopt,
                                   systemImage(kind), nullptr);
            connect(row, &QAbstractButton::clicked, this, [this, kind] { emit standardRequested(kind); });
            if (compactColumn) {
                // Dividers go between rows only, so three kinds get two.
                if (i > 0) {
                    auto* divider = new BCDivider(compact);
                    divider->setContentsMargins(62, 0, 0, 0);
                    compactColumn->addWidget(divider);
                }
                row->setParent(compact);
                compactColumn->addWidget(row);
            } else {
                section->addWidget(reportsSurface(row, section));
            }
        }
        // Wrapped once, after the loop has filled it; until then the shared widget has no parent.
        if (compact)
            section->addWidget(reportsSurface(compact, section));
        m_column->addWidget(section);
    }
}

ReportsView::ReportsView(AppStore& store, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reportsView"));
    setProperty("navigationTitle", QStringLiteral("Reports"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sections = new ReportsSections(store);
    auto* content = new ScreenContent(24, 600, false, {m_sections}, this);
    layout->addWidget(content);
    // Signals are chained directly, so a user of the screen need not reach into its sections.
    connect(m_sections, &ReportsSections::standardRequested, this, &ReportsView::standardRequested);
    connect(m_sections, &ReportsSections::savedRequested, this, &ReportsView::savedRequested);
}
