/*
 * Lays out a navigation row, the button that makes it clickable, and the placeholder for people
 * without a team. The row handles no clicks itself: its parts, and inside a button the row too,
 * are transparent to the mouse, so the press lands on the button. The button takes its size from
 * its layout and its accessible name from the content it wraps.
 */
#include "design/views/DisclosureRow.h"

#include "design/BCAccessible.h"
#include "design/BCBadge.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

DisclosureRow::DisclosureRow(const QString& title, std::optional<QString> subtitle, const QString& symbol,
                             bool destructive, std::optional<QString> badge, QWidget* parent)
    : QWidget(parent),
      m_icon(new BCSymbolLabel(symbol, [] { return BC::Typography::title2(); },
                               destructive ? BC::Colors::danger : BC::Desktop::Colors::textSecondary)),
      m_title(new BCTextLabel(title, [] { return BC::Typography::body(); },
                              destructive ? BC::Colors::danger : BC::Colors::ink)),
      m_chevron(new BCSymbolLabel(QStringLiteral("chevron.right"),
                                  [] { return BC::font(BC::TextStyle::footnote, QFont::DemiBold); },
                                  BC::Desktop::Colors::textTertiary)) {
    setObjectName(QStringLiteral("disclosure-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);

    m_icon->setSlot(QSizeF(32, 0));
    BCAccessible::setHidden(m_icon);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title->setObjectName(QStringLiteral("disclosure-row-title"));
    texts->addWidget(m_title);
    // Without a subtitle no label is made and the pointer stays null, so the title alone is
    // centred against the icon; the badge below is treated alike.
    if (subtitle) {
        m_subtitle = new BCTextLabel(*subtitle, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
        m_subtitle->setObjectName(QStringLiteral("disclosure-row-subtitle"));
        texts->addWidget(m_subtitle);
    }
    // The title and subtitle become children of the row only here, because their layout had no
    // parent widget when they were added to it. The child search further down depends on this
    // having happened.
    row->addLayout(texts, 1);
    row->addSpacing(4);
    if (badge) {
        m_badge = new BCBadge(*badge, QString(), BCBadge::Tone::accent, true);
        m_badge->setObjectName(QStringLiteral("disclosure-row-badge"));
        m_badge->setAccessibleName(*badge);
        row->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    BCAccessible::setHidden(m_chevron);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    // At least 32 high inside the padding, and as tall as its texts at the text size (a
    // minimum height set on the row would keep its layout from setting one).
    row->addStrut(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The row is one target: its parts let clicks through to whatever encloses it.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One name for the whole row: title "Team" with subtitle "12 players" reads "Team, 12
    // players".
    setAccessibleName(subtitle ? title + QStringLiteral(", ") + *subtitle : title);
}

// The cast selects the QWidget overload; without it the constructor would delegate to itself.
DisclosureButton::DisclosureButton(DisclosureRow* row, QWidget* parent)
    : DisclosureButton(static_cast<QWidget*>(row), parent) {}

// The content must not be null, as it is dereferenced below. The cast gives null for content that
// is not a DisclosureRow, and the button works the same without it.
DisclosureButton::DisclosureButton(QWidget* content, QWidget* parent)
    : QAbstractButton(parent), m_row(qobject_cast<DisclosureRow*>(content)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Covers the children present now; a widget added to the content later does not get the
    // attribute from here.
    for (QWidget* child : content->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Copied once, so a later change of the content's name has to be set on the button too.
    setAccessibleName(content->accessibleName());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
}

QSize DisclosureButton::sizeHint() const {
    return layout()->sizeHint();
}

QSize DisclosureButton::minimumSizeHint() const {
    // Width may shrink to the layout's minimum while height stays at the preferred one: minimum
    // width 120 with a hint of 300 by 56 gives 120 by 56.
    return {layout()->minimumSize().width(), sizeHint().height()};
}

int DisclosureButton::heightForWidth(int width) const {
    // Content whose height does not depend on its width keeps its preferred height.
    return layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
}

void DisclosureButton::paintEvent(QPaintEvent*) {
    // Only the pressed state paints anything. The veil lies behind the row, since child widgets
    // are drawn after their parent.
    if (!isDown())
        return;
    QPainter painter(this);
    const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
    QColor veil = BC::Colors::ink.resolve(scheme);
    veil.setAlphaF(0.06);
    painter.fillRect(rect(), veil);
}

NoTeamView::NoTeamView(QWidget* parent)
    : QWidget(parent),
      m_state(new BCEmptyState(tr("No team yet"),
                               tr("Ask your coach to add you. Your team shows up here once you’re in."),
                               QStringLiteral("person.3"))) {
    setObjectName(QStringLiteral("no-team"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_state);
}
