#pragma once
// The team's Rally Check setting: whether teammates checking AI scouting must answer
// a rally the AI is unsure about before they go on. Read and written straight on the
// server; nothing else caches it.
#include "base/async/TaskKeeper.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppStore;
class BCTextLabel;
class BCViewTasks;
class QCheckBox;
class QVBoxLayout;

class RallyAnswersRequiredToggle : public QWidget {
    Q_OBJECT
public:
    explicit RallyAnswersRequiredToggle(AppStore& store, QWidget* parent = nullptr);
    ~RallyAnswersRequiredToggle() override;

    std::optional<bool> required() const { return m_required; }
    bool isSaving() const { return m_saving; }
    std::optional<QString> failure() const { return m_failure; }

    // "teams/<id>/rally-check-settings"; throws for an identifier that cannot be a path segment.
    static QString settingsPath(const QString& teamID);

    QSize sizeHint() const override;

private:
    QCoro::Task<void> load(QString teamID);
    QCoro::Task<void> save(QString teamID, bool value);
    void flip(bool value);
    void teamChanged();
    QString activeTeamID() const;
    void apply();

    AppStore& m_store;
    BCViewTasks* m_tasks;
    TaskKeeper m_saves;
    QWidget* m_surface;
    QCheckBox* m_toggle;
    BCTextLabel* m_failureLabel;

    QString m_teamID;
    std::optional<bool> m_required;
    bool m_saving = false;
    std::optional<QString> m_failure;
    // Every load and save takes a stamp; an answer whose stamp is no longer the newest, or
    // whose team is no longer active, is dropped.
    quint64 m_generation = 0;
};
