/*
 * Draws the card for a squad's next training: a slot picture on one side, and texts with at most
 * one button beside or below it. A redraw reads the clock once, derives a slot state from the
 * squad and that moment, and builds the widgets anew from the state; the text functions and the
 * slot take the state as given and hold no clock of their own. The card redraws on construction,
 * when its clock is replaced and on a minute timer, so nothing in an old body is updated in place.
 * The slot either hosts the card artwork as a child or paints a placeholder whose caption and
 * symbol are fitted to the space.
 */
#include "squad/ui/SquadMatchday.h"
#include "base/DateFieldFormat.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "records/Event.h"
#include "squad/CardDefinition.h"
#include "squad/ui/SquadArt.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QTimer>

namespace {

// Plain text keeps titles and user names literal; with Qt's automatic format a name containing
// tags could be shown as markup. Passing QFont::Normal means "leave the font's own weight", so
// this helper can't force a bold font back to normal.
BCTextLabel* matchdayLabel(const QString& text, BCTextLabel::FontFunction font, BCColor color, QWidget* parent,
                           QFont::Weight weight = QFont::Normal) {
    auto* label = new BCTextLabel(text, std::move(font), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (weight != QFont::Normal)
        label->setFontAdjustment([weight](QFont& f) { f.setWeight(weight); });
    return label;
}

// The first active card in the squad's order wins if several are active. It is returned as a copy,
// or nullopt when none is active.
std::optional<SquadHome::Card> matchdayCard(const SquadHome& squad) {
    for (const SquadHome::Card& card : squad.cards)
        if (card.isActive(squad))
            return card;
    return std::nullopt;
}

} // namespace

namespace SquadMatchdayTexts {

QString startTimeText(const QDateTime& date, const QLocale& locale) {
    return shortTimeText(date, locale);
}

// Whole minutes left, with the seconds dropped: 59 s gives "0m", 125 min gives "2h 5m", 1500 min
// gives "1d 1h". From a day upwards the minutes are left out.
QString lockCountdownText(const QDateTime& now, const QDateTime& lockAt) {
    qint64 m = now.secsTo(lockAt) / 60;
    if (m >= 1440)
        return QString::number(m / 1440) + QStringLiteral("d ") + QString::number((m % 1440) / 60) + u'h';
    // A lock time already past gives negative minutes; clamping shows "0m" instead. The day branch
    // above needs no clamp, since it is reached only from 1440 up.
    m = std::max<qint64>(m, 0);
    if (m < 60)
        return QString::number(m) + u'm';
    return QString::number(m / 60) + QStringLiteral("h ") + QString::number(m % 60) + u'm';
}

// Keeps what precedes the first " · " of the event's day-and-time text, so this relies on that
// separator. Without one the whole text is returned. The day is worked out in the system's time
// zone.
QString dayText(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    const QString full = Event::dayTimeText(date, now, QTimeZone::systemTimeZone(), locale);
    const qsizetype cut = full.indexOf(QStringLiteral(" · "));
    return cut < 0 ? full : full.left(cut);
}

QString headline(const SquadHome& squad, const SquadSlotState& state) {
    using Kind = SquadSlotState::Kind;
    switch (state.kind) {
    case Kind::card: {
        // The active card in the squad decides the title and the teammate; the state's type is
        // only the fallback when no card is active. A type that fromKind doesn't know ends in a
        // default CardDefinition's title rather than an error.
        const auto card = matchdayCard(squad);
        const QString title = CardDefinition::fromKind(card ? std::optional<QString>(card->type) : std::optional<QString>(state.type))
                                  .value_or(CardDefinition())
                                  .title;
        // The name is added only if the card has a teammate and that teammate has a name, giving
        // "<title> with <name>"; otherwise the title stands alone.
        if (card && card->teammate && card->teammate->name)
            return title + QStringLiteral(" with ") + *card->teammate->name;
        return title;
    }
    case Kind::open:
    case Kind::noCards: return QStringLiteral("Pick your card");
    case Kind::needsGoing: return QStringLiteral("Are you in?");
    case Kind::lifeline: return QStringLiteral("Can't make it?");
    case Kind::lockedEmpty: return QStringLiteral("Cards are locked");
    case Kind::noTraining: return QStringLiteral("No training yet");
    }
    // Reached only by a value outside the listed kinds. Having no default case lets the compiler
    // warn when a new kind is added without a headline.
    return {};
}

// Only these two kinds have a sentence. For the others nullopt tells redraw() to show the lock
// notice or the countdown in its place.
std::optional<QString> statusSentence(const SquadSlotState& state) {
    if (state.kind == SquadSlotState::Kind::needsGoing)
        return QStringLiteral("Say Going to unlock your card slot.");
    if (state.kind == SquadSlotState::Kind::lifeline)
        return QStringLiteral("Play Libero's Lifeline to keep your streak.");
    return std::nullopt;
}

} // namespace SquadMatchdayTexts

// --- Slot --------------------------------------------------------------------------

SquadCardSlot::Face SquadCardSlot::face(SquadSlotState::Kind kind) {
    using Kind = SquadSlotState::Kind;
    // The line breaks in the captions are fixed here: the painter doesn't wrap, and
    // shownCaptionFont() measures the lines split at them. The flag picks the accent look with its
    // halo; noCards stays muted although its headline and button match those of open.
    switch (kind) {
    case Kind::open: return {QStringLiteral("Pick\na card"), QStringLiteral("plus"), true};
    case Kind::needsGoing: return {QStringLiteral("Say Going\nto unlock"), QStringLiteral("lock.fill"), false};
    case Kind::lifeline: return {QStringLiteral("Keep your\nstreak"), QStringLiteral("checkmark.shield"), true};
    case Kind::noCards: return {QStringLiteral("No cards\nyet"), QStringLiteral("rectangle.on.rectangle.angled"), false};
    case Kind::lockedEmpty: return {QStringLiteral("No card\nthis time"), QStringLiteral("lock.fill"), false};
    case Kind::noTraining: return {QStringLiteral("No training\nyet"), QStringLiteral("calendar.badge.clock"), false};
    // A played card has no placeholder, so the empty face is returned; paintEvent() leaves before
    // asking for one.
    case Kind::card: break;
    }
    return {};
}

SquadCardSlot::SquadCardSlot(const SquadSlotState& state, QWidget* parent) : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("squad-card-slot"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The slot is left out of accessibility; the headline label next to it carries the state in
    // words.
    BCAccessible::setHidden(this);
    if (m_state.kind == SquadSlotState::Kind::card) {
        auto* layout = new QVBoxLayout(this);
        // The free 8 pixels at the top and right are the strip into which the lock badge reaches
        // past the card's corner.
        layout->setContentsMargins(0, 8, 8, 0);
        auto* art = new SquadCardArt(CardDefinition::fromKind(m_state.type).value_or(CardDefinition()), false, this);
        layout->addWidget(art);
    }
}

void SquadCardSlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With a card, the child widget paints the artwork, so this method adds only the badge, and
    // only once the card is locked.
    if (m_state.kind == SquadSlotState::Kind::card) {
        if (!m_state.locked)
            return;
        // The lock badge overhangs the card's top-trailing corner.
        const QRectF badge(width() - 28, 0, 28, 28);
        p.setPen(QPen(BCKit::color(this, BC::Colors::surface), 3));
        p.setBrush(BCKit::color(this, BC::Colors::ink));
        p.drawEllipse(badge.adjusted(1.5, 1.5, -1.5, -1.5));
        const QPixmap lock = BCIcon::pixmap(QStringLiteral("lock.fill"), 12, BCKit::color(this, BC::Colors::canvas),
                                            devicePixelRatioF());
        // The pixmap's size counts device pixels, so it is divided by the ratio to get the size in
        // widget units: 24 pixels at ratio 2 take up 12.
        const QSizeF size = QSizeF(lock.size()) / devicePixelRatioF();
        p.drawPixmap(QRectF(badge.center() - QPointF(size.width() / 2, size.height() / 2), size), lock,
                     QRectF(lock.rect()));
        return;
    }
    const Face shown = face(m_state.kind);
    // Fits a 5:7 frame into the widget with at least 4 pixels free on each side. At a width of 112
    // the frame is 104 × 145.6; if the height is only 148, the height rules and it becomes 100 ×
    // 140. innerRect() repeats this sum, so both must change together or the caption leaves the
    // frame.
    double w = width() - 8;
    double h = w * 7 / 5;
    if (h > height() - 8) {
        h = height() - 8;
        w = h * 5 / 7;
    }
    const QRectF r((width() - w) / 2, (height() - h) / 2, w, h);
    const double radius = 0.085 * w;
    const QColor accent = BCKit::color(this, BC::Colors::accent);
    if (shown.highlighted) {
        QColor halo = accent;
        halo.setAlphaF(0.16);
        p.setPen(QPen(halo, 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(-4, -4, 4, 4), radius + 4, radius + 4);
    }
    QColor fill = shown.highlighted ? accent : BCKit::color(this, BC::Colors::inset);
    fill.setAlphaF(shown.highlighted ? 0.08 : 0.6);
    QPainterPath face;
    face.addRoundedRect(r, radius, radius);
    p.fillPath(face, fill);
    QPen dash(shown.highlighted ? accent : BCKit::color(this, BC::Colors::lineStrong), 2, Qt::CustomDashLine, Qt::FlatCap);
    // Qt counts dash lengths in pen widths, so with a pen of 2 these are dashes of 6 and gaps of 5
    // pixels.
    dash.setDashPattern({3, 2.5});
    p.setPen(dash);
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width, so that the stroke lies within the filled shape.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    const QColor tint = shown.highlighted ? accent : BCKit::color(this, BC::Colors::muted);
    const QPixmap symbol = BCIcon::pixmap(shown.symbol, 20, tint, devicePixelRatioF());
    const QSizeF symbolSize = QSizeF(symbol.size()) / devicePixelRatioF();
    const auto [text, both] = captionPlace();
    // The symbol sits 8 pixels above the caption, the same gap captionPlace() allows for. It is
    // dropped when the two don't fit together.
    if (both)
        p.drawPixmap(QRectF(text.center().x() - symbolSize.width() / 2, text.top() - 8 - symbolSize.height(),
                            symbolSize.width(), symbolSize.height()),
                     symbol, QRectF(symbol.rect()));
    p.setFont(shownCaptionFont());
    p.setPen(tint);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, shown.caption);
}

QFont SquadCardSlot::captionFont() {
    QFont caption = BC::Typography::subheadline();
    caption.setWeight(QFont::Bold);
    return caption;
}

// The frame that paintEvent() draws, less 8 pixels on each side: the room for symbol and caption.
QRectF SquadCardSlot::innerRect() const {
    double w = width() - 8;
    double h = w * 7 / 5;
    if (h > height() - 8) {
        h = height() - 8;
        w = h * 5 / 7;
    }
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h).adjusted(8, 8, -8, -8);
}

// Steps the font down a pixel at a time until the widest line and the stacked lines fit the inner
// rectangle. It stops at 8 pixels even if the text is still too large. The symbol isn't counted,
// so a tight slot loses its symbol before the caption shrinks for its sake. The loop needs a font
// sized in pixels: pixelSize() is -1 for one sized in points, which would leave it unshrunk.
QFont SquadCardSlot::shownCaptionFont() const {
    QFont font = captionFont();
    const QRectF inner = innerRect();
    const QStringList lines = face(m_state.kind).caption.split(u'\n');
    while (font.pixelSize() > 8) {
        const QFontMetricsF metrics(font);
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= inner.width() && metrics.height() * lines.size() <= inner.height())
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

// Returns the caption's rectangle and whether the symbol fits above it.
std::pair<QRectF, bool> SquadCardSlot::captionPlace() const {
    const QRectF inner = innerRect();
    const Face shown = face(m_state.kind);
    // The caption's whole lines, the last one's descenders ("yet") included.
    const double captionHeight = SquadText::blockHeight(shownCaptionFont(), shown.caption, inner.width());
    const double symbolHeight = BCIcon::boxSize(20);
    const bool both = symbolHeight + 8 + captionHeight <= inner.height();
    // Centres the symbol, gap and caption as one block, then moves down to the caption's top. With
    // a symbol 24 high and a caption 40 high the block is 72: it starts 36 above the centre and
    // the caption 4 above it. Without the symbol the caption is centred alone.
    double y = inner.center().y() - (both ? (symbolHeight + 8 + captionHeight) / 2 : captionHeight / 2);
    if (both)
        y += symbolHeight + 8;
    return {QRectF(inner.left(), y, inner.width(), captionHeight), both};
}

// --- Matchday card -----------------------------------------------------------------

SquadMatchdayCard::SquadMatchdayCard(SquadHome squad, std::optional<QString> viewerID, bool goingPending,
                                     std::function<void()> onManage, std::function<void()> onGoing, QWidget* parent)
    : QWidget(parent), m_squad(std::move(squad)), m_viewerID(std::move(viewerID)), m_goingPending(goingPending),
      m_onManage(std::move(onManage)), m_onGoing(std::move(onGoing)) {
    setObjectName(QStringLiteral("squad-matchday"));
    // Must exist before the first redraw() at the end of the constructor, which adds the body to
    // it.
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The countdown runs and the slot locks on time without a reload.
    m_minute = new QTimer(this);
    m_minute->setInterval(60 * 1000);
    connect(m_minute, &QTimer::timeout, this, &SquadMatchdayCard::redraw);
    m_minute->start();
    redraw();
}

// Redraws at once, so the card doesn't show the old clock's time until the next tick. The function
// must not be empty: redraw() calls it unchecked, and an empty std::function throws.
void SquadMatchdayCard::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
    redraw();
}

void SquadMatchdayCard::redraw() {
    using Kind = SquadSlotState::Kind;
    // Read once, so that the slot state, the day and the countdown all describe the same moment.
    const QDateTime now = m_clock();
    const SquadSlotState state(m_squad, now);
    m_shownState = state;
    // The body owns the slot, labels, layouts and button, so deleting it removes them all and
    // takes it out of the outer layout. Pointers to those widgets don't outlive a redraw and must
    // be looked up again.
    delete m_body;
    m_body = new BCSurface(BCSurfaceStyle::featured, BCElevation::raised, 16, this);
    m_outer->addWidget(m_body);
    // At accessibility text sizes the slot goes above the details and grows from 112 to 150,
    // leaving the texts the full width.
    const bool stacked = BCEnvironment::instance().isAccessibilitySize();
    auto* row = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, m_body);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto* slot = new SquadCardSlot(state, m_body);
    slot->setFixedWidth(stacked ? 150 : 112);
    row->addWidget(slot, 0, Qt::AlignTop | Qt::AlignLeft);
    auto* details = new QVBoxLayout;
    details->setSpacing(6);
    row->addLayout(details, 1);
    const auto& training = m_squad.nextTraining;
    // Everything below reads the training, so this case must return first. It shows neither a lock
    // line nor a button.
    if (!training) {
        details->addWidget(matchdayLabel(QStringLiteral("No training yet"), [] { return BC::Typography::title3(); },
                                         BC::Colors::ink, m_body, QFont::Bold));
        details->addWidget(matchdayLabel(QStringLiteral("Cards can be played once your coach schedules the next training."),
                                         [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_body));
        details->addStretch(1);
        return;
    }
    auto* when = matchdayLabel(SquadMatchdayTexts::dayText(training->date, now) + u' ' +
                                   SquadMatchdayTexts::startTimeText(training->date) + QStringLiteral(" · ") +
                                   training->title,
                               [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_body);
    when->setObjectName(QStringLiteral("squad-next-training"));
    details->addWidget(when);
    auto* headline = matchdayLabel(SquadMatchdayTexts::headline(m_squad, state), [] { return BC::Typography::title3(); },
                                   BC::Colors::ink, m_body, QFont::Bold);
    headline->setObjectName(QStringLiteral("squad-headline"));
    details->addWidget(headline);
    // The line needs both a known viewer and a link coming in to that viewer for this training.
    if (m_viewerID)
        if (const auto link = training->incomingLink(m_viewerID)) {
            auto* linked = matchdayLabel(QStringLiteral("Linked with ") + link->userName,
                                         [] { return BC::Typography::subheadline(); }, BC::Colors::accent, m_body,
                                         QFont::DemiBold);
            linked->setObjectName(QStringLiteral("squad-linked-with"));
            details->addWidget(linked);
        }
    // An empty locked slot has a kind of its own, while a played card keeps its kind and sets a
    // flag, so both are checked.
    const bool locked = state.kind == Kind::lockedEmpty || (state.kind == Kind::card && state.locked);
    // One line at most, in this order: what the member has to do, then the lock notice, then the
    // countdown. A needsGoing or lifeline state therefore shows no countdown.
    if (const auto sentence = SquadMatchdayTexts::statusSentence(state)) {
        details->addWidget(matchdayLabel(*sentence, [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_body));
    } else if (locked) {
        auto* notice = matchdayLabel(QStringLiteral("Locked · starts ") + SquadMatchdayTexts::startTimeText(training->date),
                                     [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_body,
                                     QFont::DemiBold);
        notice->setObjectName(QStringLiteral("squad-lock-notice"));
        details->addWidget(notice);
    } else {
        auto* countdown = new QWidget(m_body);
        countdown->setObjectName(QStringLiteral("squad-countdown"));
        auto* stack = new QVBoxLayout(countdown);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        auto* number = matchdayLabel(SquadMatchdayTexts::lockCountdownText(now, training->lockAt),
                                     [] {
                                         QFont f = BC::Typography::display();
                                         f.setStretch(QFont::Condensed);
                                         return f;
                                     },
                                     BC::Colors::ink, countdown, QFont::Black);
        // Undoes the wrapping set by matchdayLabel(), so that a text such as "2h 5m" stays on one
        // line.
        number->setWordWrap(false);
        number->setObjectName(QStringLiteral("squad-countdown-text"));
        stack->addWidget(number);
        stack->addWidget(matchdayLabel(QStringLiteral("until cards lock"), [] { return BC::Typography::footnote(); },
                                       BC::Colors::muted, countdown, QFont::DemiBold));
        // Joins number and caption into one spoken phrase, such as "Cards lock in 2h 5m", instead
        // of two separate labels.
        countdown->setAccessibleName(QStringLiteral("Cards lock in ") +
                                     SquadMatchdayTexts::lockCountdownText(now, training->lockAt));
        BCAccessible::setCombined(countdown);
        details->addWidget(countdown);
    }
    details->addSpacing(8);
    // Takes up the spare height, pushing the button to the bottom of the column; the 8 pixels
    // before it remain when there is none to spare.
    details->addStretch(1);
    BCButton* action = nullptr;
    // Kinds without a button leave the pointer null: lockedEmpty, noTraining and a card that is
    // already locked.
    switch (state.kind) {
    case Kind::open:
    case Kind::noCards:
        action = new BCButton(QStringLiteral("Pick a card"), QString(), BCButtonStyle::Variant::primary,
                              BCButtonStyle::Size::medium, true, false, m_onManage, m_body);
        action->setObjectName(QStringLiteral("squad-manage-card"));
        break;
    case Kind::lifeline:
        action = new BCButton(QStringLiteral("Play Lifeline"), QString(), BCButtonStyle::Variant::primary,
                              BCButtonStyle::Size::medium, true, false, m_onManage, m_body);
        action->setObjectName(QStringLiteral("squad-manage-card"));
        action->setAccessibleName(QStringLiteral("Play Libero's Lifeline"));
        break;
    case Kind::card:
        if (!state.locked) {
            action = new BCButton(QStringLiteral("Change card"), QString(), BCButtonStyle::Variant::secondary,
                                  BCButtonStyle::Size::medium, true, false, m_onManage, m_body);
            action->setObjectName(QStringLiteral("squad-manage-card"));
        }
        break;
    case Kind::needsGoing:
        // The only button that uses the pending flag and the going callback; the others open card
        // management.
        action = new BCButton(QStringLiteral("I'm going"), QStringLiteral("checkmark"), BCButtonStyle::Variant::primary,
                              BCButtonStyle::Size::medium, true, m_goingPending, m_onGoing, m_body);
        action->setObjectName(QStringLiteral("squad-going"));
        break;
    default: break;
    }
    // The three card buttons share this object name, so one test covers them. A hidden widget
    // takes no room in the layout, and adding it afterwards doesn't show it again.
    if (action && action->objectName() == u"squad-manage-card" && !m_onManage)
        action->hide(); // no card sheet on this screen yet
    if (action)
        details->addWidget(action);
}
