/*
 * Builds one row of a result list out of a ReviewResult: the title line, the chain of touches and
 * an optional note. ReviewResultRow puts the texts and marks in place, hands the outcome to
 * ReviewOutcomeTag and the touches to ReviewChain, which makes a ReviewChainChip for each touch it
 * shows. The chain builds a full and a short form up front and swaps them as its width or the text
 * size changes. Everything else is read from the result once, in the constructors, so a changed
 * result needs a new row. Each part also composes a spoken text, because colour and position alone
 * carry some of the meaning.
 */
#include "video/review/ui/ReviewResultRow.h"

#include "design/BCAccessible.h"
#include "design/BCBesideOrUnder.h"
#include "design/BCWordFlow.h"
#include "design/BCComponentKit.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "scouting/ScoutQuality.h"
#include "scouting/rally/RallyTexts.h"
#include "video/VideoDurationText.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace {

QFont reviewRowCaption2(QFont::Weight weight) {
    return BC::font(BC::TextStyle::caption2, weight);
}

// A touch without a quality is muted, so it doesn't take on the colour of a real grade.
BCColor reviewChipCodeColor(const std::optional<ScoutQuality>& quality) {
    if (!quality)
        return BC::Colors::muted;
    return RallyTexts::qualityColor(*quality);
}

} // namespace

// ---- Outcome ---------------------------------------------------------------------------

QString ReviewOutcomeTag::text(std::optional<bool> won) {
    if (!won)
        return QStringLiteral("Open");
    return *won ? QStringLiteral("Won") : QStringLiteral("Lost");
}

// The shape differs for each of the three states, so the outcome can be told without its colour.
QString ReviewOutcomeTag::symbol(std::optional<bool> won) {
    if (!won)
        return QStringLiteral("circle.dashed");
    return *won ? QStringLiteral("arrow.up.circle.fill") : QStringLiteral("arrow.down.circle.fill");
}

ReviewOutcomeTag::ReviewOutcomeTag(std::optional<bool> won, QWidget* parent) : QWidget(parent) {
    // An outcome that isn't known has to be tested first: `*won` on an empty optional is
    // undefined. An empty optional means "Open", which is not the same as false, "Lost".
    const BCColor color = !won ? BC::Colors::muted : (*won ? BC::Colors::success : BC::Colors::danger);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Fonts are passed as functions, not values, so that a label can ask for its font again when
    // the text size changes.
    auto* icon = new BCSymbolLabel(symbol(won), [] { return BC::Typography::caption(); }, color, this);
    row->addWidget(icon);
    auto* label = new BCTextLabel(text(won), [] { return BC::font(BC::TextStyle::caption, QFont::DemiBold); }, color, this);
    label->setObjectName(QStringLiteral("reviewOutcome-") + text(won));
    row->addWidget(label);
    BCKit::setCombined(this);
    setAccessibleName(text(won));
}

// ---- Chip ------------------------------------------------------------------------------

QString ReviewChainChip::playerLine(const ReviewTouch& touch) {
    // Tests whether a number is present, not its value, so a player number of 0 still gives "#0".
    // With a number the text no longer names the side; the line's colour does that in the chip.
    if (touch.playerNumber)
        return u'#' + QString::number(*touch.playerNumber);
    return touch.ours ? QStringLiteral("Us") : QStringLiteral("Them");
}

QString ReviewChainChip::accessibilityText(const ReviewTouch& touch) {
    // The side is named even when there is a number, since on screen only the colour tells it. Our
    // number 7 with an unknown skill starts as "Us number 7, Touch".
    QString text = touch.ours ? QStringLiteral("Us") : QStringLiteral("Them");
    if (touch.playerNumber)
        text += QStringLiteral(" number ") + QString::number(*touch.playerNumber);
    text += QStringLiteral(", ");
    text += touch.skill ? RallyTexts::skillName(*touch.skill) : QStringLiteral("Touch");
    text += u' ';
    // The wording of a quality depends on the skill, so a quality without a skill is worded as for
    // a reception.
    if (touch.quality)
        text += label(*touch.quality, touch.skill.value_or(ScoutSkill::reception));
    return text;
}

// The chip is fixed at its size hint, at least 36 px wide, so one-character codes don't give
// slivers and the chain's width is simply the sum of its parts.
ReviewChainChip::ReviewChainChip(const ReviewTouch& touch, bool matched, QWidget* parent)
    : QWidget(parent), m_matched(matched) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 4, 2, 4);
    column->setSpacing(2);
    auto* code = new BCTextLabel(touch.code(), [] { return BC::font(BC::TextStyle::callout, QFont::Bold); },
                                 reviewChipCodeColor(touch.quality), this);
    // Only a style hint: it steers Qt's choice of a substitute font and leaves the size and weight
    // as they are.
    code->setFontAdjustment([](QFont& f) { f.setStyleHint(QFont::Monospace); });
    code->setTextFormat(Qt::PlainText);
    code->setAlignment(Qt::AlignHCenter);
    column->addWidget(code);
    auto* player = new BCTextLabel(playerLine(touch), [] { return reviewRowCaption2(QFont::DemiBold); },
                                   touch.ours ? BC::Colors::accent : BC::Colors::violet, this);
    player->setAlignment(Qt::AlignHCenter);
    column->addWidget(player);
    setMinimumWidth(36);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BCKit::setCombined(this);
    setAccessibleName(accessibilityText(touch) + (matched ? QStringLiteral(", matched") : QString()));
}

void ReviewChainChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pulled in by 0.75 px on each side so that the antialiased edge stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    p.fillPath(shape, BCKit::color(this, m_matched ? BC::Colors::selected : BC::Colors::inset));
    // A matched touch is marked by a bar along its foot, in the accent: an outline in the
    // focus colour read as the keyboard's ring, four times over in a chain.
    if (m_matched) {
        // The clip makes the foot bar follow the rounded corners; without it the bar's square ends
        // would stick out below the shape.
        p.setClipPath(shape);
        p.fillRect(QRectF(box.left(), box.bottom() - 3, box.width(), 3), BCKit::color(this, BC::Colors::accent));
    }
}

// ---- Chain -----------------------------------------------------------------------------

QList<qint64> ReviewChain::compactIndices(const ReviewResult& result) {
    // Takes each matched touch with its direct neighbours, once each and in rally order. With 7
    // touches and matches at 0 and 5 the candidates are -1, 0, 1, 4, 5, 6; -1 is dropped, leaving
    // 0, 1, 4, 5, 6. With no matches the list is empty and the short form has no chips.
    QList<qint64> out;
    const qint64 count = result.touches.size();
    for (qint64 position : result.matched)
        for (qint64 p : {position - 1, position, position + 1})
            if (p >= 0 && p < count && !out.contains(p))
                out.append(p);
    // form() compares each position with the one before it, so the order matters, and `matched`
    // need not be sorted.
    std::sort(out.begin(), out.end());
    return out;
}

ReviewChain::ReviewChain(const ReviewResult& result, QWidget* parent) : QWidget(parent) {
    // The forms are placed by hand: the row may be narrower than the whole rally.
    QList<qint64> all;
    for (qint64 i = 0; i < result.touches.size(); ++i)
        all.append(i);
    m_full = form(result, all);
    m_full->setObjectName(QStringLiteral("reviewChainFull"));
    m_compact = form(result, compactIndices(result));
    m_compact->setObjectName(QStringLiteral("reviewChainCompact"));
    m_full->resize(m_full->sizeHint());
    m_compact->resize(m_compact->sizeHint());
    m_compact->hide();
    // Ignored lets the layout make the chain narrower than its full form. With a policy that
    // honours the hint, the row would be held wide and the short form would hardly get its turn.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The chips take their new fonts from a change of text size; the forms are measured and
    // chosen again once they have.
    BCKit::onTypeSizeChanged(this, [this] {
        // Queued, so it runs after the handlers of the current change. choose() is called directly
        // because a new font need not resize the chain, and then no resize event would come.
        QMetaObject::invokeMethod(this, [this] {
            updateGeometry();
            choose();
        }, Qt::QueuedConnection);
    });
}

// Expects ascending positions that are valid indices into `touches`. The host is a child of the
// chain but in no layout, so its place and size are up to the caller.
QWidget* ReviewChain::form(const ReviewResult& result, const QList<qint64>& positions) {
    auto* host = new QWidget(this);
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const qint64 position = positions.at(i);
        if (i > 0) {
            // Neighbouring touches get a chevron, a jump an ellipsis: in 0, 1, 4 the step from 0
            // to 1 is a chevron and from 1 to 4 an ellipsis. The full form has no jumps.
            const bool next = position == positions.at(i - 1) + 1;
            auto* separator = new BCSymbolLabel(next ? QStringLiteral("chevron.compact.right") : QStringLiteral("ellipsis"),
                                                [] { return reviewRowCaption2(QFont::Normal); }, BC::Colors::subtle, host);
            separator->setObjectName(next ? QStringLiteral("reviewChainNext") : QStringLiteral("reviewChainGap"));
            BCKit::setHidden(separator);
            row->addWidget(separator, 0, Qt::AlignVCenter);
        }
        auto* chip = new ReviewChainChip(result.touches.at(position), result.matched.contains(position), host);
        // Named by the position in the rally, not in this form, so a touch shown in both forms has
        // the same name in each.
        chip->setObjectName(QStringLiteral("reviewChip-") + QString::number(position));
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    return host;
}

bool ReviewChain::showsCompact() const {
    // isHidden() reports the explicit choice, so the answer also holds while the row itself is not
    // on screen, where isVisible() would be false for both forms.
    return !m_compact->isHidden();
}

QSize ReviewChain::minimumSizeHint() const {
    // Zero width allows any narrowing. The height is the full form's whichever form shows, so
    // swapping them doesn't change the row's height.
    return QSize(0, m_full->sizeHint().height());
}

QSize ReviewChain::sizeHint() const {
    return m_full->sizeHint();
}

void ReviewChain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    choose();
}

void ReviewChain::choose() {
    // The full chain when it fits; the short one otherwise (also when that does not fit).
    m_full->setGeometry(QRect(QPoint(0, 0), m_full->sizeHint()));
    m_compact->setGeometry(QRect(QPoint(0, 0), m_compact->sizeHint()));
    // Measured against the full form only, so the choice doesn't depend on which form shows now
    // and can't flip back and forth. A chain of 240 px is shown whole at a width of 240 and
    // shortened at 239.
    const bool compact = m_full->sizeHint().width() > width();
    m_full->setHidden(compact);
    m_compact->setHidden(!compact);
}

// ---- Row -------------------------------------------------------------------------------

QString ReviewResultRow::title(const ReviewResult& result) {
    return QStringLiteral("Set ") + QString::number(result.setNumber) + QStringLiteral(" \u00b7 Rally ") +
           QString::number(result.rallyNumber);
}

std::optional<qint64> ReviewResultRow::startMs(const ReviewResult& result) {
    // Starts 3 seconds before the focused touch, but not before the video: a touch at 12500 ms
    // gives 9500, one at 2000 gives 0. When the focus is absent, out of range or has no time, the
    // result's own start is used, which may be absent too.
    if (result.focus && *result.focus >= 0 && *result.focus < result.touches.size())
        if (const auto t = result.touches.at(*result.focus).videoTimeMs)
            return std::max<qint64>(0, *t - 3000);
    return result.startMs();
}

ReviewResultRow::ReviewResultRow(const ReviewResult& result, bool pinned, bool hidden, std::optional<QString> note,
                                 bool showsMatch, QWidget* parent)
    : QWidget(parent), m_opacity(hidden ? 0.5 : 1) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(6);
    // The title on the leading side, the time and the outcome on the trailing one, under the
    // title where the row is too narrow for both on a line (the largest text in a side column).
    auto* leading = new QWidget(this);
    auto* heading = new QHBoxLayout(leading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(8);
    auto* trailing = new QWidget(this);
    // Under the title in a row narrower still, they wrap onto lines of their own.
    auto* marks = new BCWordFlow(8, trailing);
    marks->setContentsMargins(0, 0, 0, 0);
    // Collects the row's accessible name in reading order while the parts are made. A pinned,
    // hidden and won result with no start, match or note reads "Pinned, Set 2 · Rally 14, Hidden,
    // Won". A new visible part needs its own entry here.
    QStringList spoken;
    if (pinned) {
        auto* pin = new BCSymbolLabel(QStringLiteral("pin.fill"), [] { return BC::Typography::caption(); },
                                      BC::Colors::accent, this);
        pin->setObjectName(QStringLiteral("reviewRowPinned"));
        pin->setAccessibleName(QStringLiteral("Pinned"));
        m_pin = pin;
        heading->addWidget(pin);
        spoken << QStringLiteral("Pinned");
    }
    m_title = new BCTextLabel(title(result), [] { return BC::font(BC::TextStyle::callout, QFont::DemiBold); },
                              BC::Colors::ink, this);
    m_title->setTextFormat(Qt::PlainText);
    heading->addWidget(m_title);
    spoken << m_title->text();
    if (showsMatch) {
        m_match = new BCTextLabel(result.matchTitle, [] { return BC::Typography::caption(); }, BC::Colors::muted, this);
        m_match->setTextFormat(Qt::PlainText);
        m_match->setWordWrap(false);
        // The match title takes whatever width is left and is not allowed to widen the row with
        // its length.
        m_match->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        heading->addWidget(m_match, 1);
        spoken << result.matchTitle;
    }
    // Without a match title this stretch takes the spare width and keeps the title at the leading
    // edge; with one, the match label does.
    heading->addStretch(showsMatch ? 0 : 1);
    if (hidden) {
        auto* mark = new QWidget(this);
        mark->setObjectName(QStringLiteral("reviewRowHidden"));
        auto* line = new QHBoxLayout(mark);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(3);
        line->addWidget(new BCSymbolLabel(QStringLiteral("eye.slash"), [] { return reviewRowCaption2(QFont::Bold); },
                                          BC::Colors::muted, mark));
        line->addWidget(new BCTextLabel(QStringLiteral("Hidden"), [] { return reviewRowCaption2(QFont::Bold); },
                                        BC::Colors::muted, mark));
        m_hidden = mark;
        marks->addWidget(mark);
        spoken << QStringLiteral("Hidden");
    }
    // Uses the same start as startMs() gives callers, so the time shown is the run-up's and not
    // the touch's. Without a start the row has no time label.
    if (const auto start = startMs(result)) {
        m_time = new BCTextLabel(videoDurationText(double(*start) / 1000), [] { return BC::Typography::caption(); },
                                 BC::Colors::muted, this);
        m_time->setObjectName(QStringLiteral("reviewRowTime"));
        marks->addWidget(m_time);
        spoken << m_time->text();
    }
    auto* outcome = new ReviewOutcomeTag(result.won, this);
    marks->addWidget(outcome);
    spoken << ReviewOutcomeTag::text(result.won);
    column->addLayout(new BCBesideOrUnder(leading, trailing, 12, {}, true));

    m_chain = new ReviewChain(result, this);
    column->addWidget(m_chain);
    if (note) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(new BCSymbolLabel(QStringLiteral("text.bubble"), [] { return BC::Typography::callout(); },
                                          BC::Colors::ink, this),
                        0, Qt::AlignTop);
        m_note = new BCTextLabel(*note, [] { return BC::Typography::callout(); }, BC::Colors::ink, this);
        m_note->setObjectName(QStringLiteral("reviewRowNote"));
        m_note->setTextFormat(Qt::PlainText);
        // Two lines at most, of the font it has at the text size (it follows a change); at an
        // accessibility size, in a row as narrow as its list, all its lines.
        const auto twoLines = [note = m_note] {
            note->setMaximumHeight(BCKit::accessibilitySize() ? QWIDGETSIZE_MAX
                                                               : note->fontMetrics().lineSpacing() * 2 + 2);
        };
        twoLines();
        BCKit::onTypeSizeChanged(m_note, twoLines);
        line->addWidget(m_note, 1);
        column->addLayout(line);
        spoken << *note;
    }
    if (hidden) {
        // The effect fades the row together with all its children, and the widget takes ownership
        // of it. Its 0.5 repeats the value held in m_opacity, so the two have to change together.
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0.5);
        setGraphicsEffect(effect);
    }
    BCKit::setCombined(this);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}
