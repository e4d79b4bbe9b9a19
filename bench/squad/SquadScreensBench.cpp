// Two drawings of the squad and ranks screens against floors that draw the same pixels:
// - the ranks screen's leaderboard lens with 300 ranking rows (ranks, avatars with initials,
//   names, guest badges, medals, points, the viewer's pinned row): the time to its first
//   paint, and a scroll from top to bottom page by page with the pinned viewer row checked at
//   every step, against its floor, the same screen drawn with plain QPainter calls, the kit's
//   paint functions and the style's tool button and scroll bar at the places a built screen
//   puts them (ranksfloor below); one frame of each is compared first painted, half way and
//   at the end (SameFrame.h: a floor that draws otherwise fails the program); counters
//   "lens/plain paint" and "lens/plain scroll", and two cold first paints printed before the
//   runs: a new screen and floor in this process after the frame check painted one of each
//   (as the other screens' benchmarks take their cold round), and the first of either in a
//   process of its own (freshcold below); every first paint is timed to the frame shown, the
//   one paint it takes (the frame is read from the screen, not painted again);
// - five drawn squad cards during their light sweep, frames per second, against five
//   floors that draw every part of the card again at every frame with plain QPainter calls
//   (one frame of each is compared before the runs, SameFrame.h: a floor that draws
//   otherwise fails the program); counter "cards/plain fps" (the floor's frame rate divided
//   by the cards', so below 1 means the cards are faster).
// Each figure is read in the "_median" row, taken over repetitions, with their min and max
// beside it.
#include "club/leagues/Leaderboard.h"
#include "players/ui/LeaderboardRows.h"
#include "players/ui/RanksView.h"
#include "squad/ui/SquadArt.h"
#include "store/AppStore.h"

#include <benchmark/benchmark.h>

#include "../RepeatedRuns.h"
#include "../SameFrame.h"
#include "design/BCAvatar.h"
#include "design/BCEnvironment.h"
#include "design/BCFonts.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/views/TeamContextView.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BrindleTokens.h"

#include <cmath>

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cerrno>
#include <malloc.h>
#include <cstdio>
#include <memory>
#include <optional>

#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRows = 300;
const QSize kWindow(700, 900);

QTemporaryDir& boardSupport() {
    static QTemporaryDir support;
    return support;
}

AppStore& boardStore() {
    static std::unique_ptr<AppStore> store;
    if (!store) {
        store = std::make_unique<AppStore>(boardSupport().path());
        Team team;
        team.id = QStringLiteral("team");
        team.name = QStringLiteral("First Team");
        store->setActiveTeam(team);
        APIContracts::Bootstrap boot;
        boot.user.id = QStringLiteral("member-150");
        store->setBootstrap(boot);
        Leaderboard board;
        for (int i = 0; i < kRows; ++i) {
            Leaderboard::Entry e;
            e.id = QStringLiteral("member-") + QString::number(i);
            e.name = QStringLiteral("Player ") + QString::number(i);
            e.totalPoints = 1000 - i * 3;
            e.monthlyAttendance = i % 12;
            e.currentStreak = i % 7;
            // Pictures on a closed loopback port: every load fails at once, offline.
            e.image = QStringLiteral("https://127.0.0.1:9/") + e.id + QStringLiteral(".png");
            e.isGuest = i % 9 == 0;
            if (i % 4 == 0)
                e.sideQuestMedals = QList<SideQuests::EarnedMedal>{{SideQuests::Quest::scout, SideQuests::Medal::gold},
                                                                   {SideQuests::Quest::driver, SideQuests::Medal::bronze}};
            board.leaderboard.append(e);
        }
        store->setLeaderboard(board);
    }
    return *store;
}

// ---- The leaderboard's floor: the screen's pixels drawn with plain QPainter calls, the kit's
// paint functions (initials, symbols, shadows) and the style's own tool button and scroll bar,
// at the places a built screen puts them (taken once, outside the runs): the team's name, the
// lenses, the metric menu, the list's card and shadow, each row in view (its rank and disc, the
// avatar with initials and the viewer's ring, the name, the You and Guest badges, the medals,
// the points), the dividers, and the viewer's pinned row while its own row is out of sight.
namespace ranksfloor {

struct Places {
    QSize window;
    QRect viewport;  // in the window
    int contentHeight = 0;
    QRect teamName;  // the rest in the scrolled content
    QFont teamFont;
    QString teamText;
    QRect segments;
    QStringList segmentTitles;
    int selectedSegment = 0;
    QRect menu;
    QString menuText;
    QFont menuFont;
    QPalette menuPalette;
    QSize menuIconSize;
    QRect list;   // the card
    QRect rows;   // the rows in it
    int rowHeight = 56;
    QRect pinnedCard; // in the window
    QRect scrollBar;  // in the window
};

QRect placeIn(const QWidget* w, const QWidget* in) { return QRect(w->mapTo(in, QPoint(0, 0)), w->size()); }

Places takePlaces(AppStore& store) {
    Places p;
    RanksView view(store);
    view.resize(kWindow);
    view.show();
    QApplication::processEvents();
    QApplication::processEvents();
    (void)view.grab();
    p.window = view.size();
    QWidget* viewport = view.scrollArea()->viewport();
    QWidget* content = view.scrollArea()->widget();
    p.viewport = placeIn(viewport, &view);
    p.contentHeight = content->height();
    auto* team = view.findChild<TeamContextView*>();
    auto* name = team->findChild<QLabel*>();
    p.teamName = placeIn(name, content);
    p.teamFont = name->font();
    p.teamText = name->text();
    auto* lenses = view.findChild<BCSegmentedControl*>(QStringLiteral("ranks-lens"));
    p.segments = placeIn(lenses, content);
    for (int i = 0; i < lenses->segmentCount(); ++i)
        p.segmentTitles.append(lenses->segment(i)->text());
    p.selectedSegment = lenses->selectedIndex();
    auto* menu = view.findChild<QToolButton*>(QStringLiteral("ranks-metric"));
    p.menu = placeIn(menu, content);
    p.menuText = menu->text();
    p.menuFont = menu->font();
    p.menuPalette = menu->palette();
    p.menuIconSize = menu->iconSize();
    p.list = placeIn(view.findChild<QWidget*>(QStringLiteral("ranks-list")), content);
    p.rows = placeIn(view.rows(), content);
    p.rowHeight = view.rows()->rowRect(0).height();
    // The pinned card shows while the list's top is in view.
    auto* pinned = view.findChild<QWidget*>(QStringLiteral("leaderboard-pinned-viewer"));
    p.pinnedCard = placeIn(pinned->parentWidget(), &view);
    p.scrollBar = placeIn(view.scrollArea()->verticalScrollBar(), &view);
    return p;
}

// The places as bytes, for a process that has built no screen to draw the floor from.
QByteArray placesBytes(const Places& p) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << p.window << p.viewport << p.contentHeight << p.teamName << p.teamFont << p.teamText << p.segments
        << p.segmentTitles << p.selectedSegment << p.menu << p.menuText << p.menuFont << p.menuPalette
        << p.menuIconSize << p.list << p.rows << p.rowHeight << p.pinnedCard << p.scrollBar;
    return bytes;
}

std::optional<Places> placesFrom(const QByteArray& bytes) {
    Places p;
    QDataStream in(bytes);
    in >> p.window >> p.viewport >> p.contentHeight >> p.teamName >> p.teamFont >> p.teamText >> p.segments
        >> p.segmentTitles >> p.selectedSegment >> p.menu >> p.menuText >> p.menuFont >> p.menuPalette
        >> p.menuIconSize >> p.list >> p.rows >> p.rowHeight >> p.pinnedCard >> p.scrollBar;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return p;
}

// The places given to this process (taken in another one), if any.
std::optional<Places>& givenPlaces() {
    static std::optional<Places> given;
    return given;
}

// The places a built screen puts the parts at: those given to this process, else taken once
// from a screen built here.
const Places& places(AppStore& store) {
    if (givenPlaces())
        return *givenPlaces();
    static const Places kept = takePlaces(store);
    return kept;
}

struct Fonts {
    QFont headline = BC::Typography::headline();
    QFont disc = BC::font(BC::TextStyle::subheadline, QFont::Bold);
    QFont badge = [] {
        QFont f = BC::Typography::caption();
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    QFont footnote = BC::Typography::footnote();
    QFont segment = BC::Typography::labelSm();
    QFontMetricsF headlineMetrics{headline};
    QFontMetricsF discMetrics{disc};
    QFontMetricsF badgeMetrics{badge};
};

// Where a card's body hides its own shadow (it is painted over it): the body as a cross clear
// of the rounded corners and a pixel in from the edges, as the kit's surfaces name it.
QList<QRectF> underBody(const QRectF& card, double radius) {
    const double corner = std::ceil(BC::clampedRadius(card, radius)) + 1;
    return {card.adjusted(1, corner, -1, -corner), card.adjusted(corner, 1, -corner, -1)};
}

// A card's drop shadows cut by the window's bottom edge fade out from the card's bottom to
// that edge, as the kit's shadows do wherever a window cuts them.
void fadedShadows(QPainter& p, const QRectF& card, const QRect& window, const QList<BC::ShadowLayer>& layers) {
    const QRect reach = card.toAlignedRect().marginsAdded(BC::shadowMargins(layers));
    const QRect shown = reach.intersected(window);
    QImage layer(shown.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.translate(-shown.topLeft());
    lp.setClipRect(shown);
    BC::paintDropShadows(lp, card, 16, layers, underBody(card, 16));
    lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const int bottom = card.toAlignedRect().bottom();
    QLinearGradient fade(0.0, bottom + 1.0, 0.0, double(window.bottom()));
    fade.setColorAt(0, Qt::black);
    fade.setColorAt(1, Qt::transparent);
    lp.fillRect(QRect(QPoint(reach.left(), bottom + 1), reach.bottomRight()), fade);
    lp.end();
    p.drawImage(shown.topLeft(), layer);
}

class Board : public QWidget {
public:
    Board(const Places& places, QList<RankMetrics::Ranked> ranked, std::optional<QString> viewer)
        : m_places(places), m_ranked(std::move(ranked)) {
        for (qsizetype i = 0; i < m_ranked.size(); ++i)
            if (viewer && m_ranked[i].entry.id == *viewer)
                m_viewer = i;
        m_bar = new QScrollBar(Qt::Vertical, this);
        m_bar->setGeometry(places.scrollBar);
        m_bar->setRange(0, std::max(0, places.contentHeight - places.viewport.height()));
        m_bar->setPageStep(places.viewport.height());
        m_bar->setSingleStep(20);
        connect(m_bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
    QScrollBar* bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour(const BCColor& token) const { return token.resolve(m_scheme); }
    void paintRow(QPainter& p, const QRect& rect, const RankMetrics::Ranked& pair, bool isViewer) const;
    QSizeF badge(QPainter* p, const QPointF& at, double lineHeight, const QString& text, const QString& symbol,
                 const BCColor& fg, const BCColor& bg) const;

    const Places& m_places;
    QList<RankMetrics::Ranked> m_ranked;
    std::optional<qsizetype> m_viewer;
    QScrollBar* m_bar = nullptr;
    Fonts m_fonts;
    BCColorScheme m_scheme = BCEnvironment::instance().colorScheme();
};

// A compact badge's width at `at` (its left, the line's top) and, with a painter, the badge.
QSizeF Board::badge(QPainter* p, const QPointF& at, double lineHeight, const QString& text, const QString& symbol,
                    const BCColor& fg, const BCColor& bg) const {
    const double pixels = m_fonts.badge.pixelSize() * 0.8;
    const double lead = symbol.isEmpty() ? 0 : BCIcon::boxSize(pixels) + 4;
    const QRectF natural = m_fonts.badgeMetrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextWordWrap, text);
    const QSizeF t(natural.width(), std::max(natural.height(), m_fonts.badgeMetrics.height()));
    const QSizeF size(std::ceil(12 + lead + t.width()), std::ceil(std::max(20.0, t.height())));
    if (!p)
        return size;
    const QRectF r(at.x(), at.y() + int((lineHeight - size.height()) / 2), size.width(), size.height());
    p->setPen(Qt::NoPen);
    p->setBrush(colour(bg));
    p->drawPath(BC::roundedRect(r, BC::Radius::badge));
    double x = r.center().x() - (lead + t.width()) / 2;
    if (!symbol.isEmpty()) {
        const double side = BCIcon::boxSize(pixels);
        BCIcon::paint(*p, QRectF(x, r.center().y() - side / 2, side, side), symbol, colour(fg), pixels);
        x += side + 4;
    }
    p->setFont(m_fonts.badge);
    p->setPen(colour(fg));
    p->drawText(QRectF(x, r.center().y() - t.height() / 2, t.width(), t.height()), Qt::AlignCenter, text);
    return size;
}

void Board::paintRow(QPainter& p, const QRect& rect, const RankMetrics::Ranked& pair, bool isViewer) const {
    const Leaderboard::Entry& entry = pair.entry;
    if (isViewer)
        p.fillRect(rect, colour(BC::Colors::selected));
    const QRect content = rect.adjusted(16, 10, -16, -10);
    // The rank, on a disc for the first three.
    const bool disc = pair.rank >= 1 && pair.rank <= 3;
    const QString rank = QString::number(pair.rank);
    const QFontMetricsF& rankMetrics = disc ? m_fonts.discMetrics : m_fonts.headlineMetrics;
    const QSize rankSize = disc ? QSize(32, int(std::max(30.0, std::ceil(rankMetrics.height()))))
                                : QSize(int(std::max(32.0, std::ceil(rankMetrics.horizontalAdvance(rank)))),
                                        int(std::ceil(rankMetrics.height())));
    const QRect rankRect(content.left(), content.top() + (content.height() - rankSize.height()) / 2, rankSize.width(),
                         rankSize.height());
    BCColor rankInk = BC::Colors::muted;
    if (disc) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour(pair.rank == 1 ? BC::Colors::actionSolid : BC::Colors::selected));
        p.drawEllipse(QRectF(rankRect.left() + rankRect.width() / 2.0 - 15, rankRect.top() + rankRect.height() / 2.0 - 15, 30, 30));
        rankInk = pair.rank == 1 ? BC::Colors::onAction : BC::Colors::accent;
    }
    p.setFont(disc ? m_fonts.disc : m_fonts.headline);
    p.setPen(colour(rankInk));
    p.drawText(QRectF(rankRect), Qt::AlignCenter, rank);
    // The avatar: the member's initials (the pictures do not load), ringed for the viewer.
    const QString name = RankingRow::shownName(entry.name);
    const double d = BCAvatar::diameter(BCAvatar::Size::md, BC::typeScale(BCEnvironment::instance().typeSize()));
    const int side = int(std::ceil(d + (isViewer ? 8 : 0)));
    const QRect avatar(rankRect.right() + 1 + 12, content.top() + (content.height() - side) / 2, side, side);
    const double pad = isViewer ? 4 : 0;
    const QRectF outer(QRectF(avatar).center() - QPointF(d / 2 + pad, d / 2 + pad), QSizeF(d + 2 * pad, d + 2 * pad));
    BC::paintInitials(p, outer.adjusted(pad, pad, -pad, -pad), name, d * 0.36, m_scheme);
    if (isViewer)
        BC::strokeInside(p, outer, BC::Radius::full, colour(BC::Colors::actionSolid), 2);
    // The points at the trailing edge.
    const QString value = BCRankRow::formattedValue(RankMetrics::value(RankMetric::points, entry));
    const QFontMetrics valueMetrics(m_fonts.headline);
    const int valueWidth = int(std::ceil(m_fonts.headlineMetrics.horizontalAdvance(value)));
    const QRect valueRect(content.right() + 1 - valueWidth, content.top() + (content.height() - valueMetrics.height()) / 2,
                          valueWidth, valueMetrics.height());
    p.setFont(m_fonts.headline);
    p.setPen(colour(BC::Colors::ink));
    p.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter, value);
    // The name, then its badges and medals.
    const int nameWidth = int(std::ceil(m_fonts.headlineMetrics.horizontalAdvance(name)));
    const int nameHeight = valueMetrics.height();
    QList<QSizeF> trailing;
    const bool guest = entry.isGuest.value_or(false);
    const QList<SideQuests::EarnedMedal> medals = entry.sideQuestMedals.value_or(QList<SideQuests::EarnedMedal>());
    const double markPixels = m_fonts.footnote.pixelSize();
    const double markSide = std::ceil(BCIcon::boxSize(markPixels));
    double trailingWidth = 0, trailingHeight = 0;
    const auto add = [&](QSizeF size) {
        trailingWidth += (trailing.isEmpty() ? 0 : 6) + size.width();
        trailingHeight = std::max(trailingHeight, size.height());
        trailing.append(size);
    };
    if (isViewer)
        add(badge(nullptr, {}, 0, QStringLiteral("You"), QString(), BC::Colors::accent, BC::Colors::selected));
    if (guest)
        add(badge(nullptr, {}, 0, QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), BC::Colors::violet,
                  BC::Colors::violetSurface));
    for (qsizetype i = 0; i < medals.size(); ++i)
        add(QSizeF(markSide, markSide));
    const int lineHeight = trailing.isEmpty() ? nameHeight : std::max(nameHeight, int(trailingHeight));
    const int nameLeft = avatar.right() + 1 + 12;
    const int lineTop = content.top() + (content.height() - lineHeight) / 2;
    p.setFont(m_fonts.headline);
    p.setPen(colour(BC::Colors::ink));
    p.drawText(QRect(nameLeft, lineTop + (lineHeight - nameHeight) / 2, nameWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               name);
    double x = nameLeft + nameWidth + 6;
    const int trailingTop = lineTop + (lineHeight - int(std::ceil(trailingHeight))) / 2;
    int index = 0;
    if (isViewer) {
        badge(&p, QPointF(x, trailingTop), trailingHeight, QStringLiteral("You"), QString(), BC::Colors::accent, BC::Colors::selected);
        x += trailing[index++].width() + 6;
    }
    if (guest) {
        badge(&p, QPointF(x, trailingTop), trailingHeight, QStringLiteral("Guest"), QStringLiteral("person.badge.plus"),
              BC::Colors::violet, BC::Colors::violetSurface);
        x += trailing[index++].width() + 6;
    }
    for (const BCRankRow::Mark& mark : RankingRow::marks(entry)) {
        BCIcon::paint(p, QRectF(x, trailingTop + int((trailingHeight - markSide) / 2), markSide, markSide), mark.symbol,
                      colour(mark.tint), markPixels);
        x += markSide + 6;
    }
}

void Board::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Places& at = m_places;
    p.fillRect(rect(), palette().window());
    const int scrolled = m_bar->value();
    const QPoint origin = at.viewport.topLeft() - QPoint(0, scrolled);
    p.save();
    p.setClipRect(at.viewport);
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);
    // The team's name.
    p.setFont(at.teamFont);
    p.setPen(colour(BC::Colors::ink));
    p.drawText(at.teamName, Qt::AlignLeft | Qt::AlignVCenter, at.teamText);
    // The lenses: the inset capsule, the chosen one's thumb and the titles.
    const QRectF row(at.segments);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(BC::Colors::inset));
    p.drawPath(BC::roundedRect(row, BC::Radius::control));
    const double share = (row.width() - 4) / std::max<qsizetype>(1, at.segmentTitles.size());
    const QRectF thumb = QRectF(row.left() + 2 + at.selectedSegment * share, row.top(), share, row.height()).adjusted(1, 3, -1, -3);
    QColor shadow = colour(BC::Brand::navy);
    shadow.setAlphaF(0.12f);
    p.setBrush(shadow);
    p.drawPath(BC::roundedRect(thumb.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), BC::Radius::segment + 0.5));
    p.setBrush(colour(BC::Colors::thumb));
    p.drawPath(BC::roundedRect(thumb, BC::Radius::segment));
    p.setFont(m_fonts.segment);
    for (int i = 0; i < at.segmentTitles.size(); ++i) {
        const int x0 = int(std::round(row.left() + 2 + i * share)), x1 = int(std::round(row.left() + 2 + (i + 1) * share));
        p.setPen(colour(i == at.selectedSegment ? BC::Colors::ink : BC::Colors::muted));
        p.drawText(QRectF(x0, row.top(), x1 - x0, row.height()).adjusted(14, 0, -14, 0), Qt::AlignCenter | Qt::TextSingleLine,
                   at.segmentTitles[i]);
    }
    // The metric menu, as the style draws a tool button with a menu.
    {
        QStyleOptionToolButton option;
        option.rect = at.menu;
        option.palette = at.menuPalette;
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised;
        option.font = at.menuFont;
        option.fontMetrics = QFontMetrics(at.menuFont);
        option.text = at.menuText;
        option.iconSize = at.menuIconSize;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = QStyle::SC_None;
        option.features = QStyleOptionToolButton::HasMenu;
        option.toolButtonStyle = Qt::ToolButtonTextBesideIcon;
        option.arrowType = Qt::NoArrow;
        p.save();
        p.translate(at.menu.topLeft());
        option.rect = QRect(QPoint(0, 0), at.menu.size());
        p.setFont(at.menuFont);
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &p);
        p.restore();
    }
    // The list's card and shadow, then the rows in view and the dividers between them.
    const QList<BC::ShadowLayer>& layers = BC::surfaceShadow(BCElevation::raised, m_scheme);
    BC::paintDropShadows(p, QRectF(at.list), 16, layers, underBody(QRectF(at.list), 16));
    p.setPen(Qt::NoPen);
    p.setBrush(colour(BC::Colors::surface));
    p.drawPath(BC::roundedRect(QRectF(at.list), 16));
    const int stride = at.rowHeight + 1;
    const int firstShown = std::max(0, (scrolled - at.rows.top()) / stride);
    const int lastShown = std::min<int>(int(m_ranked.size()) - 1, (scrolled + at.viewport.height() - at.rows.top()) / stride);
    for (int i = firstShown; i <= lastShown; ++i) {
        const QRect rowRect(at.rows.left(), at.rows.top() + i * stride, at.rows.width(), at.rowHeight);
        if (i > 0)
            p.fillRect(QRect(at.rows.left() + 48, rowRect.top() - 1, at.rows.width() - 48, 1), colour(BC::Colors::line));
        paintRow(p, rowRect, m_ranked[i], m_viewer == i);
    }
    BC::paintShadowOverlays(p, QRectF(at.list), 16, layers);
    p.restore();
    // The viewer's row pinned under the list while its own row shows less than 60 % of itself.
    if (m_viewer) {
        const QRect own(origin + QPoint(at.rows.left(), at.rows.top() + int(*m_viewer) * stride), QSize(at.rows.width(), at.rowHeight));
        const QRect shown = own.intersected(at.viewport);
        if (shown.height() < 0.6 * own.height()) {
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF card(at.pinnedCard);
            fadedShadows(p, card, rect(), layers);
            p.setPen(Qt::NoPen);
            p.setBrush(colour(BC::Colors::surface));
            p.drawPath(BC::roundedRect(card, 16));
            paintRow(p, at.pinnedCard, m_ranked[*m_viewer], true);
            BC::paintShadowOverlays(p, card, 16, layers);
        }
    }
}

} // namespace ranksfloor

// What a closed window leaves behind (its deferred deletions and posted events) is done
// before the next timer starts: it is not charged to whichever screen is measured next.
void settleLeftovers() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// What a first paint measured: the time from making the widget to its first frame shown (its
// one paint: the frame is then read from the screen, not painted again for a grab), the page
// faults taken meanwhile (memory the process touches for the first time costs a fault a page,
// and a heap that an earlier screen grew costs none) and, when asked, the frame.
struct FirstPaint {
    double seconds = 0;
    long faults = 0;
    QImage frame;
};

// What the screen shows of a window: its backing store's pixels as they were flushed, with
// nothing painted again (a grab would paint the widget once more).
QImage shownFrame(QWidget* window) {
    return window->screen()->grabWindow(window->winId()).toImage();
}

// What firstPaint times and nothing else (not the widget's destruction, nor what the last one
// left): a function of its own, so that a profiler counts it alone
// (valgrind --tool=callgrind --toggle-collect='*timedFirstPaint*').
[[gnu::noinline]] std::unique_ptr<QWidget> timedFirstPaint(const std::function<QWidget*()>& make, FirstPaint& paint) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QWidget> widget(make());
    widget->resize(kWindow);
    widget->show();
    QApplication::processEvents();
    QApplication::processEvents();
    paint.seconds = double(timer.nsecsElapsed()) / 1e9;
    return widget;
}

FirstPaint measuredFirstPaint(const std::function<QWidget*()>& make, bool keepFrame) {
    settleLeftovers();
    FirstPaint paint;
    {
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        std::unique_ptr<QWidget> widget = timedFirstPaint(make, paint);
        struct rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        paint.faults = after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt;
        if (keepFrame)
            paint.frame = shownFrame(widget.get());
    }
    settleLeftovers();
    return paint;
}

// The time to the widget's first frame shown.
double firstPaint(const std::function<QWidget*()>& make) { return measuredFirstPaint(make, false).seconds; }

double scrollThrough(QWidget* window, QScrollBar* bar) {
    QElapsedTimer timer;
    timer.start();
    for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        QApplication::processEvents();
        window->repaint();
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

ranksfloor::Board* floorBoard() {
    AppStore& store = boardStore();
    const ranksfloor::Places& places = ranksfloor::places(store);
    auto* board = new ranksfloor::Board(places, RankMetrics::ranked(RankMetric::points, store.leaderboard()->leaderboard),
                                        store.bootstrap()->user.id);
    return board;
}

void BM_LeaderboardVersusPlain(benchmark::State& state) {
    AppStore& store = boardStore();
    (void)ranksfloor::places(store);
    double lensPaint = 0, plainPaint = 0, lensScroll = 0, plainScroll = 0;
    for (auto _ : state) {
        lensPaint += firstPaint([&] { return new RanksView(store); });
        plainPaint += firstPaint([] { return floorBoard(); });
        {
            RanksView ranks(store);
            ranks.resize(kWindow);
            ranks.show();
            QApplication::processEvents();
            lensScroll += scrollThrough(&ranks, ranks.scrollArea()->verticalScrollBar());
        }
        settleLeftovers();
        {
            std::unique_ptr<ranksfloor::Board> plain(floorBoard());
            plain->resize(kWindow);
            plain->show();
            QApplication::processEvents();
            plainScroll += scrollThrough(plain.get(), plain->bar());
        }
        settleLeftovers();
    }
    state.counters["lens/plain paint"] = lensPaint / plainPaint;
    state.counters["lens/plain scroll"] = lensScroll / plainScroll;
    std::printf("leaderboard %d rows: lens/plain first paint %.2f, scroll %.2f (lens %.1f ms / plain %.1f ms, "
                "scroll %.1f ms / %.1f ms)\n",
                kRows, lensPaint / plainPaint, lensScroll / plainScroll, lensPaint * 1e3, plainPaint * 1e3,
                lensScroll * 1e3, plainScroll * 1e3);
}
BENCHMARK(BM_LeaderboardVersusPlain)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

// A card's floor: everything the drawn card shows, drawn again at every frame with plain
// QPainter calls (the frame's diagonal, the panel's luminous fill, its facets and their
// turned shade, the tipped court, the light band at the sweep's place, the rarity and its
// ball, the medallion and its symbol, the short effect and the title shrunk to fit), where the
// card keeps the parts under and over the band drawn once.
class PlainCard : public QWidget {
public:
    PlainCard(CardDefinition definition, QWidget* parent) : QWidget(parent), m_definition(std::move(definition)) {}
    double shine = -0.8;

protected:
    static QFont font(double pixels, QFont::Weight weight, bool condensed) {
        QFont f;
        f.setPixelSize(std::max(1, int(std::lround(pixels))));
        f.setWeight(weight);
        if (condensed)
            f.setStretch(QFont::Condensed);
        return f;
    }
    static void symbol(QPainter& p, const QString& name, const QRectF& box, double pixels) {
        const QPixmap glyph = BCIcon::pixmap(name, pixels, Qt::white, 1);
        const QSizeF size = QSizeF(glyph.size());
        p.drawPixmap(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), glyph,
                     QRectF(QPointF(0, 0), size));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        double w = width(), h = w * 1.4;
        if (h > height()) {
            h = height();
            w = h / 1.4;
        }
        const QRectF card((width() - w) / 2, (height() - h) / 2, w, h);
        const QList<QColor> frame = SquadCardArt::frameColors(m_definition.rarity);
        QLinearGradient diagonal(card.topLeft(), card.bottomRight());
        for (qsizetype i = 0; i < frame.size(); ++i)
            diagonal.setColorAt(double(i) / double(frame.size() - 1), frame[i]);
        QPainterPath outer;
        outer.addRoundedRect(card, 0.085 * w, 0.085 * w);
        p.fillPath(outer, diagonal);
        const QRectF panel = card.adjusted(0.032 * w, 0.032 * w, -0.032 * w, -0.032 * w);
        QPainterPath inner;
        inner.addRoundedRect(panel, 0.058 * w, 0.058 * w);
        p.save();
        p.setClipPath(inner);
        BC::paintGradient(p, panel, BC::Gradients::luminous());
        const QPainterPath facets = SquadShapes::cardFacets(panel);
        p.fillPath(facets, QColor(255, 255, 255, 18));
        QTransform turned;
        turned.translate(panel.center().x(), panel.center().y());
        turned.rotate(180);
        turned.translate(-panel.center().x(), -panel.center().y());
        p.fillPath(turned.map(facets), QColor(0, 0, 0, 20));
        const QRectF box(panel.center().x() - 0.43 * w, panel.center().y() - 0.18 * w, 0.86 * w, 0.36 * w);
        QTransform tipped;
        tipped.translate(box.center().x(), box.top() + 0.12 * w);
        tipped.scale(1.0, std::cos(52.0 * M_PI / 180.0));
        tipped.translate(-box.center().x(), -box.top());
        p.setPen(QPen(QColor(255, 255, 255, 51), std::max(0.012 * w, 1.0), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tipped.map(SquadShapes::courtFloor(box)));
        const QRectF moved = panel.translated(shine * w, 0);
        QLinearGradient band(moved.topLeft(), moved.bottomRight());
        band.setColorAt(0.4, Qt::transparent);
        band.setColorAt(0.5, QColor(255, 255, 255, 97));
        band.setColorAt(0.6, Qt::transparent);
        p.fillRect(panel, band);

        const double in = 0.07 * w - 0.032 * w;
        const QRectF column = panel.adjusted(in, in, -in, -(0.08 * w - 0.032 * w));
        double y = column.top();
        const QFont rarityFont = font(0.085 * w, QFont::Black, true);
        p.setFont(rarityFont);
        p.setPen(SquadCardArt::rarityInk(m_definition.rarity));
        const double rowHeight = QFontMetricsF(rarityFont).height();
        p.drawText(QRectF(column.left(), y, column.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   coding::raw(m_definition.rarity).toUpper());
        p.setOpacity(0.85);
        symbol(p, QStringLiteral("volleyball"), QRectF(column.right() - 0.1 * w, y, 0.1 * w, rowHeight), 0.1 * w);
        p.setOpacity(1.0);
        y += rowHeight + 0.09 * w;
        const QRectF medallion(card.center().x() - 0.25 * w, y, 0.5 * w, 0.5 * w);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 77));
        p.drawEllipse(medallion.translated(0, 0.03 * w));
        p.setBrush(QColor(255, 255, 255, 33));
        p.drawEllipse(medallion);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 71), 0.014 * w));
        p.drawEllipse(medallion.adjusted(0.007 * w, 0.007 * w, -0.007 * w, -0.007 * w));
        symbol(p, m_definition.symbol, medallion, 0.22 * w);
        const QFont effectFont = font(0.068 * w, QFont::DemiBold, false);
        const double effectHeight = 2.2 * QFontMetricsF(effectFont).height();
        const QRectF effect(column.left(), column.bottom() - effectHeight, column.width(), effectHeight);
        p.setFont(effectFont);
        p.setPen(QColor(255, 255, 255, 235));
        p.drawText(effect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, m_definition.shortEffect);
        const double bottom = effect.top() - 0.035 * w;
        const QString title = m_definition.title.toUpper();
        const QRectF available(column.left(), y + 0.5 * w, column.width(), std::max(0.0, bottom - y - 0.5 * w));
        QFont titleFont;
        for (double scale = 1.0; scale >= 0.7; scale -= 0.05) {
            titleFont = font(0.135 * w * scale, QFont::Black, true);
            const QRectF needed =
                QFontMetricsF(titleFont).boundingRect(available, Qt::TextWordWrap | Qt::AlignHCenter, title);
            if (needed.height() <= 2.2 * QFontMetricsF(titleFont).height() && needed.width() <= available.width())
                break;
        }
        p.setFont(titleFont);
        p.setPen(Qt::white);
        p.drawText(available, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title);
        p.restore();
    }

private:
    CardDefinition m_definition;
};

void BM_CardSweepVersusPlain(benchmark::State& state) {
    const CardDefinition rare = *CardDefinition::fromKind(QStringLiteral("BONUS_PLUS_ONE_NEXT_SESSION"));
    QWidget cardsWindow;
    auto* cardsRow = new QHBoxLayout(&cardsWindow);
    QList<SquadCardArt*> cards;
    for (int i = 0; i < 5; ++i) {
        auto* card = new SquadCardArt(rare, false, &cardsWindow);
        card->setFixedSize(160, 224);
        cardsRow->addWidget(card);
        cards.append(card);
    }
    QWidget plainWindow;
    auto* plainRow = new QHBoxLayout(&plainWindow);
    QList<PlainCard*> plains;
    for (int i = 0; i < 5; ++i) {
        auto* card = new PlainCard(rare, &plainWindow);
        card->setFixedSize(160, 224);
        plainRow->addWidget(card);
        plains.append(card);
    }
    cardsWindow.show();
    plainWindow.show();
    QApplication::processEvents();
    constexpr int kFrames = 60;
    double cardSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int f = 0; f < kFrames; ++f) {
            for (SquadCardArt* card : cards)
                card->setShine(-0.8 + 2.2 * f / kFrames);
            cardsWindow.repaint();
        }
        cardSeconds += double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        for (int f = 0; f < kFrames; ++f) {
            for (PlainCard* card : plains) {
                card->shine = -0.8 + 2.2 * f / kFrames;
                card->update();
            }
            plainWindow.repaint();
        }
        plainSeconds += double(timer.nsecsElapsed()) / 1e9;
    }
    const double cardFps = kFrames * double(state.iterations()) / cardSeconds;
    const double plainFps = kFrames * double(state.iterations()) / plainSeconds;
    state.counters["cards fps"] = cardFps;
    state.counters["plain fps"] = plainFps;
    state.counters["cards/plain fps"] = plainFps / cardFps;
    std::printf("five cards during the sweep: %.0f fps, plain %.0f fps, plain/cards %.2f\n", cardFps, plainFps,
                plainFps / cardFps);
}
BENCHMARK(BM_CardSweepVersusPlain)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", repeatedruns::smallest)->ComputeStatistics("max", repeatedruns::largest);

// The toolkit's fonts and the glyphs of the screen and its floor, made before either paints,
// drawn in every font the screen uses, so that neither pays for them: at every fraction of a
// pixel the font keeps a glyph of its own for (texts centred in a box start between pixels),
// else the first of the two to draw there made it.
void warmGlyphs() {
    QImage image(800, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const auto drawAcross = [&](const QString& text) {
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                p.drawText(QPointF(2 + x / 4.0, 30 + y / 4.0), text);
    };
    const QString glyphs = QStringLiteral("0123456789, First Team Leaderboard Benchmarks My card Ranked by Points "
                                          "Player You Guest PG");
    QFont badge = BC::Typography::caption();
    badge.setWeight(QFont::DemiBold);
    for (const QFont& font : {BC::Typography::headline(), BC::font(BC::TextStyle::subheadline, QFont::Bold), badge,
                              BC::Typography::footnote(), BC::Typography::labelSm(),
                              BC::font(BC::TextStyle::title3, QFont::DemiBold), QApplication::font()}) {
        p.setFont(font);
        drawAcross(glyphs);
    }
    // The avatars' initials, in their own font and size.
    QFont initials = BC::systemFont(1, QFont::DemiBold);
    initials.setPixelSize(qMax(1, qRound(BCAvatar::diameter(BCAvatar::Size::md, BC::typeScale(BCEnvironment::instance().typeSize())) * 0.36)));
    p.setFont(initials);
    drawAcross(glyphs);
    // The symbols font at the sizes of the medals and the guest badge's symbol (its glyphs
    // alone: the kit's table of symbol names is the screen's own to read).
    const double badgeSymbol = badge.pixelSize() * 0.8;
    const double markSymbol = BC::Typography::footnote().pixelSize();
    QString symbolGlyphs;
    for (const char* name : {"military_tech", "person_add", "unfold_more"}) {
        const char32_t cp = BCIcon::materialCodepoint(QString::fromLatin1(name));
        symbolGlyphs += QString::fromUcs4(&cp, 1);
    }
    for (const double pixels : {badgeSymbol, markSymbol}) {
        QFont symbols(BCFonts::iconFamily());
        symbols.setPixelSize(qMax(1, int(BCIcon::boxSize(pixels))));
        p.setFont(symbols);
        drawAcross(symbolGlyphs);
    }
}

// The first paint of a new screen and of a new floor in this process, once one of each was
// painted and scrolled by the frame check (as the other screens' benchmarks take their cold
// round: the first-run code of both paid, nothing of the new screen made yet); the screen
// first, or the floor with BRINDLECOT_BENCH_FLOOR_FIRST=1 (the one painted first finds colder
// what both use). Each paints once, to the frame shown. The first paint of either in a process
// of its own is measured in fresh processes (below).
void coldFirstPaint() {
    AppStore& store = boardStore();
    (void)ranksfloor::places(store);
    const bool floorFirst = qEnvironmentVariableIntValue("BRINDLECOT_BENCH_FLOOR_FIRST") == 1;
    const FirstPaint before = floorFirst ? measuredFirstPaint([] { return floorBoard(); }, false) : FirstPaint();
    const FirstPaint view = measuredFirstPaint([&] { return new RanksView(store); }, false);
    const FirstPaint plain = floorFirst ? before : measuredFirstPaint([] { return floorBoard(); }, false);
    std::printf("leaderboard %d rows, cold in process (%s first): lens/plain first paint %.2f (lens %.1f ms / plain "
                "%.1f ms, page faults %ld / %ld)\n",
                kRows, floorFirst ? "floor" : "screen", view.seconds / plain.seconds, view.seconds * 1e3,
                plain.seconds * 1e3, view.faults, plain.faults);
    std::fflush(stdout);
}

// The ranks screen's frame against its floor's: first painted, half way down (the viewer's own
// row in view) and at the end (the pinned row back). The two draw the same pixels, so the
// share allowed is far below the usual one: the medals left out of every fourth row would be
// 0.04-0.06 %, a guest badge 0.2 %, the avatars 2 %.
constexpr double kBoardBound = 0.0002;

// ---- The cold first paint in fresh processes: the first screen or floor a process paints, the
// toolkit's painting paths and its style's, the kit's kept shadows and texts and the lazily
// bound symbols all new to it. Each one paints first in a process of its own, forked from this
// one before it has made anything (no application, store or screen): the first takes the
// places and hands them over as bytes, then the screen and the floor paint in fresh ones, in
// two pairs, the screen first in one and the floor first in the other. Both make the store and
// the glyphs before their timers, and their first frames are compared as the others are.
// Instructions of each timed part, one file per process (the processes that paint, the one
// that takes the places, and this one, with the cold round in process):
//   BRINDLECOT_BENCH_COLD_ONLY=1 valgrind --tool=callgrind --toggle-collect='*timedFirstPaint*'
//     --callgrind-out-file=callgrind.out.%p bench_squad_screens (one command)
namespace freshcold {

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Runs `job` in a child forked from this process, with an application of its own, and gives
// back the bytes it answered (none when the child failed). Called before this process makes
// its own application.
std::optional<QByteArray> inChild(int argc, char** argv, const std::function<QByteArray()>& job) {
    std::fflush(stdout);
    std::fflush(stderr);
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        static int childArgc = argc;
        new QApplication(childArgc, argv); // ends with the process
        const QByteArray answer = job();
        const bool written = !answer.isEmpty() && writeAll(channel[1], answer);
        ::close(channel[1]);
        boardSupport().remove();
        std::fflush(stdout);
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return answer;
}

QByteArray paintBytes(const FirstPaint& paint) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << paint.seconds << qint64(paint.faults) << paint.frame;
    return bytes;
}

struct Raw {
    bool viewFirst = true;
    std::optional<QByteArray> view, plain;
};

// The places, then the pairs, each in a fresh process: run before this process makes anything.
std::optional<QList<Raw>> measure(int argc, char** argv) {
    const std::optional<QByteArray> places =
        inChild(argc, argv, [] { return ranksfloor::placesBytes(ranksfloor::takePlaces(boardStore())); });
    if (!places)
        return std::nullopt;
    const auto viewPaint = [&] {
        return inChild(argc, argv, [] {
            boardStore();
            warmGlyphs();
            return paintBytes(measuredFirstPaint([] { return new RanksView(boardStore()); }, true));
        });
    };
    const auto plainPaint = [&] {
        return inChild(argc, argv, [&] {
            ranksfloor::givenPlaces() = ranksfloor::placesFrom(*places);
            if (!ranksfloor::givenPlaces())
                return QByteArray();
            boardStore();
            warmGlyphs();
            return paintBytes(measuredFirstPaint([] { return floorBoard(); }, true));
        });
    };
    QList<Raw> pairs;
    for (const bool viewFirst : {true, false}) {
        Raw raw;
        raw.viewFirst = viewFirst;
        if (viewFirst) {
            raw.view = viewPaint();
            raw.plain = plainPaint();
        } else {
            raw.plain = plainPaint();
            raw.view = viewPaint();
        }
        pairs.append(raw);
    }
    return pairs;
}

std::optional<FirstPaint> paintFrom(const std::optional<QByteArray>& bytes) {
    if (!bytes)
        return std::nullopt;
    FirstPaint paint;
    qint64 faults = 0;
    QDataStream in(*bytes);
    in >> paint.seconds >> faults >> paint.frame;
    paint.faults = long(faults);
    if (in.status() != QDataStream::Ok || paint.frame.isNull())
        return std::nullopt;
    return paint;
}

// Prints the ratio of the pairs' sums and each pair's, and compares each pair's frames; false
// when a process failed or a floor's frame is not the screen's.
bool report(const std::optional<QList<Raw>>& pairs) {
    if (!pairs) {
        std::printf("leaderboard %d rows, cold in fresh processes: the places could not be taken\n", kRows);
        return false;
    }
    double view = 0, plain = 0;
    qint64 viewFaults = 0, plainFaults = 0;
    QStringList each;
    bool same = true;
    for (const Raw& raw : *pairs) {
        const std::optional<FirstPaint> v = paintFrom(raw.view), f = paintFrom(raw.plain);
        if (!v || !f) {
            std::printf("leaderboard %d rows, cold in fresh processes: a process failed\n", kRows);
            return false;
        }
        view += v->seconds;
        plain += f->seconds;
        viewFaults += v->faults;
        plainFaults += f->faults;
        each.append(QStringLiteral("%1 %2").arg(raw.viewFirst ? "screen first" : "floor first")
                        .arg(v->seconds / f->seconds, 0, 'f', 2));
        const QByteArray name = QByteArray("leaderboard cold first paint, fresh processes, ") +
                                (raw.viewFirst ? "screen first" : "floor first");
        same = sameframe::check(name.constData(), v->frame, f->frame, kBoardBound) && same;
    }
    const double n = double(pairs->size());
    std::printf("leaderboard %d rows, cold in fresh processes: lens/plain first paint %.2f (lens %.1f ms / plain "
                "%.1f ms, page faults %.0f / %.0f, each the mean of %.0f; %s)\n",
                kRows, view / plain, view * 1e3 / n, plain * 1e3 / n, double(viewFaults) / n, double(plainFaults) / n,
                n, qPrintable(each.join(QStringLiteral(", "))));
    std::fflush(stdout);
    return same;
}

} // namespace freshcold


bool floorDrawsTheBoard() {
    AppStore& store = boardStore();
    (void)ranksfloor::places(store);
    RanksView ranks(store);
    ranks.resize(kWindow);
    ranks.show();
    QApplication::processEvents();
    QApplication::processEvents();
    std::unique_ptr<ranksfloor::Board> plain(floorBoard());
    plain->resize(kWindow);
    plain->show();
    QApplication::processEvents();
    bool same = sameframe::check("leaderboard first paint", ranks.grab().toImage(), plain->grab().toImage(), kBoardBound);
    QScrollBar* bar = ranks.scrollArea()->verticalScrollBar();
    for (const double share : {0.5, 1.0}) {
        const int value = int(std::lround(share * bar->maximum()));
        bar->setValue(value);
        plain->bar()->setValue(value);
        QApplication::processEvents();
        QApplication::processEvents();
        const QByteArray name = "leaderboard scrolled " + QByteArray::number(int(share * 100)) + " %";
        same = sameframe::check(name.constData(), ranks.grab().toImage(), plain->grab().toImage(), kBoardBound) && same;
    }
    return same;
}

// One card's frame in the middle of its sweep against its floor's.
bool floorDrawsTheCard() {
    const CardDefinition rare = *CardDefinition::fromKind(QStringLiteral("BONUS_PLUS_ONE_NEXT_SESSION"));
    SquadCardArt card(rare, false);
    card.setFixedSize(160, 224);
    card.setShine(0.3);
    PlainCard plain(rare, nullptr);
    plain.setFixedSize(160, 224);
    plain.shine = 0.3;
    return sameframe::check("squad card sweep", card.grab().toImage(), plain.grab().toImage());
}

} // namespace

constexpr double kRepeatedSeconds = 3.0;
constexpr int kRepetitions = 5;

int main(int argc, char** argv) {
    // The window images (700 x 900, 2.5 MB each, the screen's and its floor's alike) come from
    // the heap and stay there once freed, as a running program keeps its backing store: left
    // to glibc, which moves its mmap and trim thresholds as the program frees big blocks, an
    // image was at times mapped afresh (its pages faulted in on first touch) and at times
    // reused, so the one painted first paid more. Fixed for both sides, and for the processes
    // forked below, as the roster's benchmark fixes them.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    // Forked before this process makes anything.
    const std::optional<QList<freshcold::Raw>> fresh = freshcold::measure(argc, argv);
    QApplication app(argc, argv);
    // The frame check first: it paints and scrolls one screen and one floor, which the cold
    // round in this process then follows (reading the fresh processes' frames comes after it).
    const bool boardSame = floorDrawsTheBoard();
    coldFirstPaint();
    const bool freshSame = freshcold::report(fresh);
    // BRINDLECOT_BENCH_COLD_ONLY=1: the cold first paints alone (both measures), for running
    // them in many processes (each one's first screen is cold once) or profiling them.
    if (qEnvironmentVariableIntValue("BRINDLECOT_BENCH_COLD_ONLY") == 1)
        return boardSame && freshSame ? 0 : 1;
    const bool same = boardSame & freshSame & floorDrawsTheCard();
    // One round swings by a factor of three: the figures are the median of repetitions of
    // at least kRepeatedSeconds each (see RepeatedRuns.h; both counts were chosen by measurement).
    if (!repeatedruns::initialize(argc, argv, kRepeatedSeconds, kRepetitions))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return same ? 0 : 1;
}
