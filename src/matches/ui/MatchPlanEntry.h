#pragma once
// The row through which an event's screen reaches the event's match plan: the plan when
// there is one, the start of one for whoever may manage plans, otherwise nothing. It reads
// only what the store already holds; the embedding screen loads the plan.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppStore;
class DisclosureButton;

class MatchPlanEntry : public QWidget {
    Q_OBJECT
public:
    enum class Form { nothing, plan, start };
    // Builds the sheet that starts a plan for an event; none leaves the start row out.
    using StartSheetBuilder = std::function<QDialog*(AppStore&, const QString& eventID, QWidget* parent)>;

    MatchPlanEntry(AppStore& store, QString eventID, QWidget* parent = nullptr);
    static void setStartSheetBuilder(StartSheetBuilder builder);

    struct Model {
        Form form = Form::nothing;
        QString subtitle;
        bool operator==(const Model&) const = default;
    };
    static Model compute(const AppStore& store, const QString& eventID, bool canStart);

    Form form() const { return m_model.form; }
    DisclosureButton* row() const { return m_row; }
    QDialog* startSheet() const { return m_startSheet.data(); }

signals:
    // The plan row: the screen around asks its stack for the "matchPlan" destination.
    void planRequested(const QString& eventID);

private:
    void refresh();
    void activate();

    AppStore& m_store;
    QString m_eventID;
    Model m_model;
    bool m_built = false;
    QWidget* m_surface = nullptr;
    DisclosureButton* m_row = nullptr;
    QPointer<QDialog> m_startSheet;
};
