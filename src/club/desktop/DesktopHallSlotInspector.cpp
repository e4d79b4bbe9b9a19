/*
 * Lays out the details of one selected hall time, or a hint when nothing is selected or no hall
 * times are given. The widgets are built once in the constructor and are not updated afterwards,
 * so a new selection needs a new inspector. Editing goes to the callback with a copy of the slot.
 * Linking a series and deleting the slot are wrapped as coroutines on the store and handed to the
 * runner, with a question before the deletion.
 */
#include "club/desktop/DesktopHallSlotInspector.h"

#include "club/HallGrid.h"
#include "club/desktop/DesktopHallGridPanel.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Wrapping lets long notes and names fit the narrow column, and plain text shows them as typed.
BCTextLabel* inspectorText(const QString& text, BCTextLabel::FontFunction font, BCColor colour) {
    auto* label = new BCTextLabel(text, std::move(font), colour);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Falls back to a general word when the slot's team is not among the hall times' teams, so that
// the heading is not blank. It uses QObject::tr because a free function has no class context of
// its own.
QString inspectorTeamName(const HallTimes& hallTimes, const QString& teamID) {
    const auto team = hallTimes.team(teamID);
    return team ? team->name : QObject::tr("Team");
}

} // namespace

// The weekday name gets a plain "s": Monday from 18:00 to 20:00 in Hall 1 gives "Mondays ·
// 18:00–20:00 · Hall 1". The hall is an optional lookup, so it is tested before its place name is
// asked for.
QString DesktopHallSlotInspector::headingLine(const HallTimes& hallTimes, const HallTimes::Slot& slot) {
    const auto hall = hallTimes.hall(slot.hallId);
    const QString place = hall ? hall->placeName(slot.hallSectionId) : QString();
    return HallTimesText::weekdayName(slot.weekday) + QStringLiteral("s · ") + slot.startTime + QString::fromUtf8("–") +
           slot.endTime + QStringLiteral(" · ") + place;
}

// The slot and the runner are moved into members, so the body must read m_slot and m_run and not
// the parameters. The hall times are read during construction and not kept.
DesktopHallSlotInspector::DesktopHallSlotInspector(AppStore& store, const std::optional<HallTimes>& hallTimes,
                                                   std::optional<HallTimes::Slot> slot,
                                                   std::function<void(const HallTimes::Slot&)> edit, Run run,
                                                   QWidget* parent)
    : QWidget(parent), m_store(store), m_slot(std::move(slot)), m_run(std::move(run)) {
    setObjectName(QStringLiteral("hallSlotInspector"));
    // Its area is 280 to 400 wide beside the grid (the area's scroll bar may take some of
    // it), or the page's width below the grid's lists.
    setMinimumWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // Both optionals are dereferenced freely below, so this branch has to return. It leaves an
    // inspector with no picker and no buttons.
    if (!hallTimes || !m_slot) {
        auto* empty = inspectorText(tr("Select a hall time"), [] { return BC::Typography::headline(); },
                                    BC::Desktop::Colors::textSecondary);
        empty->setObjectName(QStringLiteral("hallSlotInspector-empty"));
        layout->addWidget(empty);
        layout->addWidget(inspectorText(tr("Its team, times, linked training series and closures show here."),
                                        [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textTertiary));
        layout->addStretch(1);
        return;
    }
    // A local copy that the edit button's handler captures by value below.
    const HallTimes::Slot s = *m_slot;
    const QString team = inspectorTeamName(*hallTimes, s.teamId);
    auto* heading = inspectorText(team, [] {
        QFont font = BC::Typography::title3();
        font.setWeight(QFont::DemiBold);
        return font;
    }, BC::Desktop::Colors::text);
    heading->setObjectName(QStringLiteral("hallSlotInspector-team"));
    layout->addWidget(heading);
    auto* line = inspectorText(headingLine(*hallTimes, s), [] { return BC::Typography::callout(); },
                               BC::Desktop::Colors::textSecondary);
    line->setObjectName(QStringLiteral("hallSlotInspector-line"));
    layout->addWidget(line);

    // A label beside its value, or above it at the accessibility text sizes, where the column
    // is too narrow for both.
    const bool stacked = BCEnvironment::instance().isAccessibilitySize();
    // The stretch that pushes a value to the right edge is left out when stacked, where it would
    // open a vertical gap instead. The cast gives both branches of the conditional a common type,
    // since pointers to the two layout classes do not convert to each other.
    const auto detail = [&](const QString& label, const QString& value) {
        QBoxLayout* row = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
        row->setSpacing(stacked ? 2 : 6);
        row->addWidget(inspectorText(label, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::textSecondary));
        if (!stacked)
            row->addStretch(1);
        row->addWidget(inspectorText(value, [] { return BC::Typography::callout(); }, BC::Desktop::Colors::text));
        layout->addLayout(row);
    };
    detail(tr("Repeats"), tr("Weekly, ") + HallTimesText::dayText(s.seasonStartsOn) + QString::fromUtf8(" – ") +
                              HallTimesText::dayText(s.seasonEndsOn));
    // This row and the next two appear only when the slot has the value, so an unset field leaves
    // no label standing alone.
    if (s.bookedWith)
        detail(tr("Booked with"), *s.bookedWith);
    if (s.keyHolder)
        detail(tr("Key"), *s.keyHolder);
    if (s.note)
        detail(tr("Note"), *s.note);

    layout->addWidget(inspectorText(tr("Trainings from this slot"), [] { return BC::Typography::footnote(); },
                                    BC::Desktop::Colors::textSecondary));
    // Three cases: a slot that can be linked gets the picker, one that cannot but has a series
    // gets a line naming it, and the rest say that none is linked.
    if (s.canLink) {
        auto* picker = new BCComboBox(this);
        picker->setObjectName(QStringLiteral("hallSlot-series"));
        picker->setAccessibleName(tr("Training series"));
        // "None" carries an empty string as its data. The handler below turns that into no value,
        // which asks the store to unlink.
        picker->addItem(tr("None"), QString());
        for (const HallTimes::Series& series : hallTimes->linkCandidates(s))
            picker->addItem(series.title + QStringLiteral(" (") + HallTimesText::dayText(series.startDate) +
                                QString::fromUtf8(" – ") + HallTimesText::dayText(series.endDate) + u')',
                            series.id);
        // findData gives -1 for an id that is not in the list, and the maximum with 0 then keeps
        // the index on the first entry. A slot without a series looks for the empty string and
        // finds "None" at 0.
        picker->setCurrentIndex(std::max(0, picker->findData(s.series ? s.series->id : QString())));
        // activated comes from a choice by the user and not from setCurrentIndex, so preselecting
        // the current series above starts no store call.
        connect(picker, &QComboBox::activated, this, [this, picker] {
            const QString chosen = picker->currentData().toString();
            chooseSeries(chosen.isEmpty() ? std::nullopt : std::optional(chosen));
        });
        layout->addWidget(picker);
    } else if (s.series) {
        layout->addWidget(inspectorText(team + tr(" trains here: ") + s.series->title, [] { return BC::Typography::callout(); },
                                        BC::Desktop::Colors::text));
    } else {
        layout->addWidget(inspectorText(tr("No training series linked"), [] { return BC::Typography::callout(); },
                                        BC::Desktop::Colors::textSecondary));
    }
    layout->addWidget(inspectorText(tr("Linked trainings take this hall time’s place and time, also when it changes. "
                                       "Trainings a coach changed by hand stay as they are. A closure flags them and asks "
                                       "the coach to move or cancel them."),
                                    [] { return BC::Typography::footnote(); }, BC::Desktop::Colors::textTertiary));

    // Asked for by team, not by slot, so trainings of the same team from its other hall times can
    // show here too.
    const QList<HallTimes::FlaggedTraining> flagged = hallTimes->flaggedTrainings(s.teamId);
    if (!flagged.isEmpty()) {
        layout->addWidget(inspectorText(tr("Closures affecting ") + team, [] { return BC::Typography::footnote(); },
                                        BC::Desktop::Colors::textSecondary));
        for (const HallTimes::FlaggedTraining& entry : flagged) {
            auto* row = new QHBoxLayout;
            auto* badge = inspectorText(tr("Coach to decide"), [] {
                QFont font = BC::Typography::caption();
                font.setWeight(QFont::DemiBold);
                return font;
            }, BC::Colors::warning);
            row->addWidget(badge);
            // Qt counts Monday as 1 to Sunday as 7. The remainder turns Sunday into 0 and leaves
            // the rest as they are: Wednesday stays 3.
            const qint64 weekday = HallGrid::date(entry.training.date).date().dayOfWeek() % 7;
            // The weekday is cut to three letters to keep the line short, and the stretch of 1
            // gives this text the width the badge leaves.
            row->addWidget(inspectorText(HallTimesText::weekdayName(weekday).left(3) + u' ' +
                                             HallTimesText::dayText(entry.training.date) + QStringLiteral(" · ") +
                                             entry.closure.place + tr(" closed"),
                                         [] { return BC::Typography::callout(); }, BC::Desktop::Colors::text),
                           1);
            layout->addLayout(row);
        }
    }
    if (hallTimes->canEdit) {
        // The design's own buttons, as the page's other actions: the deletion in its warning colour.
        auto* editButton = new BCButton(tr("Edit Hall Time…"), QStringLiteral("pencil"), BCButton::Variant::secondary,
                                        BCButton::Size::medium, true, false, [edit, s] { edit(s); }, this);
        editButton->setObjectName(QStringLiteral("hallSlot-edit"));
        layout->addWidget(editButton);
        // Pressing this only opens the question; the store is called from the answer to it.
        auto* deleteButton = new BCButton(tr("Delete Hall Time…"), QStringLiteral("trash"), BCButton::Variant::danger,
                                          BCButton::Size::medium, true, false, [this] { confirmDelete(); }, this);
        deleteButton->setObjectName(QStringLiteral("hallSlot-delete"));
        layout->addWidget(deleteButton);
    }
    layout->addStretch(1);
}

// Passes the choice on without touching the picker or m_slot. Without a slot there is nothing to
// link, so the call does nothing.
void DesktopHallSlotInspector::chooseSeries(std::optional<QString> seriesID) {
    if (!m_slot)
        return;
    AppStore* store = &m_store;
    const QString slotID = m_slot->id;
    // The coroutine works on copies and a store pointer, not on this widget. It reads them from
    // the lambda object itself, so the runner has to keep the function it receives until the task
    // has finished.
    m_run([store, slotID, seriesID]() -> QCoro::Task<void> { co_await store->linkSeries(slotID, seriesID); });
}

void DesktopHallSlotInspector::confirmDelete() {
    if (!m_slot)
        return;
    AppStore* store = &m_store;
    const QString slotID = m_slot->id;
    // Copied so that the answer's handler needs no member of the inspector when it runs.
    const Run run = m_run;
    QMessageBox* box = BCAlert::make(this, tr("Delete this hall time?"), QString(),
                                     {{tr("Delete"), BCAlert::Role::destructive,
                                       [run, store, slotID] {
                                           run([store, slotID]() -> QCoro::Task<void> { co_await store->deleteHallSlot(slotID); });
                                       }},
                                      {tr("Cancel"), BCAlert::Role::cancel, {}}});
    box->setObjectName(QStringLiteral("hallSlot-delete-question"));
    // open() returns at once, without waiting for the answer. Keeping the box here lets
    // deleteQuestion() return it while it exists; the QPointer turns null once the box is
    // destroyed.
    m_question = box;
    box->open();
}
