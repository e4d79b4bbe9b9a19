/*
 * Runs the sheets for editing a refereed match and a referee licence, and the role rows inside the
 * match sheet. A change to the start or to a row leads to syncRows(), which tells each row the
 * day, the time and the licences picked in the other rows; a row then asks the store who qualifies
 * if its question has changed. Both sheets gather their fields into an input value and save it in
 * a coroutine, which closes the sheet on success and otherwise ends in refresh(). The coroutines
 * are held by one shared keeper and may outlast their widget, so they check a QPointer after
 * waiting.
 */
#include "club/desktop/DesktopRefereeSheets.h"

#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "design/BCCharacterLimit.h"
#include "design/BCDateTimeEdit.h"
#include "design/BCClashQuestion.h"
#include "design/BCRefusal.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "club/RefereeTexts.h"
#include "design/BCTextLabel.h"
#include "design/BCFormLayout.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"
#include "design/BCComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One keeper for the rows and sheets here, created on first use. As it belongs to no widget,
// closing a sheet does not destroy a task still under way.
TaskKeeper& refereeSheetTasks() {
    static TaskKeeper keeper;
    return keeper;
}

BCTextLabel* refereeSheetText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A missing name and one of blanks alone are treated alike: "  " becomes "Unnamed". Other names
// are returned untrimmed.
QString refereeSheetName(const std::optional<QString>& name) {
    return name && !name->trimmed().isEmpty() ? *name : QStringLiteral("Unnamed");
}

// A "yyyy-MM-dd" day and "HH:mm" time as a local instant (start of the day when the time is
// not two numbers); none when the day does not read.
std::optional<QDateTime> refereeSheetStart(const QString& day, const QString& time) {
    return Referees::startDate(day, time);
}

} // namespace

// ---- Duty role row ----------------------------------------------------------------------

DesktopDutyRoleRow::DesktopDutyRoleRow(AppStore& store, RefereedMatchInput::Role role, std::optional<QString> assigneeName,
                                       QWidget* parent)
    : QWidget(parent), m_store(store), m_role(std::move(role)), m_assigneeName(std::move(assigneeName)) {
    setObjectName(QStringLiteral("dutyRole-") + m_role.id.toString(QUuid::WithoutBraces));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    m_rolePicker = new BCComboBox(this);
    m_rolePicker->setObjectName(QStringLiteral("dutyRole-role"));
    m_rolePicker->setAccessibleName(tr("Role"));
    m_rolePicker->setFixedWidth(130);
    // The enum's number is stored with each entry, because refresh() finds the current role by
    // that number and the handler below converts it back.
    for (const RefereeDutyRole r : Referees::allRoles)
        m_rolePicker->addItem(Referees::label(r), int(r));
    line->addWidget(m_rolePicker);
    m_levelPicker = new BCComboBox(this);
    m_levelPicker->setObjectName(QStringLiteral("dutyRole-level"));
    m_levelPicker->setAccessibleName(tr("Minimum level"));
    m_levelPicker->setFixedWidth(80);
    // The invalid QVariant stands for no minimum level; the handler tests isValid() to tell it
    // from a real level.
    m_levelPicker->addItem(tr("Any"), QVariant());
    for (const RefereeLicenceLevel level : RefereedMatchInput::Role::minimumLevelChoices())
        m_levelPicker->addItem(Referees::label(level) + u'+', int(level));
    line->addWidget(m_levelPicker);
    m_anyLicence = refereeSheetText(tr("Any licence"), [] { return BC::Typography::body(); },
                                    BC::Desktop::Colors::textSecondary);
    // As wide as the level picker, whose place it takes for a scorer, so the person field does not
    // move when the role changes.
    m_anyLicence->setFixedWidth(80);
    line->addWidget(m_anyLicence);
    m_person = new BCComboBox(this);
    m_person->setObjectName(QStringLiteral("dutyRole-person"));
    m_person->setAccessibleName(tr("Person"));
    line->addWidget(m_person, 1);
    auto* remove = new QPushButton(QString::fromUtf8("−"), this);
    remove->setObjectName(QStringLiteral("dutyRole-remove"));
    remove->setAccessibleName(tr("Remove role"));
    remove->setFlat(true);
    // A row's removal is never what Return in the form presses.
    remove->setAutoDefault(false);
    // The row does not delete itself. It asks the sheet, which also has to take it out of its
    // list.
    connect(remove, &QPushButton::clicked, this, [this] { emit removeRequested(); });
    line->addWidget(remove);
    column->addLayout(line);
    m_status = refereeSheetText(QString(), [] { return BC::Typography::caption(); }, BC::Desktop::Colors::textSecondary);
    m_status->setObjectName(QStringLiteral("dutyRole-status"));
    column->addWidget(m_status);

    // The three pickers listen to activated, which comes from the user and not from
    // setCurrentIndex. That lets refresh() set their indexes without calling the setters again.
    connect(m_rolePicker, &QComboBox::activated, this, [this] { setRole(RefereeDutyRole(m_rolePicker->currentData().toInt())); });
    connect(m_levelPicker, &QComboBox::activated, this, [this] {
        const QVariant v = m_levelPicker->currentData();
        setMinLevel(v.isValid() ? std::optional(RefereeLicenceLevel(v.toInt())) : std::nullopt);
    });
    connect(m_person, &QComboBox::activated, this, [this] {
        const QVariant v = m_person->currentData();
        setLicence(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    refresh();
}

// Joins all that decides the store's answer: day, time, role and minimum level. Changing the start
// from 15:00 to 16:00 gives a new key, while choosing another person does not, since that leaves
// the list of candidates as it is.
QString DesktopDutyRoleRow::candidateKey() const {
    return m_day + u'|' + m_time + u'|' + coding::raw(m_role.role) + u'|' +
           (m_role.minLevel ? coding::raw(*m_role.minLevel) : QString());
}

// The sheet calls this on each sync, often with the same values. load() compares the key, so an
// unchanged start costs a refresh and no request.
void DesktopDutyRoleRow::setWhen(const QString& day, const QString& time) {
    m_day = day;
    m_time = time;
    load();
}

// Other rows' choices affect how the known candidates are sorted, not who they are, so a refresh
// is enough here.
void DesktopDutyRoleRow::setOtherLicenceIDs(QList<QString> ids) {
    m_others = std::move(ids);
    refresh();
}

// Keeps role and level consistent: a scorer has no minimum level, and another role entered without
// one gets level d. Going from scorer back to line judge therefore shows "D+" or the like, not the
// level set earlier.
void DesktopDutyRoleRow::setRole(RefereeDutyRole role) {
    if (role == m_role.role)
        return;
    m_role.role = role;
    if (role == RefereeDutyRole::scorer)
        m_role.minLevel.reset();
    else if (!m_role.minLevel)
        m_role.minLevel = RefereeLicenceLevel::d;
    // In the match sheet this signal runs syncRows(), which already calls setWhen() and starts the
    // load for the new key. The load() that follows then finds the key unchanged and refreshes;
    // without a listening sheet it does the loading itself.
    emit roleChanged();
    load();
}

void DesktopDutyRoleRow::setMinLevel(std::optional<RefereeLicenceLevel> level) {
    // A scorer's level has to stay empty, so a request to set one is ignored, as is one that
    // changes nothing.
    if (m_role.role == RefereeDutyRole::scorer || level == m_role.minLevel)
        return;
    m_role.minLevel = level;
    emit roleChanged();
    load();
}

void DesktopDutyRoleRow::setLicence(std::optional<QString> licenceID) {
    m_role.licenceId = std::move(licenceID);
    // Lets the sheet tell the other rows that this person is now taken, or free again. No load
    // follows, as the licence is not part of the key.
    emit roleChanged();
    refresh();
}

// One person may hold several licences, so the account identifies them where there is one;
// otherwise the licence does. The prefixes keep an account id from matching a licence id with the
// same text.
QString DesktopDutyRoleRow::personKey(const RefereeDutyCandidate& candidate) const {
    return candidate.holder.userId ? QStringLiteral("u:") + *candidate.holder.userId
                                   : QStringLiteral("l:") + candidate.licenceId;
}

// The sheet passes licence ids, which are turned into people by way of the candidates. If someone
// holds licences L1 and L2 and another row uses L1, L2 counts as taken here too. An id that is not
// among the candidates adds nobody, and before a list has arrived the set is empty.
QSet<QString> DesktopDutyRoleRow::takenPeople() const {
    QSet<QString> taken;
    if (!m_candidates)
        return taken;
    for (const RefereeDutyCandidate& candidate : *m_candidates)
        if (m_others.contains(candidate.licenceId))
            taken.insert(personKey(candidate));
    return taken;
}

QString DesktopDutyRoleRow::reason(const RefereeDutyCandidate& candidate) const {
    const QList<QString> texts = Referees::warningTexts(candidate.warnings, candidate.busy);
    // The other role is mentioned only when there is no warning text, so a candidate who is both
    // busy and taken shows why they are busy.
    if (takenPeople().contains(personKey(candidate)) && texts.isEmpty())
        return tr("Has another role at this match");
    if (texts.isEmpty())
        return tr("Qualified and free");
    return texts.join(QStringLiteral(", "));
}

QList<RefereeDutyCandidate> DesktopDutyRoleRow::qualifiedFree() const {
    QList<RefereeDutyCandidate> result;
    const QSet<QString> taken = takenPeople();
    // This test and the one in needsLook() are exact opposites. Each candidate thus lands in one
    // of the two lists and appears once in the person picker; a new condition has to go into both.
    for (const RefereeDutyCandidate& c : m_candidates.value_or(QList<RefereeDutyCandidate>{}))
        if (c.warnings.isEmpty() && !c.busy && !taken.contains(personKey(c)))
            result.append(c);
    return result;
}

QList<RefereeDutyCandidate> DesktopDutyRoleRow::needsLook() const {
    QList<RefereeDutyCandidate> result;
    const QSet<QString> taken = takenPeople();
    for (const RefereeDutyCandidate& c : m_candidates.value_or(QList<RefereeDutyCandidate>{}))
        if (!c.warnings.isEmpty() || c.busy || taken.contains(personKey(c)))
            result.append(c);
    return result;
}

// The order of the cases matters. A failed load also clears the candidates, so the error has to be
// tested first or the row would say it is still searching. A chosen person with a concern comes
// before the count.
QString DesktopDutyRoleRow::statusText() const {
    if (m_loadError)
        return tr("Couldn’t find who’s qualified: ") + *m_loadError;
    if (!m_candidates)
        return tr("Finding who’s qualified…");
    if (m_role.licenceId)
        for (const RefereeDutyCandidate& c : needsLook())
            if (c.licenceId == *m_role.licenceId)
                return reason(c);
    const qsizetype n = qualifiedFree().size();
    return n == 1 ? tr("1 qualified and free") : tr("%1 qualified and free").arg(n);
}

void DesktopDutyRoleRow::load() {
    const QString key = candidateKey();
    // Without a day there is nothing to ask, and with the same key the answer is there or on its
    // way, so both cases only redraw the row.
    if (m_day.isEmpty() || key == m_loadedKey)
        return refresh();
    // Set before the request starts, so that further syncs during the wait do not send the same
    // question again.
    m_loadedKey = key;
    m_loadError.reset();
    // Numbers the requests so that a late answer can be recognised. If load 1 asks about 15:00 and
    // load 2 about 16:00, the answer to load 1 compares 1 with 2 and is dropped, whichever arrives
    // first.
    const quint64 stamp = ++m_loadStamp;
    refresh();
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its own frame. Captures would live in this temporary lambda object and be
    // gone after the first suspension.
    refereeSheetTasks().keep([](QPointer<DesktopDutyRoleRow> self, AppStore* store, quint64 stamp, QString day, QString time,
                                RefereeDutyRole role, std::optional<RefereeLicenceLevel> level) -> QCoro::Task<void> {
        // The exception is carried out of the catch block, so that one check for a vanished row or
        // an outdated request covers success and failure alike.
        std::exception_ptr failure;
        QList<RefereeDutyCandidate> found;
        try {
            found = co_await store->refereeDutyCandidates(day, time, role, level);
        } catch (...) {
            failure = std::current_exception();
        }
        // A later key replaced this load: its answer is dropped.
        if (!self || self->m_loadStamp != stamp)
            co_return;
        if (!failure) {
            self->m_candidates = found;
        } else if (!storesupport::isCancelled(failure)) {
            // Clears the earlier list, which belonged to another question. A cancelled request
            // reaches neither branch and leaves both the list and the error as they were.
            self->m_candidates.reset();
            self->m_loadError = APIError::userMessage(failure);
        }
        self->refresh();
    }(QPointer(this), &m_store, stamp, m_day, m_time, m_role.role, m_role.minLevel));
}

// Redraws the whole row from m_role, the candidates and the load error, without emitting
// roleChanged, so the sheet can trigger it from a sync without starting another one.
void DesktopDutyRoleRow::refresh() {
    m_rolePicker->setCurrentIndex(m_rolePicker->findData(int(m_role.role)));
    const bool scorer = m_role.role == RefereeDutyRole::scorer;
    m_levelPicker->setVisible(!scorer);
    m_anyLicence->setVisible(scorer);
    m_levelPicker->setCurrentIndex(m_role.minLevel ? std::max(0, m_levelPicker->findData(int(*m_role.minLevel))) : 0);
    // The list is rebuilt from the start, which loses the selection; it is restored from
    // m_role.licenceId once the entries are in.
    m_person->clear();
    m_person->addItem(tr("Open"), QVariant());
    // While no candidates are known, the assigned licence gets an entry of its own. Without it the
    // selection below would fall back to "Open" and the row would look unassigned.
    if (!m_candidates && m_role.licenceId)
        m_person->addItem(m_assigneeName.value_or(tr("Assigned")), *m_role.licenceId);
    // The people without concerns come first, followed by the others with their reason, who can
    // still be chosen.
    for (const RefereeDutyCandidate& c : qualifiedFree())
        m_person->addItem(refereeSheetName(c.holder.name) + QStringLiteral(" · ") + Referees::label(c.level), c.licenceId);
    for (const RefereeDutyCandidate& c : needsLook())
        m_person->addItem(refereeSheetName(c.holder.name) + QStringLiteral(" · ") + Referees::label(c.level) +
                              QString::fromUtf8(" — ") + reason(c),
                          c.licenceId);
    m_person->setCurrentIndex(m_role.licenceId ? std::max(0, m_person->findData(*m_role.licenceId)) : 0);
    const QString status = statusText();
    m_status->setText(status);
    // The colour is decided by comparing the status with the two count texts, so their wording has
    // to match statusText(). If one is changed there alone, an ordinary count would show as a
    // warning. The search text stays neutral because no candidates exist yet.
    const bool warning = m_loadError.has_value() || (m_candidates && status != tr("%1 qualified and free").arg(qualifiedFree().size()) &&
                                                     status != tr("1 qualified and free"));
    m_status->setColorToken(warning ? BC::Colors::warning : BC::Desktop::Colors::textSecondary);
}

// ---- Match sheet ------------------------------------------------------------------------

QDateTime DesktopRefereedMatchSheet::defaultStart(const QDateTime& now) {
    const QDateTime week = now.toLocalTime().addSecs(604800);
    const QDateTime at(week.date(), QTime(15, 0));
    return at.isValid() ? at : now;
}

// The base class is built before the members, so the title can still test the match parameter;
// after the member list it has been moved from and m_match must be used.
DesktopRefereedMatchSheet::DesktopRefereedMatchSheet(AppStore& store, std::optional<RefereeDuties::Match> match,
                                                     QList<RefereeDuties::MatchEvent> matchEvents,
                                                     QList<RefereeDuties::TeamRef> teams, QWidget* parent)
    : BCSheet(match ? tr("Edit Match") : tr("Add Match"), parent), m_store(store), m_match(std::move(match)),
      m_events(std::move(matchEvents)), m_teams(std::move(teams)) {
    setObjectName(QStringLiteral("refereedMatchSheet"));
    setWindowModality(Qt::WindowModal);
    // An edited match linked to an event no longer offered keeps it, at the end.
    if (m_match && m_match->event &&
        std::none_of(m_events.cbegin(), m_events.cend(), [&](const auto& e) { return e.id == m_match->event->id; }))
        m_events.append(RefereeDuties::MatchEvent{m_match->event->id, m_match->event->title, m_match->event->team,
                                                  m_match->date, m_match->time, std::nullopt});
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new BCFormLayout;
    m_eventPicker = new BCComboBox(this);
    m_eventPicker->setObjectName(QStringLiteral("match-event"));
    m_eventPicker->addItem(tr("None"), QVariant());
    for (const RefereeDuties::MatchEvent& event : m_events)
        m_eventPicker->addItem(Referees::label(event), event.id);
    // The picker is created even when there is nothing to offer, so later code can use it without
    // a null check. It is a child of the sheet but in no layout then, and has to be hidden or it
    // would show at the sheet's corner. The team picker below works the same way.
    if (!m_events.isEmpty())
        form->addRow(tr("Match event"), m_eventPicker);
    else
        m_eventPicker->hide();
    m_teamPicker = new BCComboBox(this);
    m_teamPicker->setObjectName(QStringLiteral("match-team"));
    m_teamPicker->setToolTip(tr("Refereeing as 1st or 2nd referee counts for this team’s Referee Side Quest"));
    m_teamPicker->addItem(tr("None"), QVariant());
    for (const RefereeDuties::TeamRef& team : m_teams)
        m_teamPicker->addItem(team.name, team.id);
    if (!m_teams.isEmpty())
        form->addRow(tr("For team"), m_teamPicker);
    else
        m_teamPicker->hide();
    m_start = new BCDateTimeEdit(this);
    m_start->setObjectName(QStringLiteral("match-start"));
    m_start->setCalendarPopup(true);
    form->addRow(tr("Starts"), m_start);
    form->addRow(QString(), m_start->reasonLine(this));
    m_title = new QLineEdit(this);
    BCCharacterLimit::attach(m_title, kLongestDutyTitle, nullptr);
    m_title->setObjectName(QStringLiteral("match-title"));
    m_title->setPlaceholderText(tr("e.g. Cup: SV Mitte – TSC Spandau"));
    form->addRow(tr("Match"), m_title);
    m_hall = new QLineEdit(this);
    BCCharacterLimit::attach(m_hall, kLongestDutyHall, nullptr);
    m_hall->setObjectName(QStringLiteral("match-hall"));
    m_hall->setPlaceholderText(tr("Optional"));
    form->addRow(tr("Hall"), m_hall);
    outer->addLayout(form);
    outer->addWidget(refereeSheetText(tr("Roles"), [] { return BC::Typography::footnote(); },
                                      BC::Desktop::Colors::textSecondary));
    auto* rowsHost = new QWidget(this);
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(rowsHost);
    m_addRole = new BCButton(tr("Add Role"), QStringLiteral("plus"), BCButton::Variant::ghost, BCButton::Size::small, false,
                             false, {}, this);
    m_addRole->setObjectName(QStringLiteral("match-addRole"));
    connect(m_addRole, &QAbstractButton::clicked, this, [this] { addRole(); });
    outer->addWidget(m_addRole, 0, Qt::AlignLeft);
    outer->addWidget(refereeSheetText(tr("Whoever you assign gets a push, or an email without the app. There’s no confirmation step."),
                                      [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textSecondary));
    m_errorLabel = refereeSheetText(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger);
    m_errorLabel->setObjectName(QStringLiteral("match-error"));
    outer->addWidget(m_errorLabel);
    m_refusalLabel = refereeSheetText(QString(), [] { return BC::Typography::footnote(); },
                                      BC::Desktop::Colors::textSecondary);
    m_refusalLabel->setObjectName(QStringLiteral("match-refusal"));
    outer->addWidget(m_refusalLabel);
    outer->addStretch(1);
    setContent(content);
    m_confirm = setConfirm(m_match ? tr("Save") : tr("Add"), [this] { save(); });
    m_confirm->setObjectName(QStringLiteral("match-save"));

    // The start and roles of a new match; an existing match replaces them below.
    QDateTime start = defaultStart(QDateTime::currentDateTime());
    QList<RefereedMatchInput::Role> roles = RefereedMatchInput::defaultDuties();
    if (m_match) {
        const RefereedMatchInput input(*m_match);
        // A stored day that does not read leaves the default start in the field.
        if (const auto read = refereeSheetStart(m_match->date, m_match->time))
            start = *read;
        m_title->setText(m_match->title);
        m_hall->setText(m_match->hall.value_or(QString()));
        m_eventId = input.eventId;
        m_forTeamId = input.forTeamId;
        roles = input.duties;
    }
    // The fields and rows are filled before the connections further down are made. Otherwise
    // setting the start would already run syncRows() with the rows not yet added.
    m_start->setDateTime(start);
    m_eventPicker->setCurrentIndex(m_eventId ? std::max(0, m_eventPicker->findData(*m_eventId)) : 0);
    m_teamPicker->setCurrentIndex(m_forTeamId ? std::max(0, m_teamPicker->findData(*m_forTeamId)) : 0);
    for (const RefereedMatchInput::Role& role : roles)
        addRow(role);
    connect(m_eventPicker, &QComboBox::activated, this, [this] {
        const QVariant v = m_eventPicker->currentData();
        chooseEvent(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    connect(m_teamPicker, &QComboBox::activated, this, [this] {
        const QVariant v = m_teamPicker->currentData();
        m_forTeamId = v.isValid() ? std::optional(v.toString()) : std::nullopt;
    });
    // A new start changes who is free, so the rows are synced and may load again. The connections
    // after it concern just the refusal texts and the button, for which refresh() is enough.
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, [this] { syncRows(); });
    connect(m_start, &BCDateTimeEdit::shownChanged, this, [this] { refresh(); });
    connect(m_title, &QLineEdit::textChanged, this, [this] { refresh(); });
    resize(620, 560);
    // The rows get their day and time here for the first time, which starts their first loads.
    syncRows();
    // Has to come last: it is what hasUnsavedInput() compares with, so the suggested start and
    // default roles do not count as changes by the user.
    m_opened = input();
}

bool DesktopRefereedMatchSheet::hasUnsavedInput() const {
    return input() != m_opened || BCSheet::hasUnsavedInput();
}

// The name is looked up in the stored match by the duty's id, for the row to show until its
// candidates arrive. A role without a duty id, or a duty with nobody assigned, passes none.
void DesktopRefereedMatchSheet::addRow(const RefereedMatchInput::Role& role) {
    std::optional<QString> assignee;
    if (m_match && role.dutyId)
        for (const RefereeDuties::Duty& duty : m_match->duties)
            if (duty.id == *role.dutyId && duty.assignee)
                assignee = refereeSheetName(duty.assignee->name);
    auto* row = new DesktopDutyRoleRow(m_store, role, assignee, this);
    connect(row, &DesktopDutyRoleRow::roleChanged, this, [this] { syncRows(); });
    // The signal comes from a click on a button inside the row, so the removal is queued until
    // that click has been handled. The row leaves m_rows before the sync, so its person counts as
    // free for the rest.
    connect(row, &DesktopDutyRoleRow::removeRequested, this, [this, row] {
        QMetaObject::invokeMethod(this, [this, row] {
            m_rows.removeAll(row);
            row->deleteLater();
            syncRows();
        }, Qt::QueuedConnection);
    });
    m_rows.append(row);
    m_rowsLayout->addWidget(row);
}

void DesktopRefereedMatchSheet::addRole() {
    // The same limit of 8 disables the button in refresh(), so the two numbers have to be changed
    // together.
    if (m_rows.size() >= 8)
        return;
    RefereedMatchInput::Role role;
    role.role = RefereeDutyRole::lineJudge;
    addRow(role);
    syncRows();
}

// Each row gets the licences of all the others but not its own, or its own person would count as
// taken. With L1 in the first row, L2 in the second and none in the third, they receive [L2], [L1]
// and [L1, L2]. The calls made here emit no roleChanged, so a sync does not set off another.
void DesktopRefereedMatchSheet::syncRows() {
    const QDateTime start = m_start->dateTime();
    const QString day = Referees::dayString(start);
    const QString time = Referees::timeText(start);
    for (DesktopDutyRoleRow* row : m_rows) {
        QList<QString> others;
        for (DesktopDutyRoleRow* other : m_rows)
            if (other != row && other->role().licenceId)
                others.append(*other->role().licenceId);
        row->setOtherLicenceIDs(others);
        row->setWhen(day, time);
    }
    refresh();
}

void DesktopRefereedMatchSheet::setTitle(const QString& title) {
    // Goes through the field, whose textChanged then updates the refusal and the button just as
    // typing does.
    m_title->setText(title);
}

void DesktopRefereedMatchSheet::setStart(const QDateTime& start) {
    m_start->setDateTime(start);
}

// The event's start replaces the one in the sheet, while its title and hall fill only blank
// fields, so text already entered is kept. Choosing no event removes the link and leaves the
// fields alone.
void DesktopRefereedMatchSheet::chooseEvent(std::optional<QString> eventID) {
    m_eventId = std::move(eventID);
    if (!m_eventId)
        return;
    for (const RefereeDuties::MatchEvent& event : m_events) {
        if (event.id != *m_eventId)
            continue;
        if (const auto start = refereeSheetStart(event.date, event.time))
            m_start->setDateTime(*start);
        if (m_title->text().trimmed().isEmpty())
            m_title->setText(event.title);
        if (m_hall->text().trimmed().isEmpty() && event.location)
            m_hall->setText(*event.location);
        return;
    }
}

// Uses the same conditions that refresh() shows as refusals. A new condition belongs in both, or
// the button and the save would disagree.
bool DesktopRefereedMatchSheet::canSave() const {
    return !m_saving && !m_title->text().trimmed().isEmpty() && !m_start->refusal();
}

// Reads the current state without changing anything, because it serves the comparison in
// hasUnsavedInput() as well as the save. Title and hall are passed on untrimmed.
RefereedMatchInput DesktopRefereedMatchSheet::input() const {
    RefereedMatchInput input;
    input.date = Referees::dayString(m_start->dateTime());
    input.time = Referees::timeText(m_start->dateTime());
    input.title = m_title->text();
    input.hall = m_hall->text();
    input.eventId = m_eventId;
    input.forTeamId = m_forTeamId;
    for (DesktopDutyRoleRow* row : m_rows)
        input.duties.append(row->role());
    return input;
}

void DesktopRefereedMatchSheet::refresh() {
    m_addRole->setEnabled(m_rows.size() < 8);
    const auto refusal = m_title->text().trimmed().isEmpty() ? std::optional<QString>(tr("Enter the match’s title."))
                                                             : std::nullopt;
    // A typed start says why beside its own field.
    const std::optional<QString> typed = m_start->refusal();
    // When the start has a refusal of its own, the line at the bottom stays empty, so one reason
    // is shown at a time. The button gets the start's reason first for the same cause.
    m_refusalLabel->setText(typed ? QString() : refusal.value_or(QString()));
    m_refusalLabel->setVisible(!typed && refusal.has_value());
    BCRefusal::apply(m_confirm, BCRefusal::first({typed, refusal}), m_saving);
    // A save under way finishes before the sheet goes.
    setDismissRefused(m_saving);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

void DesktopRefereedMatchSheet::save() {
    if (!canSave())
        return;
    // Taken once here, so the text sent is that of the moment of saving even if a field changes
    // while the request runs.
    const RefereedMatchInput body = input();
    // Set before the coroutine starts: canSave() is false from now on, so a second press cannot
    // send the match twice.
    m_saving = true;
    m_error.reset();
    refresh();
    refereeSheetTasks().keep([](QPointer<DesktopRefereedMatchSheet> self, AppStore* store, std::optional<QString> id,
                                RefereedMatchInput body) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            if (id) {
                // The match as it was opened goes along with the new input, so the store has both
                // versions to compare, and the asker to put a clash to the user. The sheet is read
                // here without a check because the coroutine has not yet been suspended.
                const RefereedMatchInput opened(*self->m_match);
                fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("match"));
                co_await store->saveRefereedMatchEdits(*id, opened, body, std::move(ask));
            } else {
                co_await store->createRefereedMatch(body);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // The sheet may have been destroyed during the wait, so no member is touched before this
        // test. The request itself has been made by then.
        if (!self)
            co_return;
        // Cleared for both outcomes, or canSave() would stay false after a failure and the user
        // could not try again.
        self->m_saving = false;
        if (!failure) {
            self->accept();
            co_return;
        }
        // A cancelled request shows no error, but the refresh below still makes the button usable
        // again.
        if (!storesupport::isCancelled(failure))
            self->m_error = APIError::userMessage(failure);
        self->refresh();
    }(QPointer(this), &m_store, m_match ? std::optional(m_match->id) : std::nullopt, body));
}

// ---- Licence sheet ----------------------------------------------------------------------

DesktopLicenceSheet::DesktopLicenceSheet(std::optional<RefereeLicences::Licence> licence,
                                         QList<RefereeLicences::Person> people, Save save, QWidget* parent)
    : BCSheet(licence ? tr("Edit Licence") : tr("Add Licence"), parent), m_licence(std::move(licence)),
      m_people(std::move(people)), m_save(std::move(save)) {
    setObjectName(QStringLiteral("licenceSheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(420, 380);
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new BCFormLayout;
    // Kept because refresh() shows and hides rows through the form.
    m_form = form;
    m_holderKind = new BCComboBox(this);
    m_holderKind->setObjectName(QStringLiteral("licence-holderKind"));
    // The data is the value for m_byName itself. The order matters too: refresh() selects index 0
    // for a member and 1 for a name only.
    m_holderKind->addItem(tr("Club member"), false);
    m_holderKind->addItem(tr("Name only"), true);
    form->addRow(tr("Holder"), m_holderKind);
    m_person = new BCComboBox(this);
    m_person->setObjectName(QStringLiteral("licence-person"));
    m_person->addItem(tr("Choose…"), QVariant());
    for (const RefereeLicences::Person& person : m_people)
        m_person->addItem(refereeSheetName(person.name), person.id);
    form->addRow(tr("Person"), m_person);
    m_name = new QLineEdit(this);
    BCCharacterLimit::attach(m_name, kLongestLicenceHolder, nullptr);
    m_name->setObjectName(QStringLiteral("licence-name"));
    m_name->setPlaceholderText(tr("Name"));
    form->addRow(tr("Name"), m_name);
    m_email = new QLineEdit(this);
    BCCharacterLimit::attach(m_email, kLongestLicenceEmail, nullptr);
    m_email->setObjectName(QStringLiteral("licence-email"));
    m_email->setPlaceholderText(tr("Optional, for the reminder"));
    form->addRow(tr("Email"), m_email);
    m_levelPicker = new BCComboBox(this);
    m_levelPicker->setObjectName(QStringLiteral("licence-level"));
    m_levelPicker->addItem(tr("Choose…"), QVariant());
    for (const RefereeLicenceLevel level : {RefereeLicenceLevel::j, RefereeLicenceLevel::d, RefereeLicenceLevel::c,
                                            RefereeLicenceLevel::b, RefereeLicenceLevel::a, RefereeLicenceLevel::bl,
                                            RefereeLicenceLevel::scorer})
        m_levelPicker->addItem(Referees::label(level), int(level));
    form->addRow(tr("Level"), m_levelPicker);
    m_number = new QLineEdit(this);
    BCCharacterLimit::attach(m_number, kLongestLicenceNumber, nullptr);
    m_number->setObjectName(QStringLiteral("licence-number"));
    m_number->setPlaceholderText(tr("e.g. BE-19-1142"));
    form->addRow(tr("Licence number"), m_number);
    m_expiresToggle = new BCCheckBox(tr("Expires"), this);
    form->addRow(QString(), m_expiresToggle);
    m_validUntil = BCDateTimeEdit::dateField(this);
    m_validUntil->setObjectName(QStringLiteral("licence-validUntil"));
    m_validUntil->setCalendarPopup(true);
    form->addRow(tr("Valid until"), m_validUntil);
    // The reason line sits in a row of its own, so refresh() has to hide it together with the date
    // field.
    m_validUntilLine = m_validUntil->reasonLine(this);
    form->addRow(QString(), m_validUntilLine);
    outer->addLayout(form);
    outer->addWidget(refereeSheetText(tr("60 days before it expires, the holder gets a reminder (a push, or an email for a "
                                         "name only) and administrators get a note."),
                                      [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textSecondary));
    m_errorLabel = refereeSheetText(QString(), [] { return BC::Typography::body(); }, BC::Colors::danger);
    m_errorLabel->setObjectName(QStringLiteral("licence-error"));
    outer->addWidget(m_errorLabel);
    m_refusalLabel = refereeSheetText(QString(), [] { return BC::Typography::footnote(); },
                                      BC::Desktop::Colors::textSecondary);
    m_refusalLabel->setObjectName(QStringLiteral("licence-refusal"));
    outer->addWidget(m_refusalLabel);
    outer->addStretch(1);
    setContent(content);
    m_confirm = setConfirm(m_licence ? tr("Save") : tr("Add"), [this] { submit(); });
    m_confirm->setObjectName(QStringLiteral("licence-save"));

    // The suggested end date. It also stays in the field for a stored licence that has no end date
    // or one that does not read, ready for when "Expires" is turned on.
    QDate twoYears = QDate::currentDate().addYears(2);
    if (m_licence) {
        const auto& holder = m_licence->holder;
        // A licence with no account behind it is one held by name only. The name field is filled
        // in that case alone; for a member the name comes from the person picker.
        m_byName = !holder.userId.has_value();
        m_holderId = holder.userId;
        if (m_byName)
            m_name->setText(holder.name.value_or(QString()));
        m_email->setText(holder.email.value_or(QString()));
        m_level = m_licence->level;
        m_number->setText(m_licence->number.value_or(QString()));
        m_expires = m_licence->validUntil.has_value();
        if (const auto read = Referees::dayDate(m_licence->validUntil))
            twoYears = read->date();
    } else {
        // With nobody to choose from, a new licence starts as name only, so the user does not face
        // an empty picker.
        m_byName = m_people.isEmpty();
    }
    m_validUntil->setDate(twoYears);
    // Set before the connections are made, so filling the sheet does not run the handlers.
    m_expiresToggle->setChecked(m_expires);
    connect(m_holderKind, &QComboBox::activated, this, [this] { setByName(m_holderKind->currentData().toBool()); });
    connect(m_person, &QComboBox::activated, this, [this] {
        const QVariant v = m_person->currentData();
        setHolder(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_validUntil, &BCDateTimeEdit::shownChanged, this, [this] { refresh(); });
    connect(m_levelPicker, &QComboBox::activated, this, [this] {
        const QVariant v = m_levelPicker->currentData();
        setLevel(v.isValid() ? std::optional(RefereeLicenceLevel(v.toInt())) : std::nullopt);
    });
    connect(m_expiresToggle, &QCheckBox::toggled, this, [this](bool on) {
        m_expires = on;
        refresh();
    });
    refresh();
    // Taken after everything is filled in, so the suggested date and the initial kind of holder do
    // not count as unsaved input.
    m_opened = choices();
}

// Holds the choices that are not plain text fields. The name, email and number are left out, and
// hasUnsavedInput() asks the base class as well as comparing these.
DesktopLicenceSheet::Choices DesktopLicenceSheet::choices() const {
    return {m_byName, m_holderId, m_level, m_expires, m_validUntil->date()};
}

bool DesktopLicenceSheet::hasUnsavedInput() const {
    return choices() != m_opened || BCSheet::hasUnsavedInput();
}

// The chosen person and the typed name are both kept when the kind changes, so switching back and
// forth loses nothing; input() sends the one that applies.
void DesktopLicenceSheet::setByName(bool byName) {
    m_byName = byName;
    refresh();
}

void DesktopLicenceSheet::setHolder(std::optional<QString> id) {
    m_holderId = std::move(id);
    refresh();
}

void DesktopLicenceSheet::setName(const QString& name) {
    m_name->setText(name);
}

void DesktopLicenceSheet::setLevel(std::optional<RefereeLicenceLevel> level) {
    m_level = level;
    refresh();
}

void DesktopLicenceSheet::setNumber(const QString& number) {
    m_number->setText(number);
}

// Needs a level, an acceptable end date and a holder, which is either a name that is not blank or
// a chosen person, depending on the kind.
bool DesktopLicenceSheet::canSave() const {
    if (m_saving || !m_level || validUntilRefusal())
        return false;
    return m_byName ? !m_name->text().trimmed().isEmpty() : m_holderId.has_value();
}

// Without a level there is nothing to build, so the result is empty. Holder id and holder name
// exclude each other: a person chosen earlier is not sent for a name-only licence, nor is a typed
// name for a member.
std::optional<RefereeLicenceInput> DesktopLicenceSheet::input() const {
    if (!m_level)
        return std::nullopt;
    RefereeLicenceInput input;
    input.holderId = m_byName ? std::nullopt : m_holderId;
    input.holderName = m_byName ? std::optional(m_name->text()) : std::nullopt;
    input.holderEmail = m_byName ? std::optional(m_email->text()) : std::nullopt;
    input.level = *m_level;
    input.number = m_number->text();
    // Only a scorer's licence can go without an end date. A scorer with "Expires" off sends none;
    // level d sends the date whatever m_expires holds, since the checkbox is hidden for it.
    if (*m_level != RefereeLicenceLevel::scorer || m_expires)
        input.validUntil = Referees::dayString(m_validUntil->date().startOfDay());
    return input;
}

// Brings the pickers, the visible rows, the refusal and the button in line with the members. The
// setters change a member and then call this, so they need no display code of their own.
void DesktopLicenceSheet::refresh() {
    m_holderKind->setCurrentIndex(m_byName ? 1 : 0);
    // Whole rows come and go: a field hidden on its own would leave its label standing.
    m_form->setRowVisible(m_person, !m_byName);
    m_person->setCurrentIndex(m_holderId ? std::max(0, m_person->findData(*m_holderId)) : 0);
    m_form->setRowVisible(m_name, m_byName);
    m_form->setRowVisible(m_email, m_byName);
    m_levelPicker->setCurrentIndex(m_level ? std::max(0, m_levelPicker->findData(int(*m_level))) : 0);
    // An empty level does not equal scorer, so a sheet with no level chosen yet shows the date and
    // not the checkbox.
    const bool scorer = m_level == RefereeLicenceLevel::scorer;
    m_form->setRowVisible(m_expiresToggle, scorer);
    m_form->setRowVisible(m_validUntil, !scorer || m_expires);
    m_form->setRowVisible(m_validUntilLine, !scorer || m_expires);
    // Names one missing thing at a time, the holder before the level, in the order of the form.
    std::optional<QString> refusal;
    if (m_byName ? m_name->text().trimmed().isEmpty() : !m_holderId)
        refusal = m_byName ? tr("Enter the holder’s name.") : tr("Choose who holds the licence.");
    else if (!m_level)
        refusal = tr("Choose the licence level.");
    // A typed day says why beside its own field.
    const std::optional<QString> typed = validUntilRefusal();
    m_refusalLabel->setText(typed ? QString() : refusal.value_or(QString()));
    m_refusalLabel->setVisible(!typed && refusal.has_value());
    BCRefusal::apply(m_confirm, BCRefusal::first({refusal, typed}), m_saving);
    setDismissRefused(m_saving);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

// Asked by both canSave() and refresh(), so the button and the shown reason follow the same rule
// about the hidden date.
std::optional<QString> DesktopLicenceSheet::validUntilRefusal() const {
    // A day hidden with "Expires" off is not sent, so what it shows refuses nothing.
    if (m_level == RefereeLicenceLevel::scorer && !m_expires)
        return std::nullopt;
    return m_validUntil->refusal();
}

void DesktopLicenceSheet::submit() {
    const auto body = input();
    // input() is also filled while a save is running or the name is blank, so canSave() has to be
    // asked as well.
    if (!body || !canSave())
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    // The callback is passed as a parameter and so copied into the coroutine's frame, where it
    // remains usable even if the sheet and its m_save are destroyed during the wait.
    refereeSheetTasks().keep([](QPointer<DesktopLicenceSheet> self, Save save, RefereeLicenceInput body) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await save(body);
        } catch (...) {
            failure = std::current_exception();
        }
        // Nothing of the sheet may be used before this test. After it, success closes the sheet,
        // while a failure leaves it open with its fields as they were.
        if (!self)
            co_return;
        self->m_saving = false;
        if (!failure) {
            self->accept();
            co_return;
        }
        if (!storesupport::isCancelled(failure))
            self->m_error = APIError::userMessage(failure);
        self->refresh();
    }(QPointer(this), m_save, *body));
}
