#pragma once
// One player's drawn card: crest and team, tier badge, overall value, name and position
// over a cover photo or a large jersey number, a block per facet listing the on-card
// Benchmarks with value, bar and change, and a footer. Painted in one pass; the numbers
// all come ready from the server's card. The small helpers are used by other screens too.
#include "playercards/PlayerCard.h"
#include "playercards/ui/CardColourway.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class PlayerCardArt : public QWidget {
    Q_OBJECT
public:
    struct Player {
        QString name;
        std::optional<qint64> jerseyNumber;
        std::optional<QString> position;
        bool operator==(const Player&) const = default;
    };

    struct Inputs {
        PlayerCards::Card card;
        QList<PlayerCards::Benchmark> benchmarks;
        Player player;
        QString teamName;
        std::optional<QString> subtitle;
        PlayerCardColourway colourway = PlayerCardColourway::navyGold();
        bool showsScores = true;
        std::optional<bool> showsOverall;
        std::optional<QString> footnote;
        bool compact = false;
        std::optional<QUrl> crestURL;
        std::optional<QUrl> coverURL;
        std::optional<QImage> loadedCrest;
        std::optional<QImage> loadedCover;
    };

    // The sizes that differ between the regular and the compact card.
    struct Metrics {
        double heroHeight;
        double nameSize;
        double overallSize;
        double watermarkSize;
        double watermarkOffset;
        double facetSpacing;
        double rowHeight;
        double valueWidth;
        double barWidth;
        double changeWidth;
        bool operator==(const Metrics&) const = default;
    };
    static Metrics metrics(bool compact);
    static constexpr int cardWidth = 340;

    // One bar: the extent of the gradient capsule (0…1) and its opacity, and the solid
    // capsule of the previous extent when there is a previous fill.
    struct Bar {
        double extent = 0;
        double opacity = 1;
        std::optional<double> solid;
        bool operator==(const Bar&) const = default;
    };
    enum class ChangeTone { better, worse, neutral };

    // A line of text fitted to a width: shrunk down to `minScale` of its size, then elided.
    struct Fitted {
        QString text;
        double pixelSize = 0;
        bool operator==(const Fitted&) const = default;
    };
    static Fitted fit(const QString& text, QFont font, double width, double minScale);

    explicit PlayerCardArt(Inputs inputs, QWidget* parent = nullptr);
    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return m_inputs; }

    // Shared helpers.
    static QString initials(const QString& name);
    static std::optional<QString> testDayFootnote(const std::optional<PlayerCards::TestDayDate>& testDay,
                                                  qint64 improvedCount, const QLocale& locale = QLocale());
    static QString signedChange(qint64 value);
    static std::optional<QString> positionLabel(const std::optional<QString>& code);

    // What the card derives from its inputs.
    static QList<PlayerCards::Benchmark> cardBenchmarks(const Inputs& inputs);
    static bool hasResults(const Inputs& inputs);
    static QList<PlayerCards::Benchmark> facetBenchmarks(const Inputs& inputs, PlayerCards::Section section);
    static std::optional<PlayerCards::Card::Row> cardRow(const Inputs& inputs, const QString& benchmarkID);
    static PlayerCards::Tier tier(const Inputs& inputs);
    static bool showsOverall(const Inputs& inputs);
    static bool hasCover(const Inputs& inputs);
    // The line under the name, if any; the watermark text (number or initials).
    static std::optional<QString> infoLine(const Inputs& inputs);
    static QString watermark(const Inputs& inputs);
    static QString footerText(const Inputs& inputs);
    static Bar bar(const std::optional<PlayerCards::Card::Row>& row);
    static ChangeTone changeTone(const PlayerCards::Benchmark& benchmark, const PlayerCards::Card::Row& row);
    static QString accessibilitySummary(const Inputs& inputs);
    // The card's height for its inputs (its width is fixed).
    static int cardHeight(const Inputs& inputs);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Cards of one look share the drawing of what does not depend on the player, kept per
    // look, size and scale, and all cards their fitted and measured texts and watermark
    // outlines; this lets them go (they are made again on demand).
    static void forgetKeptPlates();
    // Whether cards copy from plates at all (on unless a test draws every part to compare).
    static void setDrawsFromPlates(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadImages();
    // Draws some of the card's parts (see CardArtPart); paintOnPlate copies the parts that
    // do not depend on the player from a kept plate and draws the rest, where it can.
    void paintParts(QPainter& p, unsigned parts, const QList<QRectF>& only = {}) const;
    bool paintOnPlate(QPainter& p) const;

    Inputs m_inputs;
    std::optional<QImage> m_crest;
    std::optional<QImage> m_cover;
    std::optional<QUrl> m_crestRequested;
    std::optional<QUrl> m_coverRequested;
};
