#pragma once
// The places of one training at a glance: team places, guest places and open places, as
// one segment per place up to 24 places and as a proportional bar from 25 on; and the key
// that names the three colours.
#include "events/GuestPlaces.h"

#include <QList>
#include <QRectF>
#include <QWidget>
#include <optional>

class PlacesMeter : public QWidget {
    Q_OBJECT
public:
    // One drawn piece: a capsule of one kind.
    struct Piece {
        GuestPlaces::PlaceMark kind = GuestPlaces::PlaceMark::open;
        QRectF rect;
        bool operator==(const Piece&) const = default;
    };
    // The most places still drawn one segment each.
    static constexpr qint64 maxSegments = 24;

    PlacesMeter(GuestPlaces places, double height, std::optional<QString> spokenSummary = std::nullopt,
                QWidget* parent = nullptr);

    void setPlaces(GuestPlaces places, std::optional<QString> spokenSummary = std::nullopt);
    const GuestPlaces& places() const { return m_places; }
    // The pieces for a bar `width` wide and `height` high, left to right.
    static QList<Piece> pieces(const GuestPlaces& places, double width, double height);
    // What assistive technologies read as the meter's value.
    QString accessibilityValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuestPlaces m_places;
    double m_height;
    std::optional<QString> m_spokenSummary;
};

// "Team", "Guests", "Open" beside their swatches.
class PlacesLegend : public QWidget {
    Q_OBJECT
public:
    explicit PlacesLegend(QWidget* parent = nullptr);
};
