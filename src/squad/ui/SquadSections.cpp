/*
 * Turns a SquadHome and a point in time into the words, symbols and painted pieces of the Squad
 * screen, without loading or changing squad data itself. The functions in SquadSections hold the
 * rules, such as the days left and which marks are done. The widgets take their values once, in
 * the constructor, and later paints draw what was stored, so new data needs new widgets. SquadHand
 * lays cards and free slots in a grid that works out its own columns. Taps leave through callbacks
 * handed in from outside: one for the cards of the hand, one for a framed tile.
 */
#include "squad/ui/SquadSections.h"
#include "base/Counted.h"
#include "design/BCArrangedLayout.h"

#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCFocusRingSource.h"
#include "design/BCIcon.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "squad/CardDefinition.h"
#include "squad/ui/SquadArt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The hand's slots in equal columns side by side, as many to a row as keep each at its
// least width: at a larger text size or in a narrow pane the slots wrap onto a second row
// instead of widening the page.
class SquadHandGrid : public BCArrangedLayout {
public:
    // The margins are zeroed because the sizes below are worked out from the items and gaps alone;
    // a margin set here would not be counted in them.
    explicit SquadHandGrid(int spacing) : m_gap(spacing) { setContentsMargins(0, 0, 0, 0); }
    // The narrowest the grid may get is a single column as wide as its most demanding slot. The
    // height is asked for at that same width, since fewer columns mean more rows.
    QSize minimumSize() const override { return QSize(widest(), heightForWidth(widest())); }
    // The preferred size is one row with every slot side by side: three slots of 100 with a gap of
    // 12 ask for 324, and the tallest slot sets the height.
    QSize sizeHint() const override {
        int width = 0;
        int height = 0;
        for (const QLayoutItem* item : m_items) {
            width += (width > 0 ? m_gap : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        return QSize(width, height);
    }

private:
    // Takes the largest minimum among the slots. arrange builds its column count on it, so one
    // wide chip can send the whole hand onto another row.
    int widest() const {
        int width = 0;
        for (const QLayoutItem* item : m_items)
            width = std::max(width, item->minimumSize().width());
        return width;
    }
    // Measures and places in one pass: with apply false it moves nothing and just returns the
    // height needed. Keeping both in one loop makes the measured height agree with the real
    // placement.
    int arrange(const QRect& rect, bool apply) const override {
        const int n = int(m_items.size());
        if (n == 0)
            return 0;
        // A row of k slots needs k widths but k - 1 gaps, so one gap is added to the width before
        // dividing. At width 360, gap 12 and widest 100 that is 372 / 112, so 3 columns. The clamp
        // keeps one column in a pane that is too narrow and leaves no empty columns when there is
        // room to spare; the inner max prevents a division by zero.
        const int columns = std::clamp((rect.width() + m_gap) / std::max(1, widest() + m_gap), 1, n);
        // The slots share what the gaps leave: (360 - 24) / 3 = 112 each. The width stays
        // fractional here and is rounded per edge below.
        const double cell = std::max(0.0, double(rect.width() - (columns - 1) * m_gap) / columns);
        int y = rect.y();
        for (int start = 0; start < n; start += columns) {
            int line = 0;
            for (int i = start; i < std::min(n, start + columns); ++i) {
                QLayoutItem* item = m_items.at(i);
                // Both edges are rounded from their exact positions instead of adding up rounded
                // widths, so no error builds up along the row. At width 340 with 3 columns a cell
                // is 105.33, and the slots run 0 to 105, 117 to 223 and 235 to 340, ending exactly
                // at the edge.
                const int x0 = int(std::round(rect.x() + (i - start) * (cell + m_gap)));
                const int x1 = int(std::round(rect.x() + (i - start) * (cell + m_gap) + cell));
                // The height is asked for at the rounded width the slot will really get, because
                // the card art and the free face grow with their width.
                const int h = item->hasHeightForWidth() ? item->heightForWidth(x1 - x0) : item->sizeHint().height();
                if (apply)
                    item->setGeometry(QRect(x0, y, x1 - x0, h));
                line = std::max(line, h);
            }
            // The next row starts below the tallest slot of this one. The gap is left out after
            // the last row, so the returned height has no empty strip at its end.
            y += line + (start + columns < n ? m_gap : 0);
        }
        return y - rect.y();
    }

    int m_gap;
};

// Plain text keeps characters such as < in a title from being read as markup. The weight is set as
// an adjustment on top of the font function, and the normal weight adds none.
BCTextLabel* sectionLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                          QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

// The tile's count: white on the danger colour, no taller than the title line beside it so
// that a tile with a count keeps its title level with the others.
class SquadTileBadge : public BCBadge {
public:
    SquadTileBadge(qint64 count, QWidget* parent) : BCBadge(parent, true) {
        setColors(BC::Colors::onAction, BC::Colors::dangerSolid);
        setTextOnly(QString::number(count), true, 8);
        setAccessibleName(QString::number(count));
        // With the vertical policy ignored the layout disregards the badge's own height hint, so
        // the title alone decides how tall the row is.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    }
    // Without this answer the layout could ask for a height at a given width and bring back the
    // badge's own height despite the ignored hint.
    bool hasHeightForWidth() const override { return false; }
};

// A capsule with an optional symbol and a text.
class SquadChip : public QWidget {
public:
    SquadChip(const SquadSections::Chip& chip, BCColor ink, BCColor fill, QWidget* parent)
        : QWidget(parent), m_fill(fill) {
        setObjectName(QStringLiteral("squad-chip"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(4);
        // This stretch and the one after the text keep symbol and text together in the middle when
        // the slot is wider than they are.
        row->addStretch(1);
        if (!chip.symbol.isEmpty())
            row->addWidget(new BCSymbolLabel(chip.symbol, [] { return BC::Typography::caption(); }, ink, this));
        auto* text = sectionLabel(chip.text, [] { return BC::Typography::caption(); }, ink, this, QFont::DemiBold);
        text->setAlignment(Qt::AlignCenter);
        // A chip's few words stay on one line: wrapped, a narrow slot drew them a word a line,
        // and its width counts in the least the hand's slots are laid out by.
        text->setWordWrap(false);
        row->addWidget(text);
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF r = QRectF(rect());
        // A corner radius of half the height makes the two ends full half circles at whatever
        // height the text gives the chip.
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(capsule, BCKit::color(this, m_fill));
    }

private:
    // The colour token is kept, not a finished colour: paintEvent resolves it for this widget each
    // time it draws.
    BCColor m_fill;
};

// The dashed 5 : 7 face of a free slot.
class SquadFreeFace : public QWidget {
public:
    explicit SquadFreeFace(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The layout needs this flag along with the two overrides below to derive the face's
        // height from its width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        auto* column = new QVBoxLayout(this);
        column->setSpacing(6);
        column->addStretch(1);
        column->addWidget(new BCSymbolLabel(QStringLiteral("gift"), [] { return BC::Typography::title3(); },
                                            BC::Colors::muted, this),
                          0, Qt::AlignHCenter);
        auto* text = sectionLabel(QStringLiteral("Free slot"), [] { return BC::Typography::footnote(); }, BC::Colors::muted,
                                  this, QFont::DemiBold);
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    bool hasHeightForWidth() const override { return true; }
    // Multiplying before dividing matters in whole numbers: 100 * 7 / 5 is 140, while 7 / 5 taken
    // first would be 1 and give a square.
    int heightForWidth(int width) const override { return width * 7 / 5; }
    QSize sizeHint() const override { return QSize(100, 140); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen dash(BCKit::color(this, BC::Colors::lineStrong), 2, Qt::CustomDashLine, Qt::FlatCap);
        dash.setDashPattern({3, 2.5}); // 6 and 5 points at a width of 2
        p.setPen(dash);
        // The pen is 2 wide and centred on the outline, so the rectangle is drawn in by 1 on each
        // side; otherwise the outer half of the line would be cut off at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

// One held card as a button: the base class supplies clicks and keyboard activation, while the art
// and the chip inside do the drawing.
class SquadHandCard : public QAbstractButton, public BCFocusRingSource {
public:
    SquadHandCard(const SquadHome::Card& card, const QDateTime& now, std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent) {
        setObjectName(QStringLiteral("squad-hand-") + card.id);
        setCursor(Qt::PointingHandCursor);
        // As narrow as its chip allows (a button keeps its hint's width by default): the art
        // scales with the slot.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // A card type that CardDefinition does not know falls back to a default definition, so the
        // card still takes its place in the hand. cardLabel uses the same fallback.
        const CardDefinition definition = CardDefinition::fromKind(card.type).value_or(CardDefinition());
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* art = new SquadCardArt(definition, card.status == u"ACTIVE", this);
        // Art and chip let the mouse through, so a press on either one reaches the button beneath.
        art->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(art);
        const SquadSections::Chip chip = SquadSections::cardChip(card, now);
        BCColor ink = BC::Colors::muted;
        BCColor fill = BC::Colors::inset;
        // The order of these tests must match cardChip and cardLabel, or colour and words would
        // disagree: played first, then the card for the next pack, then the time left. A card with
        // 5 days or less gets the warning colours; one with 5 days and an hour counts as 6 and
        // stays muted.
        if (card.status == u"ACTIVE") {
            ink = BC::Colors::accent;
            fill = BC::Colors::selected;
        } else if (card.type == QLatin1StringView(SquadCardType::settersChoice)) {
            ink = BC::Colors::violet;
            fill = BC::Colors::violetSurface;
        } else if (SquadSections::daysLeft(card.expiresAt, now) <= 5) {
            ink = BC::Colors::warning;
            fill = BC::Colors::warningSurface;
        }
        auto* chipView = new SquadChip(chip, ink, fill, this);
        chipView->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(chipView);
        setAccessibleName(SquadSections::cardLabel(card, now));
        BCAccessible::setHint(this, QStringLiteral("Opens the card picker"));
        BCAccessible::setCombined(this);
        // The callback is moved into the connection, which lives as long as the button. The test
        // is needed because calling an empty std::function throws.
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap)
                onTap();
        });
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // The shadow painter sees each event first, and the event then goes on to the button; without
    // that second call clicks and keys would stop working.
    bool event(QEvent* event) override {
        BCShadowPainter::follow(this, event);
        return QAbstractButton::event(event);
    }
    // QAbstractButton leaves painting pure virtual, so an override is required even though the
    // child widgets draw everything.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

// --- Rules -------------------------------------------------------------------------

namespace SquadSections {

// The order of the list is the order along the road. With one attendance award the first mark is a
// done checkmark and the second is still a volleyball. The streak and pack marks keep their symbol
// and change just their done flag, and the pack mark tells whether a pack can be opened now.
QList<RoadStep> roadSteps(const SquadHome& squad) {
    const bool first = squad.week.attendanceAwards >= 1;
    const bool second = squad.week.attendanceAwards >= 2;
    return {{first ? QStringLiteral("checkmark") : QStringLiteral("volleyball"), first},
            {second ? QStringLiteral("checkmark") : QStringLiteral("volleyball"), second},
            {QStringLiteral("plus"), squad.week.streakAwarded},
            {QStringLiteral("gift"), squad.canOpenPack()}};
}

// A started day counts as a whole one: 86400 seconds give 1, 90000 give 2 and a single second
// gives 1. A time in the past gives 0 instead of a negative count, and so does an invalid date,
// for which secsTo returns 0.
qint64 daysLeft(const QDateTime& expiresAt, const QDateTime& now) {
    const qint64 seconds = now.secsTo(expiresAt);
    const qint64 days = qint64(std::ceil(double(seconds) / 86400.0));
    return days < 1 ? 0 : days;
}

Chip cardChip(const SquadHome::Card& card, const QDateTime& now) {
    // Being played outranks the card's type and its expiry, so a played card shows no days even
    // when it is about to expire.
    if (card.status == u"ACTIVE")
        return {QStringLiteral("checkmark"), QStringLiteral("Played")};
    if (card.type == QLatin1StringView(SquadCardType::settersChoice))
        return {QStringLiteral("sparkles"), QStringLiteral("Next pack")};
    // The singular is for exactly 1; zero takes the plural and reads "0 days".
    const qint64 days = daysLeft(card.expiresAt, now);
    return {QStringLiteral("clock"), days == 1 ? QStringLiteral("1 day") : QString::number(days) + QStringLiteral(" days")};
}

// Repeats in sentences what the chip says in a word or two, with the same choice of cases, because
// the card is read out as one combined element.
QString cardLabel(const SquadHome::Card& card, const QDateTime& now) {
    const CardDefinition definition = CardDefinition::fromKind(card.type).value_or(CardDefinition());
    QString status;
    if (card.status == u"ACTIVE") {
        status = QStringLiteral("Played for the next training");
    } else if (card.type == QLatin1StringView(SquadCardType::settersChoice)) {
        status = QStringLiteral("Used on your next pack");
    } else {
        const qint64 days = daysLeft(card.expiresAt, now);
        status = QStringLiteral("Expires in ") +
                 (days == 1 ? QStringLiteral("1 day") : QString::number(days) + QStringLiteral(" days"));
    }
    return definition.title + QStringLiteral(", ") + coding::raw(definition.rarity) + QStringLiteral(". ") +
           definition.effect + QStringLiteral(". ") + status;
}

} // namespace SquadSections

// --- Tile --------------------------------------------------------------------------

SquadTile::SquadTile(const QString& title, std::optional<qint64> badge, QWidget* visual, QWidget* footer,
                     QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The corner radius of 16 is the value shadowRadius returns for the focus ring. Change both
    // together, or the ring no longer follows the frame.
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, this);
    outer->addWidget(surface);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    auto* titleLabel = sectionLabel(title, [] { return BC::Typography::headline(); }, BC::Colors::ink, surface);
    titleLabel->setObjectName(QStringLiteral("squad-tile-title"));
    titleRow->addWidget(titleLabel);
    titleRow->addStretch(1);
    // The test is for a missing value, not for zero: a badge of 0 would be drawn, so a caller with
    // nothing to count passes no value.
    if (badge) {
        auto* count = new SquadTileBadge(*badge, surface);
        count->setObjectName(QStringLiteral("squad-tile-badge"));
        // Centred on the title, at its own height: beside a title wrapped onto two lines (the
        // largest text) the row was the badge's height, a tall pill.
        titleRow->addWidget(count, 0, Qt::AlignVCenter);
    }
    column->addLayout(titleRow);
    // The tile takes over visual and footer, which callers may create without a parent. Neither
    // may be null.
    visual->setParent(surface);
    visual->setMinimumHeight(72);
    column->addWidget(visual);
    footer->setParent(surface);
    column->addWidget(footer);
    // When the grid makes the tile taller than its content, the spare height collects here and the
    // content stays at the top.
    column->addStretch(1);
}

// An empty function turns the tile back into a plain box: no hand cursor, no keyboard focus and no
// press action for assistive technologies. These must change together with m_action, so set the
// action through here.
void SquadTile::setAction(std::function<void()> action) {
    m_action = std::move(action);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
    BCAccessible::setActions(this, m_action ? QList<BCAccessible::Action>{{QStringLiteral("Press"), m_action}}
                                            : QList<BCAccessible::Action>{});
}

bool SquadTile::event(QEvent* event) {
    BCShadowPainter::follow(this, event);
    return QWidget::event(event);
}

// A tile without an action draws no ring, even if it were given focus from code.
void SquadTile::paintFocusRing(QPainter& painter, const QRectF& rect) const {
    if (m_action && hasFocus() && isVisible())
        BC::paintFocusRing(painter, rect, shadowRadius(), BCEnvironment::instance().colorScheme(this));
}

void SquadTile::mouseReleaseEvent(QMouseEvent* event) {
    // The release must still lie inside the tile, so a press can be abandoned by dragging off it
    // before letting go.
    if (m_action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_action();
    QWidget::mouseReleaseEvent(event);
}

void SquadTile::keyPressEvent(QKeyEvent* event) {
    // A key that ran the action ends here. Other keys go to QWidget, which lets them travel on to
    // the parent, for example for scrolling.
    if (m_action && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_action();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Week road ---------------------------------------------------------------------

SquadWeekRoad::SquadWeekRoad(const SquadHome& squad, QWidget* parent)
    : QWidget(parent), m_steps(SquadSections::roadSteps(squad)) {
    setObjectName(QStringLiteral("squad-week-road"));
    // The drawing says nothing to assistive technologies; the tile around it carries the week in
    // words as its accessible name.
    BCAccessible::setHidden(this);
    setMinimumHeight(24);
}

void SquadWeekRoad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mark = 24;
    const double y = height() / 2.0;
    const int n = int(m_steps.size());
    // The marks have a fixed size and the lines between them share the rest: at width 200 four
    // marks take 96 and each of the three lines gets about 34.7. A single mark has no line, and
    // the test avoids dividing by zero.
    const double gap = n > 1 ? (width() - n * mark) / (n - 1) : 0;
    const QColor success = BCKit::color(this, BC::Colors::success);
    QColor faint = BCKit::color(this, BC::Colors::lineStrong);
    faint.setAlphaF(faint.alphaF() * 0.45);
    for (int i = 0; i < n; ++i) {
        const double x = i * (mark + gap);
        // A line belongs to the mark at its right end, so it turns to the success colour when that
        // mark is done, whatever the mark before it shows.
        if (i > 0)
            p.fillRect(QRectF(x - gap, y - 1, gap, 2), m_steps[i].done ? success : faint);
        const QRectF circle(x, y - mark / 2, mark, mark);
        if (m_steps[i].done) {
            p.setPen(Qt::NoPen);
            p.setBrush(success);
            p.drawEllipse(circle);
        } else {
            p.setPen(QPen(BCKit::color(this, BC::Colors::lineStrong), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        const QColor ink = BCKit::color(this, m_steps[i].done ? BC::Colors::canvas : BC::Colors::muted);
        const QPixmap symbol = BCIcon::pixmap(m_steps[i].symbol, 12, ink, devicePixelRatioF());
        // The pixmap is counted in device pixels and the painter in points. At a ratio of 2 a
        // pixmap 24 pixels wide is drawn 12 wide, while the source rectangle below stays in
        // pixels.
        const QSizeF size = QSizeF(symbol.size()) / devicePixelRatioF();
        p.drawPixmap(QRectF(circle.center() - QPointF(size.width() / 2, size.height() / 2), size), symbol,
                     QRectF(symbol.rect()));
    }
}

// --- Pack bar ----------------------------------------------------------------------

SquadPackBar::SquadPackBar(const SquadHome& squad, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("squad-pack-bar"));
    BCAccessible::setHidden(this);
    setFixedHeight(6);
    // A cost below 2 is taken as 1, which also rules out a division by zero.
    const double d = squad.rules.standardPackCost >= 2 ? double(squad.rules.standardPackCost) : 1.0;
    m_progress = std::min(double(squad.tokenBalance) / d, 1.0);
    m_progress = std::max(m_progress, 0.0);
    // With a balance of 90, a cost of 120 and 12 tokens for the next training, progress is 0.75
    // and the preview 0.85. The preview builds on the limited progress and stops at 1, so it
    // cannot run past the bar.
    m_preview = std::min(m_progress + double(squad.nextAttendanceTokens()) / d, 1.0);
}

void SquadPackBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto capsule = [&](double fraction, QColor color) {
        if (fraction <= 0)
            return;
        QPainterPath path;
        const QRectF r(0, 0, width() * fraction, height());
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(path, color);
    };
    // The order matters: the full track first, then the pale preview, then the progress on top of
    // it. What stays visible of the preview is the part the next training would add.
    capsule(1.0, BCKit::color(this, BC::Colors::inset));
    QColor preview = BCKit::color(this, BC::Colors::actionSolid);
    preview.setAlphaF(0.3);
    capsule(m_preview, preview);
    capsule(m_progress, BCKit::color(this, BC::Colors::actionSolid));
}

// --- Hand --------------------------------------------------------------------------

SquadHand::SquadHand(const SquadHome& squad, std::function<void()> onTap, QDateTime now, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("squad-hand"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* counter = sectionLabel(QString::number(squad.cards.size()) + QStringLiteral(" of ") +
                                     QString::number(squad.rules.inventoryCap),
                                 [] { return BC::Typography::subheadline(); }, BC::Colors::muted, nullptr);
    counter->setObjectName(QStringLiteral("squad-hand-count"));
    column->addWidget(new BCSectionHeader(QStringLiteral("Your hand"), counter, this));
    // The cards and free slots are created with the hand as their parent, because the grid belongs
    // to no widget until it is added to the column at the end.
    auto* row = new SquadHandGrid(12);
    // The larger number wins, so no held card is hidden. With a cap of 3, one card gives one card
    // and two free slots, while four cards give four cards and no free slot.
    const qsizetype slotCount = std::max<qsizetype>(squad.cards.size(), squad.rules.inventoryCap);
    for (qsizetype i = 0; i < slotCount; ++i) {
        if (i < squad.cards.size()) {
            row->addWidget(new SquadHandCard(squad.cards.at(i), now, onTap, this));
            continue;
        }
        auto* freeSlot = new QWidget(this);
        freeSlot->setObjectName(QStringLiteral("squad-free-slot"));
        auto* freeColumn = new QVBoxLayout(freeSlot);
        freeColumn->setContentsMargins(0, 0, 0, 0);
        freeColumn->setSpacing(8);
        freeColumn->addWidget(new SquadFreeFace(freeSlot));
        // The empty symbol makes a chip of text alone. Face and chip are stacked with the same
        // spacing as in a card, so free and taken slots line up.
        freeColumn->addWidget(new SquadChip({QString(), QStringLiteral("From a pack")}, BC::Colors::muted,
                                            BCColor::fixed(0x000000, 0), freeSlot));
        freeSlot->setAccessibleName(QStringLiteral("Free card slot. Open a pack to fill it."));
        BCAccessible::setCombined(freeSlot);
        row->addWidget(freeSlot);
    }
    column->addLayout(row);
}

// --- Token pill --------------------------------------------------------------------

SquadTokenPill::SquadTokenPill(qint64 balance, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("squad-token-balance"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(4);
    row->addWidget(new BCSymbolLabel(QStringLiteral("hexagon.fill"), [] { return BC::Typography::subheadline(); },
                                     BC::Colors::violet, this));
    auto* number = sectionLabel(QString::number(balance), [] { return BC::Typography::headline(); }, BC::Colors::violet,
                                this);
    number->setObjectName(QStringLiteral("squad-token-number"));
    number->setWordWrap(false);
    row->addWidget(number);
    // The fixed size keeps the capsule wrapped closely around its number when the row has space
    // left over.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(counted(balance, QStringLiteral("Squad Token"), QStringLiteral("Squad Tokens")));
    BCAccessible::setCombined(this);
}

void SquadTokenPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF r = QRectF(rect());
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, BCKit::color(this, BC::Colors::violetSurface));
}
