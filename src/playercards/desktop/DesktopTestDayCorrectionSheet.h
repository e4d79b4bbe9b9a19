#pragma once
// One player's recorded values of the shown Test Day, to correct: one field per Benchmark
// with a result, the earlier corrections under it, and one correction request per changed
// value, one after another.
#include "playercards/TestDayResults.h"
#include "playercards/services/TestDayResultsStore.h"

#include "design/BCButton.h"
#include "design/BCSheet.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>

class BCTextLabel;
class QLineEdit;
class QVBoxLayout;

namespace testdaycorrection {
// The text a field starts with: "1:05" for 65.4 s, else at most two decimals with ".".
QString startText(double value, const QString& unit);
// Why drafts can't be saved, by Benchmark: a text that is no number, or a changed value the
// benchmark's rule refuses.
QMap<QString, QString> refusals(const PlayerCards::TestDayResults& grid, const QString& memberID,
                                const QMap<QString, QString>& drafts);
// The changes to send in row order, or none when a draft is refused.
std::optional<QList<std::pair<QString, double>>> changes(const PlayerCards::TestDayResults& grid, const QString& memberID,
                                                          const QMap<QString, QString>& drafts);
// "Was 1:15, corrected by Sam 12 Mar, 14:05".
QString correctionLine(const PlayerCards::TestDayResults::Correction& correction, const QString& unit,
                       const QLocale& locale = QLocale());
} // namespace testdaycorrection

class DesktopTestDayCorrectionSheet : public BCSheet {
    Q_OBJECT
public:
    using Saved = std::function<QCoro::Task<void>()>;
    DesktopTestDayCorrectionSheet(TestDayResultsStore* results, PlayerCards::Member member, Saved saved,
                                  QWidget* parent = nullptr);

    QLineEdit* field(const QString& benchmarkID) const { return m_fields.value(benchmarkID); }
    BCButton* saveButton() const { return m_save; }
    QString errorText() const;
    // The reason shown under a refused field; empty when it is not refused.
    QString refusalText(const QString& benchmarkID) const;
    bool isSaving() const { return m_saving; }
    void save();
    // A value typed that differs from the one recorded.
    bool hasUnsavedInput() const override;

private:
    void rebuild();
    void refreshSave();

    QPointer<TestDayResultsStore> m_results;
    PlayerCards::Member m_member;
    Saved m_saved;
    QMap<QString, QString> m_drafts;
    bool m_saving = false;
    QVBoxLayout* m_rows;
    QMap<QString, QLineEdit*> m_fields;
    QMap<QString, BCTextLabel*> m_refusals;
    QStringList m_order;
    BCTextLabel* m_error;
    BCTextLabel* m_unchanged;
    BCButton* m_save;
};
