#pragma once
// The screen on which a coach adds the footage of one match: the event's match video
// jobs (each with its controls), the picked camera files in the order they are joined,
// the camera's name, the quality of the Review Copy and "Prepare and upload", which
// hands one import request to the match video store.
#include "base/async/TaskKeeper.h"
#include "video/MatchVideoSource.h"

#include <QPointer>
#include <QWidget>

class AppStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class BCButton;
class StudioSection;

class MatchVideoImportView : public QWidget {
    Q_OBJECT
public:
    MatchVideoImportView(AppStore& store, QString eventID, QWidget* parent = nullptr);
    ~MatchVideoImportView() override;

    const QList<MatchVideoSource>& sources() const { return m_sources; }
    // Adds picked files (picked twice: once), then puts the list in import order.
    void addSources(const QList<QUrl>& urls, bool temporary);
    void moveSource(int index, int by);
    void removeSource(int index);
    void setCameraLabel(const QString& label);
    QCoro::Task<void> start();
    bool canStart() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void renderJobs();
    void renderSources();
    void chooseFiles();
    void cleanUp();

    AppStore& m_store;
    QString m_eventID;
    QList<MatchVideoSource> m_sources;
    bool m_starting = false;
    std::optional<QString> m_failure;
    QLabel* m_title;
    StudioSection* m_jobsSection;
    QVBoxLayout* m_jobRows;
    QWidget* m_sourceList;
    QVBoxLayout* m_sourceRows;
    QLabel* m_emptyHint;
    QLineEdit* m_camera;
    QComboBox* m_quality;
    BCButton* m_startButton;
    QLabel* m_checking;
    QLabel* m_failureLabel;
    TaskKeeper m_tasks;
};
