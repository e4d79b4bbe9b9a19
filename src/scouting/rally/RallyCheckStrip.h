#pragma once
// Walks a coach through a scout read from the match video, one rally at a time: who won
// it and why, how many touches still need a look, what teammates agreed, the touches in
// two lanes, and the way to the other rallies of the set and of the scout.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QPointer>
#include <QWidget>

class BCButton;
class BCSegmentedControl;
class BCSymbolLabel;
class BCTextLabel;
class QMessageBox;
class RallyLanes;
class SetRallyStrip;

class RallyCheckStrip : public QWidget {
    Q_OBJECT
public:
    RallyCheckStrip(ScoutingWorkspace& workspace, ScoutingWorkspace::RallyCheck rally, QWidget* parent = nullptr);

    // The screen passes the new current rally.
    void setRally(const ScoutingWorkspace::RallyCheck& rally);
    const ScoutingWorkspace::RallyCheck& rally() const { return m_rally; }

    enum class PointStatus { none, decided, settled, guessed };
    struct Header {
        QString title;
        std::optional<QString> videoStretch;
        std::optional<QString> agreedEnd;     // "Teammates: ends at 1:23 (+1.7 s)"
        std::optional<QString> agreedEndHelp;
        QString toCheck;                      // "Checked", "1 Touch to check", "3 of 7 Touches to check"
        bool checked = false;
        PointStatus status = PointStatus::none;
        qint64 settledAnswers = 0;
        QString checkedCount;                 // "4 of 9 Rallies checked"
        bool operator==(const Header&) const = default;
    };
    static Header header(const ScoutingWorkspace& workspace, const ScoutingWorkspace::RallyCheck& rally);
    // The removal dialog's message.
    static QString removalMessage(const ScoutingWorkspace::RallyCheck& rally);

    bool isModalOpen() const;
    QMessageBox* removalDialog() const { return m_removal; }
    // Opens the draft-lineup sheet through the scouting screen's factory.
    std::function<QWidget*(ScoutingWorkspace&, const ScoutingWorkspace::RallyCheck&, QWidget*)> makeLineupSheet;

Q_SIGNALS:
    void modalOpenChanged(bool open);

private:
    void refresh();
    void choosePoint(ScoutSide side);
    void keepPoint();
    void addTouch();
    void askRemoval();
    void editLineup();
    void reportModal();

    ScoutingWorkspace& m_workspace;
    ScoutingWorkspace::RallyCheck m_rally;
    BCTextLabel* m_title;
    BCTextLabel* m_stretch;
    BCSymbolLabel* m_agreedEndSymbol;
    BCTextLabel* m_agreedEnd;
    BCTextLabel* m_toCheck;
    BCSymbolLabel* m_toCheckSymbol;
    BCSegmentedControl* m_point;
    QStringList m_pointSegments; // own side and the two names the picker was made with
    BCTextLabel* m_decided;
    BCSymbolLabel* m_settledSymbol;
    BCTextLabel* m_settled;
    QWidget* m_guessed;
    BCButton* m_keepPoint;
    RallyLanes* m_lanes;
    QWidget* m_footer;
    BCTextLabel* m_setLabel;
    SetRallyStrip* m_setStrip;
    BCTextLabel* m_checkedCount;
    BCButton* m_lineup;
    QPointer<QMessageBox> m_removal;
    QPointer<QWidget> m_lineupSheet;
    bool m_lastModal = false;
};
