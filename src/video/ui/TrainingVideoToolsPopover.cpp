/*
 * Builds the panel once and afterwards changes just text, visibility, enabled state and the speed
 * selection in it. Typed text leaves through the titleEdited and noteEdited signals, a speed
 * choice goes straight to the player, and the buttons run the callbacks given in Actions, with an
 * alert in between for saving a copy and for deleting. The screen's answer comes back through
 * setState, which the constructor also runs once so that the conditional rows start out hidden.
 * Showing the panel pauses a playing movie and reads the player's speed again.
 */
#include "video/ui/TrainingVideoToolsPopover.h"

#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "video/player/TrainingVideoPlayback.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The style and weight are captured by value, so the font function handed to the label stays valid
// after this call returns.
BCTextLabel* toolsLabel(const QString& name, const QString& text, BC::TextStyle style, BCColor color, QWidget* parent,
                        QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setObjectName(name);
    // Error texts pass through such a label too. With plain text set, characters like < and &
    // appear as written instead of being taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Gives 0.25 as "0.25×" and 1.0 as "1×". QString::number formats in the C locale, so the decimal
// sign is a point in every language.
QString toolsSpeedText(double speed) {
    return (speed == 1.0 ? QStringLiteral("1") : QString::number(speed)) + QChar(0x00D7);
}

} // namespace

// As a Qt::Popup the panel is a window of its own that closes on a click outside it. The player
// has to exist while this constructor runs, since its speed is read through the reference; later
// uses go through the QPointer and test it first. The title and note fields start empty and are
// reachable through titleField() and noteField().
TrainingVideoToolsPopover::TrainingVideoToolsPopover(TrainingVideoPlayback& playback, Actions actions, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_playback(&playback), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("trainingVideoTools"));
    setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFixedSize(320, 500);
    // The bar is shown even when nothing needs scrolling, so the content keeps its width when the
    // error, retry or circle rows come and go.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    scroll->setWidget(content);
    // Wraps a callback for a button. The copy belongs to the button, and an empty callback turns
    // the click into a no-op, where calling an empty std::function would throw
    // std::bad_function_call.
    const auto call = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };

    auto* header = new QHBoxLayout;
    header->addWidget(toolsLabel(QStringLiteral("trainingVideoTools-heading"), QStringLiteral("Review tools"),
                                 BC::TextStyle::headline, BC::Assets::primaryText, content));
    header->addStretch();
    auto* done = new BCButton(QStringLiteral("Done"), {}, BCButton::Variant::ghost, BCButton::Size::small, false, false,
                              call(m_actions.done), content);
    done->setObjectName(QStringLiteral("trainingVideoTools-done"));
    header->addWidget(done);
    column->addLayout(header);

    m_error = toolsLabel(QStringLiteral("trainingVideoTools-error"), {}, BC::TextStyle::footnote, BC::Assets::notGoing,
                         content);
    column->addWidget(m_error);
    m_retry = new BCButton(QStringLiteral("Retry saving changes"), {}, BCButton::Variant::outline, BCButton::Size::small,
                           false, false, call(m_actions.retry), content);
    m_retry->setObjectName(QStringLiteral("trainingVideoTools-retry"));
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    column->addWidget(new BCDivider(content));

    column->addWidget(toolsLabel(QStringLiteral("trainingVideoTools-titleHeading"), QStringLiteral("Recording title"),
                                 BC::TextStyle::subheadline, BC::Assets::primaryText, content, QFont::Bold));
    m_title = new QLineEdit(content);
    m_title->setObjectName(QStringLiteral("trainingVideoTools-title"));
    m_title->setPlaceholderText(QStringLiteral("Training attempt"));
    m_title->setAccessibleName(QStringLiteral("Recording title"));
    // textEdited fires for typing but not for setText(), so filling the field from code does not
    // come back as an edit.
    connect(m_title, &QLineEdit::textEdited, this, &TrainingVideoToolsPopover::titleEdited);
    column->addWidget(m_title);
    column->addWidget(toolsLabel(QStringLiteral("trainingVideoTools-noteHeading"), QStringLiteral("Note for the whole clip"),
                                 BC::TextStyle::subheadline, BC::Assets::primaryText, content, QFont::Bold));
    m_note = new QPlainTextEdit(content);
    m_note->setObjectName(QStringLiteral("trainingVideoTools-note"));
    m_note->setPlaceholderText(QStringLiteral("Coaching note"));
    m_note->setAccessibleName(QStringLiteral("Note for the whole clip"));
    // The note takes between two and four lines of text plus 12 pixels: at a line spacing of 15
    // that is 42 to 72 pixels. Longer notes scroll inside the field.
    const int line = m_note->fontMetrics().lineSpacing();
    m_note->setMinimumHeight(line * 2 + 12);
    m_note->setMaximumHeight(line * 4 + 12);
    // Unlike textEdited above, textChanged also fires when code sets the text, so filling a
    // changed note into the field emits noteEdited as well.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { emit noteEdited(m_note->toPlainText()); });
    column->addWidget(m_note);
    column->addWidget(new BCDivider(content));

    column->addWidget(toolsLabel(QStringLiteral("trainingVideoTools-speedHeading"), QStringLiteral("Playback speed"),
                                 BC::TextStyle::subheadline, BC::Assets::primaryText, content, QFont::Bold));
    QList<double> choices(speeds.begin(), speeds.end());
    m_speed = BCSegmentedControl::create<double>(QStringLiteral("Speed"), choices, playback.speed(),
                                                 [](const double& value) { return toolsSpeedText(value); }, content);
    m_speed->setObjectName(QStringLiteral("trainingVideoTools-speed"));
    // The value is a QVariant around one of the numbers in `speeds`. The player may have been
    // destroyed while the panel exists, in which case the choice changes the picker alone.
    connect(m_speed, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& value) {
        m_speed->setSelection(value);
        if (m_playback)
            m_playback->setSpeed(value.toDouble());
    });
    column->addWidget(m_speed);
    column->addWidget(toolsLabel(QStringLiteral("trainingVideoTools-speedNote"),
                                 QStringLiteral("Slower playback uses the frames already recorded."),
                                 BC::TextStyle::footnote, BC::Assets::secondaryText, content));
    column->addWidget(new BCDivider(content));

    column->addWidget(toolsLabel(QStringLiteral("trainingVideoTools-circleHeading"), QStringLiteral("Circle annotation"),
                                 BC::TextStyle::subheadline, BC::Assets::primaryText, content, QFont::Bold));
    auto* draw = new BCButton(QStringLiteral("Draw circle on video"), QStringLiteral("circle.dotted"),
                              BCButton::Variant::ghost, BCButton::Size::small, false, false, call(m_actions.drawCircle),
                              content);
    draw->setObjectName(QStringLiteral("trainingVideoTools-drawCircle"));
    auto* centre = new BCButton(QStringLiteral("Place centered circle"), QStringLiteral("circle"),
                                BCButton::Variant::ghost, BCButton::Size::small, false, false,
                                call(m_actions.centerCircle), content);
    centre->setObjectName(QStringLiteral("trainingVideoTools-centerCircle"));
    // This button and the next are members because setState hides them when there is no circle;
    // drawing and placing stay on offer and need no pointer kept.
    m_jump = new BCButton(QStringLiteral("Jump to circle"), {}, BCButton::Variant::ghost, BCButton::Size::small, false,
                          false, call(m_actions.jumpCircle), content);
    m_jump->setObjectName(QStringLiteral("trainingVideoTools-jumpCircle"));
    m_remove = new BCButton(QStringLiteral("Remove circle"), QStringLiteral("xmark.circle"), BCButton::Variant::danger,
                            BCButton::Size::small, false, false, call(m_actions.removeCircle), content);
    m_remove->setObjectName(QStringLiteral("trainingVideoTools-removeCircle"));
    for (BCButton* button : {draw, centre, m_jump, m_remove})
        column->addWidget(button, 0, Qt::AlignLeft);
    column->addWidget(new BCDivider(content));

    // The click leads to the alert; the exportCopy callback runs from that alert's confirming
    // button.
    m_export = new BCButton(
        QStringLiteral("Save copy to the Videos folder"), QStringLiteral("square.and.arrow.up"),
        BCButton::Variant::ghost, BCButton::Size::small, false, false, [this] { confirmExport(); }, content);
    m_export->setObjectName(QStringLiteral("trainingVideoTools-export"));
    column->addWidget(m_export, 0, Qt::AlignLeft);
    m_exported = toolsLabel(QStringLiteral("trainingVideoTools-exported"),
                            QStringLiteral("Copy saved to the Videos folder"), BC::TextStyle::footnote,
                            BC::Assets::secondaryText, content);
    column->addWidget(m_exported);
    auto* remove = new BCButton(QStringLiteral("Delete recording"), QStringLiteral("trash"), BCButton::Variant::danger,
                                BCButton::Size::small, false, false, [this] { confirmDelete(); }, content);
    remove->setObjectName(QStringLiteral("trainingVideoTools-delete"));
    column->addWidget(remove, 0, Qt::AlignLeft);
    column->addStretch();
    setState(m_state);
}

// Everything is derived from the argument, so repeated calls with the same state change nothing.
// The retry button needs both an error and needsRetry: an error alone shows its text without the
// button, and needsRetry without an error shows neither. Title, note and speed are left untouched,
// so a new state does not disturb typing.
void TrainingVideoToolsPopover::setState(const State& state) {
    m_state = state;
    m_error->setVisible(state.error.has_value());
    m_error->setText(state.error.value_or(QString()));
    m_retry->setVisible(state.error.has_value() && state.needsRetry);
    m_jump->setVisible(state.circle.has_value());
    m_remove->setVisible(state.circle.has_value());
    m_export->setEnabled(!state.exporting);
    m_exported->setVisible(state.exported);
}

void TrainingVideoToolsPopover::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The picture stands still while the tools are open.
    if (m_playback && m_playback->playing())
        m_playback->pause();
    if (m_playback) {
        // The speed may have changed while the panel was closed. Blocking the picker's signals
        // keeps this update from reaching the selectionChanged handler, which would write the
        // speed back to the player.
        const QSignalBlocker quiet(m_speed);
        m_speed->setSelection(m_playback->speed());
    }
}

// open() returns at once and the choice arrives later through the lambda. The panel can be gone by
// then, so the lambda holds a QPointer and tests it before it reads m_actions.
void TrainingVideoToolsPopover::confirmExport() {
    QPointer<TrainingVideoToolsPopover> self(this);
    m_exportConfirmation = BCAlert::make(
        this, QStringLiteral("Save a copy to the Videos folder?"),
        QStringLiteral("A copy in the Videos folder stays there even if you delete this local draft."),
        {{QStringLiteral("Save copy"), BCAlert::Role::confirm,
          [self] {
              if (self && self->m_actions.exportCopy)
                  self->m_actions.exportCopy();
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    m_exportConfirmation->open();
}

// Follows the same pattern as confirmExport: the deleteRecording callback runs after the
// destructive button is pressed, and Cancel has no callback at all. The QPointer matters here too,
// as the panel may not outlast the alert's answer.
void TrainingVideoToolsPopover::confirmDelete() {
    QPointer<TrainingVideoToolsPopover> self(this);
    m_deleteConfirmation = BCAlert::make(
        this, QStringLiteral("Delete this recording?"),
        QStringLiteral(
            "The recording, its title, note and circle will be removed from this computer. Any copy in "
            "the Videos folder stays there."),
        {{QStringLiteral("Delete recording"), BCAlert::Role::destructive,
          [self] {
              if (self && self->m_actions.deleteRecording)
                  self->m_actions.deleteRecording();
          }},
         {QStringLiteral("Cancel"), BCAlert::Role::cancel, {}}});
    m_deleteConfirmation->open();
}
