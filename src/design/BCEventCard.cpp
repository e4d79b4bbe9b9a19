/*
 * Builds an event card once from a BCEventSummary and turns clicks and keys on it into the
 * caller's callbacks. The constructor stacks the header and then those of the participants row,
 * response and action that were given; a later text size change rearranges the header without
 * rebuilding it. The status kind steers the time area, the struck-through title and the spoken
 * summary, so makeEventText, spokenSummary and timeLineText have to agree on a new kind. Mouse
 * input pairs a press with a release through m_pressed, while keys act at once.
 */
#include "design/BCEventCard.h"
#include "base/DateFieldFormat.h"

#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCDateTile.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

namespace {

// Catalogue entries must sit under the "BCEventCard" context; without a match Qt gives back the
// source text.
QString eventCardText(const char* text) {
    return QCoreApplication::translate("BCEventCard", text);
}

const QString kMiddleDot = QStringLiteral(" \u00B7 ");

bool isCancelled(const BCEventSummary& e) {
    return e.status.kind == BCEventSummary::Status::Kind::cancelled;
}

// The participants row as a plain button: no bezel, its whole rectangle takes clicks.
class BCParticipationButton : public QAbstractButton {
public:
    explicit BCParticipationButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }
    // The layout is installed on the button after construction, hence the guards: an invalid QSize
    // and -1 tell Qt that there is no preference yet.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int w) const override { return layout() ? layout()->totalHeightForWidth(w) : -1; }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required. It stays empty
    // because the avatars and the text paint themselves as child widgets.
    void paintEvent(QPaintEvent*) override {}
};

// The header's text column: title row with badges, then the time line.
QWidget* makeEventText(const BCEventSummary& e, QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("bc-event-text"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    const bool cancelled = isCancelled(e);
    auto* title = new BCTextLabel(e.title, &BC::Typography::title3,
                                  cancelled ? BC::Colors::muted : BC::Colors::ink, column);
    title->setObjectName(QStringLiteral("bc-event-title"));
    if (cancelled)
        title->setFontAdjustment([](QFont& f) { f.setStrikeOut(true); });
    title->setPrefersNaturalWidth(true);
    titleRow->addWidget(title, 0, Qt::AlignVCenter);
    if (e.kind == BCEventSummary::Kind::match)
        titleRow->addWidget(
            new BCBadge(QStringLiteral("Match"), QString(), BCBadge::Tone::violet, true, column), 0,
            Qt::AlignVCenter);
    if (cancelled)
        titleRow->addWidget(
            new BCBadge(QStringLiteral("Cancelled"), QString(), BCBadge::Tone::danger, true, column), 0,
            Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the badges right after the title.
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    auto* time = new QWidget(column);
    time->setObjectName(QStringLiteral("bc-event-time"));
    auto* timeLayout = new QVBoxLayout(time);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->setSpacing(2);
    auto text = [time](const QString& s) {
        return new BCTextLabel(s, &BC::Typography::subheadline, BC::Colors::muted, time);
    };
    switch (e.status.kind) {
    case BCEventSummary::Status::Kind::upcoming:
    case BCEventSummary::Status::Kind::past:
        timeLayout->addWidget(text(e.timeText));
        if (e.location)
            timeLayout->addWidget(text(*e.location));
        break;
    // The braces give `row` its own scope; without them the jump to the cancelled case would cross
    // its initialisation, which C++ rejects.
    case BCEventSummary::Status::Kind::locked: {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(
            new BCSymbolLabel(QStringLiteral("lock"), &BC::Typography::subheadline, BC::Colors::muted, time),
            0, Qt::AlignVCenter);
        row->addWidget(text(eventCardText("Started \u00B7 responses closed")), 1, Qt::AlignVCenter);
        timeLayout->addLayout(row);
        break;
    }
    case BCEventSummary::Status::Kind::cancelled:
        timeLayout->addWidget(text(BCEventCard::timeLineText(e)));
        break;
    }
    layout->addWidget(time);
    return column;
}

} // namespace

// `event` is moved into m_event before the body runs, so the body reads m_event. The card becomes
// the Qt parent of `response` and `action` and deletes them with itself. A null `participation`
// leaves out the whole row, even when participants are passed.
BCEventCard::BCEventCard(BCEventSummary event, QStringList participants, std::optional<QString> participation,
                         std::optional<int> participantTotal, Action onParticipationTap, Action onCardTap,
                         QWidget* response, QWidget* action, QWidget* parent)
    : BCSurface(BCSurfaceStyle::featured, BCElevation::raised, 28, parent), m_event(std::move(event)),
      m_onCardTap(std::move(onCardTap)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(14);

    // Header: one container whose direction changes, so tile and text keep their identity.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("bc-event-header"));
    m_headerLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* tile = new BCDateTile(m_event.date, m_event.timeZone, BCDateTile::Tone::action,
                                BCDateTile::Size::standard, m_header);
    m_headerLayout->addWidget(tile);
    m_headerLayout->addWidget(makeEventText(m_event, m_header), 1);
    // The header is one accessible element named by the spoken summary, and its descendants are
    // hidden so the same words are not offered twice. findChildren() sees what exists at that
    // moment, so the loop must follow the creation of the tile and the text.
    m_header->setAccessibleName(spokenSummary(m_event));
    BCKit::setCombined(m_header);
    for (QWidget* child : m_header->findChildren<QWidget*>())
        BCKit::setHidden(child);
    stack->addWidget(m_header);

    if (participation) {
        QWidget* row = nullptr;
        // As a button the row takes the left click itself, so the card does not open as well. As a
        // plain widget it ignores the press, which then travels up to the card and may open the
        // event.
        if (onParticipationTap) {
            auto* button = new BCParticipationButton(this);
            button->setObjectName(QStringLiteral("event-participation"));
            button->setAccessibleName(*participation);
            button->setAccessibleDescription(eventCardText("Opens attendance management"));
            connect(button, &QAbstractButton::clicked, this,
                    [tap = std::move(onParticipationTap)] { tap(); });
            row = button;
        } else {
            row = new QWidget(this);
        }
        auto* content = new QHBoxLayout(row);
        content->setContentsMargins(0, 0, 0, 0);
        content->setSpacing(10);
        if (!participants.isEmpty()) {
            auto* avatars = new BCAvatarStack(participants, participantTotal, BCAvatar::Size::xs, 3, row);
            // Child widgets get mouse events before their parent; letting them through makes a
            // click on an avatar count as a click on the row.
            avatars->setAttribute(Qt::WA_TransparentForMouseEvents);
            content->addWidget(avatars, 0, Qt::AlignVCenter);
        }
        auto* text = new BCTextLabel(*participation, &BC::Typography::footnote, BC::Colors::muted, row);
        text->setObjectName(QStringLiteral("bc-event-participation-text"));
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        content->addWidget(text, 1, Qt::AlignVCenter);
        m_participants = row;
        stack->addWidget(row);
    }

    if (response) {
        m_response = response;
        response->setParent(this);
        stack->addWidget(response);
    }
    if (action) {
        m_action = action;
        action->setParent(this);
        // The slot spans the width; content that does not fill it sits at the leading edge.
        const bool fills = action->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        stack->addWidget(action, 0, fills ? Qt::Alignment() : Qt::AlignLeft);
    }

    if (m_onCardTap) {
        setAccessibleName(eventCardText("Open event, %1").arg(m_event.title));
        setAccessibleDescription(eventCardText("Opens event"));
        BCKit::setButtonTrait(this);
        setFocusPolicy(Qt::TabFocus);
    }
    applyTypeSize();
    BCKit::onTypeSizeChanged(this, [this] { applyTypeSize(); });
}

bool BCEventCard::headerIsColumn() const {
    return m_headerLayout->direction() == QBoxLayout::TopToBottom;
}

void BCEventCard::applyTypeSize() {
    const bool column = BCKit::accessibilitySize();
    m_headerLayout->setDirection(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_headerLayout->setSpacing(column ? 12 : 14);
    // Vertical centring suits the row, while in the column both parts start at the left edge. The
    // loop relies on the layout holding widgets, not spacers or nested layouts.
    for (int i = 0; i < m_headerLayout->count(); ++i)
        m_headerLayout->setAlignment(m_headerLayout->itemAt(i)->widget(),
                                     column ? Qt::AlignLeft : Qt::AlignVCenter);
}

// Joins the parts in a fixed order. With the accessibilityTimeText "Saturday at six", a cancelled
// match could read "Cup final, Saturday at six, Match, Hall 2, Cancelled, Storm".
QString BCEventCard::spokenSummary(const BCEventSummary& e) {
    QStringList parts{e.title};
    if (e.accessibilityTimeText) {
        parts << *e.accessibilityTimeText;
    } else {
        // The date tile is hidden along with the header's other children, so the date has to be
        // spoken here. A given accessibilityTimeText replaces both date and time and must name the
        // day itself.
        parts << formatDateFields(e.date, "yMMMMEEEEd", e.timeZone, QLocale()) + QStringLiteral(", ") + e.timeText;
    }
    if (e.kind == BCEventSummary::Kind::match)
        parts << QStringLiteral("Match");
    if (e.location)
        parts << *e.location;
    switch (e.status.kind) {
    case BCEventSummary::Status::Kind::upcoming:
        break;
    case BCEventSummary::Status::Kind::locked:
        parts << QStringLiteral("Started \u00B7 responses closed");
        break;
    case BCEventSummary::Status::Kind::past:
        parts << QStringLiteral("Past event");
        break;
    case BCEventSummary::Status::Kind::cancelled:
        parts << QStringLiteral("Cancelled");
        if (e.status.reason)
            parts << *e.status.reason;
        break;
    }
    return parts.join(QStringLiteral(", "));
}

// "18:00" in "Hall 2" gives two lines; a cancelled "18:00" with the reason "Storm" gives "18:00 ·
// Storm" without the place. makeEventText() takes the cancelled line from here but builds the
// other kinds from separate labels, so change both together.
QString BCEventCard::timeLineText(const BCEventSummary& e) {
    switch (e.status.kind) {
    case BCEventSummary::Status::Kind::upcoming:
    case BCEventSummary::Status::Kind::past:
        return e.location ? e.timeText + QLatin1Char('\n') + *e.location : e.timeText;
    case BCEventSummary::Status::Kind::locked:
        return eventCardText("Started \u00B7 responses closed");
    case BCEventSummary::Status::Kind::cancelled:
        return e.status.reason ? e.timeText + kMiddleDot + *e.status.reason : e.timeText;
    }
    return e.timeText;
}

void BCEventCard::mousePressEvent(QMouseEvent* event) {
    // Presses that reach the card itself (not a control inside it) may open the event.
    if (m_onCardTap && event->button() == Qt::LeftButton) {
        // The press just arms the card; the release decides, so dragging off the card cancels the
        // tap.
        m_pressed = true;
        event->accept();
        return;
    }
    BCSurface::mousePressEvent(event);
}

void BCEventCard::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is cleared whichever button was released, so a right release after a left press
    // disarms the card. On a card 300 wide, letting go at x = 320 opens nothing.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && m_onCardTap && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        event->accept();
        m_onCardTap();
        return;
    }
    BCSurface::mouseReleaseEvent(event);
}

// A key event arrives accepted, so returning without the base class ends it here. Other keys go on
// to BCSurface.
void BCEventCard::keyPressEvent(QKeyEvent* event) {
    if (m_onCardTap &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_onCardTap();
        return;
    }
    BCSurface::keyPressEvent(event);
}
