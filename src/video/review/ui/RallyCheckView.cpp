/*
 * Draws the full-window screen that plays a match rally by rally and asks the player about it. The
 * store holds the state: button handlers send it answers or set its phase, its signals queue a
 * refresh, and the refresh picks one of five pages and rewrites that page's texts from the phase,
 * check and current rally. Video time flows the other way, from the playback into the store as
 * whole milliseconds. The widgets are built once and stay, so the refresh changes only what they
 * show; until appear() creates the store, handlers do nothing and a bare indicator is shown.
 */
#include "video/review/ui/RallyCheckView.h"

#include "base/async/TaskKeeper.h"
#include "design/BCKeyboardBack.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "scouting/services/RallyCheckStore.h"
#include "store/AppStore.h"
#include "video/VideoStreamSession.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/player/TrainingVideoSurface.h"
#include "video/review/ui/PlayerMatchParts.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The colours are fixed ones because this screen stays dark over black and its text must not
// follow the app's appearance.
constexpr BCColor rallyCheckWhite = BCColor::fixed(0xFFFFFF, 1);
constexpr BCColor rallyCheckWhite70 = BCColor::fixed(0xFFFFFF, 0.7);
constexpr BCColor rallyCheckWhite80 = BCColor::fixed(0xFFFFFF, 0.8);
constexpr BCColor rallyCheckWhite84 = BCColor::fixed(0xFFFFFF, 0.84);
// The thick dark material of the bars and capsules.
const QColor rallyCheckMaterial(28, 28, 30, 214);

// Plain text matters here: team names, load errors and answer errors reach these labels, and any
// markup in them has to show as typed instead of being laid out as rich text.
BCTextLabel* rallyCheckLabel(const QString& text, BC::TextStyle style, QFont::Weight weight, BCColor color,
                             QWidget* parent) {
    auto* label = new BCTextLabel(text, [style, weight] { return BC::font(style, weight); }, color, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A wrapped paragraph at most 420 wide in the middle of `column`. Centred by stretches, not
// by an alignment: an aligned item gets its size hint's height, which cuts a second line.
void addCentredParagraph(QVBoxLayout* column, BCTextLabel* paragraph) {
    // The stretches weigh 1, 100 and 1, so the paragraph takes nearly the whole row until it
    // reaches its maximum. In a row 800 wide it stops at 420 and the remaining 380 is split,
    // roughly 190 on either side.
    paragraph->setMaximumWidth(420);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(paragraph, 100);
    row->addStretch(1);
    column->addLayout(row);
}

// A capsule (or circle) of the dark material behind its content.
class RallyCheckCapsule : public QWidget {
public:
    explicit RallyCheckCapsule(QWidget* parent = nullptr, QColor fill = rallyCheckMaterial)
        : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        // A radius of half the height makes both ends fully round: the scoreboard, 44 tall, gets a
        // radius of 22. The radius follows the widget's current size, so a capsule can grow with
        // its content.
        const QRectF r = rect();
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    QColor m_fill;
};

// The darkening behind the question card.
class RallyCheckGradient : public QWidget {
public:
    // Lets clicks through, because this layer covers the whole page and is only there to be looked
    // at.
    explicit RallyCheckGradient(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        // The darkness is strong behind the top bar, gone at 22% of the height, and climbs again
        // to near black behind the question. On a page 1000 high the picture is clear at 220,
        // lightly dimmed at 400 and almost hidden from 640 down.
        gradient.setColorAt(0, QColor(0, 0, 0, 128));
        gradient.setColorAt(0.22, QColor(0, 0, 0, 0));
        gradient.setColorAt(0.40, QColor(0, 0, 0, 51));
        gradient.setColorAt(0.64, QColor(0, 0, 0, 224));
        gradient.setColorAt(1.0, QColor(0, 0, 0, 240));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

// --- Buttons --------------------------------------------------------------------------

RallyCheckButton::RallyCheckButton(const QString& text, const QString& symbol, Style style, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_symbol(symbol) {
    // QAbstractButton keeps the text, the pressed state and the clicks, while paintEvent draws
    // everything itself. The accessible name is copied once here and does not follow later setText
    // calls, so code that changes the text must set the name again.
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFont(BC::font(style == Style::material ? BC::TextStyle::subheadline : BC::TextStyle::body, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The symbol counts towards the size hint, so the layout has to be told as well as the painting.
void RallyCheckButton::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    updateGeometry();
    update();
}

// Three states: no value draws no dot, true draws a dot in the action colour with a white ring,
// and false draws a white dot with a dark ring. Adding or removing the dot changes the width,
// hence the geometry update.
void RallyCheckButton::setDot(std::optional<bool> ownTeam) {
    m_dot = ownTeam;
    updateGeometry();
    update();
}

// Dimming is separate from enabling because paintEvent never looks at isEnabled(): a disabled
// button looks the same as before unless it is dimmed too.
void RallyCheckButton::setDimmed(bool dimmed) {
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

// The room that the symbol and the dot take beside the text, gaps included. With a font 20 high, a
// symbol adds 26 and a dot 21, so both add 47. paintEvent advances by the same amounts, and the
// two must change together or the label is no longer centred.
int RallyCheckButton::extrasWidth() const {
    int width = 0;
    if (!m_symbol.isEmpty())
        width += QFontMetrics(font()).height() + 6;
    if (m_dot)
        width += 13 + 8;
    return width;
}

// 16 points of padding on either side of the label.
QSize RallyCheckButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The 32 is both paddings together. Material buttons sit in the top bar and are 44 high, the
    // other styles 56; buttons given a fixed size ignore this hint.
    return {metrics.horizontalAdvance(text()) + extrasWidth() + 32, m_style == Style::material ? 44 : 56};
}

// The text as it fits between the paddings, cut with an ellipsis at the right if it is too long. A
// button 140 wide with no symbol or dot leaves 140 - 32 = 108 for the text. A very narrow button
// would give a negative room, which is raised to 0.
QString RallyCheckButton::shownText() const {
    const QFontMetrics metrics(font());
    const int room = width() - 32 - extrasWidth();
    if (metrics.horizontalAdvance(text()) <= room)
        return text();
    return metrics.elidedText(text(), Qt::ElideRight, std::max(0, room));
}

QSize RallyCheckButton::minimumSizeHint() const {
    // Lets a layout squeeze a button with a long label, such as a team name, down to 96, where
    // shownText() cuts the text. A button whose natural width is below 96 keeps that width as its
    // minimum.
    return {std::min(sizeHint().width(), 96), sizeHint().height()};
}

void RallyCheckButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_dimmed ? 0.6 : 1.0);
    // Pulled in by half a pixel on each side so that the smoothed edge stays inside the widget. A
    // button 56 high is therefore drawn 55 high with a radius of 27.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    const bool pressed = isDown();
    const BCColorScheme scheme = BCColorScheme::dark;
    QColor fill;
    QColor border = Qt::transparent;
    double borderWidth = 0;
    QColor label = Qt::white;
    // Every style sets its own fill, and pressing changes only the fill, never the size. Outline
    // has no fill at rest, so its border alone marks the shape until it is pressed.
    switch (m_style) {
    case Style::glass:
        fill = QColor(255, 255, 255, pressed ? 66 : 43);
        border = QColor(255, 255, 255, 87);
        borderWidth = 0.5;
        break;
    case Style::outline:
        fill = QColor(255, 255, 255, pressed ? 31 : 0);
        border = QColor(255, 255, 255, 77);
        borderWidth = 1;
        label = QColor(255, 255, 255, 235);
        break;
    case Style::filled:
        fill = BC::Colors::actionSolid.resolve(scheme);
        fill.setAlphaF(pressed ? 0.8 : 1.0);
        break;
    case Style::material:
        fill = pressed ? rallyCheckMaterial.lighter(140) : rallyCheckMaterial;
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(r, radius, radius);
    if (borderWidth > 0) {
        // A pen paints half its width on either side of the path. Moving the path in by that half
        // keeps the border within the filled shape.
        const QRectF inner = r.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    }

    // The label: [dot] [symbol] text, centred in the whole button.
    const QFontMetrics metrics(font());
    const int symbolSize = metrics.height();
    const QString shown = shownText();
    // Measured from the text as shown, after any cut, so a shortened label is centred by what is
    // really drawn.
    const int width = metrics.horizontalAdvance(shown) + extrasWidth();
    // Content 120 wide in a button 200 wide starts at (200 - 120) / 2 = 40. The lower bound of 16
    // keeps the left padding when the content is wider than the room.
    double x = std::max(16.0, (double(this->width()) - width) / 2);
    const double centreY = r.center().y();
    if (m_dot) {
        const QRectF dot(x, centreY - 6.5, 13, 13);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_dot ? BC::Colors::actionSolid.resolve(scheme) : QColor(Qt::white));
        painter.drawEllipse(dot);
        painter.setPen(QPen(*m_dot ? QColor(Qt::white) : QColor(0, 0, 0, 128), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring's pen is 1.5 wide, so moving it in by 0.75 keeps it within the 13 point dot
        // instead of making the dot larger.
        painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
        x += 13 + 8;
    }
    if (!m_symbol.isEmpty()) {
        // A QFont set in points reports a pixel size of -1, so the point size is used when there
        // is no positive pixel size.
        BCIcon::paint(painter, QRectF(x, centreY - symbolSize / 2.0, symbolSize, symbolSize), m_symbol, label,
                      font().pixelSize() > 0 ? font().pixelSize() : font().pointSizeF());
        x += symbolSize + 6;
    }
    painter.setPen(label);
    painter.setFont(font());
    const QRectF textRect(x, r.top(), std::max(0.0, double(this->width()) - x), r.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
}

// --- Texts and times ------------------------------------------------------------------

QList<RallyCheck::Side> RallyCheckView::sideOrder(RallyCheck::Side ownSide) {
    // The player's own team comes first. The names, the score and the meaning of the two winner
    // buttons all take their order from here, so they stay matched: for an away player the first
    // button names the away team and answers away.
    if (ownSide == RallyCheck::Side::away)
        return {RallyCheck::Side::away, RallyCheck::Side::home};
    return {RallyCheck::Side::home, RallyCheck::Side::away};
}

QString RallyCheckView::rallyLine(const RallyCheck::Rally& rally, int ralliesLeft) {
    // With rally 12 and five left this reads "Rally 12 · 5 to check". With none left the second
    // part is dropped, so it never says "0 to check".
    QString line = QStringLiteral("Rally ") + QString::number(rally.rallyNumber);
    if (ralliesLeft > 0)
        line += QStringLiteral(" · ") + QString::number(ralliesLeft) + QStringLiteral(" to check");
    return line;
}

QString RallyCheckView::finishedSummary(qint64 tokensEarned) {
    // Zero or less gets the thanks without a number. From 1 up the same count is used for the
    // agreements and for the tokens, so the sentence relies on one token per agreement.
    if (tokensEarned < 1)
        return QStringLiteral("Thanks for checking. Squad Tokens come as your teammates’ answers agree with yours.");
    const QString count = QString::number(tokensEarned);
    return QStringLiteral("Your answers agreed with your teammates’ ") + count + QStringLiteral(" times so far: ") +
           count + QStringLiteral(" Squad ") + (tokensEarned == 1 ? QStringLiteral("Token") : QStringLiteral("Tokens")) +
           QStringLiteral(". More come as others agree.");
}

std::optional<QString> RallyCheckView::agreementText(qint64 before, qint64 after) {
    // Only a rise gives a message: from 3 to 5 reads "+2", while an unchanged or lower total
    // returns no value and shows nothing.
    if (after <= before)
        return std::nullopt;
    const qint64 rise = after - before;
    if (rise == 1)
        return QStringLiteral("Agreed: +1 Squad Token");
    return QStringLiteral("Agreed: +") + QString::number(rise) + QStringLiteral(" Squad Tokens");
}

qint64 RallyCheckView::replayStartMs(const RallyCheck::Rally& rally) {
    // Starts four seconds before the end, but never more than three seconds before the rally's
    // start nor before the video's. A rally from 10000 to 30000 replays from 26000. One from 10000
    // to 10500 would start at 6500 and is held to 7000. One from 500 to 2000 starts at 0.
    return std::max({rally.endMs - 4000, rally.startMs - 3000, qint64(0)});
}

qint64 RallyCheckView::backStartMs(qint64 nowMs, const RallyCheck::Rally& rally) {
    // Three seconds back, stopping at the rally's start: in a rally that starts at 10000, a
    // position of 20000 goes to 17000 and one of 12000 goes to 10000.
    return std::max(nowMs - 3000, rally.startMs);
}

std::optional<qint64> RallyCheckView::wholeMilliseconds(double seconds) {
    // Cuts towards zero instead of rounding, so 12.3456 seconds becomes 12345 and not 12346.
    const double ms = std::trunc(seconds * 1000.0);
    // 2^63 is the first double outside qint64.
    constexpr double kLimit = 9223372036854775808.0;
    // Converting a double that does not fit into an integer is undefined behaviour, so infinity,
    // not-a-number and values out of range are turned away first. The two bounds differ because
    // -2^63 itself fits in a qint64 and 2^63 does not.
    if (!std::isfinite(ms) || ms >= kLimit || ms < -kLimit)
        return std::nullopt;
    return qint64(ms);
}

// --- The screen -----------------------------------------------------------------------

RallyCheckView::RallyCheckView(AppStore& app, QString eventID, QWidget* parent, PlaybackEngine* engine)
    : QWidget(parent), m_app(app), m_eventID(std::move(eventID)), m_streams(std::make_unique<VideoStreamSession>()),
      m_playback(new TrainingVideoPlayback(engine, this)),
      m_video(std::make_unique<playermatch::PlaybackVideo>(m_playback)) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("rallyCheck"));
    setWindowTitle(QStringLiteral("Rally Check"));
    // Dark over black, whatever the appearance.
    setProperty("bc.colorScheme", QStringLiteral("dark"));
    // Two steps: the whole dark palette first, then only its window colour replaced by black. The
    // second palette is a copy of the first, so the order matters.
    setPalette(BCEnvironment::palette(BCColorScheme::dark));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    // The hook keeps a bare pointer to the session that m_streams owns. The playback is a child
    // object and is deleted by the base class after the members are gone, so it outlives the
    // session; the destructor unloads it before that happens.
    VideoStreamSession* streams = m_streams.get();
    m_playback->streamAddress = [streams](QUrl url) { return streams->playbackURL(url); };
    // Taken before connecting, so that a first state change that does not move the time is not
    // passed on as a new video time.
    m_lastTime = m_playback->time();
    // This one signal covers the position as well as things like loading. timeChanged() sorts out
    // whether the time really moved, and the refresh is queued either way so that the loading note
    // keeps up.
    connect(m_playback, &TrainingVideoPlayback::stateChanged, this, [this] {
        timeChanged();
        queueRefresh();
    });

    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    m_toastTimer->setInterval(2500);
    connect(m_toastTimer, &QTimer::timeout, this, &RallyCheckView::clearToast);

    // The pages must exist before anything can refresh. The refresh at the end still finds no
    // store and so puts up the starting page.
    build();
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("appear"), [this](CancellationToken) { return appear(); });
    refresh();
}

RallyCheckView::~RallyCheckView() {
    stopPlayer();
}

// Runs on hiding and again on destruction, so it has to bear being called twice. The player is
// unloaded before the stream session closes, so it is no longer playing from a session that has
// ended.
void RallyCheckView::stopPlayer() {
    if (m_playback)
        m_playback->unload();
    if (m_streams)
        m_streams->close();
}

void RallyCheckView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Qt marks a hide as spontaneous when it comes from the window system, for example when the
    // window is minimised. The video stays loaded then, and only a hide made by the program itself
    // stops it.
    if (!event->spontaneous())
        stopPlayer();
}

// The handlers return at once without waiting for the store's reply. The keeper is reached through
// a free function, so the running task is not held by this view.
void RallyCheckView::keep(QCoro::Task<void> task) {
    playermatch::tasks().keep(std::move(task));
}

QCoro::Task<void> RallyCheckView::appear() {
    // A screen shown again keeps its state: the check is not loaded again.
    if (m_store)
        co_return;
    // Only a signed-in session has a client to ask.
    if (m_app.phase() != AppStore::Phase::ready)
        co_return;
    AppStore* app = &m_app;
    // The store gets the video as well, so it can start rallies by itself. The error callback
    // captures the app and not the view, so an error that comes late does not go through a screen
    // that may be gone.
    m_store = new RallyCheckStore(m_eventID, &m_app.api(), m_video.get(),
                                  [app](std::exception_ptr error) { app->handleSessionExpiry(error); }, this);
    // These five changes only need the screen redrawn, and the queue merges a burst of them into
    // one refresh. The token total is connected on its own below because it also has to be
    // compared with the last one.
    for (auto signal : {&RallyCheckStore::checkChanged, &RallyCheckStore::indexChanged, &RallyCheckStore::phaseChanged,
                        &RallyCheckStore::savingChanged, &RallyCheckStore::answerErrorChanged})
        connect(m_store, signal, this, &RallyCheckView::queueRefresh);
    connect(m_store, &RallyCheckStore::tokensEarnedChanged, this, &RallyCheckView::tokensChanged);
    // Moves from the starting page to whatever phase the new store is in, without waiting for the
    // load.
    refresh();
    // Nothing follows the wait, so this coroutine touches no member of the view once the load has
    // finished, however long that took.
    const QPointer<RallyCheckStore> store = m_store;
    co_await store->load();
}

// Passes the position on only when it has changed, since the signal also fires for other reasons.
// The new time is remembered even without a store, so positions from before the store exists are
// dropped and not sent later. A time that cannot be expressed in milliseconds is not passed on.
void RallyCheckView::timeChanged() {
    const double time = m_playback->time();
    if (time == m_lastTime)
        return;
    m_lastTime = time;
    const auto ms = wholeMilliseconds(time);
    if (m_store && ms)
        m_store->videoTimeChanged(*ms);
}

void RallyCheckView::tokensChanged() {
    const qint64 tokens = m_store ? m_store->tokensEarned() : 0;
    const auto text = agreementText(m_shownTokens, tokens);
    // Stored before the early return, so a drop becomes the new starting point too: going from 3
    // to 2 says nothing, and then from 2 to 4 says +2.
    m_shownTokens = tokens;
    if (!text)
        return;
    // A new message ends the wait of the one before and starts its own.
    m_toast = text;
    m_toastTimer->start();
    queueRefresh();
}

void RallyCheckView::clearToast() {
    m_toastTimer->stop();
    m_toast = std::nullopt;
    queueRefresh();
}

qint64 RallyCheckView::nowMs() const {
    // A position that is not a usable number counts as 0, the start of the video.
    return wholeMilliseconds(m_playback->time()).value_or(0);
}

// --- Actions --------------------------------------------------------------------------

void RallyCheckView::sendWinner(std::optional<RallyCheck::Side> winner) {
    // Shared by both team buttons and by "Can’t tell" on the winner question. The rally is named
    // by its start time, and an empty winner is sent as cantTell so that it is stated outright and
    // not just left out.
    const auto rally = m_store ? m_store->currentRally() : std::nullopt;
    if (!rally)
        return;
    RallyCheck::AnswerBody body;
    body.question = RallyCheck::Question::winner;
    body.rallyStartMs = rally->startMs;
    body.winner = winner;
    if (!winner)
        body.cantTell = true;
    keep(m_store->answer(body));
}

// The first button stands for the player's own team and the second for the opponent. The side is
// worked out from the check at the moment of the click, with the same order that put the names on
// the buttons.
void RallyCheckView::answerFirstSide() {
    const auto check = m_store ? m_store->check() : std::nullopt;
    if (check)
        sendWinner(sideOrder(check->ownSide).first());
}

void RallyCheckView::answerSecondSide() {
    const auto check = m_store ? m_store->check() : std::nullopt;
    if (check)
        sendWinner(sideOrder(check->ownSide).last());
}

void RallyCheckView::answerCantTell() {
    if (!m_store)
        return;
    // One button serves both questions, so the phase decides which one is being answered. Outside
    // a question it does nothing. The winner question goes through sendWinner(), and the end
    // question is sent below without an end time.
    const RallyCheckStore::Phase phase = m_store->phase();
    if (phase.kind != RallyCheckStore::Phase::asking)
        return;
    if (phase.question == RallyCheck::Question::winner) {
        sendWinner(std::nullopt);
        return;
    }
    const auto rally = m_store->currentRally();
    if (!rally)
        return;
    RallyCheck::AnswerBody body;
    body.question = RallyCheck::Question::end;
    body.rallyStartMs = rally->startMs;
    body.cantTell = true;
    keep(m_store->answer(body));
}

// "Yes, it’s over" confirms the end already on record and sends that, not the player's position:
// for a rally from 10000 to 18500 it sends 18500, even if the video has run on a little.
void RallyCheckView::answerOver() {
    const auto rally = m_store ? m_store->currentRally() : std::nullopt;
    if (!rally)
        return;
    RallyCheck::AnswerBody body;
    body.question = RallyCheck::Question::end;
    body.rallyStartMs = rally->startMs;
    body.endMs = rally->endMs;
    keep(m_store->answer(body));
}

// "No, it went on" sends nothing yet. It opens the end-marking bar and plays on from the recorded
// end, and the answer follows when rallyOver() is clicked. The phase changes first, so that the
// video times that playing brings reach the store while it is already marking the end.
void RallyCheckView::wentOn() {
    const auto rally = m_store ? m_store->currentRally() : std::nullopt;
    if (!rally)
        return;
    m_store->setPhase(RallyCheckStore::Phase::make(RallyCheckStore::Phase::markingEnd));
    m_video->play(double(rally->endMs) / 1000.0);
}

// Sends no answer. Going back to watching takes the question away, and the phase is set before
// playing for the same reason as in wentOn().
void RallyCheckView::replayEnding() {
    const auto rally = m_store ? m_store->currentRally() : std::nullopt;
    if (!rally)
        return;
    m_store->setPhase(RallyCheckStore::Phase::make(RallyCheckStore::Phase::watching));
    m_video->play(double(replayStartMs(*rally)) / 1000.0);
}

// Works only while the end is being marked. The start of the rally is the limit, so repeated
// clicks cannot lead back into the rally before.
void RallyCheckView::backThreeSeconds() {
    const auto rally = m_store ? m_store->currentRally() : std::nullopt;
    if (!rally || m_store->phase().kind != RallyCheckStore::Phase::markingEnd)
        return;
    m_video->play(double(backStartMs(nowMs(), *rally)) / 1000.0);
}

void RallyCheckView::rallyOver() {
    if (!m_store || !m_store->currentRally())
        return;
    // The position is read at the click and goes with the call, so the video running on while the
    // answer is sent does not move the marked end.
    keep(m_store->markEnd(nowMs()));
}

void RallyCheckView::previousRally() {
    if (m_store)
        m_store->watchRally(std::max(m_store->index() - 1, 0));
}

void RallyCheckView::nextRally() {
    // Asked again here although the button is hidden when there is no next rally, because hiding
    // waits for a queued refresh and a click can come in between.
    if (m_store && m_store->canGoNext())
        m_store->watchRally(m_store->index() + 1);
}

void RallyCheckView::watchAgain() {
    if (m_store)
        m_store->watchRally(0);
}

void RallyCheckView::tryAgain() {
    if (m_store)
        keep(m_store->load());
}

// --- Building -------------------------------------------------------------------------

void RallyCheckView::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    // No store yet: a bare indicator.
    m_startingPage = new QWidget(m_pages);
    m_startingPage->setObjectName(QStringLiteral("rallyCheckStarting"));
    auto* starting = new QVBoxLayout(m_startingPage);
    auto* spinner = new QProgressBar(m_startingPage);
    // A progress bar with the range 0 to 0 shows a moving busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    starting->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_startingPage);

    m_loadingPage = new QWidget(m_pages);
    m_loadingPage->setObjectName(QStringLiteral("rallyCheckLoading"));
    auto* loading = new QVBoxLayout(m_loadingPage);
    loading->addStretch(1);
    auto* loadingBar = new QProgressBar(m_loadingPage);
    loadingBar->setRange(0, 0);
    loadingBar->setTextVisible(false);
    loadingBar->setFixedWidth(120);
    loading->addWidget(loadingBar, 0, Qt::AlignHCenter);
    loading->addWidget(rallyCheckLabel(QStringLiteral("Loading the match…"), BC::TextStyle::subheadline,
                                       QFont::Normal, rallyCheckWhite, m_loadingPage),
                       0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    m_messagePage = buildMessagePage();
    m_pages->addWidget(m_messagePage);
    m_finishedPage = buildFinishedPage();
    m_pages->addWidget(m_finishedPage);
    m_videoPage = buildVideoPage();
    m_pages->addWidget(m_videoPage);
}

// Serves two phases, nothing to check and a failed load. The texts start empty and refresh() fills
// them in before the page is shown.
QWidget* RallyCheckView::buildMessagePage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("rallyCheckMessage"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    m_messageTitle = rallyCheckLabel(QString(), BC::TextStyle::title3, QFont::Bold, rallyCheckWhite, page);
    m_messageTitle->setObjectName(QStringLiteral("rallyCheckMessageTitle"));
    column->addWidget(m_messageTitle, 0, Qt::AlignHCenter);
    m_messageBody = rallyCheckLabel(QString(), BC::TextStyle::subheadline, QFont::Normal, rallyCheckWhite80, page);
    m_messageBody->setObjectName(QStringLiteral("rallyCheckMessageBody"));
    m_messageBody->setWordWrap(true);
    m_messageBody->setAlignment(Qt::AlignHCenter);
    addCentredParagraph(column, m_messageBody);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // Stretches on both sides keep the row centred. A hidden button takes no room in the layout,
    // so Close moves to the middle when Try Again is not shown.
    buttons->addStretch(1);
    m_tryAgain = new RallyCheckButton(QStringLiteral("Try Again"), QString(), RallyCheckButton::Style::glass, page);
    m_tryAgain->setObjectName(QStringLiteral("rallyCheckTryAgain"));
    m_tryAgain->setFixedSize(140, 50);
    connect(m_tryAgain, &QAbstractButton::clicked, this, &RallyCheckView::tryAgain);
    buttons->addWidget(m_tryAgain);
    auto* close = new RallyCheckButton(QStringLiteral("Close"), QString(), RallyCheckButton::Style::filled, page);
    close->setObjectName(QStringLiteral("rallyCheckClose"));
    close->setFixedSize(140, 50);
    // The view does not close itself: it only signals the wish, and whoever holds it decides what
    // to do. The Done button and the cross over the video do the same.
    connect(close, &QAbstractButton::clicked, this, &RallyCheckView::dismissRequested);
    buttons->addWidget(close);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

QWidget* RallyCheckView::buildFinishedPage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("rallyCheckFinished"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new BCSymbolLabel(QStringLiteral("checkmark.seal.fill"),
                                        [] { return BC::font(BC::TextStyle::largeTitle, QFont::Normal); },
                                        BC::Brand::glow, page),
                      0, Qt::AlignHCenter);
    column->addWidget(rallyCheckLabel(QStringLiteral("That’s the match"), BC::TextStyle::title2, QFont::ExtraBold,
                                      rallyCheckWhite, page),
                      0, Qt::AlignHCenter);
    m_summary = rallyCheckLabel(QString(), BC::TextStyle::subheadline, QFont::Normal, rallyCheckWhite80, page);
    m_summary->setObjectName(QStringLiteral("rallyCheckSummary"));
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignHCenter);
    addCentredParagraph(column, m_summary);
    column->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* again = new RallyCheckButton(QStringLiteral("Watch again"), QString(), RallyCheckButton::Style::glass, page);
    again->setObjectName(QStringLiteral("rallyCheckWatchAgain"));
    again->setFixedSize(160, 50);
    connect(again, &QAbstractButton::clicked, this, &RallyCheckView::watchAgain);
    buttons->addWidget(again);
    auto* done = new RallyCheckButton(QStringLiteral("Done"), QString(), RallyCheckButton::Style::filled, page);
    done->setObjectName(QStringLiteral("rallyCheckDone"));
    done->setFixedSize(160, 50);
    connect(done, &QAbstractButton::clicked, this, &RallyCheckView::dismissRequested);
    buttons->addWidget(done);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return page;
}

QWidget* RallyCheckView::buildVideoPage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("rallyCheckVideo"));
    auto* stack = new QStackedLayout(page);
    // Keeps every layer visible at once on the same area, where the usual mode would show only one
    // of them.
    stack->setStackingMode(QStackedLayout::StackAll);

    // The picture, with the loading note over it.
    m_surface = new TrainingVideoSurface(m_playback, page);
    m_surface->setAccessibleName(QStringLiteral("Match Video"));
    stack->addWidget(m_surface);
    m_loadingOverlay = new VideoLoadingOverlay(m_surface);
    m_loadingOverlay->centreOver(m_surface);

    m_gradient = new RallyCheckGradient(page);
    m_gradient->setObjectName(QStringLiteral("rallyCheckGradient"));
    stack->addWidget(m_gradient);

    // The controls: the top bar, space, the bottom panel.
    auto* controls = new QWidget(page);
    // This layer covers the whole picture, so its own background must stay clear for the video to
    // be seen between the bars.
    controls->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 8, 16, 12);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* close = new RallyCheckButton(QString(), QStringLiteral("xmark"), RallyCheckButton::Style::material, controls);
    close->setObjectName(QStringLiteral("rallyCheckCloseVideo"));
    // The button has no text, so the constructor left its accessible name empty and a screen
    // reader would have nothing to say.
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFixedSize(44, 44);
    connect(close, &QAbstractButton::clicked, this, &RallyCheckView::dismissRequested);
    top->addWidget(close);

    m_scoreboard = new RallyCheckCapsule(controls);
    m_scoreboard->setObjectName(QStringLiteral("rallyCheckScoreboard"));
    m_scoreboard->setFixedHeight(44);
    auto* board = new QHBoxLayout(m_scoreboard);
    // The badge is 32 high in a board of 44, which leaves 6 above and below; the left margin of 6
    // gives its round end the same gap.
    board->setContentsMargins(6, 0, 16, 0);
    board->setSpacing(10);
    auto* badge = new RallyCheckCapsule(m_scoreboard, BC::Colors::actionSolid.resolve(BCColorScheme::dark));
    badge->setFixedHeight(32);
    auto* badgeLine = new QHBoxLayout(badge);
    badgeLine->setContentsMargins(12, 0, 12, 0);
    m_setBadge = rallyCheckLabel(QString(), BC::TextStyle::caption, QFont::Bold, rallyCheckWhite, badge);
    m_setBadge->setObjectName(QStringLiteral("rallyCheckSet"));
    badgeLine->addWidget(m_setBadge);
    board->addWidget(badge);
    m_firstTeam = rallyCheckLabel(QString(), BC::TextStyle::subheadline, QFont::DemiBold, rallyCheckWhite, m_scoreboard);
    m_firstTeam->setObjectName(QStringLiteral("rallyCheckFirstTeam"));
    board->addWidget(m_firstTeam);
    m_score = rallyCheckLabel(QString(), BC::TextStyle::title3, QFont::ExtraBold, rallyCheckWhite, m_scoreboard);
    m_score->setObjectName(QStringLiteral("rallyCheckScore"));
    board->addWidget(m_score);
    m_secondTeam = rallyCheckLabel(QString(), BC::TextStyle::subheadline, QFont::DemiBold, rallyCheckWhite, m_scoreboard);
    m_secondTeam->setObjectName(QStringLiteral("rallyCheckSecondTeam"));
    board->addWidget(m_secondTeam);
    auto* divider = new RallyCheckCapsule(m_scoreboard, QColor(255, 255, 255, 77));
    divider->setFixedSize(1, 20);
    board->addWidget(divider);
    m_rallyLine = rallyCheckLabel(QString(), BC::TextStyle::subheadline, QFont::Normal, rallyCheckWhite70, m_scoreboard);
    m_rallyLine->setObjectName(QStringLiteral("rallyCheckRallyLine"));
    board->addWidget(m_rallyLine);
    top->addWidget(m_scoreboard);
    // Takes up the free width and pushes the buttons to the right edge, whichever of them are
    // visible.
    top->addStretch(1);
    top->addSpacing(8);

    m_replay = new RallyCheckButton(QStringLiteral("Replay ending"), QStringLiteral("gobackward"),
                                    RallyCheckButton::Style::material, controls);
    m_replay->setObjectName(QStringLiteral("rallyCheckReplay"));
    connect(m_replay, &QAbstractButton::clicked, this, &RallyCheckView::replayEnding);
    top->addWidget(m_replay);
    m_previous = new RallyCheckButton(QStringLiteral("Previous"), QStringLiteral("backward.end.fill"),
                                      RallyCheckButton::Style::material, controls);
    m_previous->setObjectName(QStringLiteral("rallyCheckPrevious"));
    connect(m_previous, &QAbstractButton::clicked, this, &RallyCheckView::previousRally);
    top->addWidget(m_previous);
    m_next = new RallyCheckButton(QStringLiteral("Next Rally"), QStringLiteral("forward.end.fill"),
                                  RallyCheckButton::Style::material, controls);
    m_next->setObjectName(QStringLiteral("rallyCheckNext"));
    connect(m_next, &QAbstractButton::clicked, this, &RallyCheckView::nextRally);
    top->addWidget(m_next);
    column->addLayout(top);
    column->addStretch(1);

    // The question card.
    m_question = new QWidget(controls);
    m_question->setObjectName(QStringLiteral("rallyCheckQuestion"));
    auto* card = new QVBoxLayout(m_question);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(14);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_questionTitle = rallyCheckLabel(QString(), BC::TextStyle::title2, QFont::ExtraBold, rallyCheckWhite, m_question);
    m_questionTitle->setObjectName(QStringLiteral("rallyCheckQuestionTitle"));
    m_questionTitle->setAlignment(Qt::AlignHCenter);
    m_questionTitle->setWordWrap(true);
    texts->addWidget(m_questionTitle);
    m_questionSubtitle = rallyCheckLabel(QString(), BC::TextStyle::subheadline, QFont::Normal, rallyCheckWhite84,
                                         m_question);
    m_questionSubtitle->setObjectName(QStringLiteral("rallyCheckQuestionSubtitle"));
    m_questionSubtitle->setAlignment(Qt::AlignHCenter);
    m_questionSubtitle->setWordWrap(true);
    texts->addWidget(m_questionSubtitle);
    card->addLayout(texts);
    m_answers = new QWidget(m_question);
    auto* answers = new QHBoxLayout(m_answers);
    answers->setContentsMargins(0, 0, 0, 0);
    answers->setSpacing(12);
    m_answerFirst = new RallyCheckButton(QString(), QString(), RallyCheckButton::Style::glass, m_answers);
    m_answerFirst->setObjectName(QStringLiteral("rallyCheckAnswerFirst"));
    // Both team buttons expand with the same stretch, so they share the width left beside "Can’t
    // tell" and long names do not push it out; names that do not fit are cut.
    m_answerFirst->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The same button means two things, and the store's phase at the click decides which: on the
    // end question it is "No, it went on", otherwise it names the player's own team.
    connect(m_answerFirst, &QAbstractButton::clicked, this, [this] {
        if (m_store && m_store->phase() == RallyCheckStore::Phase::makeAsking(RallyCheck::Question::end))
            wentOn();
        else
            answerFirstSide();
    });
    answers->addWidget(m_answerFirst, 1);
    m_answerCantTell = new RallyCheckButton(QStringLiteral("Can’t tell"), QString(), RallyCheckButton::Style::outline,
                                            m_answers);
    m_answerCantTell->setObjectName(QStringLiteral("rallyCheckAnswerCantTell"));
    m_answerCantTell->setMinimumWidth(150);
    connect(m_answerCantTell, &QAbstractButton::clicked, this, &RallyCheckView::answerCantTell);
    answers->addWidget(m_answerCantTell);
    m_answerSecond = new RallyCheckButton(QString(), QString(), RallyCheckButton::Style::glass, m_answers);
    m_answerSecond->setObjectName(QStringLiteral("rallyCheckAnswerSecond"));
    m_answerSecond->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The counterpart of the first button: "Yes, it’s over" on the end question, otherwise the
    // opponent won.
    connect(m_answerSecond, &QAbstractButton::clicked, this, [this] {
        if (m_store && m_store->phase() == RallyCheckStore::Phase::makeAsking(RallyCheck::Question::end))
            answerOver();
        else
            answerSecondSide();
    });
    answers->addWidget(m_answerSecond, 1);
    card->addWidget(m_answers);
    column->addWidget(m_question);

    // The end-marking bar.
    m_endBar = new QWidget(controls);
    m_endBar->setObjectName(QStringLiteral("rallyCheckEndBar"));
    auto* bar = new QHBoxLayout(m_endBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(12);
    auto* back = new RallyCheckButton(QStringLiteral("3 s"), QStringLiteral("gobackward.3"),
                                      RallyCheckButton::Style::glass, m_endBar);
    back->setObjectName(QStringLiteral("rallyCheckBack3"));
    back->setAccessibleName(QStringLiteral("Back 3 seconds"));
    back->setFixedSize(96, 56);
    connect(back, &QAbstractButton::clicked, this, &RallyCheckView::backThreeSeconds);
    bar->addWidget(back);
    auto* hint = new RallyCheckCapsule(m_endBar);
    hint->setMinimumHeight(56);
    auto* hintLine = new QHBoxLayout(hint);
    hintLine->addWidget(rallyCheckLabel(QStringLiteral("Click when the Rally is over"), BC::TextStyle::subheadline,
                                        QFont::DemiBold, rallyCheckWhite, hint),
                        0, Qt::AlignCenter);
    bar->addWidget(hint, 1);
    m_rallyOver = new RallyCheckButton(QStringLiteral("Rally over"), QStringLiteral("checkmark"),
                                       RallyCheckButton::Style::filled, m_endBar);
    m_rallyOver->setObjectName(QStringLiteral("rallyCheckRallyOver"));
    m_rallyOver->setFixedSize(200, 56);
    connect(m_rallyOver, &QAbstractButton::clicked, this, &RallyCheckView::rallyOver);
    bar->addWidget(m_rallyOver);
    column->addWidget(m_endBar);
    stack->addWidget(controls);

    // The agreement message, 64 points below the top edge.
    m_toastLayer = new QWidget(page);
    // This layer lies over all the controls, so without this it would swallow every click on the
    // page while a message is shown.
    m_toastLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* toastColumn = new QVBoxLayout(m_toastLayer);
    toastColumn->setContentsMargins(0, 64, 0, 0);
    auto* toast = new RallyCheckCapsule(m_toastLayer);
    toast->setObjectName(QStringLiteral("rallyCheckToast"));
    toast->setFixedHeight(38);
    auto* toastLine = new QHBoxLayout(toast);
    toastLine->setContentsMargins(16, 0, 16, 0);
    toastLine->setSpacing(6);
    toastLine->addWidget(new BCSymbolLabel(QStringLiteral("checkmark.circle.fill"),
                                           [] { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); },
                                           rallyCheckWhite, toast));
    m_toastLabel = rallyCheckLabel(QString(), BC::TextStyle::subheadline, QFont::DemiBold, rallyCheckWhite, toast);
    m_toastLabel->setObjectName(QStringLiteral("rallyCheckToastText"));
    toastLine->addWidget(m_toastLabel);
    toastColumn->addWidget(toast, 0, Qt::AlignHCenter);
    toastColumn->addStretch(1);
    stack->addWidget(m_toastLayer);

    // Back to front: picture, darkening, controls, message.
    m_gradient->raise();
    controls->raise();
    m_toastLayer->raise();
    return page;
}

// --- Showing the state ----------------------------------------------------------------

void RallyCheckView::queueRefresh() {
    // However many changes arrive before the event loop runs again, they lead to one refresh. The
    // flag is cleared before refreshing, so a change that comes during the refresh queues another
    // one and is not lost. With the view as the context object, Qt drops the call if the view is
    // destroyed first.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_refreshQueued = false;
        refresh();
    }, Qt::QueuedConnection);
}

void RallyCheckView::refresh() {
    // Can be called at any time and reads everything anew. Each case fills its page before
    // switching to it, so old texts do not flash up.
    if (!m_store) {
        m_pages->setCurrentWidget(m_startingPage);
        return;
    }
    const RallyCheckStore::Phase phase = m_store->phase();
    switch (phase.kind) {
    case RallyCheckStore::Phase::loading:
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    case RallyCheckStore::Phase::unavailable:
    case RallyCheckStore::Phase::failed: {
        const bool failed = phase.kind == RallyCheckStore::Phase::failed;
        m_messageTitle->setText(failed ? QStringLiteral("Couldn’t load the match") : QStringLiteral("Nothing to check"));
        m_messageBody->setText(failed ? phase.text
                                      : QStringLiteral("This match has no AI scouting waiting for answers."));
        // Trying again is offered only after a failure; when there is nothing to check, only Close
        // remains.
        m_tryAgain->setVisible(failed);
        m_pages->setCurrentWidget(m_messagePage);
        return;
    }
    case RallyCheckStore::Phase::finished:
        m_summary->setText(finishedSummary(m_store->tokensEarned()));
        m_pages->setCurrentWidget(m_finishedPage);
        return;
    case RallyCheckStore::Phase::watching:
    case RallyCheckStore::Phase::asking:
    case RallyCheckStore::Phase::markingEnd:
        refreshVideoPage();
        m_pages->setCurrentWidget(m_videoPage);
        return;
    }
}

// Called only once the store exists. The check or the rally may still be missing, so each part
// that needs them tests for them and is hidden without them.
void RallyCheckView::refreshVideoPage() {
    const RallyCheckStore::Phase phase = m_store->phase();
    const auto check = m_store->check();
    const auto rally = m_store->currentRally();
    const bool asking = phase.kind == RallyCheckStore::Phase::asking;
    m_loadingOverlay->setLoading(m_playback->isLoading());
    m_gradient->setVisible(asking);

    QString firstName, secondName;
    if (check) {
        const QList<RallyCheck::Side> order = sideOrder(check->ownSide);
        const auto name = [&](RallyCheck::Side side) {
            return side == RallyCheck::Side::home ? check->teams.home.name : check->teams.away.name;
        };
        firstName = name(order.first());
        secondName = name(order.last());
    }
    m_scoreboard->setVisible(check && rally);
    if (check && rally) {
        const QList<RallyCheck::Side> order = sideOrder(check->ownSide);
        const auto score = [&](RallyCheck::Side side) {
            // The score is the one before this rally, in the same order as the names: at home 12,
            // away 9, an away player reads "9 : 12" with the away team's name on the left.
            return side == RallyCheck::Side::home ? rally->scoreBefore.home : rally->scoreBefore.away;
        };
        m_setBadge->setText(QStringLiteral("Set ") + QString::number(rally->setNumber));
        m_firstTeam->setText(firstName);
        m_score->setText(QString::number(score(order.first())) + QStringLiteral(" : ") +
                         QString::number(score(order.last())));
        m_secondTeam->setText(secondName);
        m_rallyLine->setText(rallyLine(*rally, m_store->ralliesToCheck()));
        // Joins the separate labels into one sentence for screen readers, for example "Set 2, A 9
        // : 12 B, Rally 14 · 3 to check".
        m_scoreboard->setAccessibleName(m_setBadge->text() + QStringLiteral(", ") + firstName + u' ' +
                                        m_score->text() + u' ' + secondName + QStringLiteral(", ") +
                                        m_rallyLine->text());
    }
    const bool watching = phase.kind == RallyCheckStore::Phase::watching;
    // Replaying belongs to a question and moving between rallies to watching, so the three never
    // show together. While the end is being marked none of them is shown, and Previous also needs
    // a rally before this one.
    m_replay->setVisible(asking);
    m_previous->setVisible(watching && m_store->index() >= 1);
    m_next->setVisible(watching && m_store->canGoNext());

    const bool endQuestion = asking && phase.question == RallyCheck::Question::end;
    // The winner question needs the team names and the rally's numbers, while the end question has
    // only fixed texts. If the winner is asked and either is missing, the whole card stays hidden.
    const bool winnerQuestion = asking && phase.question == RallyCheck::Question::winner && check && rally;
    m_question->setVisible(endQuestion || winnerQuestion);
    if (endQuestion) {
        m_questionTitle->setText(QStringLiteral("Is the Rally over here?"));
        m_questionSubtitle->setText(QStringLiteral("The Scout Engine ended it at this frame."));
        m_answerFirst->setText(QStringLiteral("No, it went on"));
        // The same buttons serve both questions, so the dots of an earlier winner question have to
        // be taken off here.
        m_answerFirst->setDot(std::nullopt);
        m_answerSecond->setText(QStringLiteral("Yes, it’s over"));
        m_answerSecond->setDot(std::nullopt);
    } else if (winnerQuestion) {
        m_questionTitle->setText(QStringLiteral("Who won this Rally?"));
        m_questionSubtitle->setText(QStringLiteral("Set ") + QString::number(rally->setNumber) +
                                    QStringLiteral(", Rally ") + QString::number(rally->rallyNumber));
        m_answerFirst->setText(firstName);
        // True can be written out because the first name is always the player's own team, by
        // sideOrder().
        m_answerFirst->setDot(true);
        m_answerSecond->setText(secondName);
        m_answerSecond->setDot(false);
    }
    // Has to follow the texts above, because a new button text does not change the accessible
    // name.
    m_answerFirst->setAccessibleName(m_answerFirst->text());
    m_answerSecond->setAccessibleName(m_answerSecond->text());
    // A failed answer shows in place of the subtitle until the next answer or rally.
    if (const auto error = m_store->answerError()) {
        // Comes after the question has set its subtitle, or that would overwrite the error at
        // once. The colour stays until it is set again, so the other branch has to put the normal
        // one back.
        m_questionSubtitle->setText(*error);
        m_questionSubtitle->setColorToken(BC::Colors::warning);
    } else {
        m_questionSubtitle->setColorToken(rallyCheckWhite84);
    }
    const bool saving = m_store->saving();
    // Blocks mouse and keyboard on all three answers through their parent while one is being sent,
    // so a second click cannot send another. The dimming below is what makes this visible, since
    // the buttons look the same when disabled.
    m_answers->setEnabled(!saving);
    for (RallyCheckButton* answer : {m_answerFirst, m_answerCantTell, m_answerSecond})
        answer->setDimmed(saving);
    m_endBar->setVisible(phase.kind == RallyCheckStore::Phase::markingEnd);
    m_rallyOver->setEnabled(!saving);

    // The message is part of the video page only. One that arrives while another page is shown
    // still runs out its 2.5 seconds and may never be seen.
    m_toastLayer->setVisible(m_toast.value().has_value());
    m_toastLabel->setText(m_toast.value().value_or(QString()));
    m_toastLayer->setAccessibleName(m_toastLabel->text());
}
