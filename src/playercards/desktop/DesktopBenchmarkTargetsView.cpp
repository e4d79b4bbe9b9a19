/*
 * Edits the Targets of one Benchmark: the Team's, those by position and by age group, and a list
 * of which player gets which. The render step gathers a Model from the chosen Benchmark and the
 * Target store, and apply() draws it, building rows and menus anew while the Team field stays and
 * is updated. A typed Target is checked in DesktopTargetField, then handed to a save callback that
 * goes to a store; the field doesn't take over the new number itself but waits for it to come back
 * with the data. Choosing another Benchmark changes the load task's key.
 */
#include "playercards/desktop/DesktopBenchmarkTargetsView.h"

#include "base/TypedNumber.h"

#include "design/BCMenuButton.h"
#include "design/BCButton.h"
#include "design/BCClashQuestion.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRowMenuBinder.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "design/BCAlert.h"
#include "design/BCBadge.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/BCFormLayout.h"
#include "playercards/BenchmarkValueText.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/desktop/DesktopCardsSupport.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/PlayerCardTargetStore.h"
#include "records/Positions.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenu>
#include <QToolButton>

using namespace PlayerCards;

namespace benchmarktargetsview {

// The store may still hold the Targets of the Benchmark chosen before. Those count as not known:
// after a move from Benchmark 1 to 2, the result is empty until the held set carries the id of 2,
// so no row of 1 is drawn under the name of 2.
std::optional<BenchmarkTargets> currentTargets(const std::optional<BenchmarkTargets>& held, const QString& benchmarkID) {
    if (held && held->benchmarkId == benchmarkID)
        return held;
    return std::nullopt;
}

// Keeps the order of positionCodes() and drops the codes that already have a Target. With nothing
// known yet every code comes back, so the caller has to keep the menu closed until then, as
// apply() does.
QStringList openPositions(const std::optional<BenchmarkTargets>& current) {
    QStringList open;
    for (const QString& code : positionCodes()) {
        const bool taken = current && std::any_of(current->overrides.begin(), current->overrides.end(),
                                                  [&](const TargetOverride& o) {
                                                      // The kind is compared first, so an age group's
                                                      // entry can't take a position off the list.
                                                      return o.scope.kind == TargetScope::Kind::position &&
                                                             o.scope.position == code;
                                                  });
        if (!taken)
            open.append(code);
    }
    return open;
}

// The same rule for ages: with Targets for under 12 and under 14, those two ages drop out and the
// others stay in their order.
QList<int> openAgeGroups(const std::optional<BenchmarkTargets>& current) {
    QList<int> open;
    for (int age : ageGroups) {
        const bool taken = current && std::any_of(current->overrides.begin(), current->overrides.end(),
                                                  [&](const TargetOverride& o) {
                                                      return o.scope.kind == TargetScope::Kind::ageGroup &&
                                                             o.scope.underAge == age;
                                                  });
        if (!taken)
            open.append(age);
    }
    return open;
}

// Parts that aren't known are left out with their separator: a player with neither position nor
// age reads as name and Target alone. The Target is the one that counts for this player, as the
// store's data gives it.
QString memberLine(const BenchmarkTargets::MemberTarget& member, const QString& unit) {
    QStringList parts{member.member.name};
    if (member.member.position)
        parts << positionAbbreviation(*member.member.position);
    if (member.age)
        parts << counted(*member.age, QStringLiteral("year"), QStringLiteral("years"));
    parts << formatValue(member.target.value, unit);
    return parts.join(QStringLiteral(" · "));
}

// A Benchmark without a unit ends after "is better", with no dangling separator.
QString directionLine(const Benchmark& benchmark) {
    QString line = desktopcards::directionWord(benchmark.direction == Direction::higher) + QStringLiteral(" is better");
    if (!benchmark.unit.isEmpty())
        line += QStringLiteral(" · ") + benchmark.unit;
    return line;
}

// An unknown count reads as 0. For age groups the text adds the birth year, since a player without
// one can't be placed in a group: a count of 3 ends in "players with a birth year".
QString reachText(const std::optional<qint64>& memberCount, bool ageGroup) {
    const qint64 count = memberCount.value_or(0);
    QString text = counted(count, QStringLiteral("player"), QStringLiteral("players"));
    if (ageGroup)
        text += QStringLiteral(" with a birth year");
    return text;
}

} // namespace benchmarktargetsview

namespace {

QMessageBox* targetsAlert(QWidget* parent, const QString& message) {
    // The box deletes itself when closed and open() returns without waiting for the answer. A
    // pointer kept to the box is good only until it closes, unless it clears itself.
    QMessageBox* box = BCAlert::make(parent, QStringLiteral("Couldn’t save"), message,
                                     {{QStringLiteral("OK"), BCAlert::Role::cancel, {}}});
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

// Hands back two things: the box as the result and its inner layout through `body`. The layout
// belongs to the box, so the caller adds to it but doesn't delete it.
QGroupBox* targetsSection(const QString& title, QVBoxLayout*& body) {
    auto* box = new QGroupBox(title);
    body = new QVBoxLayout(box);
    body->setSpacing(6);
    return box;
}

void clearTargetsLayout(QLayout* layout) {
    desktopcards::clearLayout(layout);
}

} // namespace

// ---- Target field -------------------------------------------------------------------------

DesktopTargetField::DesktopTargetField(Benchmark benchmark, double value, Save save, QWidget* parent)
    : QWidget(parent), m_benchmark(std::move(benchmark)), m_value(value), m_save(std::move(save)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    column->addLayout(row);
    m_field = new DesktopCommitField;
    BCCharacterLimit::markSeconds(m_field, readsMinutes(m_benchmark.unit));
    m_field->setAccessibleName(QStringLiteral("Target"));
    m_field->setAlignment(Qt::AlignRight);
    m_field->setWidthAtNormalSize(64, QStringLiteral("-1000.55"));
    // Every digit the Target holds: a rounding to hundredths would read back as another Target.
    m_field->showText(TypedNumber::text(m_value));
    // Saving hangs on the field's commit and not on each key, so half-typed numbers don't go to
    // the store.
    connect(m_field, &DesktopCommitField::committed, this, &DesktopTargetField::commit);
    row->addWidget(m_field);
    m_unit = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                      BC::Desktop::Colors::textSecondary);
    m_unit->setObjectName(QStringLiteral("player-card-target-unit"));
    row->addWidget(m_unit);
    row->addStretch(1);
    // A Target the Benchmark can't have says why under the field, as the person typed it: a
    // dialog would take the keys typed next and pile up with every Return.
    m_reason = new BCFieldMessage(std::nullopt, std::nullopt, this);
    m_reason->setObjectName(QStringLiteral("player-card-target-reason"));
    m_reason->setVisible(false);
    column->addWidget(m_reason);
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A reason shown is kept up to date while the text is mended, and goes with the mistake;
        // a text that reads as no number says so as it is typed (a value the Benchmark can't
        // have waits for the commit).
        if (m_reason->isVisible() || (!text.trimmed().isEmpty() && !m_benchmark.value(text)))
            showRefusal(refusal(text));
    });
    // Called with the values already held, so nothing counts as another Benchmark and the number
    // stays; what this does is fill in and show or hide the unit label.
    setBenchmark(m_benchmark, m_value);
}

// The checks build on each other: first that the text is a number, then that the value suits the
// unit, last that it lies on the right side of the floor. No refusal therefore also means that the
// text reads as a number, which commit() relies on.
std::optional<QString> DesktopTargetField::refusal(const QString& text) const {
    const std::optional<double> parsed = m_benchmark.value(text);
    // A text that is no number ("abc", "1e3") as much as a value the Benchmark can't have.
    // Every Target keeps to the Floor the way the Benchmark goes ("Lower is better here: …").
    if (!parsed)
        return QStringLiteral("Enter the Target as a number, like ") + formatNumber(m_value) + QLatin1Char('.');
    if (auto refused = valueRefusal(*parsed, m_benchmark.unit, ValueRole::target))
        return refused;
    // Uses the Benchmark's own floor for position and age group Targets as well as for the Team's.
    return m_benchmark.boundsRefusal(m_benchmark.floor, *parsed);
}

// The mark on the field and the line below it are set together; passing no reason takes both away.
void DesktopTargetField::showRefusal(const std::optional<QString>& refusal) {
    desktopcards::markRefused(m_field, refusal);
    m_reason->setReason(refusal);
    m_reason->setVisible(refusal.has_value());
}

void DesktopTargetField::setBenchmark(const Benchmark& benchmark, double value) {
    // Compared before m_benchmark is overwritten on the next line; afterwards the two would always
    // be equal. A new unit counts as another Benchmark because the same text may then read as a
    // different number.
    const bool other = benchmark.id != m_benchmark.id || benchmark.unit != m_benchmark.unit;
    m_benchmark = benchmark;
    // A unit such as "of 10" isn't shown beside the field, while "cm" is.
    const bool shown = !benchmark.unit.isEmpty() && !benchmark.unit.startsWith(QStringLiteral("of "));
    m_unit->setText(shown ? benchmark.unit : QString());
    m_unit->setVisible(shown);
    // For another Benchmark the text is replaced even if the number is the same. Say both have
    // Target 10 and "abc" stands in the field: setValue() would see 10 equal to 10 and return,
    // leaving "abc" and its reason under the new name.
    if (other) {
        showRefusal(std::nullopt);
        if (m_alert)
            m_alert->close();
        m_value = value;
        m_field->showText(TypedNumber::text(value));
        return;
    }
    // For the same Benchmark a redraw goes through the gentler path, which leaves the text alone
    // when the Target hasn't changed.
    setValue(value);
}

void DesktopTargetField::setValue(double value) {
    // apply() comes here for the Team field on redraws that have nothing to do with its Target.
    // Without this check such a redraw would wipe out what is being typed.
    if (value == m_value)
        return;
    m_value = value;
    m_field->showText(TypedNumber::text(value));
}

void DesktopTargetField::commit(const QString& text) {
    // The typed Target stays, marked, with its reason under the field.
    const auto refused = refusal(text);
    // Called with or without a refusal, so that a reason from an earlier attempt goes when the new
    // text is accepted.
    showRefusal(refused);
    if (refused)
        return;
    // The value is there: refusal() above turns away text that can't be read.
    const double parsed = *m_benchmark.value(text);
    // Committing the Target already held sends nothing. m_value isn't changed here after a
    // successful save either; the saved number arrives through setBenchmark() or with a newly
    // built row.
    if (parsed == m_value)
        return;
    QPointer<DesktopTargetField> self(this);
    // The callback is copied because a redraw can delete a row's field while its save is still
    // running; the operation then touches nothing of the field.
    Save save = m_save;
    const double number = parsed;
    desktopcards::runAction(
        this, [save, number]() -> QCoro::Task<void> { co_await save(number); },
        [self](const QString& message) {
            // The field may be gone by the time the save fails, and then there is nowhere to put
            // the message.
            if (!self)
                return;
            // Goes back to the last Target known, so the field doesn't show a number that wasn't
            // saved.
            self->m_field->showText(TypedNumber::text(self->m_value));
            self->setToolTip(message);
            if (self->m_alert)
                self->m_alert->close();
            self->m_alert = targetsAlert(self, message);
            QObject::connect(self->m_alert, &QMessageBox::finished, self, [self] {
                if (self)
                    self->setToolTip(QString());
            });
        });
}

// ---- Editor -------------------------------------------------------------------------------

DesktopBenchmarkTargetsView::DesktopBenchmarkTargetsView(Benchmark benchmark, PlayerCardStore* cards,
                                                         PlayerCardTargetStore* targets, QWidget* parent)
    : QWidget(parent), m_benchmark(benchmark), m_cards(cards), m_targets(targets), m_tasks(new BCViewTasks(this)),
      m_render(this,
               [this] {
                   Model model;
                   model.benchmark = m_benchmark.value();
                   // Without a store the Model has neither Targets nor an error, and the view
                   // draws the Team's Target with the Add menus disabled.
                   if (m_targets) {
                       const auto held = m_targets->targets();
                       model.targets = benchmarktargetsview::currentTargets(held, model.benchmark.id);
                       model.error = m_targets->error();
                   }
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("mac-benchmark-targets"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stays empty here: apply() fills the header anew for each Model, as its icon, name and
    // direction belong to the Benchmark.
    m_header = new QWidget;
    m_header->setLayout(new QHBoxLayout);
    m_header->layout()->setContentsMargins(20, 20, 20, 0);
    m_header->layout()->setSpacing(10);
    column->addWidget(m_header);

    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 12, 20, 20);
    sections->setSpacing(12);
    QVBoxLayout* team = nullptr;
    sections->addWidget(targetsSection(QStringLiteral("Team"), team));
    auto* everyone = new BCFormLayout;
    QPointer<DesktopBenchmarkTargetsView> self(this);
    // This field is made once and lives as long as the view, unlike the fields in the rows. Its
    // callback names no Benchmark; saveTeamTarget() takes the one chosen at the time of the save.
    m_teamField = new DesktopTargetField(benchmark, benchmark.teamTarget, [self](double value) -> QCoro::Task<void> {
        if (self)
            co_await self->saveTeamTarget(value);
    });
    m_teamField->field()->setObjectName(QStringLiteral("player-card-team-target"));
    everyone->addRow(QStringLiteral("Everyone"), m_teamField);
    team->addLayout(everyone);

    QVBoxLayout* positions = nullptr;
    sections->addWidget(targetsSection(QStringLiteral("By Position"), positions));
    // The rows get a layout of their own inside the section, so apply() can clear them without
    // taking the Add button below along. The age groups are built the same way.
    m_positions = new QVBoxLayout;
    positions->addLayout(m_positions);
    m_addPosition = new BCMenuButton(QStringLiteral("Add Position Target"));
    m_addPosition->setObjectName(QStringLiteral("player-card-add-position-target"));
    QVBoxLayout* ages = nullptr;
    sections->addWidget(targetsSection(QStringLiteral("By age group"), ages));
    m_ageGroups = new QVBoxLayout;
    ages->addLayout(m_ageGroups);
    m_addAgeGroup = new BCMenuButton(QStringLiteral("Add Age Group"));
    m_addAgeGroup->setObjectName(QStringLiteral("player-card-add-age-group"));
    // The menus start empty and belong to their buttons; apply() fills them with what is still
    // open.
    for (QToolButton* add : {m_addPosition, m_addAgeGroup}) {
        add->setAutoRaise(true);
        add->setMenu(new QMenu(add));
    }
    positions->addWidget(m_addPosition, 0, Qt::AlignLeft);
    ages->addWidget(m_addAgeGroup, 0, Qt::AlignLeft);

    QVBoxLayout* who = nullptr;
    sections->addWidget(targetsSection(QStringLiteral("Who gets which Target"), who));
    auto* explained = new QWidget;
    explained->setObjectName(QStringLiteral("player-card-who-gets-which-target"));
    m_members = new QVBoxLayout(explained);
    m_members->setContentsMargins(0, 0, 0, 0);
    m_members->setSpacing(6);
    who->addWidget(explained);
    m_error = desktopcards::plainLabel(QString(), [] { return BC::Typography::body(); },
                                       BC::Desktop::Colors::textSecondary);
    m_error->setObjectName(QStringLiteral("player-card-targets-error"));
    sections->addWidget(m_error);
    sections->addStretch(1);
    column->addWidget(form, 1);

    m_tasks->task(
        QStringLiteral("load"),
        [self](CancellationToken) -> QCoro::Task<void> {
            if (!self || !self->m_targets)
                co_return;
            QPointer<PlayerCardTargetStore> store = self->m_targets;
            // Read when the task runs, not captured when it is set up, so a run started by a new
            // key loads the Benchmark chosen by then.
            const QString id = self->m_benchmark.value().id;
            co_await store->loadTargets(id);
        },
        benchmark.id);
    // Comes last because apply() uses the header, the Team field, the row layouts, the menus and
    // the error label made above.
    m_render.flush();
}

DesktopBenchmarkTargetsView::~DesktopBenchmarkTargetsView() = default;

void DesktopBenchmarkTargetsView::setBenchmark(const Benchmark& benchmark) {
    // Set before the key, since the load task takes the id from m_benchmark and not from its key.
    // In the other order it could load the Benchmark just left.
    m_benchmark = benchmark;
    m_tasks->setKey(QStringLiteral("load"), benchmark.id);
}

// Draws the whole Model each time. The widgets in the header, rows and player list are thrown away
// and made again, so no other code should hold on to one of them across a redraw.
void DesktopBenchmarkTargetsView::apply(const Model& model) {
    const Benchmark& b = model.benchmark;
    clearTargetsLayout(m_header->layout());
    auto* icon = new BCSymbolLabel(symbol(b.catalogKey, b.section), [] { return BC::Typography::title2(); },
                                   BC::Colors::accent);
    icon->setSlot(QSizeF(30, 0));
    static_cast<QHBoxLayout*>(m_header->layout())->addWidget(icon);
    auto* titles = new QWidget;
    auto* titleLines = new QVBoxLayout(titles);
    titleLines->setContentsMargins(0, 0, 0, 0);
    titleLines->setSpacing(2);
    titleLines->addWidget(desktopcards::plainLabel(b.name, [] { return BC::Typography::headline(); },
                                                   BC::Desktop::Colors::text));
    auto* direction = desktopcards::plainLabel(benchmarktargetsview::directionLine(b),
                                               [] { return BC::Typography::caption(); },
                                               BC::Desktop::Colors::textSecondary);
    direction->setObjectName(QStringLiteral("player-card-targets-direction"));
    titleLines->addWidget(direction);
    static_cast<QHBoxLayout*>(m_header->layout())->addWidget(titles, 1);

    // Updated in place, which keeps a Target that is being typed as long as the Benchmark and its
    // Team Target stay the same.
    m_teamField->setBenchmark(b, b.teamTarget);

    clearTargetsLayout(m_positions);
    clearTargetsLayout(m_ageGroups);
    // While the Targets aren't known, both lists stay cleared. Entries of a kind other than
    // position or age group get no row.
    if (model.targets) {
        for (const TargetOverride& entry : model.targets->overrides) {
            if (entry.scope.kind == TargetScope::Kind::position)
                m_positions->addWidget(targetRow(entry));
            else if (entry.scope.kind == TargetScope::Kind::ageGroup)
                m_ageGroups->addWidget(targetRow(entry));
        }
    }
    // Until this Benchmark's Targets are known, nothing is offered: a position that has one
    // would be added over it.
    m_addPosition->setEnabled(model.targets.has_value());
    m_addAgeGroup->setEnabled(model.targets.has_value());
    QMenu* positions = m_addPosition->menu();
    // The actions of the last draw are dropped first, otherwise each redraw would add the open
    // positions to the menu once more.
    positions->clear();
    for (const QString& code : benchmarktargetsview::openPositions(model.targets))
        positions->addAction(positionName(code), this, [this, code] { addTarget(TargetScope::forPosition(code)); });
    QMenu* ages = m_addAgeGroup->menu();
    ages->clear();
    for (int age : benchmarktargetsview::openAgeGroups(model.targets))
        ages->addAction(QStringLiteral("Under ") + QString::number(age), this,
                        [this, age] { addTarget(TargetScope::forAgeGroup(age)); });

    // The explanation is added again on each draw, ahead of the players, because it sits in the
    // same layout that is cleared here.
    clearTargetsLayout(m_members);
    m_members->addWidget(desktopcards::plainLabel(
        QStringLiteral("The most specific Target counts: Position, then age group, then the Team. Birth years are "
                       "optional; without one, a player gets the Position or Team Target. Record them in the roster."),
        [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary));
    if (model.targets)
        for (const auto& member : model.targets->members)
            m_members->addWidget(desktopcards::plainLabel(benchmarktargetsview::memberLine(member, b.unit),
                                                          [] { return BC::Typography::callout(); },
                                                          BC::Desktop::Colors::textSecondary));
    // An error is shown only while there are no Targets to show. Once some are held for this
    // Benchmark they stay on screen, and failed changes are reported in an alert instead.
    const bool showsError = model.error && !model.targets;
    static_cast<QLabel*>(m_error)->setText(showsError ? *model.error : QString());
    m_error->setVisible(showsError);
}

// Builds the row for one position or age group Target; apply() calls it for those two kinds only,
// so "not a position" means an age group here.
QWidget* DesktopBenchmarkTargetsView::targetRow(const TargetOverride& entry) {
    const bool position = entry.scope.kind == TargetScope::Kind::position;
    // Makes the row's object name unique within its section: under 14 becomes
    // "player-card-age-target-14", and the value field and the remove button add their own endings
    // to it.
    const QString key = position ? entry.scope.position : QString::number(entry.scope.underAge);
    auto* row = new QWidget;
    row->setObjectName((position ? QStringLiteral("player-card-position-target-")
                                 : QStringLiteral("player-card-age-target-")) +
                       key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (position)
        layout->addWidget(new BCPositionBadge(entry.scope.position, false));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(desktopcards::plainLabel(entry.scope.title(), [] { return BC::Typography::body(); },
                                              BC::Desktop::Colors::text));
    names->addWidget(desktopcards::plainLabel(benchmarktargetsview::reachText(entry.memberCount, !position),
                                              [] { return BC::Typography::caption(); },
                                              BC::Desktop::Colors::textSecondary));
    layout->addLayout(names, 1);
    // The callback gets copies, the Benchmark's id included. A save started in this row goes to
    // the Benchmark the row was drawn for, even when another one is chosen in the meantime.
    QPointer<PlayerCardTargetStore> store = m_targets;
    const TargetScope scope = entry.scope;
    const QString benchmarkID = m_benchmark.value().id;
    // `opened` keeps the Target as it was when the row was drawn. It goes to the store together
    // with the new value and a way to ask the person, so the store can tell what the edit started
    // from.
    auto* field = new DesktopTargetField(m_benchmark.value(), entry.value,
                                         [store, scope, benchmarkID, opened = entry.value,
                                          self = QPointer(this)](double value) -> QCoro::Task<void> {
                                             fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("Target"));
                                             if (store)
                                                 co_await store->saveTargetEdit(scope, benchmarkID, opened, value,
                                                                                std::move(ask));
                                         });
    field->field()->setObjectName(row->objectName() + QStringLiteral("-value"));
    layout->addWidget(field);
    auto* remove = BCButton::iconOnly(QStringLiteral("minus.circle"),
                                      QStringLiteral("Remove ") + scope.title() + QStringLiteral(" Target"),
                                      BCButton::Variant::ghost, BCButton::Size::small);
    remove->setObjectName(row->objectName() + QStringLiteral("-remove"));
    remove->setToolTip(QStringLiteral("Remove this Target"));
    // Captures the scope by value: `entry` is a reference into the Model and may be gone when the
    // button is clicked.
    connect(remove, &QAbstractButton::clicked, this, [this, scope] { removeTarget(scope); });
    layout->addWidget(remove);
    // The row's menu leads to the same removeTarget() as the button. It is built when asked for,
    // with the parent it is given.
    BCRowMenuBinder::install(row, [this, scope](QWidget* parent) {
        auto* menu = new QMenu(parent);
        menu->addAction(QStringLiteral("Remove Target"), this, [this, scope] { removeTarget(scope); });
        return menu;
    });
    return row;
}

// Runs an addition or a removal, which have no field to show their failure in. Edits of a value
// don't pass through here; DesktopTargetField reports those itself.
void DesktopBenchmarkTargetsView::perform(std::function<QCoro::Task<void>()> operation) {
    QPointer<DesktopBenchmarkTargetsView> self(this);
    desktopcards::runAction(this, std::move(operation), [self](const QString& message) {
        if (!self)
            return;
        // The alert before is closed first, so repeated failures don't stack their dialogs.
        if (self->m_alert)
            self->m_alert->close();
        self->m_alert = targetsAlert(self, message);
    });
}

// A new Target starts at the Team's number: with a Team Target of 250 the position gets 250 too,
// and its row then offers the field to change it.
void DesktopBenchmarkTargetsView::addTarget(const TargetScope& scope) {
    QPointer<PlayerCardTargetStore> store = m_targets;
    const Benchmark b = m_benchmark.value();
    QPointer<DesktopBenchmarkTargetsView> self(this);
    perform([store, scope, b, self]() -> QCoro::Task<void> {
        fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("Target"));
        // Stands for "no Target before", where an edit in a row passes the number it opened with.
        const std::optional<double> none;
        if (store)
            co_await store->saveTargetEdit(scope, b.id, none, b.teamTarget, std::move(ask));
    });
}

void DesktopBenchmarkTargetsView::removeTarget(const TargetScope& scope) {
    QPointer<PlayerCardTargetStore> store = m_targets;
    // The id is taken now and not inside the operation, so a removal that runs late still concerns
    // the Benchmark shown at the click.
    const QString id = m_benchmark.value().id;
    perform([store, scope, id]() -> QCoro::Task<void> {
        if (store)
            co_await store->removeTarget(scope, id);
    });
}

QCoro::Task<void> DesktopBenchmarkTargetsView::saveTeamTarget(double value) {
    QPointer<PlayerCardStore> cards = m_cards;
    QPointer<PlayerCardTargetStore> targets = m_targets;
    // A copy from before the wait: it is the base the edit is compared with, and its id tells
    // afterwards whether the same Benchmark is still chosen.
    const Benchmark b = m_benchmark.value();
    if (!cards)
        co_return;
    // The Team's Target is part of the Benchmark's definition, so a whole definition is sent, with
    // `value` in the Target's place and the rest as in b. The fields are filled by position, in
    // the same order startDefinition uses.
    Definition definition{b.name, b.unit, b.section, b.direction, b.source, b.floor, value, b.onCard};
    QPointer<DesktopBenchmarkTargetsView> self(this);
    fieldmerge::Asker ask = BCClashQuestion::asker(this, QStringLiteral("Benchmark"));
    // Players without a Position or age group Target go by the Team's, so their lines are out of
    // date after this save and the Targets are loaded again. If the save throws, the reload is
    // skipped and the failure goes on to the field that started it.
    co_await cards->saveBenchmarkEdit(b, definition, std::move(ask));
    // Committed by a click on another Benchmark's row, the save ends after the selection moved:
    // reloading this one's Targets then would put them in place of those shown.
    if (targets && self && self->m_benchmark.value().id == b.id)
        co_await targets->loadTargets(b.id);
}
