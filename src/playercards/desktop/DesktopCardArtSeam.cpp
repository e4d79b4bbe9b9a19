#include "playercards/desktop/DesktopCardArtSeam.h"

#include "design/BrindleTokens.h"
#include "playercards/BenchmarkViewText.h"
#include "playercards/desktop/DesktopCardsSupport.h"

#include <QBoxLayout>
#include <QFrame>

namespace desktopcardart {

const QList<DesktopColourway>& colourways() {
    static const QList<DesktopColourway> all{
        {QStringLiteral("navy-gold"), QStringLiteral("Navy & Gold"), QColor(0x24365E), QColor(0x0E1A33), QColor(0xD9A934)},
        {QStringLiteral("bordeaux"), QStringLiteral("Bordeaux & Cream"), QColor(0x7A2336), QColor(0x3F0F1C),
         QColor(0xF3E6C8)},
        {QStringLiteral("forest"), QStringLiteral("Forest & Lime"), QColor(0x2F5B3A), QColor(0x11301B), QColor(0xB8E04A)},
        {QStringLiteral("luminous"), QStringLiteral("Brindlecot blue"), QColor(0x3A78FF), QColor(0x1448C8),
         QColor(0x87EFFF)},
    };
    return all;
}

DesktopColourway colourway(const QString& id) {
    for (const DesktopColourway& c : colourways())
        if (c.id == id)
            return c;
    return colourways().first();
}

std::optional<QString> testDayFootnote(const std::optional<PlayerCards::TestDayDate>& day, qint64 improvedCount) {
    if (!day)
        return std::nullopt;
    QString text = QStringLiteral("Test Day ") + PlayerCards::dayLabel(day->startedAt);
    if (improvedCount == 1)
        text += QStringLiteral(" · 1 Benchmark up");
    else if (improvedCount > 1)
        text += QStringLiteral(" · ") + QString::number(improvedCount) + QStringLiteral(" Benchmarks up");
    return text;
}

QWidget* plainCard(const DesktopCardArtInputs& inputs) {
    auto* card = new QFrame;
    card->setFrameShape(QFrame::StyledPanel);
    const DesktopColourway colours = colourway(inputs.colourwayID);
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, colours.ground);
    card->setPalette(palette);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(16, 16, 16, 16);
    QStringList spoken;
    const auto add = [&](const QString& text, QFont font) {
        auto* label = desktopcards::plainLabel(text, [font] { return font; }, BC::Brand::mist);
        lines->addWidget(label);
        spoken << text;
    };
    QFont name = BC::Typography::headline();
    add(inputs.playerName, name);
    add(inputs.teamName, BC::Typography::caption());
    if (inputs.showsScores && inputs.card.overall)
        add(QStringLiteral("OVR ") + QString::number(*inputs.card.overall), BC::Typography::title2());
    if (inputs.footnote)
        add(*inputs.footnote, BC::Typography::caption());
    card->setAccessibleName(spoken.join(QStringLiteral(", ")));
    card->setMinimumHeight(200);
    return card;
}

} // namespace desktopcardart
