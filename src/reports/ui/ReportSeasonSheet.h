#pragma once
// The sheet in which a coach sets the first and last day of the team's report season, or
// drops the team's own days again ("Use July to June Again"). Days are calendar dates from
// picker to request, so no time zone moves them. The store takes the season the server
// answers with and reloads its report.
#include "design/BCRender.h"
#include "design/BCSheet.h"
#include "reports/ReportStore.h"

#include <QDate>
#include <QProperty>
#include <memory>

class BCButton;
class BCFieldMessage;
class BCTextLabel;
class BCDateTimeEdit;

class ReportSeasonSheet : public BCSheet {
    Q_OBJECT
public:
    // `today` is where the pickers start when the store's season has no readable day.
    ReportSeasonSheet(std::shared_ptr<ReportStore> reports, QDate today = QDate::currentDate(), QWidget* parent = nullptr);
    ~ReportSeasonSheet() override;

    struct Model {
        QDate startsOn;
        QDate endsOn;
        bool canSave = false;
        // Why "Save" greys when the days are the wrong way round, shown under the last day.
        std::optional<QString> daysRefusal;
        // Why a day typed is no day; said beside its field.
        std::optional<QString> firstRefusal;
        std::optional<QString> lastRefusal;
        bool canReset = false;
        std::optional<QString> error;
        bool operator==(const Model&) const = default;
    };

    void setDays(QDate startsOn, QDate endsOn);
    // "Save" and "Use July to June Again".
    void save();
    void reset();
    BCDateTimeEdit* firstDay() const { return m_first; }
    BCDateTimeEdit* lastDay() const { return m_last; }
    BCButton* resetButton() const { return m_reset; }

private:
    void apply(const Model& model);
    void send(std::optional<QDate> startsOn, std::optional<QDate> endsOn);

    std::shared_ptr<ReportStore> m_reports;
    QProperty<QDate> m_startsOn;
    QProperty<QDate> m_endsOn;
    QProperty<std::optional<QString>> m_error;
    QProperty<bool> m_saving{false};
    QProperty<std::optional<QString>> m_firstRefusal;
    QProperty<std::optional<QString>> m_lastRefusal;

    BCDateTimeEdit* m_first = nullptr;
    BCDateTimeEdit* m_last = nullptr;
    BCButton* m_reset = nullptr;
    BCFieldMessage* m_daysLine = nullptr;
    BCTextLabel* m_errorLine = nullptr;
    BCRender<Model> m_render;
};
