/*
 * Turns one FineBoard::Fine into texts, a painted status pill and a laid-out row. The static
 * functions word the parts, and the FineRow constructor places them as labels beside or above the
 * amount. The same functions feed the accessible name, so what is shown and what is read aloud
 * share their wording. Row and badge take their content once, at construction, so a changed fine
 * needs a new row; only the text size and the colour scheme are followed afterwards.
 */
#include "club/ui/FineRow.h"

#include "base/DateFieldFormat.h"
#include "club/FineMoney.h"
#include "club/ui/ClubViewSupport.h"
#include "design/BCComponentKit.h"
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "design/BCPaint.h"
#include "design/BCTextLabel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyle>

namespace {

QString fineRowDay(const QDateTime& date) {
    return abbreviatedDateText(date);
}

// The spoken summary uses this date with the month's long form, while the visible lines use the
// abbreviated one.
QString fineRowLongDay(const QDateTime& date) {
    return formatDateFields(date, "yMMMMd", QTimeZone::systemTimeZone(), QLocale());
}

BCTextLabel* fineRowText(const QString& text, BCTextLabel::FontFunction font, BCColor colour, QWidget* parent) {
    auto* label = new BCTextLabel(text, std::move(font), colour, parent);
    // Titles and reasons are typed by people. Plain text shows something like "<b>" as it was
    // written instead of treating it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The switch names each status and has no default, so a compiler that warns about unhandled enum
// values can point here when one is added. The empty look at the end is for a value outside those
// cases.
FineStatusLook FineStatusBadge::look(const FineBoard::Fine& fine) {
    using Status = FineBoard::Fine::Status;
    switch (fine.status) {
    case Status::open:
        return fine.overdue ? FineStatusLook{QStringLiteral("Overdue"), QStringLiteral("exclamationmark.circle.fill"),
                                             BC::Colors::danger}
                            : FineStatusLook{QStringLiteral("Open"), QStringLiteral("circle.dotted"), BC::Colors::warning};
    case Status::pendingPayment:
        return {QStringLiteral("Payment pending"), QStringLiteral("clock.fill"), BC::Colors::warning};
    case Status::paid:
        return {QStringLiteral("Paid"), QStringLiteral("checkmark.circle.fill"), BC::Colors::success};
    case Status::waived:
        return {QStringLiteral("Waived"), QStringLiteral("minus.circle.fill"), BC::Colors::muted};
    }
    return {};
}

FineStatusBadge::FineStatusBadge(const FineBoard::Fine& fine, QWidget* parent) : QWidget(parent), m_look(look(fine)) {
    setObjectName(QStringLiteral("fine-status"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Its size is its text's at the text size: a change asks its row for the new one.
    BCKit::onTypeSizeChanged(this, [this] {
        updateGeometry();
        update();
    });
}

// Has to agree with paintEvent, which places the icon and text by the same sums. With a font
// height of 16 and a title 50 wide, the width is 10 + 16 + 4 + 50 + 10 = 90 and the height 16 + 8
// = 24.
QSize FineStatusBadge::sizeHint() const {
    QFont font = BC::Typography::caption();
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const int icon = metrics.height();
    return {10 + icon + 4 + metrics.horizontalAdvance(m_look.title) + 10, metrics.height() + 8};
}

void FineStatusBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint and not kept, so the next repaint after a change of colour scheme has
    // the right tint. The fill is that tint at 14 percent opacity.
    const QColor tint = m_look.tint.resolve(BCEnvironment::instance().colorScheme(this));
    QColor fill = tint;
    fill.setAlphaF(0.14);
    // The pill at its own size, at the leading edge and in the middle of what it is given: a
    // table sizes its cell widget to the whole cell, and the pill was stretched over it.
    const QSize own = sizeHint().boundedTo(size());
    // alignedRect mirrors AlignLeft in a right-to-left layout, which puts the pill at the right
    // edge there.
    const QRect pill = QStyle::alignedRect(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, own, rect());
    p.fillPath(BC::roundedRect(QRectF(pill), pill.height() / 2.0), fill);
    QFont font = BC::Typography::caption();
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const int icon = metrics.height();
    p.drawPixmap(QRect(pill.left() + 10, pill.top() + (pill.height() - icon) / 2, icon, icon),
                 BCIcon::pixmap(m_look.symbol, icon, tint));
    p.setFont(font);
    p.setPen(tint);
    // The 24 is the left inset of 10, the gap of 4 and the right inset of 10. In a pill 90 wide
    // with an icon of 16, the title gets 90 - 16 - 24 = 50, just its own width.
    p.drawText(QRect(pill.left() + 10 + icon + 4, pill.top(), pill.width() - icon - 24, pill.height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_look.title);
}

// No value means the row leaves the line out: an open or pending fine without a due date, or a
// paid one without a payment date. A waived fine gets at least "Waived"; with a name and a reason
// it reads "Waived by Anna · Was ill".
std::optional<QString> FineRow::statusDetail(const FineBoard::Fine& fine) {
    using Status = FineBoard::Fine::Status;
    switch (fine.status) {
    case Status::open:
    case Status::pendingPayment:
        if (!fine.dueAt)
            return std::nullopt;
        return QStringLiteral("Due ") + fineRowDay(*fine.dueAt);
    case Status::paid: {
        if (!fine.paidAt)
            return std::nullopt;
        QString text = QStringLiteral("Paid ") + fineRowDay(*fine.paidAt);
        // A person who confirmed the payment takes precedence over an import, so a fine that
        // carries both names only the person.
        if (fine.paidBy)
            text += QStringLiteral(" · confirmed by ") + clubui::personName(fine.paidBy->name);
        else if (fine.paidByImport)
            text += QStringLiteral(" · imported from ") +
                    (fine.paidByImport->source == u"spielerplus" ? QStringLiteral("SpielerPlus") : fine.paidByImport->source);
        return text;
    }
    case Status::waived: {
        QString text = QStringLiteral("Waived");
        if (fine.waivedBy)
            text += QStringLiteral(" by ") + clubui::personName(fine.waivedBy->name);
        if (fine.waiveReason)
            text += QStringLiteral(" · ") + *fine.waiveReason;
        return text;
    }
    }
    return std::nullopt;
}

QString FineRow::memberLine(const FineBoard::Fine& fine) {
    // The two-argument arg() fills both places in one pass. With chained calls, a name that
    // contains "%2" would be replaced by the date.
    return tr("%1 · %2").arg(clubui::personName(fine.issuedTo.name), fineRowDay(fine.issuedAt));
}

// Joins the parts that exist with ". " in a fixed order: title, breakdown, name and day, reason,
// status detail, then amount and status. Missing parts are skipped whole, so no empty sentence is
// left between two stops.
QString FineRow::accessibilitySummary(const FineBoard::Fine& fine) {
    QStringList parts{fine.title};
    if (const auto breakdown = unitBreakdown(fine))
        parts << *breakdown;
    parts << clubui::personName(fine.issuedTo.name) + QStringLiteral(", ") + fineRowLongDay(fine.issuedAt);
    if (fine.reason)
        parts << *fine.reason;
    if (const auto detail = statusDetail(fine))
        parts << *detail;
    parts << currencyText(fine.amountCents, fine.currency) + QStringLiteral(", ") + FineStatusBadge::look(fine).title;
    return parts.join(QStringLiteral(". "));
}

FineRow::FineRow(const FineBoard::Fine& fine, QWidget* parent) : QWidget(parent) {
    auto* container = new QBoxLayout(QBoxLayout::LeftToRight, this);
    container->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(fineRowText(fine.title, [] { return BC::Typography::headline(); }, BC::Colors::ink, this));
    if (const auto breakdown = unitBreakdown(fine))
        column->addWidget(fineRowText(*breakdown, [] { return BC::Typography::subheadline(); }, BC::Colors::muted, this));
    column->addWidget(fineRowText(memberLine(fine), [] { return BC::Typography::footnote(); }, BC::Colors::muted, this));
    if (fine.reason)
        column->addWidget(fineRowText(*fine.reason, [] { return BC::Typography::subheadline(); }, BC::Colors::ink, this));
    if (const auto detail = statusDetail(fine))
        column->addWidget(fineRowText(*detail, [] { return BC::Typography::footnote(); }, BC::Colors::muted, this));
    column->addSpacing(2);
    column->addWidget(new FineStatusBadge(fine, this), 0, Qt::AlignLeft);
    container->addLayout(column, 1);
    auto* gap = new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    container->addSpacerItem(gap);
    m_amount = fineRowText(currencyText(fine.amountCents, fine.currency), [] { return BC::Typography::headline(); },
                           BC::Colors::ink, this);
    m_amount->setObjectName(QStringLiteral("fine-amount"));
    m_amount->setWordWrap(false);
    container->addWidget(m_amount, 0, Qt::AlignRight | Qt::AlignTop);
    // The amount beside the texts, or under them at the accessibility text sizes; the row
    // follows the text size as it changes.
    const auto arrange = [container, column, gap, amount = m_amount] {
        const bool accessibilitySize = BCEnvironment::instance().isAccessibilitySize();
        container->setDirection(accessibilitySize ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        container->setSpacing(accessibilitySize ? 8 : 12);
        // The texts take the spare width only side by side. Stacked, the same stretch would act on
        // the height and push the amount away from them.
        container->setStretchFactor(column, accessibilitySize ? 0 : 1);
        gap->changeSize(accessibilitySize ? 0 : 8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        container->setAlignment(amount, (accessibilitySize ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop);
        // changeSize() on a spacer doesn't tell its layout. Without this, the old gap could stay
        // in use until something else caused a new layout.
        container->invalidate();
    };
    arrange();
    BCKit::onTypeSizeChanged(this, arrange);
    // The labels are combined into one element, whose text is the accessible name set next.
    BCAccessible::setCombined(this);
    setAccessibleName(accessibilitySummary(fine));
}
