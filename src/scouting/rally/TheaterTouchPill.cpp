/*
 * Shows one touch as a painted capsule and lets it be corrected in a popup. The pill derives its
 * texts and colours once per refresh into a Face, which size, painting and accessibility then
 * share. Opening creates a popover that owns an editor working on its own copy of the touch; the
 * editor writes to the workspace and asks to be closed only when the workspace reports no failure.
 * Every way of closing ends in the popover's hideEvent, which clears the pill's pointers and emits
 * editingChanged(false).
 */
#include "scouting/rally/TheaterTouchPill.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyTexts.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWorkspaceWatch.h"
#include "scouting/rally/ScoutTouchFields.h"
#include "design/BCRefusal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QFont theaterPillCaption(QFont::Weight weight = QFont::Normal) {
    return RallyViewSupport::styleFont(BC::TextStyle::caption, weight);
}
QFont theaterEditorHeadline() { return BC::Typography::headline(); }
QFont theaterEditorCaption() { return BC::font(BC::TextStyle::caption, QFont::Normal); }

// The popover frame: closes with the editor, and tells the pill when it goes.
class TheaterTouchPopover : public QFrame {
public:
    // As a Qt::Popup the frame also closes on a click outside it, without the editor being asked.
    // WA_DeleteOnClose then deletes it together with the editor, its child.
    TheaterTouchPopover(QWidget* anchor, std::function<void()> gone)
        : QFrame(anchor, Qt::Popup), m_gone(std::move(gone)) {
        setObjectName(QStringLiteral("scoutTheaterEditorPopover"));
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
    }

protected:
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        if (m_gone) {
            // The callback is moved out before it runs, so a second hide, or one caused by the
            // callback itself, finds nothing to call.
            auto gone = std::move(m_gone);
            m_gone = nullptr;
            gone();
        }
    }

private:
    std::function<void()> m_gone;
};
} // namespace

// ---- editor ---------------------------------------------------------------------------

TheaterTouchEditor::TheaterTouchEditor(ScoutingWorkspace& workspace, ScoutTouch touch, std::function<void()> close,
                                       QWidget* parent)
    : QFrame(parent), m_workspace(workspace), m_touch(std::move(touch)), m_close(std::move(close)) {
    setObjectName(QStringLiteral("scoutTheaterEditor"));
    setFixedWidth(320);
    // The choice as it stood on opening. canSave compares the fields with it to see whether
    // anything was changed.
    m_own = ScoutTouchChoice::of(m_touch);
    // True only when the record was read from video and the quality is among the guessed fields.
    // It lets canSave accept an unchanged choice, so that saving can settle the guess.
    m_videoQualityGuess = workspace.draft().record.readFromVideo.value_or(false) &&
                          RallyTexts::isGuessed(m_touch, GuessedField::quality);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    auto* title = new BCTextLabel(tr("Correct Touch"), theaterEditorHeadline, BC::Assets::primaryText, this);
    title->setTextFormat(Qt::PlainText);
    stack->addWidget(title);
    m_fields = new ScoutTouchFields(workspace, m_touch, m_own, true, m_videoQualityGuess, this);
    stack->addWidget(m_fields);
    m_failure = new BCTextLabel(QString(), theaterEditorCaption, BC::Assets::notGoing, this);
    m_failure->setObjectName(QStringLiteral("scoutTheaterEditorFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    stack->addWidget(m_failure);
    auto* buttons = new QHBoxLayout;
    stack->addLayout(buttons);
    m_confirm = new BCButton(tr("Confirm"), QStringLiteral("checkmark.circle"), BCButton::Variant::outline,
                             BCButton::Size::small, false, false, [this] { confirm(); });
    m_confirm->setObjectName(QStringLiteral("scoutTheaterConfirm"));
    m_confirm->setToolTip(tr("Keep this Touch as it is"));
    buttons->addWidget(m_confirm);
    // Decided once from the touch the editor was opened with; later edits in the fields don't
    // change it.
    m_confirm->setVisible(RallyTexts::hasGuesses(m_touch));
    buttons->addStretch(1);
    auto* cancelButton = new BCButton(tr("Cancel"), QString(), BCButton::Variant::ghost, BCButton::Size::small, false,
                                      false, [this] { cancel(); });
    cancelButton->setObjectName(QStringLiteral("scoutTheaterCancel"));
    buttons->addWidget(cancelButton);
    m_save = new BCButton(tr("Save"), QString(), BCButton::Variant::primary, BCButton::Size::small, false, false,
                          [this] { save(); });
    m_save->setObjectName(QStringLiteral("scoutTheaterSave"));
    buttons->addWidget(m_save);
    connect(m_fields, &ScoutTouchFields::changed, this, [this] { refresh(); });
    // The workspace can report or clear a failure without any field being edited, so the message
    // follows its signal too.
    connect(&workspace, &ScoutingWorkspace::failureChanged, this, [this] { refresh(); });
    refresh();
}

// A missing quality or a refused number blocks saving whatever else was changed. Otherwise there
// must be a difference from the opening choice, or a quality guessed from video.
bool TheaterTouchEditor::canSave() const {
    if (m_fields->lacksQuality() || m_fields->numberRefusal())
        return false;
    return m_fields->choice() != m_own || m_videoQualityGuess;
}

void TheaterTouchEditor::refresh() {
    // A number that is no shirt number says so where the failure would.
    const std::optional<QString> refused = m_fields->numberRefusal();
    BCRefusal::apply(m_save, refused);
    // While a number is refused the button is left as BCRefusal::apply set it; only without a
    // refusal does canSave decide.
    if (!refused)
        m_save->setEnabled(canSave());
    // A refused number hides a workspace failure for as long as it stands, since both share one
    // label.
    const std::optional<QString> failure = refused ? refused : m_workspace.failure();
    // A number typed wrong is a reason to retype it, not a failure of the scout.
    m_failure->setColorToken(refused ? BCRefusal::reasonColor : BC::Assets::notGoing);
    m_failure->setVisible(failure.has_value());
    m_failure->setText(failure.value_or(QString()));
}

void TheaterTouchEditor::save() {
    // Checked here as well because save() is public and can be called without going through the
    // button.
    if (!canSave())
        return;
    const ScoutTouchChoice choice = m_fields->choice();
    // A copy taken before the update, so the new input is built from the record as it was when
    // saving began.
    const ScoutRecord record = m_workspace.draft().record;
    m_workspace.updateTouch(m_touch.id,
                            [&choice, &record](ScoutTouchInput& input) { input = choice.touchInput(record, input); });
    // Success is read from the workspace afterwards: no failure closes the editor, while a failure
    // keeps it open with the typed values and shows the reason.
    if (!m_workspace.failure() && m_close)
        m_close();
    else
        refresh();
}

// Keeps the stored touch and ignores edits made in the fields, unlike save().
void TheaterTouchEditor::confirm() {
    m_workspace.keepTouch(m_touch.id);
    if (!m_workspace.failure() && m_close)
        m_close();
    else
        refresh();
}

void TheaterTouchEditor::cancel() {
    if (m_close)
        m_close();
}

void TheaterTouchEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (canSave())
            save();
        // Return is consumed even when nothing can be saved, so it doesn't travel on to a parent
        // widget.
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- pill -----------------------------------------------------------------------------

TheaterTouchPill::Face TheaterTouchPill::face(const ScoutingWorkspace& workspace, const ScoutTouch& touch) {
    const ScoutSide own = workspace.draft().record.ownSide;
    Face f;
    f.own = touch.side == own;
    const QString team = workspace.teamName(touch.side);
    // For player 7 the pill reads "#7" on the scout's own side and the team name followed by " #7"
    // on the other. With no player the team name stands alone, on either side.
    if (!touch.player)
        f.player = team;
    else if (f.own)
        f.player = QStringLiteral("#") + QString::number(touch.player->number);
    else
        f.player = team + QStringLiteral(" #") + QString::number(touch.player->number);
    f.skill = RallyTexts::skillName(touch.skill);
    f.quality = RallyTexts::qualitySymbol(touch.quality);
    f.qualityColor = RallyTexts::qualityColor(touch.quality);
    f.uncertain = RallyTexts::hasGuesses(touch);
    f.help = f.uncertain ? QStringLiteral("Uncertain Touch. Check or correct it") : QStringLiteral("Correct this Touch");
    // The spoken text always names the team, even for an own player, because the colour of the
    // border can't be heard.
    f.accessible = f.skill + QStringLiteral(", ") + label(touch.quality, touch.skill) + QStringLiteral(", ") + team;
    if (touch.player)
        f.accessible += QStringLiteral(" number ") + QString::number(touch.player->number);
    if (f.uncertain)
        f.accessible += QStringLiteral(". Uncertain Touch");
    return f;
}

TheaterTouchPill::TheaterTouchPill(ScoutingWorkspace& workspace, const ScoutTouch& touch, QWidget* parent)
    : QAbstractButton(parent), m_workspace(workspace), m_touch(touch) {
    setObjectName(QStringLiteral("scoutTheaterPill"));
    setFocusPolicy(Qt::StrongFocus);
    BCAccessible::setHint(this, tr("Opens the Touch to correct it"));
    connect(this, &QAbstractButton::clicked, this, [this] { openEditor(); });
    // The face depends on the workspace as well as on the touch, through team names, own side and
    // draft status, so it is rebuilt when the watch calls back.
    new RallyWorkspaceWatch(workspace, this, [this] { refresh(); });
    refresh();
}

void TheaterTouchPill::setTouch(const ScoutTouch& touch) {
    // An editor that is already open keeps the touch it was created with; only the pill's face
    // follows the new one.
    m_touch = touch;
    refresh();
}

void TheaterTouchPill::refresh() {
    m_face = face(m_workspace, m_touch);
    // Once the status is no longer draft the pill is disabled, which stops clicks and also makes
    // openEditor return early.
    setEnabled(m_workspace.draft().status == MatchScoutDraft::Status::draft);
    setToolTip(m_face.help);
    setAccessibleName(m_face.accessible);
    BCAccessible::setLabel(this, m_face.accessible);
    // The texts may have changed length, so the layout has to ask for sizeHint again.
    updateGeometry();
    update();
}

void TheaterTouchPill::openEditor() {
    if (m_editor || !isEnabled())
        return;
    // Both callbacks hold the pill through a QPointer and do nothing once it is gone.
    QPointer<TheaterTouchPill> self(this);
    auto* popover = new TheaterTouchPopover(this, [self] {
        if (!self)
            return;
        // Cleared by hand because deletion on close is deferred to the event loop. Until then the
        // QPointer would still be set and isEditing() would answer true.
        self->m_editor = nullptr;
        self->m_popover = nullptr;
        emit self->editingChanged(false);
    });
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor = new TheaterTouchEditor(m_workspace, m_touch, [self] {
        if (self)
            self->closeEditor();
    }, popover);
    layout->addWidget(m_editor);
    m_popover = popover;
    // The size must be settled before the move, which centres by width: a popover 320 wide under a
    // pill 80 wide starts at 40 - 160 = -120 from the pill's left edge.
    popover->adjustSize();
    // Arrow on the top edge: the popover hangs below the pill.
    popover->move(mapToGlobal(QPoint(width() / 2 - popover->width() / 2, height())));
    popover->show();
    emit editingChanged(true);
}

void TheaterTouchPill::closeEditor() {
    // Closing hides the popover, and its hideEvent does the clearing and the signal. The editor
    // may be the caller: deferred deletion keeps it alive until its method has returned.
    if (m_popover)
        m_popover->close();
}

QSize TheaterTouchPill::sizeHint() const {
    const QFontMetrics player(theaterPillCaption(QFont::DemiBold)), caption(theaterPillCaption()),
        bold(theaterPillCaption(QFont::Bold));
    // Must match paintEvent: 8 of padding at each end, gaps of 4, and the same font for each text.
    // An uncertain touch adds a gap and a square mark as high as the caption line.
    int width = 16 + player.horizontalAdvance(m_face.player) + 4 + caption.horizontalAdvance(m_face.skill) + 4 +
                bold.horizontalAdvance(m_face.quality);
    if (m_face.uncertain)
        width += 4 + caption.height();
    return {width, caption.height() + 8};
}

void TheaterTouchPill::paintEvent(QPaintEvent*) {
    using RallyViewSupport::resolved;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QColor fill = resolved(this, BC::Desktop::Colors::hover);
    // Twice the hover colour's opacity, capped at fully opaque: 0.1 becomes 0.2, and 0.6 becomes
    // 1.
    fill.setAlphaF(std::min(1.0f, fill.alphaF() * 2));
    p.fillPath(BC::roundedRect(r, r.height() / 2), fill);
    QColor border = m_face.own ? resolved(this, BC::Assets::rallyBlue) : resolved(this, BC::Assets::secondaryText);
    border.setAlphaF(border.alphaF() * (m_face.own ? 0.7f : 0.35f));
    BC::strokeInside(p, r, r.height() / 2, border, 1);
    double x = 8;
    const auto draw = [&](const QString& text, const QFont& font, const QColor& color) {
        const QFontMetricsF m(font);
        p.setFont(font);
        p.setPen(color);
        // drawText takes a baseline. With height 24, ascent 12 and descent 4 it lies at 12 + 4 =
        // 16, so the text covers 4 to 20 and sits centred.
        p.drawText(QPointF(x, r.height() / 2 + (m.ascent() - m.descent()) / 2), text);
        x += m.horizontalAdvance(text) + 4;
    };
    draw(m_face.player, theaterPillCaption(QFont::DemiBold), resolved(this, BC::Assets::primaryText));
    draw(m_face.skill, theaterPillCaption(), resolved(this, BC::Assets::secondaryText));
    draw(m_face.quality, theaterPillCaption(QFont::Bold), resolved(this, m_face.qualityColor));
    if (m_face.uncertain) {
        const int size = QFontMetrics(theaterPillCaption()).height();
        const QPixmap mark = BCIcon::pixmap(QStringLiteral("questionmark.circle.fill"), size,
                                            resolved(this, BC::Colors::warning));
        p.drawPixmap(QRectF(x, (r.height() - size) / 2, size, size), mark, QRectF(mark.rect()));
    }
}
