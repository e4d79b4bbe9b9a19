#pragma once
// Where the desktop pages place a drawn player card: the pages build the card's inputs and
// ask a factory for the widget, so the drawing lives with the other card views. Until the
// drawn card is connected, a plain card of the same texts stands in.
#include "playercards/Benchmark.h"
#include "playercards/PlayerCard.h"

#include <QColor>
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

// One colourway the card settings offer: its identifier on the wire, its name and the
// colours its swatch is drawn in.
struct DesktopColourway {
    QString id;
    QString name;
    QColor lift;
    QColor ground;
    QColor foil;
};

namespace desktopcardart {
// The built-in colourways in the order offered; the first is the fallback.
const QList<DesktopColourway>& colourways();
// The colourway of `id`, else the first.
DesktopColourway colourway(const QString& id);
// The stand-in card: name, team, OVR and footnote as plain texts.
QWidget* plainCard(const DesktopCardArtInputs& inputs);
// "Test Day 14 Mar · 2 Benchmarks up", none without a Test Day.
std::optional<QString> testDayFootnote(const std::optional<PlayerCards::TestDayDate>& day, qint64 improvedCount);
} // namespace desktopcardart
