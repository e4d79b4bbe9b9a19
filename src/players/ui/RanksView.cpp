#include "players/ui/RanksView.h"

#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCDivider.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSheet.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"
#include "design/BCViewTasks.h"
#include "design/BCRefresh.h"
#include "design/BrindleTokens.h"
#include "design/RecoveryView.h"
#include "design/ScreenContent.h"
#include "design/views/DisclosureRow.h"
#include "design/views/TeamContextView.h"
#include "playercards/ui/BenchmarkBoardsLens.h"
#include "playercards/ui/MyCardLens.h"
#include "players/ui/LeaderboardRows.h"
#include "players/ui/PlayerInsightsViews.h"
#include "players/ui/PlayerPeekView.h"
#include "players/ui/PlayerViewTasks.h"
#include "store/AppStore.h"

#include <QActionEvent>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

// The middle stops of the medal gradients.
BCColor ranksMedalTint(SideQuests::Medal medal) {
    switch (medal) {
    case SideQuests::Medal::bronze: return BCColor::fixed(0xB8743A, 1);
    case SideQuests::Medal::silver: return BCColor::fixed(0x9AA8BF, 1);
    case SideQuests::Medal::gold: return BCColor::fixed(0xD6A516, 1);
    }
    return BCColor::fixed(0x9AA8BF, 1);
}

QCoro::Task<void> ranksRefresh(QPointer<AppStore> store) {
    if (!store || !store->activeTeam())
        co_return;
    AppStore* central = store;
    co_await central->loadLeaderboard(); // joins a load already running
}

} // namespace

// --- The metric menu's button ------------------------------------------------------

RanksMetricButton::RanksMetricButton(QString title, QWidget* parent) : QToolButton(parent), m_title(std::move(title)) {
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive())
        ensureMenu();
}

RanksMetricButton::~RanksMetricButton() { QAccessible::removeActivationObserver(this); }

QMenu* RanksMetricButton::ensureMenu() {
    if (!menu()) {
        auto* made = new QMenu(m_title, this);
        made->addActions(actions());
        setMenu(made);
    }
    return menu();
}

void RanksMetricButton::accessibilityActiveChanged(bool active) {
    if (active)
        ensureMenu();
}

void RanksMetricButton::actionEvent(QActionEvent* event) {
    QToolButton::actionEvent(event);
    // A menu made before all the choices came takes the later ones too (not the action that
    // stands for the menu itself).
    if (QMenu* shown = menu(); shown && event->action() != shown->menuAction()) {
        if (event->type() == QEvent::ActionAdded && !shown->actions().contains(event->action()))
            shown->addAction(event->action());
        else if (event->type() == QEvent::ActionRemoved)
            shown->removeAction(event->action());
    }
}

bool RanksMetricButton::event(QEvent* event) {
    // Before the button's own handling and the watchers of its keys, which open the menu or
    // look for it: the focus comes before any key reaches the button.
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        ensureMenu();
        break;
    default:
        break;
    }
    return QToolButton::event(event);
}

// --- Lenses ------------------------------------------------------------------------

namespace RanksLenses {

QString rawValue(RanksLens lens) {
    switch (lens) {
    case RanksLens::points: return QStringLiteral("Leaderboard");
    case RanksLens::benchmarks: return QStringLiteral("Benchmarks");
    case RanksLens::card: return QStringLiteral("My card");
    }
    return {};
}

std::optional<RanksLens> fromRawValue(const QString& text) {
    for (RanksLens lens : allCases)
        if (rawValue(lens) == text)
            return lens;
    return std::nullopt;
}

} // namespace RanksLenses

// --- Ranking row -------------------------------------------------------------------

QString RankingRow::shownName(const QString& name) {
    return name.trimmed().isEmpty() ? QStringLiteral("Team member") : name;
}

QString RankingRow::valueLabel(RankMetric metric) {
    return metric == RankMetric::points ? QStringLiteral("Team Points") : QStringLiteral("sessions");
}

QList<BCRankRow::Mark> RankingRow::marks(const Leaderboard::Entry& entry) {
    QList<BCRankRow::Mark> out;
    for (const SideQuests::EarnedMedal& medal : entry.sideQuestMedals.value_or(QList<SideQuests::EarnedMedal>()))
        out.append({QStringLiteral("medal.fill"), ranksMedalTint(medal.medal),
                    SideQuests::title(medal.quest) + u' ' + SideQuests::displayName(medal.medal)});
    return out;
}

QString RankingRow::spokenLabel(const Leaderboard::Entry& entry, qint64 rank, bool isViewer, RankMetric metric) {
    QString label = RankMetrics::rawValue(metric) + QStringLiteral(" rank ") + QString::number(rank) +
                    QStringLiteral(", ") + entry.name;
    if (entry.isGuest.value_or(false))
        label += QStringLiteral(", guest");
    if (isViewer)
        label += QStringLiteral(", you");
    return label + QStringLiteral(", ") + RankMetrics::valueText(metric, entry);
}

// --- The row's drawn parts ------------------------------------------------------------

namespace {

constexpr int kRankingRowPaddingX = 16;
constexpr int kRankingRowPaddingY = 10;
constexpr int kRankingRowSpacing = 12;
constexpr int kRankingRowContentMinimum = 40; // the kit's row is at least 60 high with its paddings
constexpr int kRankingRowTrailingSpacing = 6;
constexpr int kRankingRowNameMinimum = 48;
constexpr double kRankingBadgeGap = 4;
constexpr double kRankingBadgeSymbolScale = 0.8;
constexpr double kRankingBadgePadding = 6;
constexpr double kRankingBadgeHeight = 20;

// The fonts the rows draw with, made once for each text size: every row asks for them at each
// of its measures and paints.
struct RankingFonts {
    BC::DynamicTypeSize size;
    QFont headline; // the name, the value and a rank off the disc
    QFont disc;     // a rank on its disc
    QFont badge;
    double markPixels;
};

const RankingFonts& rankingFonts() {
    static std::optional<RankingFonts> kept;
    const BC::DynamicTypeSize size = BCEnvironment::instance().typeSize();
    if (!kept || kept->size != size) {
        QFont badge = BC::font(BC::TextStyle::caption, QFont::Medium, size);
        badge.setWeight(QFont::DemiBold);
        const QFont footnote = BC::font(BC::TextStyle::footnote, QFont::Normal, size);
        kept = RankingFonts{size, BC::font(BC::TextStyle::headline, QFont::DemiBold, size),
                            BC::font(BC::TextStyle::subheadline, QFont::Bold, size), badge,
                            footnote.pixelSize() > 0 ? double(footnote.pixelSize()) : footnote.pointSizeF()};
    }
    return *kept;
}

const QFont& rankingRankFont(bool disc) { return disc ? rankingFonts().disc : rankingFonts().headline; }

const QFont& rankingBadgeFont() { return rankingFonts().badge; }

// The texts the rows draw, shaped once for all of them.
BCTextLines& rankingRowLines() {
    static BCTextLines lines(1024);
    return lines;
}

// A text's one-line extent as a plain label measures it (see BCTextLabel), kept per font, device
// resolution and text; a wrapping label's widened until the whole text holds on its line at
// that width. A plain line is measured on the layout the rows draw it from, so that a row's
// texts are shaped once, for its measure and its paints alike.
QSize rankingLineSize(const QFont& font, int dpi, const QString& text, bool wraps) {
    static QHash<std::pair<std::pair<QFont, int>, QString>, QSize> kept;
    const std::pair<std::pair<QFont, int>, QString> key({font, dpi}, QLatin1Char(wraps ? 'w' : 'n') + text);
    if (const auto it = kept.constFind(key); it != kept.constEnd())
        return *it;
    if (kept.size() > 4096)
        kept.clear();
    QSize size;
    if (BCTextLines::isPlainLine(text, font) && !text.isEmpty() && !text.back().isSpace()) {
        QTextLayout& layout =
            rankingRowLines().kept(text, font, dpi, text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        QTextLine line = layout.lineAt(0);
        size = QSize(int(std::ceil(line.naturalTextWidth())), int(std::ceil(line.ascent() + line.descent())));
        if (wraps) {
            // The line broken again over the text already shaped, at each width tried: first laid
            // out at no width, so that none keeps the breaks of a wider one.
            for (int i = 0; i < 4; ++i) {
                line.setLineWidth(0);
                line.setLineWidth(size.width());
                if (line.textStart() == 0 && line.textLength() == text.size())
                    break;
                size.rwidth() += 1;
            }
            // Back to the one line the rows draw.
            line.setLineWidth(0);
            line.setLineWidth(0x01000000);
        }
    } else {
        size = QFontMetrics(font).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::TextExpandTabs, text).size();
    }
    kept.insert(key, size);
    return size;
}

// A compact badge's text extent on one line (see BCBadge), kept per font and text.
QSizeF rankingBadgeText(const QFont& font, const QString& text) {
    static QHash<std::pair<QFont, QString>, QSizeF> kept;
    const std::pair<QFont, QString> key(font, text);
    if (const auto it = kept.constFind(key); it != kept.constEnd())
        return *it;
    if (kept.size() > 4096)
        kept.clear();
    const QFontMetricsF fm(font);
    const QRectF br = fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextWordWrap, text);
    return *kept.insert(key, QSizeF(br.width(), std::max(br.height(), fm.height())));
}

double rankingBadgeLead(const QFont& font, const QString& symbol) {
    return symbol.isEmpty() ? 0 : BCIcon::boxSize(font.pixelSize() * kRankingBadgeSymbolScale) + kRankingBadgeGap;
}

// The rank column's width for a rank off the disc, as the kit's column measures it.
double rankingRankAdvance(const QFont& font, const QString& text) {
    static QHash<std::pair<QFont, QString>, double> kept;
    const std::pair<QFont, QString> key(font, text);
    if (const auto it = kept.constFind(key); it != kept.constEnd())
        return *it;
    if (kept.size() > 4096)
        kept.clear();
    return *kept.insert(key, QFontMetricsF(font).horizontalAdvance(text));
}

double rankingMarkPixels() { return rankingFonts().markPixels; }

} // namespace

// What a drawn row keeps (its picture's photo) and the places of its parts.
struct RankingRow::Drawn {
    explicit Drawn(RankingRow* row) : photo([row] { row->update(); }) {}

    struct Trailing {
        DrawnPart::Kind kind;
        QString text;   // a badge's title
        QString symbol; // a badge's symbol or a mark
        BCColor foreground;
        BCColor background;
        QSize size;
        QRect rect;
    };
    // Whether the row draws its parts (else the kit's row shows).
    bool shown = false;
    BCAvatarPhoto photo;

    // Filled by place().
    bool disc = false;
    QString rankText;
    QString nameText;
    QString initials;
    QString valueText;
    QRect rank;
    QRect picture;
    QRect nameRect;
    QRect value;
    QList<Trailing> trailing;
    QSize hint;
    QSize rankSize, pictureSize, nameSize, valueSize;
    int lineHeight = 0, lineWidth = 0, trailingHeight = 0, contentHeight = 0;
    bool fits = false;
    // What the places were worked out for: the row's size, and the member's and the text size's
    // changes counted (places are asked for at every resize, paint and measure).
    QSize placedSize{-1, -1};
    int placedVersion = -1;
    int version = 0;
};

RankingRow::RankingRow(AppStore& store, Leaderboard::Entry entry, qint64 rank, bool isViewer, RankMetric metric,
                       QWidget* parent)
    : QAbstractButton(parent), m_store(store), m_entry(std::move(entry)), m_rank(rank), m_isViewer(isViewer),
      m_metric(metric), m_drawn(std::make_unique<Drawn>(this)),
      m_picture(this, [this] { return std::pair(m_entry.id, m_store.avatarURL(m_entry.id, m_entry.image)); },
                [this](const std::pair<QString, std::optional<QUrl>>& picture) {
                    if (m_row)
                        m_row->setImageURL(picture.second);
                    else if (m_drawn->shown)
                        m_drawn->photo.setURL(picture.second);
                }) {
    setObjectName(QStringLiteral("leaderboard-row-") + m_entry.id);
    setCursor(Qt::PointingHandCursor);
    // Made with its picture, so that the picture's first render finds nothing to change.
    if (drawsAt(QSize()))
        showDrawn();
    else
        showComposed();
    setAccessibleName(spokenLabel(m_entry, rank, isViewer, metric));
    // Once the kit's parts have taken the new text size.
    BCKit::onTypeSizeChanged(this, [this] {
        ++m_drawn->version;
        updateGeometry();
        QMetaObject::invokeMethod(this, [this] { chooseForm(); updateGeometry(); }, Qt::QueuedConnection);
    });
}

RankingRow::~RankingRow() = default;

bool RankingRow::drawsAt(QSize size) const {
    if (BCKit::accessibilitySize() || layoutDirection() != Qt::LeftToRight)
        return false;
    // A name drawn as one plain line from the left (as its label would draw it).
    const QString name = shownName(m_entry.name);
    if (name.isEmpty() || name.back().isSpace() || name.isRightToLeft() ||
        !BCTextLines::isPlainLine(name, rankingFonts().headline))
        return false;
    if (size.isEmpty())
        return true; // not placed yet
    place(size);
    return m_drawn->fits;
}

// The parts' sizes (and the row's size hint) for the member shown at the text size in effect.
void RankingRow::measure() const {
    Drawn& d = *m_drawn;
    // The rank column: the plain number, on a disc for the first three ranks.
    d.disc = m_rank >= 1 && m_rank <= 3;
    d.rankText = BCRankRow::rankText(int(m_rank));
    const QFont rankFont = rankingRankFont(d.disc);
    const double rankHeight = QFontMetricsF(rankFont).height();
    d.rankSize = d.disc ? QSize(32, int(std::max(30.0, std::ceil(rankHeight))))
                        : QSize(int(std::max(32.0, std::ceil(rankingRankAdvance(rankFont, d.rankText)))),
                                int(std::ceil(rankHeight)));
    const double diameter = BCAvatar::diameter(BCAvatar::Size::md, BC::typeScale(BCEnvironment::instance().typeSize()));
    const int side = int(std::ceil(diameter + (m_isViewer ? 8 : 0)));
    d.pictureSize = QSize(side, side);
    // The headline as the row's painter takes it (see paintEvent), measured on this device.
    const QFont headline(rankingFonts().headline.resolve(font()), this);
    const int dpi = logicalDpiY();
    d.nameText = shownName(m_entry.name);
    d.initials = BCAvatar::initials(d.nameText);
    d.nameSize = rankingLineSize(headline, dpi, d.nameText, true);
    d.valueText = BCRankRow::formattedValue(RankMetrics::value(m_metric, m_entry));
    d.valueSize = rankingLineSize(headline, dpi, d.valueText, false);
    // After the name: the badges, then the marks.
    d.trailing.clear();
    const QFont badgeFont = rankingBadgeFont();
    const auto badge = [&](const QString& text, const QString& symbol, BCBadge::Tone tone) {
        const QSizeF t = rankingBadgeText(badgeFont, text);
        const double w = 2 * kRankingBadgePadding + rankingBadgeLead(badgeFont, symbol) + t.width();
        d.trailing.append({DrawnPart::Kind::badge, text, symbol, BCBadge::foreground(tone), BCBadge::background(tone),
                           QSize(int(std::ceil(w)), int(std::ceil(std::max(kRankingBadgeHeight, t.height())))), {}});
    };
    if (m_isViewer)
        badge(QStringLiteral("You"), QString(), BCBadge::Tone::accent);
    if (m_entry.isGuest.value_or(false))
        badge(QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), BCBadge::Tone::violet);
    const QList<BCRankRow::Mark> shownMarks = marks(m_entry);
    if (!shownMarks.isEmpty()) {
        const int markSide = int(std::ceil(BCIcon::boxSize(rankingMarkPixels())));
        for (const BCRankRow::Mark& mark : shownMarks)
            d.trailing.append({DrawnPart::Kind::mark, QString(), mark.symbol, mark.tint, mark.tint,
                               QSize(markSide, markSide), {}});
    }
    int trailingWidth = 0;
    d.trailingHeight = 0;
    for (const Drawn::Trailing& part : std::as_const(d.trailing)) {
        trailingWidth += (trailingWidth > 0 ? kRankingRowTrailingSpacing : 0) + part.size.width();
        d.trailingHeight = std::max(d.trailingHeight, part.size.height());
    }
    const bool hasTrailing = !d.trailing.isEmpty();
    d.lineHeight = hasTrailing ? std::max(d.nameSize.height(), d.trailingHeight) : d.nameSize.height();
    d.lineWidth = std::max(d.nameSize.width() + (hasTrailing ? kRankingRowTrailingSpacing + trailingWidth : 0),
                           std::max(kRankingRowNameMinimum, trailingWidth));
    d.contentHeight = std::max({kRankingRowContentMinimum, d.rankSize.height(), d.pictureSize.height(), d.lineHeight,
                                d.valueSize.height()});
    d.hint = QSize(2 * kRankingRowPaddingX + d.rankSize.width() + d.pictureSize.width() + d.lineWidth +
                       d.valueSize.width() + 3 * kRankingRowSpacing,
                   2 * kRankingRowPaddingY + d.contentHeight);
}

void RankingRow::place(QSize size) const {
    Drawn& d = *m_drawn;
    if (d.placedVersion == d.version && d.placedSize == size)
        return;
    if (d.placedVersion != d.version) {
        d.placedVersion = d.version;
        measure();
    }
    d.placedSize = size;
    if (size.isEmpty()) {
        d.fits = false;
        return;
    }
    // In a row of `size`, as the kit's row lays them out: each part centred across the
    // content's height, the name's column taking the width the others leave.
    const QRect content(kRankingRowPaddingX, kRankingRowPaddingY, size.width() - 2 * kRankingRowPaddingX,
                        size.height() - 2 * kRankingRowPaddingY);
    const int nameColumn = content.width() - d.rankSize.width() - d.pictureSize.width() - d.valueSize.width() -
                           3 * kRankingRowSpacing;
    d.fits = nameColumn >= d.lineWidth && content.height() >= d.contentHeight;
    const auto centred = [&](int x, QSize s) {
        return QRect(x, content.top() + (content.height() - s.height()) / 2, s.width(), s.height());
    };
    d.rank = centred(content.left(), d.rankSize);
    d.picture = centred(d.rank.right() + 1 + kRankingRowSpacing, d.pictureSize);
    const QRect line = centred(d.picture.right() + 1 + kRankingRowSpacing, QSize(nameColumn, d.lineHeight));
    d.value = centred(content.right() + 1 - d.valueSize.width(), d.valueSize);
    if (d.trailing.isEmpty()) {
        d.nameRect = line;
        return;
    }
    d.nameRect = QRect(line.left(), line.top() + (d.lineHeight - d.nameSize.height()) / 2, d.nameSize.width(),
                       d.nameSize.height());
    int x = line.left() + d.nameSize.width() + kRankingRowTrailingSpacing;
    const int trailingTop = line.top() + (d.lineHeight - d.trailingHeight) / 2;
    for (Drawn::Trailing& part : d.trailing) {
        part.rect = QRect(x, trailingTop + (d.trailingHeight - part.size.height()) / 2, part.size.width(),
                          part.size.height());
        x += part.size.width() + kRankingRowTrailingSpacing;
    }
}

void RankingRow::chooseForm() {
    // A row not placed yet has a default size that says nothing of the one it will be given.
    const QSize placed = testAttribute(Qt::WA_Resized) ? size() : QSize();
    const bool draw = drawsAt(placed);
    if (draw && m_row)
        showDrawn();
    else if (!draw && !m_row)
        showComposed();
    update();
}

void RankingRow::showDrawn() {
    if (m_row) {
        delete layout();
        delete m_row;
        m_row = nullptr;
    }
    m_drawn->shown = true;
    m_drawn->photo.setURL(m_store.avatarURL(m_entry.id, m_entry.image));
    updateGeometry();
}

void RankingRow::showComposed() {
    m_drawn->shown = false;
    m_drawn->photo.setURL(std::nullopt);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_row = new BCRankRow(int(m_rank), shownName(m_entry.name), m_store.avatarURL(m_entry.id, m_entry.image),
                          std::nullopt, RankMetrics::value(m_metric, m_entry), valueLabel(m_metric), std::nullopt,
                          m_isViewer, m_entry.isGuest.value_or(false), marks(m_entry), this);
    m_row->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_row);
    m_row->show();
    updateGeometry();
}

void RankingRow::setEntry(Leaderboard::Entry entry, qint64 rank, bool isViewer, RankMetric metric) {
    m_entry = std::move(entry);
    m_rank = rank;
    m_isViewer = isViewer;
    m_metric = metric;
    ++m_drawn->version;
    setObjectName(QStringLiteral("leaderboard-row-") + m_entry.id);
    const QString name = shownName(m_entry.name);
    if (m_row) {
        m_row->setValues(int(rank), name, m_store.avatarURL(m_entry.id, m_entry.image), std::nullopt,
                         RankMetrics::value(metric, m_entry), valueLabel(metric), std::nullopt, isViewer,
                         m_entry.isGuest.value_or(false), marks(m_entry));
    } else {
        m_drawn->photo.setURL(m_store.avatarURL(m_entry.id, m_entry.image));
    }
    updateGeometry();
    chooseForm();
    setAccessibleName(spokenLabel(m_entry, rank, isViewer, metric));
    m_picture.flush();
}

QList<RankingRow::DrawnPart> RankingRow::drawnParts() const {
    if (m_row || size().isEmpty())
        return {};
    place(size());
    const Drawn& d = *m_drawn;
    QList<DrawnPart> parts{{DrawnPart::Kind::rank, d.rankText, d.rank},
                           {DrawnPart::Kind::picture, d.nameText, d.picture},
                           {DrawnPart::Kind::name, d.nameText, d.nameRect}};
    for (const Drawn::Trailing& part : d.trailing)
        parts.append({part.kind, part.kind == DrawnPart::Kind::badge ? part.text : part.symbol, part.rect});
    parts.append({DrawnPart::Kind::value, d.valueText, d.value});
    return parts;
}

const BCAvatarPhoto* RankingRow::drawnPhoto() const { return m_row || !m_drawn->shown ? nullptr : &m_drawn->photo; }

void RankingRow::loadCovers(AppStore& store, BCViewTasks* tasks) {
    // The covers of the team's players, so that pictures can show them.
    QPointer<AppStore> central(&store);
    tasks->task(QStringLiteral("covers"), [central](CancellationToken) -> QCoro::Task<void> {
        if (!central)
            co_return;
        try {
            co_await central->loadPlayerCovers(false);
        } catch (...) {
        }
    });
}

QSize RankingRow::sizeHint() const {
    if (m_row)
        return m_row->sizeHint();
    place(QSize());
    return m_drawn->hint;
}

void RankingRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    chooseForm();
}

void RankingRow::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        chooseForm();
}

// Each part as the kit's row paints it, in the place it gives it.
void RankingRow::paintEvent(QPaintEvent*) {
    if (m_row || !m_drawn->shown)
        return; // the kit's row paints
    place(size());
    const Drawn& d = *m_drawn;
    QPainter p(this);
    if (m_isViewer)
        BC::fillRowBackground(p, this, BCKit::color(this, BC::Colors::selected));
    // The picture, as the kit's avatar of its size draws itself in the picture's place.
    p.save();
    p.translate(d.picture.topLeft());
    BC::paintAvatar(p, d.picture.size(), d.nameText, d.initials, d.photo.image(),
                    BCAvatar::diameter(BCAvatar::Size::md, BC::typeScale(BCEnvironment::instance().typeSize())),
                    m_isViewer, BCEnvironment::instance().colorScheme(this), devicePixelRatioF());
    p.restore();
    {
        p.save();
        p.translate(d.rank.topLeft());
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        BCColor ink = BC::Colors::muted;
        if (d.disc) {
            const bool first = m_rank == 1;
            p.setPen(Qt::NoPen);
            p.setBrush(BCKit::color(this, first ? BC::Colors::actionSolid : BC::Colors::selected));
            p.drawEllipse(QRectF(d.rank.width() / 2.0 - 15, d.rank.height() / 2.0 - 15, 30, 30));
            ink = first ? BC::Colors::onAction : BC::Colors::accent;
        }
        p.setFont(rankingRankFont(d.disc));
        p.setPen(BCKit::color(this, ink));
        rankingRowLines().draw(p, QRectF(QPointF(0, 0), QSizeF(d.rank.size())), Qt::AlignCenter, d.rankText);
        p.restore();
    }
    const QFont badgeFont = rankingBadgeFont();
    const double markPixels = rankingMarkPixels();
    for (const Drawn::Trailing& part : d.trailing) {
        p.save();
        p.translate(part.rect.topLeft());
        const QRectF r(QPointF(0, 0), QSizeF(part.rect.size()));
        if (part.kind == DrawnPart::Kind::mark) {
            BCIcon::paint(p, r, part.symbol, BCKit::color(this, part.foreground), markPixels);
            p.restore();
            continue;
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(BCKit::color(this, part.background));
        p.drawPath(BC::roundedRect(r, BC::Radius::badge));
        const QColor fg = BCKit::color(this, part.foreground);
        const QSizeF t = rankingBadgeText(badgeFont, part.text);
        double x = r.center().x() - (rankingBadgeLead(badgeFont, part.symbol) + t.width()) / 2;
        if (!part.symbol.isEmpty()) {
            const double pixels = badgeFont.pixelSize() * kRankingBadgeSymbolScale;
            const double s = BCIcon::boxSize(pixels);
            BCIcon::paint(p, QRectF(x, r.center().y() - s / 2, s, s), part.symbol, fg, pixels);
            x += s + kRankingBadgeGap;
        }
        p.setFont(badgeFont);
        p.setPen(fg);
        rankingRowLines().draw(p, QRectF(x, r.center().y() - t.height() / 2, t.width(), t.height()),
                               Qt::AlignHCenter | Qt::AlignVCenter, part.text);
        p.restore();
    }
    // The name and the value, in the headline's ink.
    p.setFont(rankingFonts().headline);
    p.setPen(BCKit::color(this, BC::Colors::ink));
    rankingRowLines().draw(p, QRectF(d.nameRect), Qt::AlignLeft | Qt::AlignVCenter, d.nameText);
    rankingRowLines().draw(p, QRectF(d.value), Qt::AlignLeft | Qt::AlignVCenter, d.valueText);
}

// --- Ranks screen ------------------------------------------------------------------

std::optional<QString> RanksView::metricNote(RankMetric metric) {
    switch (metric) {
    case RankMetric::points: return std::nullopt;
    case RankMetric::attendance: return QStringLiteral("Completed training sessions, most first.");
    case RankMetric::streak: return QStringLiteral("Current run of attended trainings, longest first.");
    }
    return std::nullopt;
}

RanksView::Model RanksView::compute(const AppStore& store, RanksLens lens, RankMetric metric, bool viewerRowVisible) {
    return compute(store, lens, metric, viewerRowVisible, nullptr);
}

RanksView::Model RanksView::compute(const AppStore& store, RanksLens lens, RankMetric metric, bool viewerRowVisible,
                                    std::optional<KeptRanking>* kept) {
    Model model;
    model.viewerRowVisible = viewerRowVisible;
    model.hasTeam = store.activeTeam().has_value();
    model.lens = lens;
    model.metric = metric;
    model.error = store.ranksError();
    model.loading = store.ranksLoading();
    if (const auto board = store.leaderboard()) {
        model.loaded = true;
        const QList<Leaderboard::Entry>& entries = board->leaderboard;
        if (kept && *kept && (*kept)->metric == metric && (*kept)->entries.isSharedWith(entries)) {
            model.ranked = (*kept)->ranked;
        } else {
            model.ranked = RankMetrics::ranked(metric, entries);
            if (kept)
                *kept = KeptRanking{entries, metric, model.ranked};
        }
    }
    if (const auto boot = store.bootstrap())
        model.viewerID = boot->user.id;
    model.testDay = model.hasTeam && store.isCoach();
    return model;
}

std::optional<RankMetrics::Ranked> RanksView::viewerPair(const Model& model) {
    if (!model.viewerID)
        return std::nullopt;
    for (const auto& pair : model.ranked)
        if (pair.entry.id == *model.viewerID)
            return pair;
    return std::nullopt;
}

RanksView::RanksView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_render(this,
               [this] {
                   Model model =
                       compute(m_store, m_lens.value(), m_metric.value(), m_viewerRowVisible.value(), &m_ranking);
                   model.cardVersion = m_cardVersion.value();
                   return model;
               },
               [this](const Model& model) { apply(model); }),
      m_sheet(this, &m_peek, [this](const PlayerPeekSelection& selection) { return peekSheet(selection); }) {
    setObjectName(QStringLiteral("ranks"));
    setProperty("navigationTitle", QStringLiteral("Ranks"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The Test Day button is made the first time it shows (see apply): only coaches have it.
    m_toolbar = new QHBoxLayout;
    m_toolbar->setContentsMargins(20, 8, 20, 0);
    m_toolbar->addStretch(1);
    outer->addLayout(m_toolbar);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    BC::scrollFollowsFocus(m_scroll);
    outer->addWidget(m_scroll, 1);
    auto* content = new QWidget;
    content->setMaximumWidth(600);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(16);
    // The team and the lenses closer together than the column's parts: a layout of their own,
    // not a widget (it only places them).
    auto* headerColumn = new QVBoxLayout;
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    column->addLayout(headerColumn);
    headerColumn->addWidget(new TeamContextView(m_store, false, content));
    m_lenses = BCSegmentedControl::create<int>(
        QStringLiteral("Ranks"), {0, 1, 2}, 0,
        [](const int& i) { return RanksLenses::rawValue(RanksLenses::allCases.at(i)); }, content);
    m_lenses->setObjectName(QStringLiteral("ranks-lens"));
    connect(m_lenses, &BCSegmentedControl::selectionChanged, this,
            [this](const QVariant& value) { m_lens = RanksLenses::allCases.at(std::clamp(value.toInt(), 0, 2)); });
    headerColumn->addWidget(m_lenses);

    // The leaderboard lens stands in the column alone until another page first shows (see
    // showPage): the stack of pages is made then, and the other pages the first time each shows.
    m_pointsLens = new QWidget(content);
    m_column = column;
    m_pointsColumn = new QVBoxLayout(m_pointsLens);
    m_pointsColumn->setContentsMargins(0, 0, 0, 0);
    m_pointsColumn->setSpacing(16);
    m_metricMenu = new RanksMetricButton(QStringLiteral("Ranked by"), m_pointsLens);
    m_metricMenu->setObjectName(QStringLiteral("ranks-metric"));
    m_metricMenu->setPopupMode(QToolButton::InstantPopup);
    m_metricMenu->setMinimumHeight(44);
    // The style draws the menu's one indicator after the title.
    m_metricMenu->setProperty("bc.menuIndicator", QStringLiteral("chevron.up.chevron.down"));
    for (RankMetric metric : RankMetrics::allCases) {
        auto* action = new QAction(RankMetrics::rawValue(metric), m_metricMenu);
        action->setCheckable(true);
        action->setData(int(metric));
        connect(action, &QAction::triggered, this, [this, metric] { m_metric = metric; });
        m_metricMenu->addAction(action);
    }
    m_pointsColumn->addWidget(m_metricMenu, 0, Qt::AlignLeft);
    // The loading bar and the empty state are made the first time they show (see apply).
    m_listCard = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_pointsLens);
    m_listCard->setObjectName(QStringLiteral("ranks-list"));
    m_list = new QVBoxLayout(m_listCard);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_rows = new LeaderboardRows(m_store, m_scroll, m_listCard);
    connect(m_rows, &LeaderboardRows::chosen, this, [this](const Leaderboard::Entry& entry) { choose(entry); });
    m_list->addWidget(m_rows);
    m_pointsColumn->addWidget(m_listCard);
    // The note under the list is made the first time a metric has one (see apply).
    column->addWidget(m_pointsLens);
    column->addStretch(1);

    m_pinned = new QWidget(this);
    m_pinnedHolder = new QVBoxLayout(m_pinned);
    m_pinnedHolder->setContentsMargins(20, 0, 20, 8);
    // Under the list and as wide as it (the column's width and side margins): at its own
    // narrower width the viewer's row wrapped its name and score at the largest text and
    // stood far taller than a row, making the screen taller than its page.
    outer->addWidget(m_pinned);
    m_pinned->setMaximumWidth(600);
    m_pinned->hide();

    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkViewerRow(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkViewerRow(); });

    // A team switch or a new scope closes the peek.
    m_teamID = m_store.activeTeam() ? std::optional<QString>(m_store.activeTeam()->id) : std::nullopt;
    m_scope = m_store.scope();
    connect(&m_store, &AppStore::activeTeamChanged, this, [this] {
        const auto team = m_store.activeTeam();
        const std::optional<QString> id = team ? std::optional<QString>(team->id) : std::nullopt;
        if (id != m_teamID) {
            m_teamID = id;
            m_peek = std::nullopt;
        }
    });
    connect(&m_store, &AppStore::scopeChanged, this, [this] {
        if (m_store.scope() != m_scope) {
            m_scope = m_store.scope();
            m_peek = std::nullopt;
        }
    });
    // The window's Refresh: the totals on the leaderboard lens, the shown lens's figures otherwise.
    BCRefresh::provide(this, [this] {
        playerViewTasks().keep([](QPointer<RanksView> ranks) -> QCoro::Task<void> {
            if (ranks)
                co_await ranks->refresh();
        }(QPointer<RanksView>(this)));
    });
    // The list takes the height of its rows before the first layout, not a few passes after it.
    m_render.flush();
    // The column goes in once its rows are set: the area asks for its sizes as it takes it, and
    // asked before the rows, every part would answer again.
    m_scroll->setWidget(content);
}

RanksView::~RanksView() {
    // The list's scroll bars still signal as the page goes.
    BCKit::disconnectDescendants(this);
}

QCoro::Task<void> RanksView::refresh() {
    if (m_lens.value() != RanksLens::points) {
        m_cardVersion = m_cardVersion.value() + 1;
        co_return;
    }
    co_await ranksRefresh(QPointer<AppStore>(&m_store));
}

void RanksView::choose(const Leaderboard::Entry& entry) {
    const auto team = m_store.activeTeam();
    if (!team)
        return;
    m_peek = PlayerPeekSelection{entry, team->id, team->name};
}

QDialog* RanksView::peekSheet(const PlayerPeekSelection& selection) {
    auto* sheet = new BCSheet(QStringLiteral("Player peek"));
    sheet->setObjectName(QStringLiteral("ranks-peek"));
    sheet->cancelButton()->setTitle(QStringLiteral("Done"));
    auto* peek = new PlayerPeekView(m_store, selection);
    QPointer<RanksView> self(this);
    connect(peek, &PlayerPeekView::destinationRequested, this, [self](const QString& name, const QString& id) {
        if (!self)
            return;
        self->m_peek = std::nullopt;
        emit self->destinationRequested(name, id);
    });
    connect(peek, &PlayerPeekView::closeRequested, this, [self] {
        if (self)
            self->m_peek = std::nullopt;
    });
    // The peek leads on to the scoring history and the comparison inside the same sheet.
    auto* pages = new QStackedWidget;
    pages->addWidget(peek);
    connect(peek, &PlayerPeekView::screenRequested, pages, [pages, peek, teamName = selection.teamName](const QString& name) {
        const auto insights = peek->insights();
        if (!insights)
            return;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        auto* back = new BCButton(QStringLiteral("Player peek"), QStringLiteral("chevron.left"), BCButtonStyle::Variant::link,
                                  BCButtonStyle::Size::small, false, false, {}, page);
        back->setObjectName(QStringLiteral("ranks-peek-back"));
        connect(back, &BCButton::activated, pages, [pages, page, peek] {
            pages->setCurrentWidget(peek);
            page->deleteLater();
        });
        column->addWidget(back, 0, Qt::AlignLeft);
        QWidget* shown = nullptr;
        if (name == QLatin1String("history"))
            shown = new ScoringHistoryView(*insights, page);
        else
            shown = new PlayerComparisonView(*insights, teamName, page);
        // The page names what it shows under the way back, as a pushed screen's bar does.
        auto* title = new BCTextLabel(shown->windowTitle(), [] { return BC::Typography::headline(); }, BC::Colors::ink,
                                      page);
        title->setObjectName(QStringLiteral("ranks-peek-title"));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        column->addWidget(shown, 1);
        pages->addWidget(page);
        pages->setCurrentWidget(page);
    });
    sheet->setContent(pages);
    sheet->resize(420, 640);
    return sheet;
}

void RanksView::showPage(QWidget* page) {
    if (!m_body) {
        if (page == m_pointsLens)
            return; // the column's own page until another shows
        // The stack takes the leaderboard lens's place in the column, and the lens with it.
        const int at = m_column->indexOf(m_pointsLens);
        m_body = new QStackedWidget;
        m_body->addWidget(m_pointsLens);
        m_body->addWidget(page);
        m_body->setCurrentWidget(page);
        m_column->insertWidget(at, m_body);
        m_body->show(); // now, not on the next turn of the event loop
        return;
    }
    if (m_body->indexOf(page) < 0)
        m_body->addWidget(page);
    m_body->setCurrentWidget(page);
}

void RanksView::apply(const Model& model) {
    if (model.testDay && !m_testDay) {
        m_testDay = new BCButton(QStringLiteral("Test Day"), QString(), BCButtonStyle::Variant::secondary,
                                 BCButtonStyle::Size::small, false, false, {}, this);
        m_testDay->setObjectName(QStringLiteral("ranks-test-day"));
        connect(m_testDay, &QAbstractButton::clicked, this,
                [this] { emit destinationRequested(QStringLiteral("testDay"), QString()); });
        m_toolbar->addWidget(m_testDay);
    }
    if (m_testDay)
        m_testDay->setVisible(model.testDay);
    m_lenses->setSelection(int(model.lens));
    if (!model.hasTeam) {
        if (!m_noTeam)
            m_noTeam = new NoTeamView;
        showPage(m_noTeam);
    } else if (model.lens == RanksLens::points) {
        showPage(m_pointsLens);
    } else if (model.lens == RanksLens::benchmarks) {
        if (!m_boardsLens) {
            m_boardsLens = new BenchmarkBoardsLens(m_store, model.cardVersion);
            connect(m_boardsLens, &BenchmarkBoardsLens::teamBenchmarksRequested, this,
                    [this] { emit destinationRequested(QStringLiteral("teamBenchmarks"), QString()); });
        }
        showPage(m_boardsLens);
    } else {
        if (!m_cardLens) {
            m_cardLens = new MyCardLens(m_store, model.cardVersion);
            connect(m_cardLens, &MyCardLens::benchmarkRequested, this,
                    [this](const QString& id) { emit destinationRequested(QStringLiteral("benchmarkDetail"), id); });
        }
        showPage(m_cardLens);
    }
    if (m_boardsLens)
        m_boardsLens->setVersion(model.cardVersion);
    if (m_cardLens)
        m_cardLens->setVersion(model.cardVersion);
    if (model.lens != RanksLens::points)
        m_viewerRowVisible = false;

    m_metricMenu->setText(QStringLiteral("Ranked by ") + RankMetrics::rawValue(model.metric));
    m_metricMenu->setAccessibleName(QStringLiteral("Ranked by, ") + RankMetrics::rawValue(model.metric));
    for (QAction* action : m_metricMenu->actions())
        if (action->isCheckable()) // the choices, not the action that stands for the menu
            action->setChecked(action->data().toInt() == int(model.metric));

    if (!model.error) {
        delete m_recovery;
        m_recovery = nullptr;
        m_recoveryText.clear();
    } else if (!m_recovery || m_recoveryText != *model.error) {
        delete m_recovery;
        QPointer<AppStore> store(&m_store);
        m_recovery = new RecoveryView(QString::fromUtf8("Rankings couldn’t refresh"), *model.error,
                                      [store] { return ranksRefresh(store); }, m_pointsLens);
        m_recovery->setObjectName(QStringLiteral("ranks-recovery"));
        m_recoveryText = *model.error;
        m_pointsColumn->insertWidget(1, m_recovery);
    }
    // Between the menu (and the recovery under it) and the list, in this order.
    const bool loading = model.loading && !model.loaded;
    if (loading && !m_loading) {
        m_loading = new BCProgressBar(QString::fromUtf8("Loading rankings…"), std::nullopt, std::nullopt, m_pointsLens);
        m_loading->setObjectName(QStringLiteral("ranks-loading"));
        m_pointsColumn->insertWidget(m_pointsColumn->indexOf(m_empty ? m_empty : m_listCard), m_loading);
    }
    if (m_loading)
        m_loading->setVisible(loading);
    const bool empty = model.loaded && model.ranked.isEmpty();
    if (empty && !m_empty) {
        m_empty = new BCEmptyState(QStringLiteral("No rankings yet"),
                                   QString::fromUtf8("Your team’s rankings will appear here after its first training."),
                                   QStringLiteral("chart.bar"), nullptr, m_pointsLens);
        m_empty->setObjectName(QStringLiteral("ranks-empty"));
        m_pointsColumn->insertWidget(m_pointsColumn->indexOf(m_listCard), m_empty);
    }
    if (m_empty)
        m_empty->setVisible(empty);
    m_listCard->setVisible(model.loaded && !model.ranked.isEmpty());
    const auto note = metricNote(model.metric);
    const bool noted = model.loaded && !model.ranked.isEmpty() && note.has_value();
    if (noted && !m_note) {
        m_note = new BCTextLabel(QString(), [] { return BC::Typography::footnote(); }, BC::Colors::muted, m_pointsLens);
        m_note->setObjectName(QStringLiteral("ranks-metric-note"));
        m_pointsColumn->addWidget(m_note);
    }
    if (m_note) {
        m_note->setVisible(noted);
        m_note->setText(note.value_or(QString()));
    }
    buildList(model);

    // The viewer's row stands pinned at the bottom while its list row is out of sight. Its
    // place stays while the list shows the viewer, so the list keeps its height as the row
    // comes and goes: a list that grew when Tab brought the viewer's own row near moved the
    // row with the focus from under its ring.
    const auto viewer = viewerPair(model);
    const bool place = model.hasTeam && model.lens == RanksLens::points && model.loaded && viewer.has_value();
    const bool pin = place && !model.viewerRowVisible;
    while (QLayoutItem* item = m_pinnedHolder->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // As tall as a row of the list (the tallest of them, the viewer's among them) and the
    // margin below it.
    m_pinned->setMinimumHeight(place ? m_rows->rowRect(0).height() + m_pinnedHolder->contentsMargins().bottom() : 0);
    if (pin) {
        auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_pinned);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* row = new RankingRow(m_store, viewer->entry, viewer->rank, true, model.metric, card);
        row->setObjectName(QStringLiteral("leaderboard-pinned-viewer"));
        const Leaderboard::Entry entry = viewer->entry;
        connect(row, &QAbstractButton::clicked, this, [this, entry] { choose(entry); });
        inner->addWidget(row);
        m_pinnedHolder->addWidget(card);
    }
    m_pinned->setVisible(place);
}

void RanksView::buildList(const Model& model) {
    if (m_shownRanked == model.ranked && m_shownMetric == model.metric && m_shownViewer == model.viewerID)
        return;
    m_shownRanked = model.ranked;
    m_shownMetric = model.metric;
    m_shownViewer = model.viewerID;
    m_rows->setRows(model.ranked, model.metric, model.viewerID);
    m_viewerRowVisible = false;
    QMetaObject::invokeMethod(this, [this] { checkViewerRow(); }, Qt::QueuedConnection);
}

void RanksView::checkViewerRow() {
    m_viewerRowVisible = m_lens.value() == RanksLens::points && m_rows->viewerShown(0.6);
}
