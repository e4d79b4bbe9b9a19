/*
 * Takes a Team Points award or a correction for one player, checks it, saves it through the store
 * and then shows a confirmation. The fields write to m_entry through setEntry, m_render builds a
 * Model from the members and the store, and apply puts that model on the widgets. save starts
 * runSave in the shared detached keeper, so the request may end after the sheet has closed. Its
 * outcome returns through m_saving, m_error and m_confirmed, which the next model reads.
 */
#include "events/ui/PointAwardSheet.h"

#include "design/BCCheckBox.h"
#include "base/TypedNumber.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCCharacterLimit.h"
#include "design/BCRefusal.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "events/TextLength.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <limits>

// ---- Entry -----------------------------------------------------------------------------

std::optional<qint64> PointAwardEntry::wholeNumber(const QString& text) {
    return TypedNumber::whole(text);
}

// A preset always has a value. A typed number has none when its text can't be read as a whole
// number, and callers must handle that.
std::optional<qint64> PointAwardEntry::selectedPoints() const {
    return custom ? wholeNumber(customPoints) : std::optional(points);
}

bool PointAwardEntry::canSave(bool correction) const {
    return !pointsRefusal(correction) && !reasonRefusal(correction);
}

// The range depends on the mode: presets run from 1 to 4 for a first award and from 0 to 4 for a
// correction, typed numbers from 5 to 100. So 0 can correct an award but not be a first one, and a
// typed 4 is refused because a preset covers it. Both ends are included.
std::optional<QString> PointAwardEntry::pointsRefusal(bool correction) const {
    const auto selected = selectedPoints();
    const qint64 lowest = custom ? 5 : (correction ? 0 : 1);
    const qint64 highest = custom ? 100 : 4;
    if (selected && *selected >= lowest && *selected <= highest)
        return std::nullopt;
    // The presets offer only what can be saved: a refused number is a typed one.
    return custom ? QStringLiteral("Enter a whole number from 5 to 100.") : QStringLiteral("Choose the Team Points.");
}

std::optional<QString> PointAwardEntry::reasonRefusal(bool correction) const {
    if (!correction)
        return std::nullopt;
    // The length counts graphemes after trimming, so outer spaces don't help: \"  ok \" counts as
    // 2 and is refused, while \"late\" counts as 4 and passes.
    const qsizetype length = graphemeCount(reason.trimmed());
    if (length >= 3 && length <= kLongestCorrectionReason)
        return std::nullopt;
    return QStringLiteral("Enter a reason of 3 to %1 characters.").arg(kLongestCorrectionReason);
}

PointAwardEntry PointAwardEntry::prefilled(const std::optional<PointAward>& saved) {
    PointAwardEntry entry;
    if (!saved)
        return entry;
    // The entry holds points before the bonus, so without a raw value the bonus is taken off the
    // final one. A final 5 with a bonus of 2 gives 3 and selects a preset; a final 7 with the same
    // bonus gives 5, which goes into the custom field as text. The reason is left empty, so a
    // correction needs a newly typed one.
    const qint64 value = saved->rawPoints.value_or(saved->finalPoints - saved->appliedBonus);
    if (value >= 0 && value <= 4) {
        entry.points = value;
    } else {
        entry.custom = true;
        entry.customPoints = QString::number(value);
    }
    return entry;
}

// ---- Sheet -----------------------------------------------------------------------------

std::optional<PointAward> PointAwardSheet::savedAward(const AppStore& store, const QString& eventID,
                                                      const QString& userID) {
    const auto held = store.pointAwards().constFind(eventID);
    if (held == store.pointAwards().cend())
        return std::nullopt;
    // A player missing from the list gets the same answer as an event with no awards held: none,
    // which the sheet treats as a first award.
    for (const PointAward& award : *held)
        if (award.userId == userID)
            return award;
    return std::nullopt;
}

QString PointAwardSheet::confirmationText(const PointAward& award, bool wasCorrection) {
    // A first award adds points and gets a plus sign; a correction states the new total, so it
    // gets none.
    const QString sign = wasCorrection ? QString() : QStringLiteral("+");
    return sign + counted(award.finalPoints, QLocale(), tr("Team Point"), tr("Team Points")) + tr(" saved");
}

QString PointAwardSheet::saveTitle(const Model& model) {
    // The error is tested first, so after a failed save the button offers a retry for awards and
    // corrections alike. A first award whose typed number can't be read is counted as 0 in the
    // title.
    if (model.error)
        return tr("Retry save");
    if (model.correction)
        return tr("Save correction");
    return tr("Award ") + counted(model.entry.selectedPoints().value_or(0), QLocale(), tr("Team Point"), tr("Team Points"));
}

// m_entry is prefilled from m_eventID and m_player, so both must be declared before it in the
// class. The members are used because the parameters have already been moved from.
PointAwardSheet::PointAwardSheet(AppStore& store, QString eventID, TrainingPlayer player, QWidget* parent)
    : BCSheet(tr("Award Team Points"), parent), m_store(store), m_eventID(std::move(eventID)),
      m_player(std::move(player)),
      m_entry(PointAwardEntry::prefilled(savedAward(store, m_eventID, m_player.id))),
      m_render(this,
               [this] {
                   Model model;
                   const auto saved = savedAward(m_store, m_eventID, m_player.id);
                   // Whether this is a correction follows from the store on each render, so it can
                   // change while the sheet is open if an award for the player arrives or goes.
                   model.correction = saved.has_value();
                   // This total is shown in the subtitle and is also what a correction passes to
                   // the store as the expected final points.
                   model.savedFinalPoints = saved ? saved->finalPoints : 0;
                   model.entry = m_entry.value();
                   model.saving = m_saving.value();
                   model.error = m_error.value();
                   model.confirmed = m_confirmed.value();
                   // Once a first award is in the store, model.correction becomes true. The
                   // confirmation therefore needs this separate record of what kind of save was
                   // made.
                   model.wasCorrection = m_wasCorrection.value();
                   model.notYet = m_store.teamPointsNotYet(m_eventID);
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("point-award-sheet"));
    cancelButton()->setTitle(tr("Close"));
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(20);

    auto* name = new BCTextLabel(m_player.name, [] { return BC::Typography::title2(); }, BC::Colors::ink, content);
    name->setTextFormat(Qt::PlainText);
    name->setFontAdjustment([](QFont& font) { font.setBold(true); });
    BCAccessible::setHeading(name);
    column->addWidget(name);

    // Confirmation.
    m_confirmation = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, content);
    auto* card = new QVBoxLayout(m_confirmation);
    card->setContentsMargins(24, 24, 24, 24);
    card->setSpacing(14);
    auto* check = new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), [] { return BC::Typography::display(); },
                                    BC::Colors::success, m_confirmation);
    // The mark only repeats what the text below it says, so assistive technology skips it.
    BCAccessible::setHidden(check);
    card->addWidget(check, 0, Qt::AlignHCenter);
    m_confirmedText = new BCTextLabel(QString(), [] { return BC::Typography::title3(); }, BC::Colors::ink, m_confirmation);
    m_confirmedText->setFontAdjustment([](QFont& font) { font.setBold(true); });
    m_confirmedText->setObjectName(QStringLiteral("award-confirmed"));
    m_confirmedText->setAlignment(Qt::AlignHCenter);
    card->addWidget(m_confirmedText);
    m_bonus = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_confirmation);
    m_bonus->setAlignment(Qt::AlignHCenter);
    card->addWidget(m_bonus);
    column->addWidget(m_confirmation);
    m_done = new BCButton(tr("Done"), QString(), BCButton::Variant::primary, BCButton::Size::medium, true, false,
                          [this] { accept(); }, content);
    column->addWidget(m_done);

    // Form.
    m_form = new QWidget(content);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(20);
    m_subtitle = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_form);
    form->addWidget(m_subtitle);
    m_presetsHolder = new QWidget(m_form);
    auto* presets = new QVBoxLayout(m_presetsHolder);
    presets->setContentsMargins(0, 0, 0, 0);
    form->addWidget(m_presetsHolder);
    m_customSwitch = new BCCheckBox(tr("More than 4 points"), m_form);
    // Like the field handlers below, this copies the entry, changes one member and hands the whole
    // back, so the other inputs keep their values.
    connect(m_customSwitch, &QCheckBox::toggled, this, [this](bool on) {
        PointAwardEntry entry = m_entry.value();
        entry.custom = on;
        setEntry(entry);
    });
    form->addWidget(m_customSwitch);
    m_customField = new BCTextField(tr("Points (5–100)"), QString(), std::nullopt,
                                    tr("Enter a whole number from 5 to 100."), std::nullopt, std::nullopt, false, false,
                                    m_form);
    m_customField->setObjectName(QStringLiteral("custom-team-points"));
    // The cast gives null when the input isn't a QLineEdit, and the marking is then skipped.
    if (auto* points = qobject_cast<QLineEdit*>(m_customField->input()))
        BCCharacterLimit::markNumber(points);
    connect(m_customField, &BCTextField::textChanged, this, [this](const QString& text) {
        PointAwardEntry entry = m_entry.value();
        entry.customPoints = text;
        setEntry(entry);
    });
    form->addWidget(m_customField);
    m_reasonField = new BCTextField(tr("Reason for correction"), QString(), std::nullopt,
                                    tr("Required · visible to the team in the Event Activity Log"), std::nullopt,
                                    std::nullopt, false, true, m_form);
    m_reasonField->setObjectName(QStringLiteral("correction-reason"));
    m_reasonField->setCharacterLimit(kLongestCorrectionReason);
    connect(m_reasonField, &BCTextField::textChanged, this, [this](const QString& text) {
        PointAwardEntry entry = m_entry.value();
        entry.reason = text;
        setEntry(entry);
    });
    form->addWidget(m_reasonField);
    m_errorTitle = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::danger, m_form);
    form->addWidget(m_errorTitle);
    m_errorText = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::ink, m_form);
    m_errorText->setTextFormat(Qt::PlainText);
    form->addWidget(m_errorText);
    m_saveButton = new BCButton(QString(), QString(), BCButton::Variant::primary, BCButton::Size::medium, true, false,
                                [this] { save(); }, m_form);
    form->addWidget(m_saveButton);
    setDefaultButton(m_saveButton); // hidden with its form once the award is confirmed
    column->addWidget(m_form);
    column->addStretch(1);
    setContent(content);
    resize(480, 560);

    // The fields start with the prefilled entry.
    const PointAwardEntry start = m_entry.value();
    m_customField->setText(start.customPoints);
    m_customSwitch->setChecked(start.custom);
    // The preset control is built only through apply, so it doesn't exist before the first render.
    m_render.flush();
}

void PointAwardSheet::setEntry(const PointAwardEntry& entry) {
    // Text typed into the number or reason field still gets through during a save. It doesn't
    // affect the running request, which has its own copies.
    if (m_saving.value() && (entry.custom != m_entry.value().custom || entry.points != m_entry.value().points))
        return; // the presets and the switch are off while saving
    m_entry = entry;
}

void PointAwardSheet::rebuildPresets(bool correction) {
    // An unchanged kind keeps the control, so ordinary renders don't replace it under the user's
    // pointer. A change of kind needs a new one because the choices differ: five for a correction,
    // from 0, and four for a first award, from 1.
    if (m_presetsForCorrection == correction)
        return;
    m_presetsForCorrection = correction;
    delete m_presets;
    QList<qint64> options;
    for (qint64 value = correction ? 0 : 1; value <= 4; ++value)
        options.append(value);
    m_presets = BCSegmentedControl::create<qint64>(
        tr("Team Points"), options, m_entry.value().points, [](const qint64& value) { return QLocale().toString(value); },
        m_presetsHolder);
    connect(m_presets, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& selection) {
        PointAwardEntry entry = m_entry.value();
        entry.points = selection.value<qint64>();
        setEntry(entry);
    });
    m_presetsHolder->layout()->addWidget(m_presets);
}

// Writes the model to the widgets and is the place where their visibility and enabled state are
// decided. A new piece of state should go into the Model and be shown from here, or the next
// render may overwrite it.
void PointAwardSheet::apply(const Model& model) {
    setTitle(model.correction ? tr("Correct Team Points") : tr("Award Team Points"));
    cancelButton()->setEnabled(!model.saving);
    // Leaving is blocked during a save, so the user sees how it ended. runSave lifts the block
    // again.
    setDismissRefused(model.saving);

    const bool confirmed = model.confirmed.has_value();
    m_confirmation->setVisible(confirmed);
    m_done->setVisible(confirmed);
    m_form->setVisible(!confirmed);
    if (confirmed) {
        m_confirmedText->setText(confirmationText(*model.confirmed, model.wasCorrection));
        m_bonus->setVisible(model.confirmed->appliedBonus >= 1);
        m_bonus->setText(tr("Includes +%1 from a Squad Card.").arg(QLocale().toString(model.confirmed->appliedBonus)));
        // The form is hidden by now, so its widgets keep their last state and need no update.
        return;
    }

    // Before the event begins the form says why nothing can be saved, where it says what to do.
    m_subtitle->setText(model.notYet ? *model.notYet
                        : model.correction
                            ? tr("Correct the saved ") +
                                  counted(model.savedFinalPoints, QLocale(), tr("Team Point"), tr("Team Points")) +
                                  tr(". The change will appear in the Event Activity Log.")
                            : tr("Choose the first award for this Event."));
    // This must come before the selection is set: a saved 0 has a matching preset only in the
    // correction's list.
    rebuildPresets(model.correction);
    // A custom number is the one shown: no preset lights up beside it.
    m_presets->setSelection(model.entry.custom ? QVariant() : QVariant::fromValue(model.entry.points));
    m_presets->setEnabled(!model.saving && !model.entry.custom);
    m_customSwitch->setChecked(model.entry.custom);
    m_customSwitch->setEnabled(!model.saving);
    // Hiding the field doesn't clear entry.customPoints, so a typed number is there again when the
    // switch goes back on.
    m_customField->setVisible(model.entry.custom);
    m_reasonField->setVisible(model.correction);
    m_errorTitle->setVisible(model.error.has_value());
    m_errorText->setVisible(model.error.has_value());
    if (model.error) {
        m_errorTitle->setText(model.correction ? tr("Correction not saved") : tr("Award not saved"));
        m_errorText->setText(*model.error);
    }
    m_saveButton->setTitle(saveTitle(model));
    m_saveButton->setPending(model.saving);
    {
        const std::optional<QString> points = model.entry.pointsRefusal(model.correction);
        const std::optional<QString> reason = model.entry.reasonRefusal(model.correction);
        // A refused preset has no field to show its reason beside, so that reason appears only at
        // the save button.
        m_customField->setRefusal(model.entry.custom ? points : std::nullopt);
        m_reasonField->setRefusal(reason);
        // While it saves, its progress shows instead of a reason.
        // A field's own reason first: it is said beside the field being typed in.
        BCRefusal::apply(m_saveButton, BCRefusal::first({points, reason, model.notYet}), model.saving);
    }
}

void PointAwardSheet::save() {
    // One model serves the whole method, so the checks, the kind of save and the expected total
    // all describe the same moment.
    const Model model = m_render.model();
    const auto points = model.entry.selectedPoints();
    // The conditions are tested here as well as on the button, so a call that comes during a save
    // or with a refused entry does nothing. The test of points also makes the dereference below
    // valid.
    if (model.saving || model.notYet || !points || !model.entry.canSave(model.correction))
        return;
    // Set before the task starts, so a second call finds a save under way. Clearing the old error
    // takes the title back from its retry wording.
    m_saving = true;
    m_error = std::nullopt;
    eventsui::detachedTasks().keep(runSave(QPointer(this), &m_store, m_eventID, m_player.id, *points,
                                           model.correction, model.entry.reason, model.savedFinalPoints));
}

// Static, with its own copies of the IDs, the points and the reason, so nothing is read from the
// sheet once the request is on its way.
QCoro::Task<void> PointAwardSheet::runSave(QPointer<PointAwardSheet> self, AppStore* store, QString eventID,
                                           QString userID, qint64 points, bool correction, QString reason,
                                           qint64 expectedFinalPoints) {
    std::optional<PointAward> saved;
    std::exception_ptr failure;
    try {
        // Only a correction sends a reason and the total the sheet was showing; a first award
        // sends just the points.
        if (correction)
            saved = co_await store->correctPoints(eventID, userID, points, reason, expectedFinalPoints);
        else
            saved = co_await store->awardPoints(eventID, userID, points);
    } catch (...) {
        failure = std::current_exception();
    }
    // The save outlives the sheet: the store keeps the award; a closed sheet is left alone.
    if (!self)
        co_return;
    self->m_saving = false;
    // apply would also lift this at a later render, but the reject on the cancelled path below
    // follows at once.
    self->setDismissRefused(false);
    if (!failure) {
        // The kind is set before the award, so a render caused by m_confirmed already finds the
        // right wording. The value is the one fixed when the save began.
        self->m_wasCorrection = correction;
        self->m_confirmed = saved;
        // saved holds a value here, since without a failure one of the two store calls has
        // assigned it. The spoken text is the same as the one on the confirmation card.
        BCAnnouncer::announce(confirmationText(*saved, correction), self);
        co_return;
    }
    // A cancelled save closes the sheet without an error message.
    if (storesupport::isCancelled(failure)) {
        self->reject();
        co_return;
    }
    // The form stays open with the entry as typed, and the error turns the button into a retry.
    self->m_error = APIError::userMessage(failure);
}
