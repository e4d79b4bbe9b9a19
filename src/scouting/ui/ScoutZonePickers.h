#pragma once
// The two zone grids of the entry bar: where the touch started ("From") and
// where it landed ("To"), each 4 3 2 / 7 8 9 / 5 6 1 from the net back.
#include <QFont>
#include <QWidget>

class QLabel;
class ScoutEntryButton;
class ScoutingWorkspace;

class ScoutZonePickers : public QWidget {
    Q_OBJECT
public:
    explicit ScoutZonePickers(ScoutingWorkspace& workspace, QWidget* parent = nullptr);
    void refresh();

private:
    // The zone buttons' font at the current text size.
    static QFont zoneFont();
    QWidget* makeGroup(bool from);
    void sizeParts();

    ScoutingWorkspace& m_workspace;
    QLabel* m_fromCaption = nullptr;
    QLabel* m_toCaption = nullptr;
    QList<QPair<ScoutEntryButton*, qint64>> m_from;
    QList<QPair<ScoutEntryButton*, qint64>> m_to;
};
