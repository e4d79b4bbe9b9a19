/*
 * Builds the inspector column and keeps it in step with the diagram state, its editor and the
 * planner store. A change signal from any of the three runs refresh, which compares a fresh
 * layoutKey with m_key; a different key rebuilds the form for the current tab, and in either case
 * the refreshers then fill in the live values. So what a build method reads once belongs in the
 * key, and what may change under the same key needs a refresher. Edits go the other way, from
 * widget signals into the editor or planner, and come back through refresh. The static transition
 * helpers check and convert the seconds typed in the Phase tab.
 */
#include "planner/desktop/DesktopDiagramInspector.h"

#include "design/BCButton.h"
#include "design/BCCheckBox.h"
#include "base/CharacterCount.h"
#include "planner/desktop/DiagramPalette.h"
#include "base/TypedNumber.h"

#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/BCFormLayout.h"
#include "design/BCCharacterLimit.h"
#include "planner/desktop/DesktopDiagramState.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/MetresField.h"
#include "planner/diagram/DiagramEditing.h"
#include "planner/store/TrainingPlannerStore.h"
#include "records/Positions.h"
#include "design/BCComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Marker = DrillContent::Marker;

// Gives the box a QVBoxLayout, which the build methods rely on when they cast its layout to add
// rows. An empty title makes an unnamed group, used for the delete buttons and the hint.
QGroupBox* inspectorSection(const QString& title, QVBoxLayout* column) {
    auto* box = new QGroupBox(title);
    box->setFlat(true);
    new QVBoxLayout(box);
    column->addWidget(box);
    return box;
}

// Wraps by default, since the inspector is a narrow column; a caller that needs an unbroken line
// turns wrapping off again.
QLabel* inspectorText(const QString& text, bool secondary, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// With TabFocus a button can be reached by the Tab key, but clicking it does not take the keyboard
// focus from where it was.
BCButton* inspectorButton(const QString& title, const QString& symbol, QWidget* parent,
                          BCButton::Variant variant = BCButton::Variant::secondary) {
    auto* button = new BCButton(title, symbol, variant, BCButton::Size::small, false, false, {}, parent);
    button->setObjectName(QStringLiteral("diagramInspector-") + title);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The fallback stands inside a sentence, so callers pass a word that fits there, "it" or "them",
// for a marker without a known player.
QString inspectorShortName(const std::optional<PlannerContracts::Participant>& player, const QString& fallback) {
    if (player)
        return player->firstName();
    return fallback;
}

} // namespace

QString DesktopDiagramInspector::positionTitle(const QString& code) { return positionName(code); }

std::optional<qint64> DesktopDiagramInspector::transitionMilliseconds(const QString& typed) {
    // As every number field reads (a comma or a point, no sign, no grouping).
    const std::optional<double> read = TypedNumber::decimal(typed);
    // An unreadable text gives no value rather than 0, so the caller can tell it from a typed
    // zero.
    if (!read)
        return std::nullopt;
    const double seconds = *read;
    // Rounds to the nearest millisecond instead of cutting off, because a product such as 0.29 *
    // 1000 can fall just below the whole number.
    const double ms = std::round(seconds * 1000.0);
    // A qint64 ends at about 9.22e18, and casting a larger double to it is undefined, so huge
    // input is turned away before the cast.
    if (std::fabs(ms) >= 9.0e18)
        return std::nullopt;
    return qint64(ms);
}

std::optional<QString> DesktopDiagramInspector::transitionRefusal(const QString& typed) {
    // The diagram keeps transitions of 0.1 to 10 s; anything else would be stored as another
    // value than the one typed.
    const std::optional<qint64> ms = transitionMilliseconds(typed);
    // The limits are checked after rounding to milliseconds and both ends are allowed. Typed
    // 0.0996 rounds to 100 ms and passes, while 0.0994 rounds to 99 ms and is refused. Unreadable
    // text gets the same sentence as a number out of range.
    if (ms && *ms >= DiagramEditing::kShortestTransitionMs && *ms <= DiagramEditing::kLongestTransitionMs)
        return std::nullopt;
    return QStringLiteral("Enter a number of seconds from 0.1 to 10.");
}

// Tells the user beforehand when the stored value will differ from the typed one, and gives
// nothing when they agree or the text is refused.
std::optional<QString> DesktopDiagramInspector::transitionKept(const QString& typed) {
    if (transitionRefusal(typed))
        return std::nullopt;
    // The dereference rests on the check above: a text that is not refused has a millisecond
    // value.
    const qint64 kept = DiagramEditing::keptTransition(*transitionMilliseconds(typed));
    // Compares in seconds with the unrounded input. Typed 1.2 equals 1200 / 1000.0 and needs no
    // message; typed 1.23 is no whole tenth and gets one.
    if (TypedNumber::decimal(typed) == kept / 1000.0)
        return std::nullopt;
    return QStringLiteral("Kept as ") + transitionText(kept) + QStringLiteral(" s: a transition goes by tenths of a second.");
}

QString DesktopDiagramInspector::transitionText(qint64 ms) {
    // Written as it is read back, whatever the language: the digits of another script (an
    // Arabic "٠٫٩") would be a text the field itself refuses.
    return TypedNumber::kept(double(ms) / 1000.0, 3);
}

// Sets up the fixed parts, the tab row and the scroll area, and leaves the contents of the form to
// the first refresh. Only m_column inside the form is emptied and refilled later.
DesktopDiagramInspector::DesktopDiagramInspector(DesktopDiagramState& state, Event event, QWidget* parent)
    : QWidget(parent), m_state(state), m_event(std::move(event)) {
    setObjectName(QStringLiteral("diagramInspector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QVariantList tabs;
    // Tabs travel through the segmented control as ints in QVariants, and both the title function
    // and the selection handler cast them back to the enum.
    for (const auto tab : DesktopDiagramState::allTabs())
        tabs.append(int(tab));
    m_tabs = new BCSegmentedControl(QStringLiteral("Inspector"), tabs, int(m_state.inspectorTab()),
                                    [](const QVariant& v) {
                                        return DesktopDiagramState::title(DesktopDiagramState::InspectorTab(v.toInt()));
                                    },
                                    this);
    m_tabs->setObjectName(QStringLiteral("diagramInspectorTabs"));
    connect(m_tabs, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& v) { m_state.setInspectorTab(DesktopDiagramState::InspectorTab(v.toInt())); });
    auto* tabRow = new QVBoxLayout;
    tabRow->setContentsMargins(12, 12, 12, 12);
    tabRow->addWidget(m_tabs, 0, Qt::AlignHCenter);
    column->addLayout(tabRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto* scroll = new QScrollArea(this);
    // The form takes the width of the viewport, so its wrapping labels break to fit instead of
    // widening it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_form = new QWidget(scroll);
    m_form->setObjectName(QStringLiteral("diagramInspectorForm"));
    m_column = new QVBoxLayout(m_form);
    m_column->setContentsMargins(12, 8, 12, 12);
    m_column->setSpacing(10);
    scroll->setWidget(m_form);
    column->addWidget(scroll, 1);

    // All three sources are needed: the open tab is in the state, the selection and playback view
    // in the editor, and blocks, phases and players in the planner.
    connect(&m_state, &DesktopDiagramState::changed, this, &DesktopDiagramInspector::refresh);
    connect(&m_state.editor(), &DiagramEditor::changed, this, &DesktopDiagramInspector::refresh);
    connect(&m_state.editor().planner(), &TrainingPlannerStore::changed, this, &DesktopDiagramInspector::refresh);
    // The key holds at least the separator, so it differs from an empty m_key and this call builds
    // the first form.
    refresh();
}

DesktopDiagramInspector::~DesktopDiagramInspector() {
    // A draft typed into a field still lands, but the change it makes must not come back to
    // this view: its members go before its child fields do.
    disconnect(&m_state, nullptr, this, nullptr);
    disconnect(&m_state.editor(), nullptr, this, nullptr);
    disconnect(&m_state.editor().planner(), nullptr, this, nullptr);
    // The search is recursive, which reaches the fields inside the section boxes. It must run
    // here, while the children and the captured editor can still be used.
    for (auto* field : findChildren<MetresField*>())
        field->commitDraft();
}

// Describes the structure of the form as a string. Two states with the same key can share one set
// of widgets; anything a build method fixes in a title, a lambda or an enabled state has to change
// the key.
QString DesktopDiagramInspector::layoutKey() const {
    const DiagramEditor& editor = m_state.editor();
    const TrainingPlannerStore& planner = editor.planner();
    QString key = DesktopDiagramState::title(m_state.inspectorTab()) + QLatin1Char('|');
    switch (m_state.inspectorTab()) {
    // The cases are tested in the same order as in buildObjectTab: one marker, several, an arrow,
    // nothing. A case added to one needs its place in the other.
    case DesktopDiagramState::InspectorTab::object: {
        const auto selected = editor.selectedMarkers();
        if (selected.size() == 1) {
            const Marker& m = selected.first();
            const auto player = planner.participant(m);
            // Each part stands for something fixed at build time: the kind picks the sections, the
            // player's name is written into texts, the related fit adds a warning, and the half or
            // full court sets the metre scale held by the position fields.
            key += QStringLiteral("A|") + m.id + m.kind + (player ? player->id + player->firstName() : QString()) +
                   (planner.isRelatedFit(m) ? u'r' : u'-') + (editor.isHalfCourt() ? u'h' : u'f');
            if (const auto phase = editor.displayedPhase())
                for (const auto& path : phase->movementPaths)
                    if (path.fromMarkerId == m.id) {
                        // The arrow rows show type and target name as plain button text without a
                        // refresher, so both go into the key. Changing an arrow from this marker,
                        // or the first name of its target, rebuilds the list.
                        key += QLatin1Char('|') + path.id + DiagramEditing::title(DiagramEditing::arrowType(path));
                        if (path.toMarkerId)
                            if (const auto target = editor.marker(*path.toMarkerId))
                                if (const auto p = planner.participant(*target))
                                    key += p->firstName();
                    }
        } else if (selected.size() > 1) {
            // Holds the number of markers and not which ones. Swapping one selected marker for
            // another keeps the form, so its buttons must read the selection when clicked.
            key += QStringLiteral("B|") + QString::number(selected.size());
        } else if (const auto pathID = editor.selectedPathID()) {
            const auto phase = editor.displayedPhase();
            bool found = false;
            if (phase)
                for (const auto& path : phase->movementPaths)
                    if (!found && path.id == *pathID) {
                        found = true;
                        // The kind is included because the section title, "Ball arrow" or "Run
                        // arrow", is chosen from it.
                        key += QStringLiteral("C|") + path.id + path.kind.value_or(QString());
                    }
            // A selected arrow that is not in the displayed phase counts as nothing selected, and
            // the form shows the hint and the shortcuts.
            if (!found)
                key += QStringLiteral("D");
        } else {
            key += QStringLiteral("D");
        }
        break;
    }
    case DesktopDiagramState::InspectorTab::phase: {
        const auto block = planner.selectedBlock();
        const auto phase = planner.selectedPhase();
        // The second of three phases adds its id and "|1/3". Moving, adding or deleting a phase
        // changes one of the numbers, which brings the title and the move and delete buttons up to
        // date.
        if (block && phase)
            for (qsizetype i = 0; i < block->drillContent.phases.size(); ++i)
                if (block->drillContent.phases[i].id == phase->id)
                    key += phase->id + QLatin1Char('|') + QString::number(i) + QLatin1Char('/') +
                           QString::number(block->drillContent.phases.size());
        break;
    }
    case DesktopDiagramState::InspectorTab::drill:
        // Only the block's identity matters here; everything inside the drill is shown through
        // refreshers.
        if (const auto block = planner.selectedBlock())
            key += block->id;
        break;
    }
    return key;
}

void DesktopDiagramInspector::refresh() {
    m_tabs->setSelection(int(m_state.inspectorTab()));
    // Set on each refresh because the right to edit is not in the key. Disabling the form disables
    // every field in it, while the tabs lie outside and can still be switched.
    m_form->setEnabled(m_state.editor().planner().canEdit());
    const QString key = layoutKey();
    if (key != m_key) {
        // Stored before the rebuild for two reasons: buildObjectTab reads m_key, and a change sent
        // while old fields commit can call refresh again, which would otherwise see the old key
        // and start a second rebuild.
        m_key = key;
        rebuild();
    }
    // Runs after a rebuild too, since several widgets, such as the check boxes and the combo
    // boxes, are created without their value and get it here.
    for (const auto& refresher : m_refreshers)
        refresher();
}

void DesktopDiagramInspector::rebuild() {
    // Must come first: the refreshers hold plain pointers to the old widgets, and a commit below
    // may set off a refresh while those are being taken down.
    m_refreshers.clear();
    // takeAt hands over the layout item, and deleting it leaves its widget alone, so the widget is
    // discarded separately. The stretch at the end has no widget and only its item is deleted.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Fields commit what they hold as they go; nothing of the old form answers now.
            for (auto* field : widget->findChildren<MetresField*>())
                field->commitDraft();
            diagramwidgets::discard(widget);
        }
        delete item;
    }
    switch (m_state.inspectorTab()) {
    case DesktopDiagramState::InspectorTab::object:
        buildObjectTab(m_column);
        break;
    case DesktopDiagramState::InspectorTab::phase:
        buildPhaseTab(m_column);
        break;
    case DesktopDiagramState::InspectorTab::drill:
        buildDrillTab(m_column);
        break;
    }
    // Takes up the spare height, so short forms sit at the top instead of spreading out.
    m_column->addStretch(1);
}

// A text field that writes on each keystroke. The stored function reads the current value, and
// kept says what a typed text will be stored as; the two together let a refresh during typing tell
// the user's own unfinished text from a change made elsewhere.
QLineEdit* DesktopDiagramInspector::liveField(const QString& name, std::function<QString()> stored,
                                              std::function<void(const QString&)> write, qsizetype limit,
                                              std::function<QString(const QString&)> kept, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    // Typing and pasting stop at what the diagram keeps, before anything is written.
    BCCharacterLimit::attach(field, limit, nullptr);
    field->setText(stored());
    // textEdited is sent for the user's edits and not for setText, so showing the stored value
    // does not write it back.
    connect(field, &QLineEdit::textEdited, this, [write](const QString& text) { write(text); });
    // Leaving the field shows what was stored.
    connect(field, &QLineEdit::editingFinished, this, [field, stored] { field->setText(stored()); });
    m_refreshers.append([field, stored, kept] {
        const QString held = stored();
        // With "Serve" stored and "Serve " typed, the texts differ but kept gives "Serve", so the
        // trailing space stays and the next word can be typed. If an undo stores "Pass", kept no
        // longer matches and the field is replaced.
        if (field->text() != held && kept(field->text()) != held)
            field->setText(held);
    });
    return field;
}

void DesktopDiagramInspector::buildObjectTab(QVBoxLayout* column) {
    DiagramEditor& editor = m_state.editor();
    TrainingPlannerStore& planner = editor.planner();
    const auto selected = editor.selectedMarkers();
    // The length in metres that the vertical coordinate spans. Coordinates run from 0 to 1, so y =
    // 0.25 is 4.5 m on the full court and 2.25 m on the half court. The handlers keep a copy,
    // which stays right because switching the court size rebuilds the form.
    const double L = editor.isHalfCourt() ? 9.0 : 18.0;

    if (selected.size() == 1) {
        const Marker m = selected.first();
        // The handlers look the marker up by id whenever they run, since this copy goes stale with
        // the first edit.
        const QString id = m.id;
        const auto player = planner.participant(m);
        if (player) {
            auto* role = inspectorSection(QStringLiteral("Role"), column);
            auto* rows = new BCFormLayout;
            const QString usually =
                player->position ? QStringLiteral("Usually ") + positionTitle(*player->position) : QString();
            rows->addRow(inspectorText(player->displayName(), false, role), inspectorText(usually, false, role));
            auto* playsAs = new BCComboBox(role);
            playsAs->setObjectName(QStringLiteral("diagramPlaysAs"));
            // The item shows an abbreviation and a title but carries the code as data, and reading
            // and writing go by that code, so the order of the list does not matter.
            for (const QString& code : positionCodes())
                playsAs->addItem(positionAbbreviation(code) + QStringLiteral(" \u00B7 ") + positionTitle(code), code);
            // activated is sent for a choice by the user and not for setCurrentIndex, so the
            // refresher below cannot write a position.
            connect(playsAs, &QComboBox::activated, this, [&editor, playsAs, id](int index) {
                editor.setPosition(playsAs->itemData(index).toString(), id);
            });
            m_refreshers.append([&editor, playsAs, id] {
                const auto marker = editor.marker(id);
                if (!marker)
                    return;
                const auto p = editor.planner().participant(*marker);
                // The position given in the slot comes first, then the player's usual one. With
                // neither, the search text is empty; a code that is not found gives index -1,
                // which leaves the box without a choice.
                const QString chosen =
                    editor.planner().slotPosition(*marker).value_or(p ? p->position.value_or(QString()) : QString());
                playsAs->setCurrentIndex(playsAs->findData(chosen));
            });
            rows->addRow(QStringLiteral("Plays as"), playsAs);
            static_cast<QVBoxLayout*>(role->layout())->addLayout(rows);
            // Whether the fit is a related one is part of the key, so this label comes and goes by
            // a rebuild and needs no refresher.
            if (planner.isRelatedFit(m)) {
                // The warning ink of the scheme it is shown in: a fixed orange read at 2:1 on the
                // light inspector.
                auto* fillIn = new BCTextLabel(QStringLiteral("Fills in on a related position"),
                                               [] { return BC::Typography::footnote(); }, BC::Colors::warning, role);
                fillIn->setObjectName(QStringLiteral("diagramRelatedFit"));
                role->layout()->addWidget(fillIn);
            }
        } else if (m.kind == u"note") {
            auto* note = inspectorSection(QStringLiteral("Note"), column);
            auto* rows = new QFormLayout;
            rows->addRow(QStringLiteral("Text"),
                         liveField(
                             QStringLiteral("diagramNoteText"),
                             [&editor, id] {
                                 const auto marker = editor.marker(id);
                                 return marker ? marker->label.value_or(QString()) : QString();
                             },
                             [&editor, id](const QString& text) { editor.setNoteText(text, id); },
                             DiagramEditing::kLongestNoteText,
                             [](const QString& text) {
                                 // Repeats the trimming, the default and the length limit so the
                                 // field can recognise its own pending text. An emptied field
                                 // counts as "Note" and stays empty until it is left, when the
                                 // stored text appears.
                                 const QString kept = text.trimmed();
                                 return kept.isEmpty() ? QStringLiteral("Note") : leftGraphemes(kept, DiagramEditing::kLongestNoteText);
                             },
                             note));
            static_cast<QVBoxLayout*>(note->layout())->addLayout(rows);
        } else {
            // Other kinds, and a participant whose player is not found, get a title without rows;
            // the position fields below still apply to them.
            inspectorSection(positionTitle(m.kind), column);
        }

        auto* position = inspectorSection(QStringLiteral("Position"), column);
        // Changes one axis and takes the other from the marker as it is now, so a field does not
        // bring back an old value of its neighbour. Typing 6 in Along on the full court gives y =
        // 6 / 18, about 0.33.
        const auto commit = [&editor, id, L](bool along, double v) {
            const auto marker = editor.marker(id);
            if (!marker)
                return;
            DrillContent::Point target{marker->x, marker->y};
            if (along)
                target.y = v / L;
            else
                target.x = v / 9.0;
            // The target is clamped to the court in use before the move, so the stored point may
            // differ from the typed one; the refresher then shows the result.
            target = CourtSpace::clamp(target, editor.isHalfCourt());
            editor.moveMarker(id, target.x, target.y);
        };
        // Along is scaled by the court's length and Across by its fixed width of 9 m. The same
        // factors are used in the commit and in the refresher and must stay equal, or a marker
        // would shift when its own value is committed.
        auto* along = new MetresField(QStringLiteral("Along"), QStringLiteral("Metres from the far baseline"), m.y * L, 0,
                                      L, [commit](double v) { commit(true, v); }, position);
        along->setObjectName(QStringLiteral("diagramPositionAlong"));
        auto* across = new MetresField(QStringLiteral("Across"), QStringLiteral("Metres from the left sideline"), m.x * 9,
                                       0, 9, [commit](double v) { commit(false, v); }, position);
        across->setObjectName(QStringLiteral("diagramPositionAcross"));
        position->layout()->addWidget(along);
        position->layout()->addWidget(across);
        m_refreshers.append([&editor, id, along, across, L] {
            if (const auto marker = editor.marker(id)) {
                along->setValue(marker->y * L);
                across->setValue(marker->x * 9);
            }
        });
        // The ball gets no choice to keep one spot in all phases.
        if (m.kind != u"ball") {
            auto* pinned = new BCCheckBox(QStringLiteral("Same spot in all phases"), position);
            pinned->setObjectName(QStringLiteral("diagramPinned"));
            // The new state comes from the editor and not from the box, which has already flipped
            // itself on the click; the refresher then sets the tick from the marker.
            connect(pinned, &QCheckBox::clicked, this,
                    [&editor, id] { editor.setPinned(!editor.allPinned({id}), {id}); });
            m_refreshers.append([&editor, pinned, id] {
                const auto marker = editor.marker(id);
                pinned->setChecked(marker && marker->pinned.value_or(false));
            });
            position->layout()->addWidget(pinned);
        }
        position->layout()->addWidget(inspectorText(QStringLiteral("Moving here also moves later phases where ") +
                                                         inspectorShortName(player, QStringLiteral("it")) +
                                                         QStringLiteral(" hadn\u2019t moved yet."),
                                                     true, position));

        if (m.kind == u"participant") {
            const QString name = inspectorShortName(player, QStringLiteral("them"));
            auto* arrows = inspectorSection(QStringLiteral("Arrows from ") + name, column);
            // Collected first, because an empty list gets the sentence on how to draw an arrow in
            // place of the rows.
            QList<DrillContent::MovementPath> outgoing;
            if (const auto phase = editor.displayedPhase())
                for (const auto& path : phase->movementPaths)
                    if (path.fromMarkerId == id)
                        outgoing.append(path);
            if (outgoing.isEmpty())
                arrows->layout()->addWidget(inspectorText(QStringLiteral("Drag the blue handle next to ") + name +
                                                              QStringLiteral(". Drop on a player for a pass, anywhere "
                                                                             "else for a run."),
                                                          true, arrows));
            for (const auto& path : outgoing) {
                QString title = DiagramEditing::title(DiagramEditing::arrowType(path));
                if (path.toMarkerId)
                    if (const auto target = editor.marker(*path.toMarkerId))
                        if (const auto p = planner.participant(*target))
                            title += QStringLiteral(" \u2192 ") + p->firstName();
                // A single ampersand in button text marks a shortcut letter and is not drawn, so
                // it is doubled: "A & B" is passed as "A && B" and reads correctly.
                auto* button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")), arrows);
                button->setObjectName(QStringLiteral("diagramArrowRow-") + path.id);
                button->setFlat(true);
                const QString pathID = path.id;
                // Selecting an arrow changes the key, so the click replaces this form with the
                // arrow's own.
                connect(button, &QPushButton::clicked, this, [&editor, pathID] { editor.selectPath(pathID); });
                arrows->layout()->addWidget(button);
            }
        }
        auto* remove = inspectorSection(QString(), column);
        auto* removeButton = inspectorButton(
            m.kind == u"participant" ? QStringLiteral("Back to Bench") : QStringLiteral("Delete"), QStringLiteral("trash"),
            remove, m.kind == u"participant" ? BCButton::Variant::secondary : BCButton::Variant::danger);
        // Both labels lead to the same call. For a participant the wording and the plain style say
        // that the player returns to the bench, while other markers are shown as deleted.
        connect(removeButton, &BCButton::clicked, this, [&editor, id] { editor.deleteMarkers({id}); });
        remove->layout()->addWidget(removeButton);
        return;
    }

    if (selected.size() > 1) {
        auto* section = inspectorSection(QString::number(selected.size()) + QStringLiteral(" selected"), column);
        // Reads the selection at the click. The form is kept as long as the number of markers is
        // the same, so ids captured while building could belong to markers no longer selected.
        const auto selection = [&editor] {
            const auto ids = editor.selection();
            return QList<QString>(ids.begin(), ids.end());
        };
        auto* lineUp = inspectorButton(QStringLiteral("Line Up"), QStringLiteral("align.horizontal.center"), section);
        connect(lineUp, &BCButton::clicked, this, [&editor, selection] { editor.lineUp(selection()); });
        auto* space =
            inspectorButton(QStringLiteral("Space Evenly"), QStringLiteral("distribute.horizontal.center"), section);
        // Even spacing needs a marker between two outer ones, hence three. The count is in the
        // key, so the state is set anew whenever it changes.
        space->setEnabled(selected.size() >= 3);
        connect(space, &BCButton::clicked, this, [&editor, selection] { editor.spaceEvenly(selection()); });
        // Reads "Move per Phase" when every target is pinned, since it then unpins.
        auto* pin = inspectorButton(QStringLiteral("Same Spot in All Phases"), QStringLiteral("pin"), section);
        connect(pin, &BCButton::clicked, this,
                [&editor, selection] { editor.setPinned(!editor.allPinned(selection()), selection()); });
        m_refreshers.append([&editor, pin, selection] {
            pin->setText(editor.allPinned(selection()) ? QStringLiteral("Move per Phase")
                                                       : QStringLiteral("Same Spot in All Phases"));
        });
        auto* remove = inspectorButton(QStringLiteral("Remove"), QStringLiteral("trash"), section, BCButton::Variant::danger);
        connect(remove, &BCButton::clicked, this, [&editor] {
            // The ids are gathered in a list before deleting, as the deletion may change the
            // selection they are read from.
            QList<QString> ids;
            for (const auto& marker : editor.selectedMarkers())
                ids.append(marker.id);
            editor.deleteMarkers(ids);
        });
        for (QWidget* button : {static_cast<QWidget*>(lineUp), static_cast<QWidget*>(space),
                                static_cast<QWidget*>(pin), static_cast<QWidget*>(remove)})
            section->layout()->addWidget(button);
        return;
    }

    // The key has this part only if layoutKey found the selected arrow in the displayed phase. The
    // dereferences of the selected id, the phase and the path below depend on it.
    if (m_key.contains(QStringLiteral("|C|"))) {
        const QString pathID = *editor.selectedPathID();
        std::optional<DrillContent::MovementPath> path;
        const auto shownPhase = *editor.displayedPhase();
        for (const auto& candidate : shownPhase.movementPaths)
            if (candidate.id == pathID)
                path = candidate;
        auto* section = inspectorSection(path->kind == u"ball" ? QStringLiteral("Ball arrow") : QStringLiteral("Run arrow"),
                                         column);
        auto* rows = new QFormLayout;
        auto* type = new BCComboBox(section);
        type->setObjectName(QStringLiteral("diagramArrowType"));
        for (const auto arrow : DiagramEditing::allArrowTypes())
            type->addItem(DiagramEditing::title(arrow), int(arrow));
        // The arrow is changed by id and its type read from the item's data. A new type that
        // changes the arrow's kind also changes the key, and the form is rebuilt with the other
        // title.
        connect(type, &QComboBox::activated, this, [&editor, type, pathID](int index) {
            editor.setArrowType(DiagramEditing::ArrowType(type->itemData(index).toInt()), pathID);
        });
        rows->addRow(QStringLiteral("Type"), type);
        auto* bend = new QSlider(Qt::Horizontal, section);
        bend->setObjectName(QStringLiteral("diagramArrowBend"));
        // A slider holds whole numbers, so the bend is kept in thousandths: 125 stands for 0.125,
        // and the range is -0.4 to 0.4.
        bend->setRange(-400, 400);
        connect(bend, &QSlider::valueChanged, this,
                [&editor, pathID](int value) { editor.setBend(value / 1000.0, pathID); });
        rows->addRow(QStringLiteral("Bend"), bend);
        static_cast<QVBoxLayout*>(section->layout())->addLayout(rows);
        auto* straighten = new BCButton(QStringLiteral("Straighten"), QString(), BCButton::Variant::secondary,
                                        BCButton::Size::small, false, false, {}, section);
        straighten->setObjectName(QStringLiteral("diagramInspector-Straighten"));
        connect(straighten, &BCButton::clicked, this, [&editor, pathID] { editor.setBend(0, pathID); });
        section->layout()->addWidget(straighten);
        m_refreshers.append([&editor, pathID, type, bend, straighten] {
            const auto phase = editor.displayedPhase();
            if (!phase)
                return;
            for (const auto& candidate : phase->movementPaths) {
                if (candidate.id != pathID)
                    continue;
                type->setCurrentIndex(type->findData(int(DiagramEditing::arrowType(candidate))));
                const qsizetype points = candidate.points.size();
                // The bend can be set for arrows of up to three points. Straighten is enabled for
                // exactly three, so an arrow of two points has nothing to straighten and a longer
                // one is left as drawn.
                bend->setEnabled(points <= 3);
                straighten->setEnabled(points == 3);
                // While the user drags the handle, its place is left alone; moving it to the
                // stored value would pull it from under the pointer.
                if (!bend->isSliderDown()) {
                    // valueChanged is also sent for setValue, so without the blocker a refresh
                    // would store the rounded bend again. A bend of 0.5 would even be cut to 0.4,
                    // the end of the slider's range.
                    const QSignalBlocker quiet(bend);
                    bend->setValue(int(std::lround(pathBend(candidate, editor.isHalfCourt()) * 1000)));
                }
            }
        });
        auto* remove = inspectorSection(QString(), column);
        auto* deleteArrow = inspectorButton(QStringLiteral("Delete Arrow"), QStringLiteral("trash"), remove, BCButton::Variant::danger);
        connect(deleteArrow, &BCButton::clicked, this, [&editor, pathID] {
            editor.deletePath(pathID);
            // The selection is pruned only if it still names the deleted arrow, so a different
            // selection made in the meantime is not touched.
            if (editor.selectedPathID() == pathID)
                editor.pruneSelection();
        });
        remove->layout()->addWidget(deleteArrow);
        return;
    }

    // Reached with nothing selected, and also when the selected arrow is not in the displayed
    // phase.
    auto* hint = inspectorSection(QString(), column);
    hint->layout()->addWidget(inspectorText(
        QStringLiteral("Select a player, arrow or note. Right-click for everything you can do with it."), true, hint));
    // The keys as this platform names them.
    const auto key = [](const QKeySequence& sequence) { return sequence.toString(QKeySequence::NativeText); };
    // Plain letters and arrows are written out, while combinations go through QKeySequence. This
    // list is text only, so a shortcut changed elsewhere has to be changed here as well.
    const QList<std::pair<QString, QString>> shortcuts{
        {QStringLiteral("V R B D T C"), QStringLiteral("Select, run, ball, draw, text, cone")},
        {QStringLiteral("Backspace"), QStringLiteral("Delete or send to the bench")},
        {key(QKeySequence(Qt::CTRL | Qt::Key_D)), QStringLiteral("Duplicate phase")},
        {key(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)) + QStringLiteral("  ") +
             key(QKeySequence(Qt::CTRL | Qt::Key_BracketRight)),
         QStringLiteral("Previous / next phase")},
        {QStringLiteral("\u2190 \u2191 \u2192 \u2193"), QStringLiteral("Nudge 0.5 m (Alt 0.1 m)")},
        {key(QKeySequence(Qt::CTRL | Qt::Key_A)), QStringLiteral("Select all players")},
        {QStringLiteral("Space"), QStringLiteral("Play")},
        {key(QKeySequence(Qt::CTRL | Qt::Key_Z)), QStringLiteral("Undo")},
        {key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)) + QStringLiteral("  ") +
             key(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0)),
         QStringLiteral("Navigator, inspector")},
    };
    auto* keys = inspectorSection(QStringLiteral("Keyboard"), column);
    keys->setObjectName(QStringLiteral("diagramInspectorShortcuts"));
    auto* rows = new BCFormLayout;
    // Keys never break; where a row has no room left, its words go below its keys.
    rows->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (const auto& [keysText, action] : shortcuts) {
        auto* label = inspectorText(keysText, false, keys);
        label->setWordWrap(false);
        label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        rows->addRow(label, inspectorText(action, true, keys));
    }
    static_cast<QVBoxLayout*>(keys->layout())->addLayout(rows);
}
