/*
 * Draws a member's side-quest board, reveals earned packs in a modal sheet and lets a Coach edit
 * the Team's quest settings. SideQuestsView owns one store per team, turns its board, loading or
 * error state into a Model and rebuilds the page from it. Open buttons hand packs to
 * SideQuestReveal, which asks the same store to open them one at a time. The settings section
 * talks to the API itself: controls change bindable properties at once, requests follow, and
 * notifiers bring the widgets back in line. Coroutines hold QPointers and check them after
 * waiting, because the widgets can be gone by then.
 */
#include "squad/ui/SideQuestViews.h"
#include "design/BCFocusReturn.h"
#include "design/BCCheckBox.h"
#include "base/Counted.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "base/async/Cancellation.h"
#include "design/BCAccessible.h"
#include "design/BCClashQuestion.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCIcon.h"
#include "design/BCSpinEntry.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BCRefresh.h"
#include "design/BCViewTasks.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "squad/SideQuestSettingsSave.h"
#include "squad/ui/SideQuestArt.h"
#include "squad/ui/SquadArt.h"
#include "squad/ui/SquadViewTasks.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace {

// The quest's icon box, filled in the scheme it is shown in: a style sheet fixed the colour of
// the appearance it was built in.
class SideQuestViewsIconBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, BCKit::color(this, BC::Colors::selected));
    }
};

// Labels are forced to plain text, so a title or an error message containing markup characters is
// shown literally. Wrapping is on by default, and a caller that needs a single line has to turn it
// off again.
BCTextLabel* questLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                        QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

BCSurface* questCard(QWidget* parent) {
    return new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, parent);
}

// The pointer is taken by value, so the coroutine frame holds its own copy after the caller has
// returned. A store that is null or already destroyed makes this finish at once without an error,
// which lets refresh and the retry button call it with no check of their own.
QCoro::Task<void> sideQuestLoad(QPointer<SideQuestStore> store) {
    if (store)
        co_await store->load();
}

} // namespace

// --- Texts -------------------------------------------------------------------------

namespace SideQuestTexts {

QString line(SideQuests::Quest quest) {
    // There is no default branch, so a compiler with switch warnings points here when a quest is
    // added. A value outside the enumerators falls through to the empty string below.
    switch (quest) {
    case SideQuests::Quest::scout: return QStringLiteral("Answers your teammates agree with");
    case SideQuests::Quest::helper: return QStringLiteral("Team Duties beyond the ones everyone takes");
    case SideQuests::Quest::driver: return QStringLiteral("Drives to away games");
    case SideQuests::Quest::referee: return QStringLiteral("Matches you referee for the Team");
    }
    return {};
}

QString symbol(SideQuests::Quest quest) {
    // Forwards to the card art, so the board's icon and the trading card cannot drift apart.
    return SideQuestCardArt::symbol(quest);
}

QString nextStepLine(const SideQuests::Progress& progress) {
    // No next step means that nothing is left to reach, so the sentence has no number in it.
    if (!progress.next)
        return QStringLiteral("All steps reached this Season");
    // What is missing is counted from the running total, not from the previous step. With 7 done,
    // a next step at 10 that pays 25 and carries a medal, the result is "3 <unit> to <medal> · 25
    // Team Points". Without a medal the name and its dot are left out together.
    const qint64 remaining = progress.next->at - progress.count;
    const QString points = progress.next->teamPoints == 1
                               ? QStringLiteral("1 Team Point")
                               : QString::number(progress.next->teamPoints) + QStringLiteral(" Team Points");
    const QString medal = progress.next->medal ? SideQuests::displayName(*progress.next->medal) + QStringLiteral(" · ")
                                               : QString();
    return QString::number(remaining) + u' ' + SideQuests::unit(progress.quest, remaining) + QStringLiteral(" to ") +
           medal + points;
}

QString packsTitle(qsizetype count) {
    return count == 1 ? QStringLiteral("1 pack to open") : QString::number(count) + QStringLiteral(" packs to open");
}

QString seasonLine(const QString& season) {
    return QStringLiteral("Season ") + season + QStringLiteral(". Every step pays Team Points when you open its pack.");
}

QString unlocked(const QDateTime& date, const QDateTime& now) {
    // Counts calendar days in local time, not spans of 24 hours: a pack unlocked at 23:50 reads
    // "yesterday" twenty minutes later. A date after now gives a negative number and falls into
    // "today".
    const qint64 days = date.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days <= 0)
        return QStringLiteral("today");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return counted(days, QStringLiteral("day"), QStringLiteral("days")) + QStringLiteral(" ago");
    if (days < 14)
        return QStringLiteral("last week");
    // Weeks and months come from integer division, so they round down: 14 days is 2 weeks, 59 days
    // is 8 weeks, 60 days is 2 months and 89 days is still 2 months. The earlier branches must
    // stay first, because each one relies on smaller values having returned already.
    if (days < 60)
        return counted(days / 7, QStringLiteral("week"), QStringLiteral("weeks")) + QStringLiteral(" ago");
    return counted(days / 30, QStringLiteral("month"), QStringLiteral("months")) + QStringLiteral(" ago");
}

double goal(const SideQuests::Progress& progress) {
    // The count at which the bar is full: that of the last step, so the steps have to be in
    // ascending order. Without steps, or with a last step below 2, it is 1, which also keeps
    // markerX and the fill from dividing by zero.
    const double last = progress.steps.isEmpty() ? 1.0 : double(progress.steps.last().at);
    return last < 2 ? 1.0 : last;
}

double markerX(double width, double goal, double count) {
    // Maps a count to a position on the bar, which is inset by 16 on both sides. At width 332 and
    // goal 20, a count of 5 lands at 16 + 300 * 0.25 = 91. A count past the goal stays at the
    // right end, here 316.
    return 16 + (width - 32) * std::min(count / goal, 1.0);
}

QFont stepPointsFont(const QFont& caption) {
    // A pixel-sized font reports its point size as -1.
    QFont small = caption;
    // The size is scaled in the unit the caption uses, so a 12 pixel caption gives qRound(10.8) =
    // 11 pixels. The floor of 1 is there because Qt refuses a font size of zero or less.
    if (caption.pixelSize() > 0)
        small.setPixelSize(std::max(1, qRound(caption.pixelSize() * 0.9)));
    else
        small.setPointSizeF(std::max(1.0, caption.pointSizeF() * 0.9));
    small.setWeight(QFont::DemiBold);
    return small;
}

} // namespace SideQuestTexts

// --- Track -------------------------------------------------------------------------

SideQuestTrack::SideQuestTrack(SideQuests::Progress progress, QWidget* parent)
    : QWidget(parent), m_progress(std::move(progress)) {
    setObjectName(QStringLiteral("side-quest-track"));
    // The bar, then a line of counts and a line of points as tall as their text: 74 points at
    // the normal text size, more where the text grows.
    const auto fit = [this] {
        // The text starts at 40, below the bar, and 4 points stay free under it. Line heights of
        // 15 and 14 give 40 + 15 + 1 + 14 + 4 = 74, exactly the minimum. These numbers have to
        // match the offsets in paintEvent, or the points line is cut off.
        const QFont caption = BC::Typography::caption();
        const double lines = QFontMetricsF(caption).height() + 1 +
                             QFontMetricsF(SideQuestTexts::stepPointsFont(caption)).height();
        setFixedHeight(std::max(74, int(std::ceil(40 + lines + 4))));
    };
    fit();
    // The height is fixed, so no layout would correct it when the text size changes; the same
    // function has to run again.
    BCKit::onTypeSizeChanged(this, fit);
    // The drawing has no readable content of its own; SideQuestCard puts the count and the next
    // step into its accessible name.
    BCAccessible::setHidden(this);
}

void SideQuestTrack::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fill, the markers and the knob share this goal and the same 16 point inset, which is
    // what makes them line up. Changing one of them alone would move the knob away from the end of
    // the fill.
    const double goal = SideQuestTexts::goal(m_progress);
    const double w = width() - 32;
    const auto capsule = [&](double x, double width, const QBrush& brush) {
        QPainterPath path;
        path.addRoundedRect(QRectF(x, 30, width, 6), 3, 3);
        p.fillPath(path, brush);
    };
    capsule(16, w, BCKit::color(this, BC::Colors::inset));
    // The fill is never narrower than 6, the height of the bar, so that its two rounded ends still
    // form a full dot when the count is 0. The upper clamp keeps a count beyond the last step
    // inside the bar.
    const double filled = std::max(6.0, w * std::min(double(m_progress.count) / goal, 1.0));
    QLinearGradient fill(16, 0, 16 + filled, 0);
    fill.setColorAt(0, BCKit::color(this, BC::Colors::actionSolid));
    fill.setColorAt(1, QColor(99, 69, 255));
    capsule(16, filled, fill);
    const QFont caption = BC::Typography::caption();
    const QFont small = SideQuestTexts::stepPointsFont(caption);
    for (const SideQuests::Step& step : m_progress.steps) {
        const double x = SideQuestTexts::markerX(width(), goal, double(step.at));
        double y = 34 - 26;
        if (step.medal) {
            // The medal is a widget, so a temporary one is rendered into a pixmap and that is
            // painted. The last argument tells it whether the step has been reached. Drawing from
            // the pixmap's full rect into a 26 point square also fits a pixmap that has more
            // pixels on a high-density screen.
            SideQuestMedal medal(*step.medal, 26, m_progress.count >= step.at);
            const QPixmap drawn = medal.grab();
            p.drawPixmap(QRectF(x - 13, y - 13, 26, 26), drawn, QRectF(drawn.rect()));
        }
        // Each line as tall as its font and at least 60 points wide, centred under its marker.
        const auto line = [&](const QFont& font, double top, const QString& text) {
            const QFontMetricsF metrics(font);
            // The inner maximum below keeps the upper clamp bound from going under the lower one,
            // which std::clamp does not allow, when the text is wider than the track. At width
            // 332, a last marker at 316 with a 60 wide text would start at 286 and is moved to
            // 272.
            const double wide = std::max(60.0, std::ceil(metrics.horizontalAdvance(text)) + 4);
            // Kept inside the track: the last marker's points stood past its edge.
            const double left = std::clamp(x - wide / 2, 0.0, std::max(0.0, width() - wide));
            p.setFont(font);
            p.drawText(QRectF(left, top, wide, std::ceil(metrics.height())), Qt::AlignCenter, text);
            return top + std::ceil(metrics.height()) + 1;
        };
        p.setPen(BCKit::color(this, BC::Colors::ink));
        // The helper returns where the following line starts, so the points move down as the
        // caption grows: a caption 15 high puts them at 40 + 15 + 1 = 56.
        const double next = line(caption, 40, QString::number(step.at));
        p.setPen(BCKit::color(this, BC::Colors::muted));
        line(small, next, u'+' + QString::number(step.teamPoints) + QStringLiteral(" TP"));
    }
    // Drawn last so that it covers the bar and its fill. Its centre at 33 is the middle of the
    // bar, which runs from 30 to 36. With half of the 4 point pen its outer radius is 10, which
    // fits within the 16 point inset at both ends.
    const double knob = SideQuestTexts::markerX(width(), goal, double(m_progress.count));
    p.setBrush(Qt::white);
    p.setPen(QPen(BCKit::color(this, BC::Colors::actionSolid), 4));
    p.drawEllipse(QPointF(knob, 33), 8, 8);
}

// --- Card --------------------------------------------------------------------------

SideQuestCard::SideQuestCard(const SideQuests::Progress& progress, QWidget* parent) : QWidget(parent) {
    // The card is a snapshot: labels and track are filled here from one Progress and are not
    // updated later. When the board changes, SideQuestsView deletes the whole page body and builds
    // new cards.
    setObjectName(QStringLiteral("sideQuest-") + coding::raw(progress.quest));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = questCard(this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* iconBox = new SideQuestViewsIconBox(card);
    iconBox->setObjectName(QStringLiteral("side-quest-icon"));
    // 36 points square, or more where the symbol grows with the text.
    const auto fitIcon = [iconBox] {
        // The symbol's box plus 8 points of padding, with 36 as the floor: a box of 20 still gives
        // 36, a box of 34 gives 42.
        const int side = std::max(36, int(std::ceil(BCIcon::boxSize(BC::Typography::body().pixelSize()))) + 8);
        iconBox->setFixedSize(side, side);
    };
    fitIcon();
    BCKit::onTypeSizeChanged(iconBox, fitIcon);
    auto* iconRow = new QHBoxLayout(iconBox);
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->addWidget(new BCSymbolLabel(SideQuestTexts::symbol(progress.quest), [] { return BC::Typography::body(); },
                                         BC::Colors::accent, iconBox),
                       0, Qt::AlignCenter);
    header->addWidget(iconBox);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(questLabel(SideQuests::title(progress.quest), [] { return BC::Typography::headline(); },
                                BC::Colors::ink, card));
    names->addWidget(questLabel(SideQuestTexts::line(progress.quest), [] { return BC::Typography::footnote(); },
                                BC::Colors::muted, card));
    header->addLayout(names, 1);
    header->addSpacing(8);
    auto* count = questLabel(QLocale().toString(progress.count), [] { return BC::Typography::title3(); }, BC::Colors::ink,
                             card);
    // Undoes the wrapping questLabel turns on, so a long number is not broken across lines when
    // the title needs the space.
    count->setWordWrap(false);
    count->setObjectName(QStringLiteral("side-quest-count"));
    header->addWidget(count);
    column->addLayout(header);
    column->addWidget(new SideQuestTrack(progress, card));
    column->addWidget(new BCDivider(card));
    auto* next = questLabel(SideQuestTexts::nextStepLine(progress), [] { return BC::Typography::footnote(); },
                            BC::Colors::muted, card);
    next->setObjectName(QStringLiteral("side-quest-next"));
    column->addWidget(next);
    // One sentence holds the title, the description, the count and the next step, so that the card
    // can be read as a single element instead of label by label.
    setAccessibleName(SideQuests::title(progress.quest) + QStringLiteral(", ") + SideQuestTexts::line(progress.quest) +
                      QStringLiteral(", ") + QLocale().toString(progress.count) + QStringLiteral(", ") +
                      SideQuestTexts::nextStepLine(progress));
    BCAccessible::setCombined(this);
}

// --- Settings ----------------------------------------------------------------------

QString SideQuestSettingsSection::path(const QString& teamID) {
    // The load and both kinds of save use this one route. The ID goes through pathSegment because
    // it becomes a single segment of the path.
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/side-quests/settings");
}

SideQuestSettingsSection::SideQuestSettingsSection(AppStore& store, QString teamID, QWidget* parent)
    : QWidget(parent), m_store(store), m_teamID(std::move(teamID)) {
    setObjectName(QStringLiteral("side-quest-settings"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = questCard(nullptr);
    auto* section = new SurfaceSection(QStringLiteral("For the Team"), {card}, this);
    outer->addWidget(section);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    m_loading = new BCProgressBar(QString(), std::nullopt, std::nullopt, card);
    m_loading->setObjectName(QStringLiteral("side-quest-settings-loading"));
    column->addWidget(m_loading);
    // A failed load says so and offers a retry, instead of a progress bar that never ends.
    m_loadError = new QWidget(card);
    auto* errorRow = new QVBoxLayout(m_loadError);
    errorRow->setContentsMargins(0, 0, 0, 0);
    m_loadErrorText = questLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger, m_loadError);
    m_loadErrorText->setObjectName(QStringLiteral("side-quest-settings-load-error"));
    errorRow->addWidget(m_loadErrorText);
    auto* retry = new BCButton(QStringLiteral("Try again"), QString(), BCButtonStyle::Variant::secondary,
                               BCButtonStyle::Size::small, false, false, [this] { m_tasks->remove(QStringLiteral("load")); m_tasks->task(QStringLiteral("load"), [this](CancellationToken) { return load(); }); },
                               m_loadError);
    retry->setObjectName(QStringLiteral("side-quest-settings-retry"));
    errorRow->addWidget(retry, 0, Qt::AlignLeft);
    column->addWidget(m_loadError);

    m_controls = new QWidget(card);
    auto* controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    const auto toggle = [&](const QString& title, const QString& id) {
        auto* box = new BCCheckBox(title, m_controls);
        box->setObjectName(id);
        controls->addWidget(box);
        return box;
    };
    m_scout = toggle(QStringLiteral("Scout"), QStringLiteral("side-quest-setting-scout"));
    m_helper = toggle(QStringLiteral("Helper"), QStringLiteral("side-quest-setting-helper"));
    auto* allowanceRow = new QHBoxLayout;
    m_allowanceLabel = questLabel(QString(), [] { return BC::Typography::body(); }, BC::Colors::ink, m_controls);
    m_allowanceLabel->setObjectName(QStringLiteral("side-quest-allowance-label"));
    allowanceRow->addWidget(m_allowanceLabel, 1);
    m_allowance = new BCSpinBox(m_controls);
    m_allowance->setObjectName(QStringLiteral("side-quest-allowance"));
    m_allowance->setRange(0, 20);
    m_allowance->setAccessibleName(QStringLiteral("Duties everyone takes"));
    // Saved when the number is done (Return, leaving the box, a step), never half-typed; a text
    // that is no number of the range stays with its reason and saves nothing.
    m_allowance->setKeyboardTracking(false);
    allowanceRow->addWidget(m_allowance);
    controls->addLayout(allowanceRow);
    auto* allowanceReason = new BCFieldMessage(std::nullopt, std::nullopt, m_controls);
    allowanceReason->setObjectName(QStringLiteral("side-quest-allowance-reason"));
    controls->addWidget(allowanceReason);
    // No value stands for a text that is not a number in the range; the message then states the
    // allowed range, and a usable number clears it again.
    BC::onShownSpinValue(m_allowance, allowanceReason, [this, allowanceReason](std::optional<int> value) {
        allowanceReason->setReason(value ? std::nullopt : std::optional(BC::spinRangeText(*m_allowance)));
    });
    m_driver = toggle(QStringLiteral("Driver"), QStringLiteral("side-quest-setting-driver"));
    m_dutyHeading = questLabel(QStringLiteral("Duty Types that are driving"), [] { return BC::Typography::footnote(); },
                               BC::Colors::muted, m_controls);
    controls->addWidget(m_dutyHeading);
    m_duties = new QWidget(m_controls);
    // Starts out empty. rebuildDuties fetches this layout from m_duties and fills it once the duty
    // types are known, so the widget must keep a layout.
    auto* duties = new QVBoxLayout(m_duties);
    duties->setContentsMargins(16, 0, 0, 0);
    duties->setSpacing(8);
    controls->addWidget(m_duties);
    m_referee = toggle(QStringLiteral("Referee"), QStringLiteral("side-quest-setting-referee"));
    column->addWidget(m_controls);
    m_failureLabel = questLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::danger, card);
    m_failureLabel->setObjectName(QStringLiteral("side-quest-settings-failure"));
    column->addWidget(m_failureLabel);

    // Wraps a small change into a slot: it copies the current settings, applies the change to the
    // copy and passes the copy to edit. While nothing is loaded there is nothing to change, so the
    // slot returns without saving. Sending the whole value keeps the fields that were not touched.
    const auto edited = [this](auto change) {
        return [this, change](auto value) {
            auto settings = m_settings.value();
            if (!settings)
                return;
            change(*settings, value);
            edit(*settings);
        };
    };
    connect(m_scout, &QCheckBox::toggled, this, edited([](SideQuests::Settings& s, bool on) { s.scout = on; }));
    connect(m_helper, &QCheckBox::toggled, this, edited([](SideQuests::Settings& s, bool on) { s.helper = on; }));
    connect(m_driver, &QCheckBox::toggled, this, edited([](SideQuests::Settings& s, bool on) { s.driver = on; }));
    connect(m_referee, &QCheckBox::toggled, this, edited([](SideQuests::Settings& s, bool on) { s.referee = on; }));
    connect(m_allowance, &QSpinBox::valueChanged, this,
            edited([](SideQuests::Settings& s, int value) { s.helperAllowance = value; }));

    // Four properties decide what is visible, and a change to one of them runs apply. The
    // notifiers are stored because a QPropertyNotifier unsubscribes when it is destroyed; dropping
    // them here would leave the controls frozen.
    for (QUntypedBindable bindable : {QUntypedBindable(&m_settings), QUntypedBindable(&m_dutyTypes),
                                      QUntypedBindable(&m_failure), QUntypedBindable(&m_loadFailed)})
        m_notifiers.push_back(bindable.addNotifier([this] { apply(); }));
    // Runs once by hand, since notifiers only report later changes. The load comes last because it
    // writes the watched properties, and apply needs all the widgets created above.
    apply();
    m_tasks = new BCViewTasks(this);
    m_tasks->task(QStringLiteral("load"), [this](CancellationToken) { return load(); });
}

SideQuestSettingsSection::~SideQuestSettingsSection() = default;

QCoro::Task<void> SideQuestSettingsSection::load() {
    // What is needed after the wait is copied into locals first. The section can be destroyed
    // while the request runs, and then reading a member, even to find out whether the team is
    // still active, would touch freed memory.
    QPointer<SideQuestSettingsSection> self(this);
    AppStore* store = &m_store;
    const QString team = m_teamID;
    // Clearing the flag swaps the error row for the progress bar on a retry. Settings that are
    // already loaded stay visible, since both of those show only when there are none.
    m_loadFailed = false;
    std::optional<SideQuests::SettingsPayload> payload;
    std::exception_ptr failure;
    try {
        const QString route = path(team);
        payload = co_await store->api().get<std::optional<SideQuests::SettingsPayload>>(route);
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer for a team that is no longer the active one is dropped.
    if (!self || !store->activeTeam() || store->activeTeam()->id != team)
        co_return;
    if (failure) {
        // A cancelled load is no failure to report, so the state is left as it is.
        if (isCancellation(failure))
            co_return;
        // The settings are emptied because the error row is visible only without them. The text is
        // set before the flag, so that the row already has its message when the flag's notifier
        // shows it.
        m_settings = std::nullopt;
        m_dutyTypes = QList<SideQuests::DutyType>();
        m_loadErrorText->setText(APIError::userMessage(failure));
        m_loadFailed = true;
        co_return;
    }
    m_settings = payload ? std::optional<SideQuests::Settings>(payload->settings) : std::nullopt;
    // Remembers the server's version separately from m_settings, which runs ahead of it as soon as
    // a control is touched. edit measures its changes against this copy and returns to it when a
    // question is cancelled.
    m_confirmed = m_settings.value();
    m_dutyTypes = payload ? payload->dutyTypes.value_or(QList<SideQuests::DutyType>()) : QList<SideQuests::DutyType>();
}

void SideQuestSettingsSection::edit(SideQuests::Settings settings) {
    // An edit that changes nothing sends no request.
    if (m_settings.value() == settings)
        return;
    // Measured against what the server last said, so an edit still on its way is sent again.
    const SideQuests::Settings opened = m_confirmed.value_or(m_settings.value().value_or(settings));
    // Shown at once, before the server has answered. Suppose Scout and Helper are saved as off and
    // are switched on quickly one after the other: the second save still compares with both off
    // and sends both on, so it does not depend on the first one arriving.
    m_settings = settings;
    // Marks this edit as the newest. An answer that comes back to find another ID in m_lastEdit
    // belongs to an older edit and must not overwrite the controls.
    const QUuid run = QUuid::createUuid();
    m_lastEdit = run;
    // The lambda captures nothing on purpose. Its parameters are copied into the coroutine frame,
    // whereas captures would live in the lambda object, which is gone at the end of this statement
    // while the request is still running. New values for the body have to be added as parameters.
    squadViewTasks().keep([](QPointer<SideQuestSettingsSection> self, AppStore* store, QString team, QUuid run,
                             SideQuests::Settings opened, SideQuests::Settings body) -> QCoro::Task<void> {
        std::optional<SideQuests::SettingsPayload> answer;
        std::exception_ptr failure;
        try {
            const QString route = path(team);
            fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("team"));
            answer = co_await SideQuests::saveSettingsEdit(store->api(), route, opened, body, std::move(ask));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !store->activeTeam() || store->activeTeam()->id != team)
            co_return;
        if (failure) {
            // After a real failure the controls keep what was chosen and only the message appears.
            // m_confirmed has not moved, so the next edit still differs from it by the unsaved
            // change and sends that again.
            if (!isCancellation(failure))
                self->m_failure = APIError::userMessage(failure);
            // A cancelled question: the controls show what is saved.
            else if (self->m_lastEdit == run && self->m_confirmed)
                self->m_settings = self->m_confirmed;
            co_return;
        }
        self->m_failure = std::nullopt;
        // The baseline moves on even when a newer edit is pending, while the controls wait for the
        // answer to that newer one. Writing m_settings runs apply, which blocks the controls'
        // signals, so no further save follows.
        self->m_confirmed = answer->settings;
        // Only the latest edit's answer is taken, and taking it saves nothing.
        if (self->m_lastEdit == run && self->m_settings.value() != answer->settings)
            self->m_settings = answer->settings;
    }(QPointer<SideQuestSettingsSection>(this), &m_store, m_teamID, run, opened, settings));
}

void SideQuestSettingsSection::setDrivingDuty(const QString& id, bool on) {
    // The state before the click serves two purposes: the save compares against it, and a failure
    // restores it.
    const QList<SideQuests::DutyType> previous = m_dutyTypes.value();
    QList<SideQuests::DutyType> changed = previous;
    QList<QString> driving;
    // The request carries complete lists of IDs rather than the one change. If a is driving and b
    // is not, switching b on gives opened [a] and driving [a, b]; switching a off gives opened [a]
    // and an empty list.
    for (SideQuests::DutyType& type : changed) {
        if (type.id == id)
            type.drivingDuty = on;
        if (type.drivingDuty)
            driving.append(type.id);
    }
    QList<QString> opened;
    for (const SideQuests::DutyType& type : previous)
        if (type.drivingDuty)
            opened.append(type.id);
    // Shows the new state before the request is sent. The notifier rebuilds the boxes at this
    // point, while the toggled signal of one of them is still running.
    m_dutyTypes = changed;
    squadViewTasks().keep([](QPointer<SideQuestSettingsSection> self, AppStore* store, QString team,
                             QList<QString> opened, SideQuests::DrivingBody body,
                             QList<SideQuests::DutyType> before) -> QCoro::Task<void> {
        std::optional<SideQuests::SettingsPayload> answer;
        std::exception_ptr failure;
        try {
            const QString route = path(team);
            fieldmerge::Asker ask = BCClashQuestion::asker(self, QStringLiteral("team"));
            answer = co_await SideQuests::saveDrivingEdit(store->api(), route, opened, body.drivingDutyTypeIds,
                                                          std::move(ask));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !store->activeTeam() || store->activeTeam()->id != team)
            co_return;
        if (failure) {
            // Not saved (also when the question was cancelled): the boxes show the types as before.
            self->m_dutyTypes = before;
            if (!isCancellation(failure))
                self->m_failure = APIError::userMessage(failure);
            co_return;
        }
        // An answer may come without duty types; the list shown since the click then stays.
        if (answer->dutyTypes)
            self->m_dutyTypes = *answer->dutyTypes;
        self->m_failure = std::nullopt;
    }(QPointer<SideQuestSettingsSection>(this), &m_store, m_teamID, opened, SideQuests::DrivingBody{driving}, previous));
}

void SideQuestSettingsSection::rebuildDuties() {
    const QList<SideQuests::DutyType> types = m_dutyTypes.value();
    // apply runs for changes that do not concern the duties too. Comparing with the list last
    // shown keeps the boxes, and their focus, in place unless a type has really changed.
    if (types == m_shownDuties)
        return;
    m_shownDuties = types;
    QLayout* layout = m_duties->layout();
    // The box that was just toggled may be the sender: it goes later.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden straight away, because deleteLater only takes effect once control returns to
            // the event loop and the old box would otherwise show beside its replacement.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller, and deleting the item does not delete the
        // widget inside it. Both need their own clean-up.
        delete item;
    }
    for (const SideQuests::DutyType& type : types) {
        auto* box = new BCCheckBox(type.title, m_duties);
        box->setObjectName(QStringLiteral("side-quest-driving-") + type.id);
        // Set before the signal is connected, so filling the list does not look like a click and
        // start a save. The ID is captured as a copy, because the loop's reference ends with the
        // list.
        box->setChecked(type.drivingDuty);
        const QString id = type.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setDrivingDuty(id, on); });
        layout->addWidget(box);
    }
}

void SideQuestSettingsSection::apply() {
    const auto settings = m_settings.value();
    // Loading bar, error row and controls exclude each other: existing settings win, and without
    // them m_loadFailed picks between the other two.
    m_loading->setVisible(!settings && !m_loadFailed.value());
    m_loadError->setVisible(!settings && m_loadFailed.value());
    m_controls->setVisible(settings.has_value());
    if (settings) {
        // Showing a value must not count as an edit. The spin box limits what it is given to 0 to
        // 20, so a stored 25 would change it to 20, and without the block that change would be
        // saved over the 25.
        const QSignalBlocker a(m_scout), b(m_helper), c(m_driver), d(m_referee), e(m_allowance);
        m_scout->setChecked(settings->scout);
        m_helper->setChecked(settings->helper);
        m_driver->setChecked(settings->driver);
        m_referee->setChecked(settings->referee);
        m_allowance->setValue(int(settings->helperAllowance));
        m_allowanceLabel->setText(QStringLiteral("Duties everyone takes: ") + QString::number(settings->helperAllowance));
        // Duty types matter only to the Driver quest, so they are hidden when it is off or when
        // the Team has none. The boxes are still rebuilt while hidden and are up to date when they
        // appear.
        const bool duties = settings->driver && !m_dutyTypes.value().isEmpty();
        m_dutyHeading->setVisible(duties);
        m_duties->setVisible(duties);
        // Rebuilding replaces the boxes, including one that may have the keyboard focus after
        // being toggled, so it runs inside the focus helper.
        BCFocusReturn::keepAcross(m_duties, [this] { rebuildDuties(); });
    }
    m_failureLabel->setVisible(m_failure.value().has_value());
    m_failureLabel->setText(m_failure.value().value_or(QString()));
}

// --- Reveal ------------------------------------------------------------------------

QString SideQuestReveal::nextText(int index, qsizetype count) {
    // The index starts at 0 and the current pack is not counted as left: with 3 packs, index 0
    // gives "2 left", index 1 gives "1 left" and index 2 gives "Done".
    if (index + 1 < count)
        return QStringLiteral("Next pack · ") + QString::number(count - index - 1) + QStringLiteral(" left");
    return QStringLiteral("Done");
}

SideQuestReveal::SideQuestReveal(SideQuestStore* store, QList<SideQuests::Pack> packs, QString season, QWidget* parent)
    : QDialog(parent), m_store(store), m_packs(std::move(packs)), m_season(std::move(season)) {
    setObjectName(QStringLiteral("side-quest-reveal"));
    setWindowTitle(QStringLiteral("Side Quest Packs"));
    setProperty("bc.colorScheme", QStringLiteral("dark"));
    setModal(true);
    resize(420, 680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    m_title = questLabel(QString(), [] { return BC::Typography::subheadline(); }, BCColor::fixed(0xFFFFFF, 0.75), this,
                         QFont::Bold);
    m_title->setObjectName(QStringLiteral("side-quest-reveal-title"));
    m_title->setFontAdjustment([](QFont& f) {
        f.setWeight(QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        f.setCapitalization(QFont::AllUppercase);
    });
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);

    m_stage = new QWidget(this);
    // The stage has no layout: card, pack and strip are placed by hand so that they can overlap
    // and be moved by apply. Siblings stack in order of creation, so the card has to be made
    // before the pack to lie behind it.
    m_stage->setFixedSize(260, 400);
    column->addWidget(m_stage, 0, Qt::AlignHCenter);
    m_card = new QWidget(m_stage);
    m_card->setGeometry(10, 20, 240, 364);
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_pack = new SideQuestPackArt(1, m_season, false, m_stage);
    m_pack->setGeometry(5, 10, 250, 380);
    m_pack->setObjectName(QStringLiteral("side-quest-reveal-pack"));
    BCAccessible::setHidden(m_pack, false);
    BCAccessible::setHint(m_pack, QStringLiteral("Opens the pack"));
    BCAccessible::setCombined(m_pack);
    // The action, the button and the drag all end in openPack, where the phase check lets only the
    // first of them through.
    BCAccessible::setActions(m_pack, {{QStringLiteral("Press"), [this] { openPack(); }}});
    m_strip = new QWidget(m_stage);
    m_strip->setObjectName(QStringLiteral("side-quest-tear-strip"));
    // Covers the top 70 points of the pack at the same position. It is a separate widget that
    // stays put while the pack shifts under the pointer, so the positions measured in eventFilter
    // are not disturbed by the movement they cause.
    m_strip->setGeometry(5, 10, 250, 70);
    m_strip->setCursor(Qt::OpenHandCursor);
    m_strip->installEventFilter(this);

    auto* controls = new QVBoxLayout;
    controls->setSpacing(10);
    m_open = new BCButton(QStringLiteral("Open pack"), QStringLiteral("hand.draw"), BCButtonStyle::Variant::primary,
                          BCButtonStyle::Size::large, true, false, [this] { openPack(); }, this);
    m_open->setObjectName(QStringLiteral("sideQuestRevealOpen"));
    m_open->setMinimumHeight(50);
    controls->addWidget(m_open);
    m_hint = questLabel(QStringLiteral("or drag across the top"), [] { return BC::Typography::footnote(); },
                        BCColor::fixed(0xFFFFFF, 0.7), this);
    m_hint->setObjectName(QStringLiteral("side-quest-reveal-hint"));
    m_hint->setAlignment(Qt::AlignHCenter);
    controls->addWidget(m_hint);
    m_spinner = new BCProgressBar(QString(), std::nullopt, std::nullopt, this);
    m_spinner->setObjectName(QStringLiteral("side-quest-reveal-spinner"));
    controls->addWidget(m_spinner);
    m_next = new BCButton(QString(), QString(), BCButtonStyle::Variant::primary, BCButtonStyle::Size::large, true, false,
                          [this] { next(); }, this);
    m_next->setObjectName(QStringLiteral("sideQuestRevealNext"));
    m_next->setMinimumHeight(50);
    controls->addWidget(m_next);
    m_nextNote = questLabel(QStringLiteral("Your teammates see your medals on the leaderboard"),
                            [] { return BC::Typography::footnote(); }, BCColor::fixed(0xFFFFFF, 0.7), this);
    m_nextNote->setAlignment(Qt::AlignHCenter);
    controls->addWidget(m_nextNote);
    m_error = questLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::warning, this);
    m_error->setObjectName(QStringLiteral("side-quest-reveal-error"));
    m_error->setAlignment(Qt::AlignHCenter);
    controls->addWidget(m_error);
    column->addLayout(controls);
    column->addStretch(1);
    // Leaving keeps the packs not opened yet for later; a pack already torn is still recorded.
    auto* cancel = new BCButton(QStringLiteral("Cancel"), QString(), BCButtonStyle::Variant::ghost,
                                BCButtonStyle::Size::medium, false, false, [this] { reject(); }, this);
    cancel->setObjectName(QStringLiteral("sideQuestRevealCancel"));
    column->addWidget(cancel, 0, Qt::AlignHCenter);

    // Progress and errors of an opening live in the store, so the sheet follows them there.
    // Without a store it can still be shown and closed, but openPack does nothing.
    if (m_store)
        for (QUntypedBindable bindable : {QUntypedBindable(m_store->bindableOpening()),
                                          QUntypedBindable(m_store->bindableOpenError())})
            m_notifiers.push_back(bindable.addNotifier([this] { apply(); }));
    apply();
}

std::optional<SideQuests::Pack> SideQuestReveal::currentPack() const {
    // Gives no pack for an index outside the list, which covers a sheet started with an empty one.
    if (m_index >= 0 && m_index < m_packs.size())
        return m_packs.at(m_index);
    return std::nullopt;
}

void SideQuestReveal::openPack() {
    // A pack goes from closed to torn to revealed, and back to closed if opening fails. A second
    // press finds the phase already torn and returns, so one pack is not requested twice from this
    // sheet.
    if (m_phase != Phase::closed)
        return;
    const auto pack = currentPack();
    if (!pack || !m_store)
        return;
    // The phase changes before the request, so the pack is seen to tear right away and the strip
    // and the button are gone while the answer is awaited.
    m_phase = Phase::torn;
    apply();
    // As with the settings saves, the state travels in parameters, not captures. The task is kept
    // outside the dialog, and the store is held through its own pointer, so closing the sheet
    // leaves only the display part below undone.
    squadViewTasks().keep([](QPointer<SideQuestReveal> self, QPointer<SideQuestStore> store,
                             SideQuests::Pack current) -> QCoro::Task<void> {
        std::optional<SideQuests::Pack> opened;
        if (store)
            opened = co_await store->open(current);
        if (!self)
            co_return;
        // A missing store and a failed opening end the same way: the pack closes and returns to
        // its place, ready for another try. The reason is not set here; apply reads it from the
        // store's openError.
        if (!opened) {
            self->m_phase = Phase::closed;
            self->m_drag = 0;
            self->apply();
            co_return;
        }
        // Stored before apply runs, because apply prefers the opened pack over the one from the
        // list when it chooses the card.
        self->m_opened = opened;
        self->m_phase = Phase::revealed;
        self->apply();
        if (!BCEnvironment::instance().reduceMotion()) {
            // One full turn of the card.
            auto* turn = new QVariantAnimation(self);
            turn->setStartValue(0.0);
            turn->setEndValue(360.0);
            turn->setDuration(900);
            turn->setEasingCurve(QEasingCurve::OutCubic);
            QPointer<SideQuestReveal> reveal = self;
            QObject::connect(turn, &QVariantAnimation::valueChanged, self, [reveal](const QVariant& v) {
                if (reveal) {
                    // The angle is also kept in a member, since apply sets the card's turn from
                    // it; otherwise a store notification in mid-turn would snap the card back. The
                    // end value of 360 looks the same as 0.
                    reveal->m_turn = v.toDouble();
                    if (reveal->m_turned)
                        reveal->m_turned->setTurn(reveal->m_turn, 1.0);
                }
            });
            // The animation is the timer's context object and the dialog's child. If the sheet is
            // closed within the 150 ms, both go and the callback does not run. Otherwise it starts
            // then, runs for 900 ms and deletes itself.
            QTimer::singleShot(150, turn, [turn] { turn->start(QAbstractAnimation::DeleteWhenStopped); });
        }
    }(QPointer<SideQuestReveal>(this), m_store, *pack));
}

void SideQuestReveal::next() {
    if (m_index + 1 < m_packs.size())
        advance();
    else
        accept();
}

void SideQuestReveal::advance() {
    ++m_index;
    // What belongs to the last pack has to be cleared before the next one is shown. A leftover
    // m_opened would put the previous card behind the new pack as soon as it is torn.
    m_opened = std::nullopt;
    m_turn = 0;
    m_drag = 0;
    m_phase = Phase::closed;
    apply();
}

void SideQuestReveal::dragTo(double dx) {
    if (m_phase != Phase::closed)
        return;
    // Only stores the distance; apply turns it into a slight shift of 4 percent, so dragging 100
    // points to the right moves the pack by 4.
    m_drag = dx;
    apply();
}

void SideQuestReveal::endDrag(double dx) {
    if (m_phase != Phase::closed)
        return;
    // The total distance at release decides. A drag that is too short puts the pack back and
    // leaves the phase closed, so it can be tried again.
    if (swipeOpens(dx)) {
        m_drag = dx;
        openPack();
        return;
    }
    m_drag = 0;
    apply();
}

bool SideQuestReveal::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_strip)
        return QDialog::eventFilter(watched, event);
    // Events that are not mouse events give null here and take the normal route.
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QDialog::eventFilter(watched, event);
    const QPointF at = mouse->position();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Only the left button sets a starting point. Moves without one are swallowed but have no
        // effect.
        if (mouse->button() == Qt::LeftButton) {
            m_pressAt = at;
            m_dragging = false;
        }
        return true;
    case QEvent::MouseMove:
        if (m_pressAt) {
            // The distance counts in both directions, but only the sideways part moves the pack.
            // From a press at (20, 30) to (26, 38) the distance is hypot(6, 8) = 10, so the drag
            // starts and dragTo gets 6.
            const QPointF moved = at - *m_pressAt;
            // A drag starts after 10 points of movement in any direction.
            if (!m_dragging && std::hypot(moved.x(), moved.y()) >= 10)
                m_dragging = true;
            if (m_dragging)
                dragTo(moved.x());
        }
        return true;
    case QEvent::MouseButtonRelease:
        // A press and release without a drag does nothing, so a plain click on the strip does not
        // open the pack. The starting point is cleared afterwards in either case, so that later
        // moves are not measured from it.
        if (m_pressAt && m_dragging)
            endDrag(at.x() - m_pressAt->x());
        m_pressAt.reset();
        m_dragging = false;
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void SideQuestReveal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The centre sits slightly above the middle, and beyond the radius of 520 the outer colour
    // simply continues, so a larger window is filled as well.
    QRadialGradient background(QPointF(width() * 0.5, height() * 0.42), 520);
    background.setColorAt(0, QColor(58, 47, 208));
    background.setColorAt(1, QColor(7, 20, 46));
    p.fillRect(rect(), background);
}

void SideQuestReveal::apply() {
    // The whole sheet is derived again from phase, index, drag and store on each call. It can
    // therefore be run at any time, and a handler only has to change the state and then call it.
    const bool reduce = BCEnvironment::instance().reduceMotion();
    const auto current = currentPack();
    m_title->setText(m_phase == Phase::revealed ? QStringLiteral("Unlocked") : QStringLiteral("You unlocked a Side Quest"));
    // The card behind the pack, rising out of it while the pack is torn.
    const std::optional<SideQuests::Pack> cardPack = m_opened ? m_opened : current;
    const bool showCard = m_phase != Phase::closed && cardPack.has_value();
    // apply runs on every step of a drag, so the card is rebuilt only when its spoken label
    // changes. The label holds title and points: if the opened pack comes back with other points
    // than the listed one, a new card replaces the first.
    if (showCard && (!m_cardArt || m_cardArt->accessibleName() != SideQuestCardArt::spokenLabel(*cardPack))) {
        delete m_turned;
        m_cardArt = new SideQuestCardArt(*cardPack, m_season);
        // The ratio is the same 1.4 that SideQuestCardArt uses for its height, so at 240 wide the
        // card is 336 high and fits the 364 of its holder.
        m_turned = new TurnedArt(m_cardArt, 1.4, m_card);
        m_turned->setObjectName(QStringLiteral("side-quest-reveal-card"));
        m_card->layout()->addWidget(m_turned);
    }
    if (m_turned)
        m_turned->setTurn(m_turn, 1.0);
    m_card->setVisible(showCard);
    // Tearing moves the two apart: the card goes up from 20 to -40 while the pack goes down from
    // 10 to 100. Once the card is revealed it returns to 20 and the pack is hidden.
    m_card->move(10, m_phase == Phase::torn ? -40 : 20);
    m_pack->setVisible(m_phase != Phase::revealed);
    m_pack->setPack(m_index + 1, m_phase == Phase::torn);
    m_pack->move(5 + (m_phase == Phase::closed ? int(m_drag * 0.04) : 0), m_phase == Phase::torn ? 100 : 10);
    m_pack->setAccessibleName(QStringLiteral("Side Quest Pack, ") + (current ? current->title() : QString()));
    // The strip is offered only for a closed pack and not under reduced motion, where the button
    // and the accessible action still open it. It is raised again to stay above the pack and
    // receive the mouse.
    m_strip->setVisible(m_phase == Phase::closed && !reduce);
    m_strip->raise();
    const bool opening = m_store && m_store->opening();
    m_open->setVisible(m_phase == Phase::closed);
    // The store may be busy with an opening that this sheet's phase does not reflect, so the
    // button follows the store as well.
    m_open->setEnabled(!opening);
    m_hint->setVisible(m_phase == Phase::closed);
    m_spinner->setVisible(m_phase == Phase::torn);
    m_next->setVisible(m_phase == Phase::revealed);
    m_next->setTitle(nextText(m_index, m_packs.size()));
    m_nextNote->setVisible(m_phase == Phase::revealed);
    const auto error = m_store ? m_store->openError() : std::nullopt;
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    update();
}

// --- Screen ------------------------------------------------------------------------

SideQuestsView::Model SideQuestsView::compute() const {
    Model model;
    SideQuestStore* quests = m_quests.value();
    model.coach = m_store.isCoach();
    if (const auto team = m_store.activeTeam())
        model.teamID = team->id;
    // Coach and team are filled in before this return, so they are valid even while no store
    // exists.
    if (!quests)
        return model;
    // A board wins over an error: when a later load fails, the board already there stays on
    // screen. The failure page appears only when there is nothing to show.
    if (const auto board = quests->board()) {
        model.state = Model::State::board;
        model.board = board;
    } else if (const auto error = quests->loadError()) {
        model.state = Model::State::failed;
        model.error = *error;
    } else {
        model.state = Model::State::loading;
    }
    return model;
}

SideQuestsView::SideQuestsView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_render(this, [this] { return compute(); }, [this](const Model& m) { apply(m); }),
      m_sheet(this, &m_revealing, [this](const QList<SideQuests::Pack>& packs) { return revealSheet(packs); }) {
    setObjectName(QStringLiteral("side-quests"));
    setProperty("navigationTitle", QStringLiteral("Side Quests"));
    setWindowTitle(QStringLiteral("Side Quests"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);
    m_empty = new QWidget;
    m_states->addWidget(m_empty);
    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    loading->setContentsMargins(20, 20, 20, 20);
    auto* progress = new BCProgressBar(QString::fromUtf8("Loading your Side Quests…"), std::nullopt);
    progress->setObjectName(QStringLiteral("side-quests-loading"));
    loading->addWidget(progress);
    loading->addStretch(1);
    m_states->addWidget(m_loading);
    m_failedPage = new QWidget;
    m_failedColumn = new QVBoxLayout(m_failedPage);
    m_failedColumn->setContentsMargins(20, 20, 20, 20);
    // The stretch is the column's only fixed entry. apply inserts the recovery view at index 0,
    // above it, so the view sits at the top of the page.
    m_failedColumn->addStretch(1);
    m_states->addWidget(m_failedPage);
    auto* boardPage = new ScreenContent(16, 600, false);
    m_boardPage = boardPage;
    m_states->addWidget(m_boardPage);

    m_tasks = new BCViewTasks(this);
    // The key is just the team's ID, or an invalid QVariant when no team is active, so the board
    // task is bound to which team it is and not to its other details.
    const auto teamKey = [this] {
        const auto team = m_store.activeTeam();
        return team ? QVariant(team->id) : QVariant();
    };
    m_tasks->task(QStringLiteral("board"), [this](CancellationToken) { return loadBoard(); }, teamKey());
    // The window's Refresh: the board as the server holds it now.
    BCRefresh::provide(this, [this] { m_tasks->restart(QStringLiteral("board")); });
    connect(&m_store, &AppStore::activeTeamChanged, this,
            [this, teamKey] { m_tasks->setKey(QStringLiteral("board"), teamKey()); });
}

SideQuestsView::~SideQuestsView() = default;

QCoro::Task<void> SideQuestsView::loadBoard() {
    const auto team = m_store.activeTeam();
    if (!team)
        co_return;
    // The store is reused while the team stays the same, so a refresh keeps the present board
    // visible until the new one arrives.
    if (!m_owned || m_owned->teamID() != team->id) {
        QPointer<AppStore> central(&m_store);
        // An open sheet works with the store about to be replaced and with packs of the previous
        // team, so it is dismissed first.
        m_revealing = std::nullopt;
        auto fresh = std::make_unique<SideQuestStore>(team->id, &m_store.api(), [central](std::exception_ptr error) {
            if (central)
                central->handleSessionExpiry(error);
        });
        // The order matters: moving fresh into m_owned destroys the previous store, and m_quests
        // must already point to the new one by then. The other way round, compute could read
        // through a dangling pointer.
        m_quests = fresh.get();
        m_owned = std::move(fresh);
    }
    co_await sideQuestLoad(QPointer<SideQuestStore>(m_owned.get()));
}

QCoro::Task<void> SideQuestsView::refresh() {
    // Until loadBoard has created a store the pointer is null, and this ends without doing
    // anything.
    co_await sideQuestLoad(QPointer<SideQuestStore>(m_owned.get()));
}

QDialog* SideQuestsView::revealSheet(const QList<SideQuests::Pack>& packs) {
    SideQuestStore* quests = m_quests.value();
    const auto board = quests ? quests->board() : std::nullopt;
    return new SideQuestReveal(quests, packs, board ? board->season : QString());
}

void SideQuestsView::apply(const Model& model) {
    switch (model.state) {
    case Model::State::empty: m_states->setCurrentWidget(m_empty); return;
    case Model::State::loading: m_states->setCurrentWidget(m_loading); return;
    case Model::State::failed:
        // The recovery view is replaced only when its message changes, so failing again with the
        // same text leaves it and its retry button in place. The button holds a QPointer, since
        // the store can be exchanged while the page is still there.
        if (!m_recovery || m_recoveryText != model.error) {
            delete m_recovery;
            QPointer<SideQuestStore> quests(m_quests.value());
            m_recovery = new RecoveryView(QString::fromUtf8("Side Quests couldn’t load"), model.error,
                                          [quests] { return sideQuestLoad(quests); }, m_failedPage);
            m_recovery->setObjectName(QStringLiteral("side-quests-recovery"));
            m_recoveryText = model.error;
            m_failedColumn->insertWidget(0, m_recovery);
        }
        m_states->setCurrentWidget(m_failedPage);
        return;
    case Model::State::board: break;
    }
    // Switches the page before the comparison below, because an unchanged board can follow a
    // loading or failure page and must then be brought back without being rebuilt.
    m_states->setCurrentWidget(m_boardPage);
    if (m_shown == model)
        return;
    // The settings section keeps its own state while the board changes around it.
    const bool sameTeamSettings = m_shown && m_shown->teamID == model.teamID && m_shown->coach == model.coach;
    // Recorded after sameTeamSettings was worked out, which needs the previous model.
    m_shown = model;
    // The section keeps the team ID it was built with, so it cannot be carried over to another
    // team. It also goes when the coach flag changes.
    if (!sameTeamSettings) {
        delete m_settings;
        m_settings = nullptr;
    }
    // Taken out of the old body first, since deleting a widget deletes its children and would take
    // the section with its running edits along.
    if (m_settings)
        m_settings->setParent(nullptr);
    delete m_boardBody;
    m_boardBody = new QWidget;
    m_boardBody->setObjectName(QStringLiteral("side-quests-board"));
    auto* column = new QVBoxLayout(m_boardBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // In the board state compute has always set the board, so it can be dereferenced here.
    const SideQuests::Board& board = *model.board;
    auto* season = questLabel(SideQuestTexts::seasonLine(board.season), [] { return BC::Typography::subheadline(); },
                              BC::Colors::muted, m_boardBody);
    season->setObjectName(QStringLiteral("side-quests-season"));
    column->addWidget(season);

    // Only packs without an opening date are still to open.
    const QList<SideQuests::Pack> packs = board.unopenedPacks();
    if (!packs.isEmpty()) {
        auto* card = questCard(nullptr);
        auto* rows = new QVBoxLayout(card);
        rows->setContentsMargins(16, 12, 16, 12);
        rows->setSpacing(12);
        // Read once, so that all rows are dated against the same moment.
        const QDateTime moment = now();
        for (const SideQuests::Pack& pack : packs) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            auto* art = new SideQuestPackArt(1, board.season, false, card);
            // At 44 wide the art is below the 60 that showsTexts asks for, and its height works
            // out as 44 * 36 / 25 = 63.36, rounded up to 64.
            art->setFixedWidth(44);
            row->addWidget(art);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(questLabel(pack.title(), [] { return BC::Typography::headline(); }, BC::Colors::ink, card));
            texts->addWidget(questLabel(SideQuestTexts::unlocked(pack.unlockedAt, moment),
                                        [] { return BC::Typography::footnote(); }, BC::Colors::muted, card));
            row->addLayout(texts, 1);
            row->addSpacing(8);
            // The pack is captured as a copy, because the model it came from can be replaced while
            // the button exists. A single pack is passed as a list of one, so both buttons use the
            // same sheet.
            auto* open = new BCButton(QStringLiteral("Open"), QString(), BCButtonStyle::Variant::primary,
                                      BCButtonStyle::Size::small, false, false,
                                      [this, pack] { reveal({pack}); }, card);
            open->setObjectName(QStringLiteral("sideQuestOpen-") + pack.id);
            row->addWidget(open);
            rows->addLayout(row);
        }
        // With one pack this would do the same as the button in its row, so it appears from two
        // on.
        if (packs.size() >= 2) {
            auto* all = new BCButton(QStringLiteral("Open all ") + QString::number(packs.size()),
                                     QStringLiteral("square.stack.3d.up"), BCButtonStyle::Variant::secondary,
                                     BCButtonStyle::Size::medium, true, false, [this, packs] { reveal(packs); }, card);
            all->setObjectName(QStringLiteral("sideQuestOpenAll"));
            all->setMinimumHeight(44);
            rows->addWidget(all);
        }
        auto* section = new SurfaceSection(SideQuestTexts::packsTitle(packs.size()), {card}, m_boardBody);
        section->setObjectName(QStringLiteral("side-quests-packs"));
        column->addWidget(section);
    }
    // Independent of the packs above: with all quests turned off, packs earned earlier can still
    // be opened.
    if (board.quests.isEmpty()) {
        auto* none = questLabel(QString::fromUtf8("Your Coach hasn’t turned on any Side Quests yet."),
                                [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_boardBody);
        none->setObjectName(QStringLiteral("side-quests-none"));
        column->addWidget(none);
    }
    for (const SideQuests::Progress& progress : board.quests)
        column->addWidget(new SideQuestCard(progress, m_boardBody));
    if (model.coach && model.teamID) {
        // Created only if none was carried over. Either way it is then given to the new body, and
        // its loaded values and edits survive the rebuild.
        if (!m_settings)
            m_settings = new SideQuestSettingsSection(m_store, *model.teamID);
        m_settings->setParent(m_boardBody);
        column->addWidget(m_settings);
    }
    column->addStretch(1);
    // The cast holds because the constructor stores a ScreenContent in m_boardPage, and it has to
    // stay that type.
    static_cast<ScreenContent*>(m_boardPage)->addWidget(m_boardBody);
}
