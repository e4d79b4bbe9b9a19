#pragma once
// Where the desktop pages place a drawn player card: the pages build the card's inputs and
// ask a factory for the widget (the drawn card by default; tests may give their own).
#include "playercards/Benchmark.h"
#include "playercards/PlayerCard.h"
#include "playercards/ui/CardColourway.h"
#include "playercards/ui/PlayerCardArt.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

struct DesktopCardArtInputs {
    PlayerCards::Card card;
    QList<PlayerCards::Benchmark> benchmarks;
    QString playerName;
    std::optional<qint64> jerseyNumber;
    std::optional<QString> position;
    QString teamName;
    std::optional<QString> subtitle;
    QString colourwayID;
    bool showsScores = true;
    std::optional<QString> footnote;
    bool compact = true;
    std::optional<QUrl> crestURL;
    std::optional<QUrl> coverURL;
    bool operator==(const DesktopCardArtInputs&) const = default;
};

using DesktopCardArtFactory = std::function<QWidget*(const DesktopCardArtInputs&)>;

namespace desktopcardart {
// The drawn card for the pages' inputs.
QWidget* drawnCard(const DesktopCardArtInputs& inputs);
} // namespace desktopcardart
