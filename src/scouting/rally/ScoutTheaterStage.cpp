/*
 * Builds the theater mode overlay: a score card and touch log button at the top, and at the bottom
 * a panel with the entered, next and failed Rally Calls, the winner question and the voice line.
 * The constructor creates the fixed parts once; touch pills and winner prompt come and go with the
 * data. refresh() shows, hides and fills everything from the workspace and voice state. Workspace
 * changes reach it batched through the watch, voice changes directly through a property notifier.
 * Heard words are kept in two pieces so that they can be cut again when the width changes, and
 * open editors are reported outward as one modal flag.
 */
#include "scouting/rally/ScoutTheaterStage.h"

#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyCallEditor.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWinnerPrompt.h"
#include "scouting/rally/RallyWorkspaceWatch.h"
#include "scouting/rally/ScoutTheaterScore.h"
#include "scouting/rally/TheaterTouchPill.h"

#include <QApplication>
#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {

QFont theaterCaption(QFont::Weight weight = QFont::Normal, bool italic = false) {
    return RallyViewSupport::styleFont(BC::TextStyle::caption, weight, italic);
}
// Labels take a font function without parameters. Default arguments aren't part of a function's
// type, so theaterCaption can't be passed itself and each variant has its own wrapper.
QFont theaterCaptionSemibold() { return theaterCaption(QFont::DemiBold); }
QFont theaterCaptionItalic() { return theaterCaption(QFont::Normal, true); }
QFont theaterCaptionPlain() { return theaterCaption(); }
QFont theaterTitle2() { return RallyViewSupport::styleFont(BC::TextStyle::title2, QFont::DemiBold); }
QFont theaterTitle3() { return RallyViewSupport::styleFont(BC::TextStyle::title3); }

// A card on thick material: a translucent dark fill with a white 12 % hairline.
class TheaterCard : public QWidget {
public:
    TheaterCard(double radius, QWidget* parent) : QWidget(parent), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(BC::roundedRect(QRectF(rect()), m_radius), QColor(28, 28, 32, 220));
        // 0.12 * 255 is 30.6, cut to an alpha of 30.
        BC::strokeInside(p, QRectF(rect()), m_radius, QColor(255, 255, 255, int(0.12 * 255)), 1);
    }

private:
    double m_radius;
};

QFont theaterKeyCapFont() { return RallyViewSupport::styleFont(BC::TextStyle::caption, QFont::Bold); }

// The words line's close button, plain: a key cap "." (the scouting screen's key) and its title
// in the secondary colour.
class TheaterCloseButton : public QAbstractButton {
public:
    TheaterCloseButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
        setText(title);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override {
        // Key cap, a gap of 6 and the title, rounded up so that no fraction of a pixel is cut off.
        // paintEvent() uses the same gap; the two must change together.
        const QSizeF cap = keyCap();
        const QFontMetrics label(theaterCaptionPlain());
        return {int(std::ceil(cap.width() + 6 + label.horizontalAdvance(text()))),
                int(std::ceil(std::max(cap.height(), double(label.height()))))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = RallyViewSupport::resolved(this, BC::Assets::secondaryText);
        if (isDown())
            ink.setAlphaF(ink.alphaF() * 0.6f);
        const QSizeF cap = keyCap();
        // The cap stands at the left edge and is centred in height: 18 high in a button of 30, it
        // starts at y = 6.
        const QRectF capRect(0, (height() - cap.height()) / 2, cap.width(), cap.height());
        QColor fill = RallyViewSupport::resolved(this, BC::Assets::primaryText);
        fill.setAlphaF(0.1f); // the quaternary fill
        p.fillPath(BC::roundedRect(capRect, 6), fill);
        p.setPen(ink);
        p.setFont(theaterKeyCapFont());
        p.drawText(capRect, Qt::AlignCenter, QStringLiteral("."));
        p.setFont(theaterCaptionPlain());
        p.drawText(QRectF(cap.width() + 6, 0, width() - cap.width() - 6, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   text());
        if (hasFocus())
            BC::strokeInside(p, QRectF(rect()), 6, RallyViewSupport::resolved(this, BC::Assets::rallyBlue), 1);
    }

private:
    // "." padded 6 on the left and right, at least 18 high.
    static QSizeF keyCap() {
        const QFontMetricsF metrics(theaterKeyCapFont());
        return {metrics.horizontalAdvance(QStringLiteral(".")) + 12, std::max(18.0, metrics.height())};
    }
};

BCTextLabel* theaterLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                          const QString& id = {}) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    // Shown as typed: texts with angle brackets aren't read as markup. The words label switches to
    // rich text afterwards.
    label->setTextFormat(Qt::PlainText);
    if (!id.isEmpty())
        label->setObjectName(id);
    return label;
}

} // namespace

QString ScoutTheaterStage::voiceStatusText(const VoiceInputState& state) {
    using Case = VoiceInputState::Case;
    switch (state.kind) {
    case Case::preparing:
        // From 1 on the percentage gives way to the text below; NaN, which is not below 1, gets
        // that text too.
        if (state.progress < 1) {
            // Cut, not rounded: 0.429 shows 42 % and 0.999 shows 99 %. A negative value, or
            // negative infinity, shows 0 %.
            const double value = std::isfinite(state.progress) ? std::max(0.0, state.progress) * 100 : 0;
            return QStringLiteral("Loading the speech model · ") + QString::number(qint64(std::trunc(value))) +
                   QStringLiteral(" %");
        }
        return QStringLiteral("Getting the speech model ready…");
    case Case::failed:
        return state.text;
    case Case::off:
        return QStringLiteral("Voice is off. Press V to describe the Rallies.");
    case Case::askingForMicrophone:
        return QStringLiteral("Waiting for microphone access…");
    case Case::listening:
        return QStringLiteral("Listening. Describe the Rally along with the video.");
    case Case::microphoneDenied:
        return QStringLiteral(
            "Voice needs microphone access: check that a microphone is connected and not muted "
            "in the sound settings.");
    }
    return {};
}

// Everything heard before the newest word, limited to the 30 words before it: of 40 words, indexes
// 9 to 38 are joined. The trailing space lets the newest word be appended directly. With fewer
// than two words there is nothing earlier and the result is empty.
QString ScoutTheaterStage::earlierWords(const QList<TimedWord>& words) {
    if (words.size() < 2)
        return {};
    const qsizetype last = words.size() - 1;
    QStringList texts;
    for (qsizetype i = std::max<qsizetype>(0, last - 30); i < last; ++i)
        texts << words[i].text;
    QString joined = texts.join(QLatin1Char(' '));
    if (!joined.isEmpty())
        joined += QLatin1Char(' ');
    return joined;
}

// Cuts the heard words to two lines at the head while keeping track of which part is earlier and
// which is the newest word, because fitWords() colours them differently.
ScoutTheaterStage::WordsLine ScoutTheaterStage::fitWordsLine(const QString& earlier, const QString& last,
                                                              const QFont& font, int width) {
    const QString whole = earlier + last;
    const QString shown = RallyViewSupport::headElided(whole, font, width, 2);
    if (shown == whole)
        return {earlier, last};
    // `shown` is "…" and the tail of `whole`: split that tail back into its two tones.
    const qsizetype cut = whole.size() - (shown.size() - 1);
    // Example: of 50 characters in all, 31 are shown, the ellipsis and 30 kept ones, so the cut is
    // at 20.
    const QString ellipsis = QStringLiteral("\u2026");
    // With 40 earlier characters the cut at 20 falls among them: their last 20 stay and the newest
    // word is whole.
    if (cut < earlier.size())
        return {ellipsis + earlier.mid(cut), last};
    // With 15 earlier characters the same cut lies past them, so they vanish and the newest word
    // loses its first 5.
    return {ellipsis, last.mid(cut - earlier.size())};
}

ScoutTheaterStage::ScoutTheaterStage(ScoutingWorkspace& workspace, VoiceInput* voice, bool touchLogShown,
                                     std::function<void()> turnOnVoice, QWidget* parent)
    : QWidget(parent), m_workspace(workspace), m_voice(voice), m_turnOnVoice(std::move(turnOnVoice)),
      m_touchLogShown(touchLogShown) {
    setObjectName(QStringLiteral("scoutTheaterStage"));
    setProperty("bc.colorScheme", QStringLiteral("dark"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Top row: score card and the touch log button.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(12, 12, 12, 12);
    auto* scoreCard = new TheaterCard(12, this);
    auto* scoreLayout = new QHBoxLayout(scoreCard);
    scoreLayout->setContentsMargins(14, 8, 14, 8);
    m_score = new ScoutTheaterScore(workspace, scoreCard);
    scoreLayout->addWidget(m_score);
    top->addWidget(scoreCard, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addStretch(1);
    m_touchLogButton = new BCButton(tr("Touch Log"), QStringLiteral("sidebar.right"), BCButton::Variant::secondary,
                                    BCButton::Size::large, false, false, [this] { emit touchLogRequested(); });
    m_touchLogButton->setObjectName(QStringLiteral("scoutTheaterTouchLog"));
    m_touchLogButton->setToolTip(
        tr("Show the Touch log (%1)")
            .arg(RallyViewSupport::shortcutText(ScoutingShortcut::Action::toggleTouchLog)));
    top->addWidget(m_touchLogButton, 0, Qt::AlignTop);
    stack->addLayout(top);
    stack->addStretch(1);

    // The heads-up panel, at most 920 wide, centred.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(32, 0, 32, 20);
    m_hud = new TheaterCard(16, this);
    m_hud->setObjectName(QStringLiteral("scoutTheaterHUD"));
    m_hud->setMaximumWidth(920);
    // The panel and the failed row contain their controls (not combined: the fixes, the pills and
    // the winner buttons stay reachable).
    auto* hud = new QVBoxLayout(m_hud);
    hud->setContentsMargins(16, 16, 16, 16);
    hud->setSpacing(10);

    m_headline = new QWidget(m_hud);
    auto* headline = new QHBoxLayout(m_headline);
    headline->setContentsMargins(0, 0, 0, 0);
    headline->setSpacing(8);
    // Entered call and next call are separate widgets so that refresh() can hide either; the
    // stretch between them keeps the next one at the right even when it's alone.
    m_enteredPart = new QWidget(m_headline);
    auto* entered = new QHBoxLayout(m_enteredPart);
    entered->setContentsMargins(0, 0, 0, 0);
    entered->setSpacing(8);
    entered->addWidget(new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"), theaterCaptionSemibold,
                                         BC::Colors::success, m_enteredPart));
    entered->addWidget(theaterLabel(tr("Entered"), theaterCaptionSemibold, BC::Colors::success, m_enteredPart,
                                    QStringLiteral("scoutTheaterEntered")));
    m_enteredRally = theaterLabel(QString(), theaterCaptionPlain, BC::Assets::secondaryText, m_enteredPart,
                                  QStringLiteral("scoutTheaterEnteredRally"));
    entered->addWidget(m_enteredRally);
    headline->addWidget(m_enteredPart);
    headline->addStretch(1);
    m_nextPart = new QWidget(m_headline);
    auto* next = new QHBoxLayout(m_nextPart);
    next->setContentsMargins(0, 0, 0, 0);
    next->setSpacing(8);
    auto* spinner = new BCPendingIndicator(BC::Assets::secondaryText, m_nextPart);
    // Decoration only: the status text beside it already tells assistive technology that something
    // is pending.
    BCAccessible::setHidden(spinner, true);
    next->addWidget(spinner);
    m_nextStatus = theaterLabel(QString(), theaterCaptionPlain, BC::Assets::primaryText, m_nextPart,
                                QStringLiteral("scoutTheaterNextStatus"));
    next->addWidget(m_nextStatus);
    m_nextRally = theaterLabel(QString(), theaterCaptionPlain, BC::Assets::secondaryText, m_nextPart,
                               QStringLiteral("scoutTheaterNextRally"));
    next->addWidget(m_nextRally);
    headline->addWidget(m_nextPart);
    BCAccessible::setCombined(m_headline, true);
    hud->addWidget(m_headline);

    m_pillsRow = new QWidget(m_hud);
    m_pillsLayout = new QHBoxLayout(m_pillsRow);
    m_pillsLayout->setContentsMargins(0, 0, 0, 0);
    m_pillsLayout->setSpacing(6);
    // The stretch stays the last item; refreshPills() inserts at indexes from 0, so the pills line
    // up at the left before it.
    m_pillsLayout->addStretch(1);
    hud->addWidget(m_pillsRow);

    m_failedRow = new QWidget(m_hud);
    m_failedRow->setObjectName(QStringLiteral("scoutTheaterFailed"));
    auto* failed = new QHBoxLayout(m_failedRow);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(8);
    auto* warning = new BCSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), theaterCaptionPlain,
                                      BC::Colors::warning, m_failedRow);
    failed->addWidget(warning);
    auto* failedTexts = new QWidget(m_failedRow);
    auto* failedColumn = new QVBoxLayout(failedTexts);
    failedColumn->setContentsMargins(0, 0, 0, 0);
    failedColumn->setSpacing(0);
    m_failedTitle = theaterLabel(QString(), theaterCaptionSemibold, BC::Colors::warning, failedTexts,
                                 QStringLiteral("scoutTheaterFailedTitle"));
    // One line, cut at its tail: a long note must not push the fixes out of the panel.
    m_failedWords = new BCClampedText(QString(), 1, theaterCaptionItalic, BC::Assets::secondaryText, failedTexts);
    m_failedWords->setObjectName(QStringLiteral("scoutTheaterFailedWords"));
    failedColumn->addWidget(m_failedTitle);
    failedColumn->addWidget(m_failedWords);
    BCAccessible::setCombined(failedTexts, true);
    failed->addWidget(failedTexts, 1);
    m_failedButtons = new QWidget(m_failedRow);
    auto* failedButtons = new QHBoxLayout(m_failedButtons);
    failedButtons->setContentsMargins(0, 0, 0, 0);
    failedButtons->setSpacing(8);
    m_retry = new BCButton(tr("Retry"), QStringLiteral("arrow.clockwise"), BCButton::Variant::secondary,
                           BCButton::Size::small, false, false, [this] {
                               // The call is read at the click, not when the button was built, so
                               // the button acts on the one the last refresh() stored. The resend
                               // goes to the shared keeper because it may outlast this stage.
                               if (m_failedCall)
                                   RallyViewSupport::detachedTasks().keep(m_workspace.resendRallyCall(m_failedCall->id));
                           });
    m_retry->setObjectName(QStringLiteral("scoutTheaterRetry"));
    m_retry->setToolTip(tr("Send this Rally Call again"));
    m_editWords = new BCButton(tr("Edit Words"), QStringLiteral("pencil"), BCButton::Variant::secondary,
                               BCButton::Size::small, false, false, [this] {
                                   if (m_failedCall)
                                       editWords(*m_failedCall);
                               });
    m_editWords->setObjectName(QStringLiteral("scoutTheaterEditWords"));
    m_editWords->setToolTip(tr("Correct the words and send this Rally Call again"));
    auto* remove = new BCButton(tr("Delete"), QStringLiteral("trash"), BCButton::Variant::danger,
                                BCButton::Size::small, false, false, [this] {
                                    if (m_failedCall)
                                        m_workspace.deleteRallyCall(m_failedCall->id);
                                });
    remove->setObjectName(QStringLiteral("scoutTheaterDelete"));
    remove->setToolTip(tr("Delete this Rally Call and its point, as if it was never spoken"));
    failedButtons->addWidget(m_retry);
    failedButtons->addWidget(m_editWords);
    failedButtons->addWidget(remove);
    failed->addWidget(m_failedButtons);
    hud->addWidget(m_failedRow);

    m_winnerHost = new QWidget(m_hud);
    auto* winnerLayout = new QVBoxLayout(m_winnerHost);
    winnerLayout->setContentsMargins(0, 0, 0, 0);
    hud->addWidget(m_winnerHost);

    auto* divider = new QFrame(m_hud);
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("scoutTheaterDivider"));
    m_divider = divider;
    hud->addWidget(m_divider);

    m_voiceLine = new QWidget(m_hud);
    auto* voiceRow = new QHBoxLayout(m_voiceLine);
    voiceRow->setContentsMargins(0, 0, 0, 0);
    voiceRow->setSpacing(12);
    m_waveform = new BCSymbolLabel(QStringLiteral("waveform"), theaterTitle2, BC::Assets::rallyBlue, m_voiceLine);
    m_waveform->setObjectName(QStringLiteral("scoutTheaterWaveform"));
    m_pulse = new RallyListeningPulse(m_waveform, BC::Assets::rallyBlue);
    voiceRow->addWidget(m_waveform, 0, Qt::AlignTop);
    m_words = theaterLabel(QString(), theaterTitle2, BC::Assets::primaryText, m_voiceLine,
                           QStringLiteral("scoutTheaterWords"));
    m_words->setTextFormat(Qt::RichText); // built from escaped words only, for the two tones
    m_words->setWordWrap(true);
    m_words->installEventFilter(this); // the cut follows the width
    voiceRow->addWidget(m_words, 1);
    // Two lines at most: a long voice failure is cut at its tail.
    m_voiceStatus = new BCClampedText(QString(), 2, theaterTitle3, BC::Assets::secondaryText, m_voiceLine);
    m_voiceStatus->setObjectName(QStringLiteral("scoutTheaterVoiceStatus"));
    voiceRow->addWidget(m_voiceStatus, 1);
    voiceRow->addSpacing(12);
    m_closeHeard = new TheaterCloseButton(tr("Close Rally Call"), m_voiceLine);
    connect(m_closeHeard, &QAbstractButton::clicked, this, [this] { closeHeard(); });
    m_closeHeard->setObjectName(QStringLiteral("scoutTheaterCloseRallyCall"));
    m_closeHeard->setToolTip(tr("End the spoken Rally Call and turn it into Touches (.)"));
    m_closeHeard->setAccessibleName(tr("Close Rally Call"));
    voiceRow->addWidget(m_closeHeard);
    m_tryAgain = new BCButton(tr("Try Again"), QString(), BCButton::Variant::secondary, BCButton::Size::small, false,
                              false, [this] {
                                  // The callback may be empty, and calling an empty std::function
                                  // throws.
                                  if (m_turnOnVoice)
                                      m_turnOnVoice();
                              });
    m_tryAgain->setObjectName(QStringLiteral("scoutTheaterTryAgain"));
    voiceRow->addWidget(m_tryAgain);
    hud->addWidget(m_voiceLine);

    bottom->addWidget(m_hud, 1);
    stack->addLayout(bottom);

    new RallyWorkspaceWatch(workspace, this, [this] { refresh(); });
    // The voice input may be null, and then refresh() takes it as off. The notifier unsubscribes
    // when it is destroyed, so it's kept in a member; unlike the watch it calls refresh() at once,
    // not queued.
    if (voice)
        m_voiceState = voice->bindableState().addNotifier([this] { refresh(); });
    refresh();
}

void ScoutTheaterStage::setTouchLogShown(bool shown) {
    m_touchLogShown = shown;
    refresh();
}

// Either the words editor or a pill's own editing counts. It asks the live widgets rather than
// keeping a count, so a closed editor or a replaced pill drops out by itself.
bool ScoutTheaterStage::isModalOpen() const {
    if (m_editor && m_editor->isVisible())
        return true;
    return std::any_of(m_pills.begin(), m_pills.end(), [](TheaterTouchPill* p) { return p->isEditing(); });
}

void ScoutTheaterStage::reportModal() {
    const bool open = isModalOpen();
    // reportModal() may be called when nothing has changed; only a real change is emitted, so
    // listeners hear of opening and closing in turn.
    if (open == m_lastModal)
        return;
    m_lastModal = open;
    emit modalOpenChanged(open);
}

void ScoutTheaterStage::closeHeard() {
    const QList<TimedWord> words = m_workspace.openRallyCall();
    if (words.isEmpty())
        return;
    // Emptied before the words are handed over, so closeRallyCall() runs with no open words left
    // and a second press finds nothing to close. The local copy above keeps them for the call.
    m_workspace.bindableOpenRallyCall().setValue({});
    m_workspace.closeRallyCall(words);
}

void ScoutTheaterStage::editWords(const RallyCall& call) {
    // One editor at a time; a second request leaves the open one and its text alone.
    if (m_editor)
        return;
    m_editor = new RallyCallEditor(m_workspace, {call.id, std::nullopt, call}, this);
    // The dialog deletes itself on closing, so the finished handler must drop the pointer, and
    // does so before reportModal() looks at it.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_editor, &QDialog::finished, this, [this] {
        m_editor = nullptr;
        reportModal();
    });
    // open() returns at once and leaves the dialog visible, which isModalOpen() checks; reporting
    // before it would miss the editor.
    m_editor->open();
    reportModal();
}

// Matches the pills to the entered call's touches, with m_pills, m_pillIDs and the touches sharing
// one index. As long as the ids and their order stay the same, the widgets are kept and only
// updated, so a pill being edited isn't replaced under the user. Ids a, b followed by b, a or by
// a, b, c rebuild the whole row.
void ScoutTheaterStage::refreshPills(const std::optional<ScoutingWorkspace::Theater::Entered>& entered) {
    QList<QUuid> ids;
    if (entered)
        for (const ScoutTouch& t : entered->touches)
            ids << t.id;
    // Without an entered call this matches only when there are no pills either, so the loop
    // doesn't run and the empty optional isn't read.
    if (ids == m_pillIDs) {
        for (int i = 0; i < m_pills.size(); ++i)
            m_pills[i]->setTouch(entered->touches[i]);
        return;
    }
    for (TheaterTouchPill* pill : std::as_const(m_pills))
        pill->deleteLater();
    m_pills.clear();
    m_pillIDs = ids;
    if (!entered)
        return;
    for (int i = 0; i < entered->touches.size(); ++i) {
        auto* pill = new TheaterTouchPill(m_workspace, entered->touches[i], m_pillsRow);
        connect(pill, &TheaterTouchPill::editingChanged, this, [this] { reportModal(); });
        m_pillsLayout->insertWidget(i, pill);
        m_pills << pill;
    }
}

// Brings the whole stage in line with the workspace and voice, top to bottom. It reads everything
// anew and can run any number of times; parts without data are hidden rather than removed, except
// the pills and the winner prompt.
void ScoutTheaterStage::refresh() {
    using Case = VoiceInputState::Case;
    const ScoutingWorkspace::Theater theater = m_workspace.theater();
    const QList<TimedWord> open = m_workspace.openRallyCall();
    const VoiceInputState voice = m_voice ? m_voice->state() : VoiceInputState::off();
    // Words still open keep the line up after voice is turned off, so they can still be closed.
    const bool voiceShown = voice.kind != Case::off || !open.isEmpty();
    const std::optional<ScoutingWorkspace::WinnerQuestion> question = m_workspace.winnerQuestion();
    const bool isDraft = m_workspace.draft().status == MatchScoutDraft::Status::draft;

    m_touchLogButton->setVisible(!m_touchLogShown);

    // Headline: the entered call at the left, the next one at the right.
    m_headline->setVisible(theater.lastEntered || theater.next);
    m_enteredPart->setVisible(theater.lastEntered.has_value());
    if (theater.lastEntered)
        m_enteredRally->setText(QStringLiteral("Rally ") + QString::number(theater.lastEntered->rallyNumber));
    m_nextPart->setVisible(theater.next.has_value());
    if (theater.next) {
        m_nextStatus->setText(theater.next->rallyCall.state == RallyCall::State::sending ? tr("Turning into Touches")
                                                                                         : tr("Waiting to be sent"));
        m_nextRally->setVisible(theater.next->rallyNumber.has_value());
        m_nextRally->setText(theater.next->rallyNumber
                                 ? QStringLiteral("Rally ") + QString::number(*theater.next->rallyNumber)
                                 : QString());
    }
    // Built from the same conditions as the visible texts, for example "Entered, Rally 12, Turning
    // into Touches, Rally 13". The number is left out when the next call has none, which also
    // keeps an empty entry out of the list.
    QStringList headlineSpoken;
    if (theater.lastEntered)
        headlineSpoken << tr("Entered") << m_enteredRally->text();
    if (theater.next) {
        headlineSpoken << m_nextStatus->text();
        if (theater.next->rallyNumber)
            headlineSpoken << m_nextRally->text();
    }
    BCAccessible::setLabel(m_headline, headlineSpoken.join(QStringLiteral(", ")));

    m_pillsRow->setVisible(theater.lastEntered.has_value());
    refreshPills(theater.lastEntered);

    // The failed call, with its fixes in a draft; fixing words needs the server's
    // Rally Call recognition, so Retry and Edit Words wait for it.
    m_failedRow->setVisible(theater.failed.has_value());
    // The buttons act on this copy; once it's emptied with the failure, a late click does nothing.
    m_failedCall = theater.failed ? std::optional<RallyCall>(theater.failed->rallyCall) : std::nullopt;
    if (theater.failed) {
        QString title = tr("Not understood");
        if (theater.failed->rallyNumber)
            title += QStringLiteral(" · Rally ") + QString::number(*theater.failed->rallyNumber);
        m_failedTitle->setText(title);
        QString words = QStringLiteral("“") + theater.failed->rallyCall.text() + QStringLiteral("”");
        if (theater.failed->rallyCall.note)
            words += QLatin1Char(' ') + *theater.failed->rallyCall.note;
        m_failedWords->setFullText(words);
        BCAccessible::setLabel(m_failedRow, title + QStringLiteral(", ") + words);
        const bool available = m_workspace.rallyCallsAvailable();
        // All three fixes need a draft; Delete needs nothing more, so it stays when recognition
        // isn't available.
        m_failedButtons->setVisible(isDraft);
        m_retry->setVisible(available);
        m_editWords->setVisible(available);
    }

    // The stored winner question only; a rally being inserted asks elsewhere.
    if (question) {
        // An existing prompt is updated in place, so keyboard focus on one of its buttons survives
        // the refresh.
        if (!m_winner) {
            m_winner = new RallyWinnerPrompt(m_workspace, *question, m_winnerHost);
            m_winnerHost->layout()->addWidget(m_winner);
        } else {
            m_winner->setQuestion(*question);
        }
    } else if (m_winner) {
        // Answered by the pointer, its button held the keyboard: it goes back to the screen that
        // takes the scouting keys, not on along the focus chain to whatever stands next.
        QWidget* focused = QApplication::focusWidget();
        // Asked before hide(), because hiding a widget takes the focus away from it and its
        // children.
        const bool heldFocus = focused && m_winner->isAncestorOf(focused);
        m_winner->hide();
        m_winner->deleteLater();
        m_winner = nullptr;
        if (heldFocus) {
            QWidget* taker = parentWidget();
            // The nearest ancestor that takes focus by click gets it; if there's none, focus stays
            // where Qt put it.
            while (taker && !(taker->focusPolicy() & Qt::ClickFocus))
                taker = taker->parentWidget();
            if (taker)
                taker->setFocus(Qt::OtherFocusReason);
        }
    }
    m_winnerHost->setVisible(question.has_value());

    // A rule only between the voice line and an entered or failed call above it; a next call or a
    // question alone brings none.
    m_divider->setVisible(voiceShown && (theater.lastEntered || theater.failed));
    m_voiceLine->setVisible(voiceShown);
    const bool listening = voice.kind == Case::listening;
    m_waveform->setAccessibleName(listening ? tr("Listening") : tr("Voice"));
    BCAccessible::setLabel(m_waveform, listening ? tr("Listening") : tr("Voice"));
    m_pulse->setPlaying(listening);
    // Heard words and status text share one place: one is shown exactly when the other is not.
    m_words->setVisible(!open.isEmpty());
    m_voiceStatus->setVisible(open.isEmpty());
    if (!open.isEmpty()) {
        m_heardEarlier = earlierWords(open);
        m_heardLast = open.last().text;
        // New words may leave the label's size unchanged, so no resize event would fit them; the
        // two parts stay stored for later resizes.
        fitWords();
        // Spoken in full, including the words cut from view at the head.
        QStringList all;
        for (const TimedWord& w : open)
            all << w.text;
        m_words->setAccessibleName(tr("Heard: ") + all.join(QLatin1Char(' ')));
        BCAccessible::setLabel(m_words, tr("Heard: ") + all.join(QLatin1Char(' ')));
    } else {
        // Empty parts make fitWords() return early, so a later resize doesn't bring the old words
        // back.
        m_heardEarlier.clear();
        m_heardLast.clear();
        m_voiceStatus->setFullText(voiceStatusText(voice));
    }
    m_closeHeard->setVisible(!open.isEmpty());
    m_tryAgain->setVisible(voice.kind == Case::failed);

    // Without any content the panel goes too, instead of leaving an empty card.
    m_hud->setVisible(theater.lastEntered || theater.next || theater.failed || question || voiceShown);
    // Rebuilding the pills above may have removed one that was being edited, so the modal state is
    // checked again at the end.
    reportModal();
}

// Two lines at most: the oldest words give way at the head, so the newest stay in view.
void ScoutTheaterStage::fitWords() {
    if (m_heardLast.isEmpty() && m_heardEarlier.isEmpty())
        return;
    // Before its first layout the label may have no width; 600 serves until a resize event leads
    // here again.
    const int width = m_words->contentsRect().width() > 0 ? m_words->contentsRect().width() : 600;
    const WordsLine line = fitWordsLine(m_heardEarlier, m_heardLast, m_words->font(), width);
    const QColor secondary = RallyViewSupport::resolved(this, BC::Assets::secondaryText);
    // The colour is filled into the tag before the words are joined on, so a "%1" among them stays
    // as it is. Both parts are escaped since the label reads markup.
    m_words->setText(QStringLiteral("<span style=\"color:%1\">").arg(secondary.name()) +
                     line.earlier.toHtmlEscaped() + QStringLiteral("</span>") + line.last.toHtmlEscaped());
}

void ScoutTheaterStage::resizeEvent(QResizeEvent* event) {
    // "Touch Log" keeps its label on one line while the score card still has room for its least
    // (the names give up their room first); only a narrower stage lets the label wrap.
    // The card is held to what the button leaves it (a bound on the card, not a least width of
    // the button, so the stage itself can still narrow).
    QWidget* card = m_score->parentWidget();
    // Left margin, gap and right margin, 12 each, and the button: a stage 800 wide with a button
    // of 140 leaves 624 for the card.
    const int room = width() - 12 - 12 - 12 - m_touchLogButton->sizeHint().width();
    // The card's least width wins when the room is smaller, which also keeps a negative room from
    // becoming a maximum width.
    const int most = std::max(card->minimumSizeHint().width(), room);
    if (card->maximumWidth() != most)
        card->setMaximumWidth(most);
    QWidget::resizeEvent(event);
}

bool ScoutTheaterStage::eventFilter(QObject* watched, QEvent* event) {
    // The cut depends on width and font, so a change of either fits the stored words again. The
    // event itself still goes on to the label.
    if (watched == m_words && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitWords();
    return QWidget::eventFilter(watched, event);
}
