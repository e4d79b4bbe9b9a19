#pragma once
// The floating bar over the selected players of the court: for one player their name and
// the position they play as, for several their count with "Line Up" and "Space Evenly";
// then "All Phases" (pinning) and "Back to Bench". Cones, balls and notes in the
// selection take no part. The court canvas places it and asks it to refresh.
#include <QFrame>
#include <QStringList>

class DiagramCourtCanvas;
class QHBoxLayout;

class DiagramSelectionBar : public QFrame {
    Q_OBJECT
public:
    DiagramSelectionBar(DiagramCourtCanvas& canvas, QWidget* parent = nullptr);

    // Rebuilds the content when the selected players or what it shows of them changed.
    void refresh();
    // The selected player markers' ids, in phase order.
    QStringList playerIDs() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(const QStringList& ids);

    DiagramCourtCanvas& m_canvas;
    QHBoxLayout* m_row = nullptr;
    QString m_key;
};
