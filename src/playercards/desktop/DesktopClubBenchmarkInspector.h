#pragma once
// The side panel of the club benchmark matrix: the selected cell's benchmark as its group
// keeps it (Floor and Target, editable for club administrators), the chain of targets
// that decides which value counts for a player, and the group's teams. Writes go through
// the screen's runner; the panel keeps only the two typed numbers.
#include "playercards/ClubBenchmarks.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>

class AppStore;
class ClubBenchmarkStore;
class BCTextLabel;
class QLabel;
class BCButton;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// A number field whose Return is its own: it reports `submitted` once and never passes the
// key on to a default button.
class ClubValueField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    // The typed value in `unit` by the one rule for typed numbers; none for an empty field or a
    // text that is no such number ("abc", "NaN", "12,5").
    static std::optional<double> parse(const QString& text, const QString& unit);

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class DesktopClubBenchmarkInspector : public QScrollArea {
    Q_OBJECT
public:
    using Operation = std::function<QCoro::Task<void>()>;
    using Runner = std::function<void(Operation)>;

    DesktopClubBenchmarkInspector(AppStore& store, std::shared_ptr<ClubBenchmarkStore> benchmarks,
                                  ClubBenchmarks::Group group, std::optional<ClubBenchmarks::Row> row,
                                  Runner run, QWidget* parent = nullptr);

    // New data for the same selection (after a reload): the typed values stay.
    void setSelection(ClubBenchmarks::Group group, std::optional<ClubBenchmarks::Row> row);

    std::optional<ClubBenchmarks::Benchmark> cellBenchmark() const;
    bool isEditable() const;
    bool canSave() const;
    // Why the typed Floor and Target can't be saved (negative, a zero time, the wrong way round).
    std::optional<QString> valuesRefusal() const;
    // Why Save is greyed: the values' refusal, or nothing changed (Return in Target still saves).
    std::optional<QString> saveRefusal() const;
    std::optional<double> floor() const;
    std::optional<double> target() const;

    void loadValues();
    void save();
    void track(const ClubBenchmarks::Benchmark& source);
    void addTeam(const QString& teamID);
    void removeTeam(const QString& teamID);

private:
    std::optional<qsizetype> groupIndex() const;
    void rebuild();
    // What the value fields are built from; the same key keeps them across a rebuild.
    QString valuesKey(const std::optional<ClubBenchmarks::Benchmark>& benchmark) const;
    // A Floor or Target the store holds anew (a reload, an undo, another admin's change) shows
    // in its field, unless that field is being typed in.
    void followValues(const ClubBenchmarks::Benchmark& benchmark);
    QWidget* headerSection();
    QWidget* valuesSection(const ClubBenchmarks::Benchmark& benchmark);
    QWidget* chainSection(const ClubBenchmarks::Benchmark& benchmark);
    QWidget* teamsSection();
    void updateSaveButton();

    AppStore& m_store;
    std::shared_ptr<ClubBenchmarkStore> m_benchmarks;
    ClubBenchmarks::Group m_group;
    std::optional<ClubBenchmarks::Row> m_row;
    Runner m_run;
    QString m_floorText;
    QString m_targetText;
    // The store's Floor and Target as last shown.
    QString m_loadedFloor;
    QString m_loadedTarget;

    QVBoxLayout* m_content = nullptr;
    QPointer<QWidget> m_values;
    QString m_valuesKey;
    QPointer<ClubValueField> m_floor;
    QPointer<ClubValueField> m_target;
    QPointer<BCButton> m_save;
    QPointer<BCTextLabel> m_refusal;
};
