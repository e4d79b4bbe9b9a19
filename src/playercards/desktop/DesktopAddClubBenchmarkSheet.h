#pragma once
// The sheet in which a club administrator adds one benchmark to one club group: a
// catalogue benchmark by its key, or a custom one defined here. It reads the groups and
// the catalogue the screen's store holds, sends one add and closes when it succeeds.
#include "design/BCButton.h"
#include "design/BCSheet.h"
#include "playercards/ClubBenchmarks.h"

#include <memory>

class BCTextLabel;
class BCFieldMessage;
class ClubBenchmarkStore;
class QComboBox;
class QLineEdit;

class DesktopAddClubBenchmarkSheet : public BCSheet {
    Q_OBJECT
public:
    DesktopAddClubBenchmarkSheet(std::shared_ptr<ClubBenchmarkStore> benchmarks,
                                 std::optional<QString> groupID, QWidget* parent = nullptr);

    // The chosen group, else the first; none without groups.
    std::optional<ClubBenchmarks::Group> selectedGroup() const;
    // A name that is not blank, and a Floor and Target the benchmark rule lets stand.
    static bool isValid(const ClubBenchmarks::Definition& custom);
    // Why the typed Floor and Target can't be added (shown under them); none when they can.
    std::optional<QString> valuesRefusal() const;
    // Why Add is greyed for a custom benchmark: its name, unit or values; none when it can be added.
    std::optional<QString> addRefusal() const;
    bool canAdd() const;
    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> catalogKey() const { return m_catalogKey; }
    ClubBenchmarks::Definition custom() const { return m_custom; }

    void chooseGroup(const QString& groupID);
    void chooseCatalogKey(std::optional<QString> key);
    void add();
    // A chosen catalogue benchmark, or a custom one changed from how the sheet opened.
    bool hasUnsavedInput() const override;

private:
    void fillGroups();
    void fillChoices();
    void refresh();
    // A change of the form: retires the last refusal of the server, then refreshes.
    void edited();
    void readValues();

    std::shared_ptr<ClubBenchmarkStore> m_benchmarks;
    std::optional<QString> m_groupID;
    std::optional<QString> m_catalogKey;
    ClubBenchmarks::Definition m_custom;
    bool m_saving = false;
    // False while the Floor or Target field shows text that is no number.
    bool m_floorTyped = true;
    bool m_targetTyped = true;
    std::optional<QString> m_error;

    QComboBox* m_group = nullptr;
    QComboBox* m_choice = nullptr;
    QWidget* m_customBox = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_unit = nullptr;
    QComboBox* m_section = nullptr;
    QComboBox* m_source = nullptr;
    QComboBox* m_direction = nullptr;
    QLineEdit* m_floor = nullptr;
    QLineEdit* m_target = nullptr;
    BCFieldMessage* m_floorReason = nullptr;
    BCFieldMessage* m_targetReason = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCTextLabel* m_valueError = nullptr;
    BCButton* m_add = nullptr;
    // The custom benchmark as the sheet opened.
    ClubBenchmarks::Definition m_opened;
    std::optional<QString> m_openedGroupID;
};
