// The scouting screen's toolbar row, its two panes, the status views beside the
// entry bar, and how each follows the workspace.
#include "design/BCButton.h"
#include "design/BCDivider.h"
#include "design/BCAccessible.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCMenuOpener.h"
#include "design/BCSpring.h"
#include "design/BCSymbolLabel.h"
#include "scouting/library/MatchScoutLibrary.h"
#include "scouting/rally/RallyCallField.h"
#include "scouting/remote/ScoutingRemoteHost.h"
#include "scouting/remote/ui/ScoutingRemoteStatusPanel.h"
#include "scouting/ui/ScoutInputPanel.h"
#include "scouting/ui/ScoutingScreen.h"
#include "scouting/ui/ScoutConflictNotice.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/ui/ScoutingVideo.h"
#include "scouting/voice/VoiceInput.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The failure line and the set-end warnings paint their fills in the scheme they are shown
// in: a style sheet fixed the colours of the appearance they were built in.
class ScoutScreenFailureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 10, 10);
            painter.fillPath(shape, BCKit::color(this, BC::Assets::notGoing));
        }
        QLabel::paintEvent(event);
    }
};

class ScoutScreenSetEndWarning : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, BCKit::color(this, BC::Colors::warning.withOpacity(0.15)));
    }
};

// The panes side by side. A splitter asks the height of its panes' size hints, which a wrapped
// text does not raise: where a pane's texts wrap at the width it has, the height they then ask,
// laid out at the pane's width, is asked too, so that the scrolling page gives it (the entry
// bar's hint, Confirm and the zones' last row were squeezed under the Touches).
class ScoutScreenPanes : public QSplitter {
public:
    using QSplitter::QSplitter;

    QSize sizeHint() const override { return withPaneHeights(QSplitter::sizeHint()); }

protected:
    bool event(QEvent* event) override {
        const bool done = QSplitter::event(event);
        // A pane's new measures (a text, a font) change what the panes ask.
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return done;
    }
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        // The panes' widths change, and with them the heights their wrapped texts ask.
        updateGeometry();
    }

private:
    QSize withPaneHeights(QSize size) const {
        for (int i = 0; i < count(); ++i) {
            const QWidget* pane = widget(i);
            if (pane->isVisibleTo(this) && pane->hasHeightForWidth())
                size.setHeight(std::max(size.height(), pane->heightForWidth(pane->width())));
        }
        return size;
    }
};

// A tool of the screen's bar: its symbol and title, or its symbol alone (then named for
// assistive technologies by `title`).
BCButton* screenToolButton(const QString& title, const QString& symbol, const QString& id, bool symbolOnly,
                           QWidget* parent) {
    BCButton* button = symbolOnly ? BCButton::iconOnly(symbol, title, BCButton::Variant::ghost, BCButton::Size::medium, parent)
                                  : new BCButton(title, symbol, BCButton::Variant::ghost, BCButton::Size::small, false,
                                                 false, {}, parent);
    button->setObjectName(id);
    // Reached by Tab as every other command of the window; a click leaves the keyboard with the
    // scouting keys (a focused tool keeps only Return and Space, see ScoutingCommands::ownsKey).
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A button of a notice on the entry pane (the set's prompt, the set-end warnings, the done
// scout's status), leaving the keyboard where it is when clicked as the bar's tools do.
BCButton* screenNoticeButton(const QString& title, BCButton::Variant variant, QWidget* parent) {
    auto* button = new BCButton(title, {}, variant, BCButton::Size::small, false, false, {}, parent);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

void ScoutingScreen::buildToolbar(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_close = screenToolButton(QStringLiteral("Back"), QStringLiteral("chevron.left"), QStringLiteral("scoutClose"), false,
                               this);
    m_close->setToolTip(QStringLiteral("Back to match scouts; your work is saved"));
    m_close->setAccessibleName(QStringLiteral("Back to match scouts, your work is saved"));
    connect(m_close, &QAbstractButton::clicked, this, &ScoutingScreen::close);
    row->addWidget(m_close);

    m_score = new QWidget(this);
    m_score->setObjectName(QStringLiteral("scoutScore"));
    auto* score = new QHBoxLayout(m_score);
    score->setContentsMargins(0, 0, 0, 0);
    score->setSpacing(10);
    m_setLabel = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); }, BC::Assets::secondaryText, m_score);
    score->addWidget(m_setLabel);
    for (bool home : {true, false}) {
        auto* side = new QHBoxLayout;
        side->setSpacing(4);
        QLabel* ball = new QLabel(m_score);
        ball->setPixmap(BCIcon::pixmap(QStringLiteral("volleyball.fill"), 11, BC::Assets::rallyBlue.resolve()));
        QLabel* name = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); }, BC::Assets::primaryText, m_score);
        // A team of two words wraps them in a narrow window at a large text size, so that the
        // score and the way back share their row.
        name->setWordWrap(true);
        QLabel* points = makeScoutLabel({}, &BC::Typography::title3, BC::Assets::primaryText, m_score);
        side->addWidget(ball);
        side->addWidget(name);
        side->addWidget(points);
        score->addLayout(side);
        (home ? m_homeServe : m_awayServe) = ball;
        (home ? m_homeName : m_awayName) = name;
        (home ? m_homeScore : m_awayScore) = points;
    }
    row->addWidget(m_score);

    m_aiStatus = new QWidget(this);
    m_aiStatus->setObjectName(QStringLiteral("scoutAIDraftStatus"));
    auto* ai = new QHBoxLayout(m_aiStatus);
    ai->setContentsMargins(6, 0, 0, 0);
    ai->setSpacing(8);
    ai->addWidget(makeScoutLabel(QStringLiteral("AI draft"), [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); },
                                 BC::Assets::primaryText, m_aiStatus));
    m_aiCount = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); }, BC::Assets::secondaryText, m_aiStatus);
    ai->addWidget(m_aiCount);
    m_aiProgress = new QProgressBar(m_aiStatus);
    m_aiProgress->setFixedWidth(72);
    m_aiProgress->setTextVisible(false);
    ai->addWidget(m_aiProgress);
    QLabel* aiNote = makeScoutLabel(QStringLiteral("Not in Reports until you mark it done"),
                                    [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); }, BC::Assets::secondaryText,
                                    m_aiStatus);
    aiNote->setWordWrap(true);
    ai->addWidget(aiNote, 1);
    row->addWidget(m_aiStatus);
    row->addStretch();
    // The tools after the score on its row; at the accessibility text sizes they take a row of
    // their own under it: one row no longer holds their titles (see arrangeToolbar).
    m_toolbar = new QBoxLayout(QBoxLayout::LeftToRight);
    m_toolbar->setSpacing(8);
    m_toolbar->addLayout(row, 1);
    row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();

    m_theaterButton = screenToolButton(QStringLiteral("Theater"), QStringLiteral("rectangle.split.3x1"),
                                       QStringLiteral("scoutTheater"), false, this);
    m_theaterButton->setToolTip(QStringLiteral("Let the video fill the workspace (T). F11 for full screen"));
    connect(m_theaterButton, &QAbstractButton::clicked, this, [this] { m_theater = !m_theater.value(); });
    row->addWidget(m_theaterButton);

    m_voiceButton = screenToolButton(QStringLiteral("Voice"), QStringLiteral("mic"), QStringLiteral("scoutVoice"), false,
                                     this);
    m_voiceButton->setCheckable(true);
    m_voiceButton->setToolTip(QStringLiteral("Describe each Rally out loud while the video plays (V)"));
    connect(m_voiceButton, &QAbstractButton::clicked, this, [this] { turnOnVoice(); });
    row->addWidget(m_voiceButton);

    m_remoteButton = screenToolButton(QStringLiteral("Use phone as Scouting Remote"),
                                      QStringLiteral("iphone.radiowaves.left.and.right"),
                                      QStringLiteral("scoutUseRemote"), false, this);
    connect(m_remoteButton, &QAbstractButton::clicked, this, &ScoutingScreen::startRemote);
    // Its row gives it up to the More menu rather than ask the screen for its width: the
    // screen's least width leaves it out (see fitToolbar).
    m_remoteButton->setMinimumWidth(1);
    row->addWidget(m_remoteButton);
    m_toolsRow = row;

    m_undoButton = screenToolButton(QStringLiteral("Undo"), QStringLiteral("arrow.uturn.backward"), QStringLiteral("scoutUndo"),
                                    true, this);
    connect(m_undoButton, &QAbstractButton::clicked, this, &ScoutingScreen::undo);
    row->addWidget(m_undoButton);

    m_moreButton = screenToolButton(QStringLiteral("More"), QStringLiteral("ellipsis.circle"), QStringLiteral("scoutMore"), true,
                                    this);
    m_moreMenu = new QMenu(m_moreButton);
    BCMenuOpener::opensMenu(m_moreButton, m_moreMenu);
    const auto menuIcon = [](const QString& symbol) {
        return BCIcon::icon(symbol, 14, BC::Assets::primaryText);
    };
    connect(m_moreMenu->addAction(menuIcon(QStringLiteral("arrow.left.arrow.right")),
                                  QStringLiteral("Substitution or libero\u2026")),
            &QAction::triggered, this, [this] { m_sheet = Sheet::substitution; });
    connect(m_moreMenu->addAction(menuIcon(QStringLiteral("slider.horizontal.3")),
                                  QStringLiteral("Fix score or rotation\u2026")),
            &QAction::triggered, this, [this] { m_sheet = Sheet::correction; });
    m_remoteAction = m_moreMenu->addAction(menuIcon(QStringLiteral("iphone.radiowaves.left.and.right")),
                                           m_remoteButton->title());
    m_remoteAction->setObjectName(QStringLiteral("scoutUseRemoteAction"));
    m_remoteAction->setVisible(false);
    connect(m_remoteAction, &QAction::triggered, this, &ScoutingScreen::startRemote);
    m_moreMenu->addSeparator();
    m_reopenAction = m_moreMenu->addAction(menuIcon(QStringLiteral("lock.open")), QStringLiteral("Reopen to correct"));
    connect(m_reopenAction, &QAction::triggered, this, [this] { m_workspace->reopen(); });
    m_markDoneAction = m_moreMenu->addAction(menuIcon(QStringLiteral("checkmark.circle")),
                                             QStringLiteral("Mark scout done\u2026"));
    connect(m_markDoneAction, &QAction::triggered, this, [this] { m_confirmingFinish = true; });
    connect(m_moreMenu->addAction(menuIcon(QStringLiteral("trash")), QStringLiteral("Delete scout\u2026")),
            &QAction::triggered, this, [this] { m_confirmingDelete = true; });
    row->addWidget(m_moreButton);
    m_toolbar->addLayout(row);
    column->addLayout(m_toolbar);
    arrangeToolbar();
    BCKit::onTypeSizeChanged(this, [this] {
        arrangeToolbar();
        // Measured once the buttons have their new fonts.
        QMetaObject::invokeMethod(this, [this] { fitToolbar(); }, Qt::QueuedConnection);
    });
}

void ScoutingScreen::arrangeToolbar() {
    m_toolbar->setDirection(BCEnvironment::instance().isAccessibilitySize() ? QBoxLayout::TopToBottom
                                                                            : QBoxLayout::LeftToRight);
}

void ScoutingScreen::buildContent(QVBoxLayout* column) {
    m_content = new QStackedWidget(this);
    m_split = new ScoutScreenPanes(Qt::Horizontal, m_content);
    m_split->setChildrenCollapsible(false);

    auto* left = new QWidget(m_split);
    m_leftPane = left;
    m_leftColumn = new QVBoxLayout(left);
    m_leftColumn->setContentsMargins(0, 0, 8, 0);
    m_leftColumn->setSpacing(6);
    m_leftColumn->addStretch(0);

    auto* right = new QWidget(m_split);
    m_rightPane = right;
    auto* rightColumn = new QVBoxLayout(right);
    m_rightColumn = rightColumn;
    rightColumn->setContentsMargins(8, 0, 0, 0);
    rightColumn->setSpacing(6);
    if (QWidget* log = m_env.parts.touchLog ? m_env.parts.touchLog(*m_workspace) : nullptr) {
        m_touchLog = log;
        log->setParent(right);
        rightColumn->addWidget(log, 1);
    } else {
        rightColumn->addStretch(1);
    }
    rightColumn->addWidget(new BCDivider(right));
    m_failure = new ScoutScreenFailureLabel(right);
    m_failure->setObjectName(QStringLiteral("scoutFailure"));
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    BCKit::followTextSize(m_failure, [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); });
    m_failure->setContentsMargins(10, 4, 10, 4);
    setScoutLabelColor(m_failure, BCColor::fixed(0xFFFFFF, 1));
    rightColumn->addWidget(m_failure);
    rightColumn->addWidget(new ScoutConflictNotice(m_workspace->library(), m_workspace->draft().id,
                                                   m_workspace->draft().teamID, m_workspace->draft().eventID, right));
    // What was typed is not on this computer's disk yet: it can be written again at once.
    m_failureRetry = new BCButton(QStringLiteral("Try again"), {}, BCButton::Variant::outline, BCButton::Size::small,
                                  false, false, [this] {
                                      if (m_workspace)
                                          m_workspace->retrySave();
                                  });
    m_failureRetry->setObjectName(QStringLiteral("scoutFailureRetry"));
    m_failureRetry->setVisible(false);
    rightColumn->addWidget(m_failureRetry, 0, Qt::AlignLeading);
    m_warnings = new QWidget(right);
    auto* warnings = new QVBoxLayout(m_warnings);
    warnings->setContentsMargins(0, 0, 0, 0);
    warnings->setSpacing(6);
    rightColumn->addWidget(m_warnings);

    m_setupPrompt = new QFrame(right);
    auto* prompt = new QVBoxLayout(m_setupPrompt);
    prompt->setContentsMargins(14, 14, 14, 14);
    prompt->setSpacing(8);
    m_setOver = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::subheadline, QFont::DemiBold); }, BC::Assets::primaryText,
                               m_setupPrompt);
    m_setOver->setObjectName(QStringLiteral("scoutSetOver"));
    prompt->addWidget(m_setOver);
    auto* promptButtons = new QHBoxLayout;
    m_nextSet = screenNoticeButton(QStringLiteral("Start set 1"), BCButton::Variant::primary, m_setupPrompt);
    m_nextSet->setObjectName(QStringLiteral("scoutNextSet"));
    connect(m_nextSet, &QAbstractButton::clicked, this, [this] { m_sheet = Sheet::setup; });
    m_promptFixScore = screenNoticeButton(QStringLiteral("Fix score"), BCButton::Variant::secondary, m_setupPrompt);
    connect(m_promptFixScore, &QAbstractButton::clicked, this, [this] { m_sheet = Sheet::correction; });
    promptButtons->addWidget(m_nextSet);
    promptButtons->addWidget(m_promptFixScore);
    promptButtons->addStretch();
    prompt->addLayout(promptButtons);
    rightColumn->addWidget(m_setupPrompt);

    m_statusRow = new QWidget(right);
    m_statusRow->setMinimumHeight(88);
    auto* status = new QHBoxLayout(m_statusRow);
    // The label's symbol: whether the done scout reached the team.
    m_statusSymbol = new BCSymbolLabel(QStringLiteral("icloud.slash"),
                                       [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); },
                                       BC::Assets::primaryText, m_statusRow);
    status->addWidget(m_statusSymbol);
    m_statusNote = makeScoutLabel({}, [] { return BC::font(BC::TextStyle::footnote, QFont::Normal); }, BC::Assets::primaryText,
                                  m_statusRow);
    m_statusNote->setObjectName(QStringLiteral("scoutStatusNote"));
    m_statusNote->setWordWrap(true);
    status->addWidget(m_statusNote, 1);
    auto* reopen = screenNoticeButton(QStringLiteral("Reopen"), BCButton::Variant::secondary, m_statusRow);
    reopen->setObjectName(QStringLiteral("scoutReopen"));
    connect(reopen, &QAbstractButton::clicked, this, [this] { m_workspace->reopen(); });
    status->addWidget(reopen);
    rightColumn->addWidget(m_statusRow);

    auto* remoteSlot = new QWidget(right);
    m_remotePanelSlot = new QVBoxLayout(remoteSlot);
    m_remotePanelSlot->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(remoteSlot);

    m_inputPanel = new ScoutInputPanel(*m_workspace, right);
    m_inputPanel->setGraphicsEffect(new QGraphicsOpacityEffect(m_inputPanel));
    rightColumn->addWidget(m_inputPanel);

    m_split->addWidget(left);
    m_split->addWidget(right);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    m_content->addWidget(m_split);
    // Stacked, the panes sit in a plain column: it gives each the height its texts ask at its
    // width, where a splitter held them to their least heights and squeezed the entry buttons.
    m_stackedPage = new QWidget(m_content);
    auto* stackedColumn = new QVBoxLayout(m_stackedPage);
    stackedColumn->setContentsMargins(0, 0, 0, 0);
    stackedColumn->setSpacing(8);
    m_content->addWidget(m_stackedPage);
    fitWidth();
    // Measured once the panes' texts have their new fonts.
    BCKit::onTypeSizeChanged(this, [this] {
        QMetaObject::invokeMethod(this, [this] { fitEntryPane(); }, Qt::QueuedConnection);
    });
    // Theater: the filling video panel, and the touch log beside it while shown there.
    m_theaterPage = new QWidget(m_content);
    auto* theater = new QHBoxLayout(m_theaterPage);
    theater->setContentsMargins(0, 0, 0, 0);
    theater->setSpacing(8);
    m_theaterLogPane = new QWidget(m_theaterPage);
    m_theaterLogPane->setMinimumWidth(390);
    m_theaterLogPane->setMaximumWidth(520);
    auto* theaterLog = new QVBoxLayout(m_theaterLogPane);
    theaterLog->setContentsMargins(0, 0, 0, 0);
    m_theaterLogPane->hide();
    theater->addWidget(m_theaterLogPane);
    // The pane opens by widening from nothing on the spring, then keeps its usual limits.
    m_theaterLogReveal = new BCSpringMotion(this, [this](const QVariant& width) {
        m_theaterLogPane->setFixedWidth(std::max(0, width.toInt()));
    });
    connect(m_theaterLogReveal, &BCSpringMotion::finished, this, [this] {
        m_theaterLogPane->setMinimumWidth(390);
        m_theaterLogPane->setMaximumWidth(520);
    });
    m_content->addWidget(m_theaterPage);
    column->addWidget(m_content, 1);
}

namespace {
// Side by side, the video keeps this width and the entry pane keeps its width between these.
constexpr int kVideoPaneWidth = 480;
constexpr int kEntryPaneWidth = 390;
constexpr int kEntryPaneMaxWidth = 520;
} // namespace

void ScoutingScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitWidth();
    fitToolbar();
}

// Side by side the panes ask their fixed least widths; a screen no wider than that (a narrow
// window, a large text size) puts the entry pane under the video, each as wide as the screen,
// so the screen asks only the wider pane's own least width and scrolls down instead.
void ScoutingScreen::fitWidth() {
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int beside = kVideoPaneWidth + kEntryPaneWidth + m_split->handleWidth() + margins.left() + margins.right();
    // At exactly the width side by side asks the screen may only be held there by that ask.
    const bool stacked = width() <= beside;
    if (m_stacked == stacked)
        return;
    m_stacked = stacked;
    m_leftPane->setMinimumWidth(stacked ? 0 : kVideoPaneWidth);
    m_rightPane->setMinimumWidth(stacked ? 0 : kEntryPaneWidth);
    m_rightPane->setMaximumWidth(stacked ? QWIDGETSIZE_MAX : kEntryPaneMaxWidth);
    m_leftColumn->setContentsMargins(0, 0, stacked ? 0 : 8, 0);
    m_rightColumn->setContentsMargins(stacked ? 0 : 8, 0, 0, 0);
    if (stacked) {
        auto* column = static_cast<QVBoxLayout*>(m_stackedPage->layout());
        column->addWidget(m_leftPane);
        column->addWidget(m_rightPane, 1);
    } else {
        m_split->addWidget(m_leftPane);
        m_split->addWidget(m_rightPane);
        m_split->setStretchFactor(0, 1);
        m_split->setStretchFactor(1, 0);
    }
    m_leftPane->show();
    m_rightPane->show();
    placeLeftStrips();
    if (!m_theater.value())
        m_content->setCurrentWidget(panesPage());
}

// The strips under the video, in their order, whichever came first. The Rally Call field keeps
// its place when the winner question comes, so keys typed after a click where it was reach it:
// the question stands above the field while the video can give up its room, and under the field
// where the video is already as low as it goes (a small window), so the column grows below the
// field instead of pushing it down.
void ScoutingScreen::placeLeftStrips() {
    const QList<QWidget*> order = m_winnerUnderField
                                      ? QList<QWidget*>{m_rallyCheckStrip, m_voiceStrip, m_rallyCallField, m_winnerPrompt}
                                      : QList<QWidget*>{m_rallyCheckStrip, m_voiceStrip, m_winnerPrompt, m_rallyCallField};
    // Each right after the one before it (a view taken off waits in the column until it is
    // deleted: only the order of those shown counts).
    int previous = m_videoPanel ? m_leftColumn->indexOf(m_videoPanel) : -1;
    for (QWidget* strip : order) {
        if (!strip)
            continue;
        const int at = m_leftColumn->indexOf(strip);
        if (at != previous + 1) {
            m_leftColumn->removeWidget(strip);
            m_leftColumn->insertWidget(at >= 0 && at < previous ? previous : previous + 1, strip);
        }
        previous = m_leftColumn->indexOf(strip);
    }
}

// Side by side, the entry pane takes the width it asks at the text size, up to its maximum, as
// the splitter gives it when it first shows, the video pane keeping its least width: at a text
// size changed while the screen shows, it kept the usual size's width, and the entry bar's
// teams and Confirm no longer held on their row (Confirm was cut) and its hint wrapped.
void ScoutingScreen::fitEntryPane() {
    if (m_stacked.value_or(true) || m_split->count() != 2)
        return;
    const QList<int> sizes = m_split->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int videoLeast = std::max(m_leftPane->minimumWidth(), m_leftPane->minimumSizeHint().width());
    const int asks =
        std::clamp(m_rightPane->sizeHint().width(), m_rightPane->minimumWidth(), m_rightPane->maximumWidth());
    const int entry = std::max(m_rightPane->minimumWidth(), std::min(asks, total - videoLeast));
    if (total > 0 && entry != sizes.value(1))
        m_split->setSizes({total - entry, entry});
}

QWidget* ScoutingScreen::panesPage() const {
    return m_stacked.value_or(false) ? m_stackedPage : static_cast<QWidget*>(m_split);
}

// The remote's long title is the first tool to give way: where its row cannot hold it, the
// More menu offers it instead.
void ScoutingScreen::fitToolbar() {
    if (!m_toolsRow)
        return;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int room = width() - margins.left() - margins.right();
    // What the line the tools stand on asks: the whole toolbar where they follow the score.
    const QLayout* line = m_toolbar->direction() == QBoxLayout::LeftToRight ? static_cast<QLayout*>(m_toolbar)
                                                                            : m_toolsRow;
    // The remote's whole title on one line: narrower, its title would wrap.
    int asks = line->minimumSize().width() + m_remoteButton->sizeHint().width();
    if (m_remoteButton->isVisibleTo(this))
        asks -= m_remoteButton->minimumWidth();
    else
        asks += m_toolsRow->spacing();
    const bool inMenu = asks > room;
    if (inMenu == m_remoteInMenu)
        return;
    m_remoteInMenu = inMenu;
    refreshToolbar();
}

// The embedded views that depend on the state: made again when what they show changes.
void ScoutingScreen::refreshParts() {
    auto& parts = m_env.parts;
    const bool theaterOn = m_theater.value();
    // Theater swaps the content: the video panel fills it with the theater stage inside.
    dropPart(m_videoPanel);
    if (parts.videoPanel) {
        QWidget* stage = nullptr;
        if (theaterOn && parts.theaterStage)
            stage = parts.theaterStage(*m_workspace, *m_voice, &m_theaterTouchLog, [this] { turnOnVoice(); });
        m_videoPanel = parts.videoPanel(*m_video, m_workspace->draft().eventID, theaterOn, stage);
        if (theaterOn) {
            m_videoPanel->setParent(m_theaterPage);
            static_cast<QBoxLayout*>(m_theaterPage->layout())->insertWidget(0, m_videoPanel, 1);
        } else {
            m_videoPanel->setParent(m_leftColumn->parentWidget());
            m_leftColumn->insertWidget(0, m_videoPanel, 1);
        }
    }
    placeTouchLog();
    m_content->setCurrentWidget(theaterOn ? m_theaterPage : panesPage());
}

// The one touch log: beside the entry area, or beside the theater while theater shows it.
void ScoutingScreen::placeTouchLog() {
    const bool beside = m_theater.value() && m_theaterTouchLog.value();
    if (m_touchLog) {
        QWidget* home = beside ? m_theaterLogPane : m_rightColumn->parentWidget();
        if (m_touchLog->parentWidget() != home) {
            if (beside) {
                m_rightColumn->removeWidget(m_touchLog);
                m_theaterLogPane->layout()->addWidget(m_touchLog);
            } else {
                m_theaterLogPane->layout()->removeWidget(m_touchLog);
                m_rightColumn->insertWidget(0, m_touchLog, 1);
            }
            m_touchLog->show();
        }
    }
    const bool show = beside && m_touchLog;
    const bool opens = show && m_theaterLogPane->isHidden();
    if (!show)
        m_theaterLogReveal->stop();
    m_theaterLogPane->setVisible(show);
    if (opens) {
        m_theaterLogPane->setMinimumWidth(390);
        m_theaterLogPane->setMaximumWidth(520);
        const int width = std::clamp(m_theaterLogPane->sizeHint().width(), 390, 520);
        m_theaterLogReveal->move(0, width);
    } else if (!show) {
        m_theaterLogPane->setMinimumWidth(390);
        m_theaterLogPane->setMaximumWidth(520);
    }
}

void ScoutingScreen::keyboardAfterPart() {
    if (auto* field = qobject_cast<RallyCallField*>(m_rallyCallField); field && field->isVisibleTo(this)) {
        field->textField()->setFocus(Qt::OtherFocusReason);
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

// Whether the video, as it stands, can give up the height `strip` asks above the field.
bool ScoutingScreen::videoCanMakeRoomFor(QWidget* strip) const {
    if (!m_videoPanel || m_theater.value() || !m_videoPanel->isVisible())
        return false;
    const int asks = strip->sizeHint().height() + m_leftColumn->spacing();
    const int least = std::max(m_videoPanel->minimumHeight(), m_videoPanel->minimumSizeHint().height());
    return m_videoPanel->height() - asks >= least;
}

void ScoutingScreen::dropPart(QWidget*& part) {
    if (!part)
        return;
    ScoutingModalKey::clear(part);
    // A part answered by the pointer (the winner question's buttons) held the keyboard: it goes
    // to the Rally Call field, where the next call is typed, or to the scouting keys; never on
    // along the focus chain to whatever stands next (the team switcher).
    QWidget* focused = QApplication::focusWidget();
    const bool heldFocus = focused && (focused == part || part->isAncestorOf(focused));
    part->hide();
    if (heldFocus && part != m_rallyCallField)
        keyboardAfterPart();
    part->deleteLater();
    part = nullptr;
    scoutingModalChanged();
}

void ScoutingScreen::rebuildWarnings() {
    const QList<SetEndIssue> issues = m_workspace->setEndWarnings();
    const auto current = m_workspace->session().state().current;
    const bool currentSetKey = current.has_value();
    const qint64 currentNumber = current ? current->number : 0;
    const QString key = QString::number(currentNumber) + (currentSetKey ? QStringLiteral("+") : QStringLiteral("-"));
    if (issues == m_warningKeys && m_warnings->property("bc.key").toString() == key)
        return;
    m_warningKeys = issues;
    m_warnings->setProperty("bc.key", key);
    const auto old = m_warnings->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : old)
        w->deleteLater();
    for (const SetEndIssue& issue : issues) {
        auto* row = new ScoutScreenSetEndWarning(m_warnings);
        row->setObjectName(QStringLiteral("scoutSetEndWarning"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(10, 6, 10, 6);
        layout->setSpacing(8);
        QLabel* text = makeScoutLabel(setEndIssueMessage(issue), [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); },
                                      BC::Assets::primaryText, row);
        text->setWordWrap(true);
        layout->addWidget(text, 1);
        auto* review = screenNoticeButton(QStringLiteral("Review"), BCButton::Variant::outline, row);
        review->setToolTip(QStringLiteral("Select the Rallies in the Touch log to correct or delete them"));
        connect(review, &QAbstractButton::clicked, this, [this, issue] { m_workspace->reviewSetEnd(issue); });
        layout->addWidget(review);
        if (current && current->number == issue.setNumber) {
            auto* fix = screenNoticeButton(QStringLiteral("Fix score"), BCButton::Variant::outline, row);
            connect(fix, &QAbstractButton::clicked, this, [this] { m_sheet = Sheet::correction; });
            layout->addWidget(fix);
        }
        auto* keep = screenNoticeButton(QStringLiteral("Keep"), BCButton::Variant::outline, row);
        keep->setToolTip(QStringLiteral("Keep the score as it is. Marking done still mentions it."));
        connect(keep, &QAbstractButton::clicked, this, [this, issue] { m_workspace->keepSetEnd(issue); });
        layout->addWidget(keep);
        m_warnings->layout()->addWidget(row);
    }
}

void ScoutingScreen::refreshToolbar() {
    const MatchScoutDraft draft = m_workspace->draft();
    const bool isDraft = draft.status == MatchScoutDraft::Status::draft;
    const bool theaterOn = m_theater.value();
    const auto state = m_workspace->session().state();
    const auto& current = state.current;
    const QString home = m_workspace->teamName(ScoutSide::home);
    const QString away = m_workspace->teamName(ScoutSide::away);

    m_score->setVisible(!theaterOn);
    m_setLabel->setText(current ? QStringLiteral("Set ") + QString::number(current->number) : QStringLiteral("No set yet"));
    m_homeName->setText(home);
    m_awayName->setText(away);
    m_homeScore->setText(QString::number(current ? current->homeScore : 0));
    m_awayScore->setText(QString::number(current ? current->awayScore : 0));
    m_homeServe->setVisible(current && current->servingSide == ScoutSide::home);
    m_awayServe->setVisible(current && current->servingSide == ScoutSide::away);
    if (!current) {
        m_score->setAccessibleName(QStringLiteral("No set started"));
    } else {
        m_score->setAccessibleName(QStringLiteral("Set ") + QString::number(current->number) + QStringLiteral(". ") +
                                   home + QLatin1Char(' ') + QString::number(current->homeScore) + QStringLiteral(", ") +
                                   away + QLatin1Char(' ') + QString::number(current->awayScore) + QStringLiteral(". ") +
                                   m_workspace->teamName(current->servingSide) + QStringLiteral(" serving."));
    }

    const bool showAI = !theaterOn && draft.record.readFromVideo.value_or(false) && isDraft;
    m_aiStatus->setVisible(showAI);
    if (showAI) {
        const qsizetype total = ScoutingWorkspace::rallyKeys(state.touches).size();
        const qsizetype unchecked = ScoutingWorkspace::rallyKeys(m_workspace->uncertainTouches()).size();
        const qsizetype checked = total - unchecked;
        m_aiCount->setText(QString::number(checked) + QStringLiteral(" of ") + QString::number(total) +
                           QStringLiteral(" Rallies checked"));
        m_aiStatus->setAccessibleName(QStringLiteral("AI draft, ") + m_aiCount->text());
        m_aiProgress->setMaximum(int(std::max<qsizetype>(total, 1)));
        m_aiProgress->setValue(int(checked));
    }

    m_theaterButton->setChecked(theaterOn);
    m_theaterButton->setSystemImage(theaterOn ? QStringLiteral("rectangle.inset.filled")
                                              : QStringLiteral("rectangle.split.3x1"));
    const bool voiceOn = m_voice->state().isActive();
    m_voiceButton->setVisible(m_workspace->library().rallyCallsAvailable() == true);
    m_voiceButton->setEnabled(isDraft);
    m_voiceButton->setChecked(voiceOn);
    m_voiceButton->setSystemImage(voiceOn ? QStringLiteral("mic.fill") : QStringLiteral("mic"));
    m_remoteButton->setVisible(!m_remoteHost && !m_remoteInMenu);
    m_remoteAction->setVisible(!m_remoteHost && m_remoteInMenu);
    const auto account = currentAccountID();
    m_remoteButton->setEnabled(isDraft && account && *account == draft.accountID);
    m_remoteAction->setEnabled(m_remoteButton->isEnabled());
    m_undoButton->setEnabled(!m_workspace->session().actions().isEmpty() && isDraft);
    m_reopenAction->setVisible(!isDraft);
    m_markDoneAction->setVisible(isDraft);
}

void ScoutingScreen::refreshContent() {
    const MatchScoutDraft draft = m_workspace->draft();
    const bool isDraft = draft.status == MatchScoutDraft::Status::draft;
    const auto state = m_workspace->session().state();
    auto& parts = m_env.parts;

    // Left pane strips, each made again when what it shows changes.
    // Only a draft read from the video is checked rally by rally: the others never look
    // the rallies up (that goes through every touch of the scout).
    const bool checking = draft.record.readFromVideo.value_or(false) && isDraft;
    const auto rally = checking ? m_workspace->currentRallyCheck() : std::nullopt;
    const bool showCheck = checking && rally;
    const auto shownRally = showCheck ? rally : std::nullopt;
    if (shownRally != m_rallyCheckShown) {
        // The shown strip follows the current rally (its dialogs stay); without a way
        // to hand it the rally, or once none is to be shown, it goes.
        const bool update = shownRally && m_rallyCheckStrip && parts.updateRallyCheckStrip;
        m_rallyCheckShown = shownRally;
        if (update) {
            parts.updateRallyCheckStrip(m_rallyCheckStrip, *shownRally);
        } else {
            dropPart(m_rallyCheckStrip);
            if (shownRally && parts.rallyCheckStrip) {
                m_rallyCheckStrip = parts.rallyCheckStrip(*m_workspace, *shownRally);
                m_rallyCheckStrip->setParent(m_leftColumn->parentWidget());
                m_leftColumn->insertWidget(m_videoPanel && !m_theater.value() ? 1 : 0, m_rallyCheckStrip);
            }
        }
    }
    const bool voiceShown = m_voice->state().kind != VoiceInput::State::Case::off;
    if (voiceShown && !m_voiceStrip && parts.voiceStrip) {
        m_voiceStrip = parts.voiceStrip(*m_voice, [this] { turnOnVoice(); });
        m_voiceStrip->setParent(m_leftColumn->parentWidget());
        m_leftColumn->insertWidget(m_leftColumn->count() - 1, m_voiceStrip);
    } else if (!voiceShown && m_voiceStrip) {
        dropPart(m_voiceStrip);
    }
    auto question = m_workspace->rallyInsertWinnerQuestion();
    if (!question)
        question = m_workspace->winnerQuestion();
    if (question != m_winnerKey) {
        m_winnerKey = question;
        dropPart(m_winnerPrompt);
        if (question && parts.winnerPrompt) {
            m_winnerPrompt = parts.winnerPrompt(*m_workspace, *question);
            m_winnerPrompt->setParent(m_leftColumn->parentWidget());
            m_winnerUnderField = !videoCanMakeRoomFor(m_winnerPrompt);
            m_leftColumn->insertWidget(m_leftColumn->count() - 1, m_winnerPrompt);
        }
    }
    const bool connected = m_remoteHost && m_remoteHost->state().kind == ScoutingRemoteHost::State::connected;
    // A done scout takes no more Rally Calls: it offers no field for them.
    const bool showField = m_workspace->library().rallyCallsAvailable() == true && !connected &&
                           !m_workspace->rallyInsert() &&
                           m_workspace->draft().status == MatchScoutDraft::Status::draft;
    if (showField && !m_rallyCallField && parts.rallyCallField) {
        m_rallyCallField = parts.rallyCallField(*m_workspace);
        m_rallyCallField->setParent(m_leftColumn->parentWidget());
        m_leftColumn->insertWidget(m_leftColumn->count() - 1, m_rallyCallField);
    } else if (!showField && m_rallyCallField) {
        dropPart(m_rallyCallField);
    }
    placeLeftStrips();

    // Right pane.
    const auto failure = m_workspace->failure();
    m_failure->setText(failure.value_or(QString()));
    m_failure->setVisible(failure.has_value());
    m_failureRetry->setVisible(failure.has_value() && m_workspace->notSaved());
    rebuildWarnings();
    const bool needsSetup = m_workspace->needsSetup();
    m_setupPrompt->setVisible(needsSetup);
    if (needsSetup) {
        const auto& current = state.current;
        const bool over = current && current->result;
        m_setOver->setVisible(over);
        if (over) {
            const auto& result = *current->result;
            m_setOver->setText(QStringLiteral("Set ") + QString::number(result.number) + QStringLiteral(" is over \u00b7 ") +
                               m_workspace->teamName(result.winner) + QStringLiteral(" won ") +
                               QString::number(result.homeScore) + QLatin1Char(':') + QString::number(result.awayScore));
        }
        m_nextSet->setTitle(current ? QStringLiteral("Next set") : QStringLiteral("Start set 1"));
        // A won match has no next set; its score can still be fixed.
        m_nextSet->setVisible(m_workspace->offersNextSet());
        m_promptFixScore->setVisible(current.has_value());
    }

    const bool editing = m_workspace->touchEdit() || m_workspace->rallyInsert();
    const auto hostState = m_remoteHost ? std::optional(m_remoteHost->state().kind) : std::nullopt;
    const bool remoteReplaces = isDraft && hostState == ScoutingRemoteHost::State::connected && !editing;
    const bool remoteAbove = isDraft && hostState == ScoutingRemoteHost::State::interrupted;
    m_statusRow->setVisible(!isDraft);
    if (!isDraft) {
        const auto note = m_workspace->statusMessage();
        m_statusNote->setText(note.value_or(QStringLiteral("Done")));
        m_statusSymbol->setSymbol(m_workspace->draft().status == MatchScoutDraft::Status::synced
                                      ? QStringLiteral("checkmark.icloud")
                                      : QStringLiteral("icloud.slash"));
    }
    const bool showPanel = remoteReplaces || remoteAbove;
    if (showPanel && (!m_remotePanel || m_remotePanelHost != m_remoteHost.get())) {
        if (m_remotePanel)
            m_remotePanel->deleteLater();
        m_remotePanel = new ScoutingRemoteStatusPanel(m_remoteHost.get(), [this] { stopRemote(); });
        m_remotePanelHost = m_remoteHost.get();
        m_remotePanelSlot->addWidget(m_remotePanel);
    } else if (!showPanel && m_remotePanel) {
        m_remotePanel->deleteLater();
        m_remotePanel = nullptr;
        m_remotePanelHost = nullptr;
    }
    const bool blocked = needsSetup && !editing;
    m_inputPanel->setVisible(isDraft && !remoteReplaces);
    m_inputPanel->setEntryBlocked(blocked);
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_inputPanel->graphicsEffect()))
        effect->setOpacity(blocked ? 0.4 : 1.0);
}

void ScoutingScreen::refresh() {
    refreshToolbar();
    refreshContent();
    m_leaveTheater->setEnabled(m_theater.value() && controls().has_value());
}
