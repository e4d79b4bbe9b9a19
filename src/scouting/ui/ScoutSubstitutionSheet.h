#pragma once
// The sheet that records a change of players of one team during a set: a
// substitution, the libero coming in for a back-row player, or the libero going out.
#include "design/BCSheet.h"
#include "scouting/ScoutSide.h"

#include <optional>

class BCFieldMessage;
class QComboBox;
class QLabel;
class QLineEdit;
class ScoutFormSection;
class ScoutSegmented;
class ScoutingWorkspace;

class ScoutSubstitutionSheet : public BCSheet {
    Q_OBJECT
public:
    enum class Mode { substitution, liberoIn, liberoOut };
    static QString modeName(Mode mode);

    ScoutSubstitutionSheet(ScoutingWorkspace& workspace, QWidget* parent = nullptr);

    bool canApply() const;
    // Why Apply is greyed, in the order of the rows, or nothing.
    std::optional<QString> refusal() const;
    // Why the shirt number typed for the other team is refused, or nothing.
    std::optional<QString> typingRefusal() const;
    void apply();
    ScoutSide side() const { return m_side; }
    Mode mode() const { return m_mode; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setSide(ScoutSide side);
    void setMode(Mode mode);
    void rebuild();
    void refresh();

    ScoutingWorkspace& m_workspace;
    ScoutSide m_side = ScoutSide::home;
    Mode m_mode = Mode::substitution;
    std::optional<qint64> m_outgoing;
    std::optional<qint64> m_incoming;
    bool m_incomingTyped = false; // the number field holds a text (a number or not)
    ScoutSegmented* m_team;
    ScoutSegmented* m_change;
    ScoutFormSection* m_rows;
    QComboBox* m_outgoingPicker = nullptr;
    QComboBox* m_incomingPicker = nullptr;
    QLineEdit* m_incomingField = nullptr;
    BCFieldMessage* m_incomingReason = nullptr;
    QLabel* m_liberoText = nullptr;
    BCFieldMessage* m_refusal;
    QLabel* m_failure;
};
