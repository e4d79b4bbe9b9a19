#pragma once
// The screen on which a coach adds the footage of one match: the event's match video
// jobs (a row each), the picked camera files in the order they are joined, the camera's
// name, the quality of the Review Copy and "Prepare and upload", which hands one import
// request to the match video store.
//
// Files chosen from disk stay where they are. Videos taken from the Videos folder are
// copied into this user's temporary-copy folder; the screen owns those copies until a
// start hands them to the store.
#include "base/async/TaskHandle.h"
#include "base/async/TaskKeeper.h"
#include "video/MatchVideoSource.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <map>

class AppStore;
class BCButton;
class BCTextLabel;
class MatchVideoJobRow;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class StudioSection;

class MatchVideoImportView : public QWidget {
    Q_OBJECT
public:
    struct PhotoLoad {
        int position = 0;
        int count = 0;
        bool operator==(const PhotoLoad&) const = default;
    };
    // Copies one picked video into the temporary folder; throws on failure. Replaceable
    // in tests.
    using CopyIn = std::function<QCoro::Task<QUrl>(QUrl picked, CancellationToken cancel)>;

    MatchVideoImportView(AppStore& store, QString eventID, QWidget* parent = nullptr);
    ~MatchVideoImportView() override;

    const QList<MatchVideoSource>& sources() const { return m_sources; }
    const std::optional<QString>& failure() const { return m_failure; }
    const std::optional<PhotoLoad>& loadingPhoto() const { return m_loadingPhoto; }
    bool starting() const { return m_starting; }
    MatchVideoJobRow* jobRow(const QUuid& id) const;
    // Why "Prepare and upload" cannot start yet (no file, no camera name); empty while it
    // can, and while a load or a start shows its own progress.
    QString startHint() const;
    // The cameras whose upload finished while the screen was shown: their jobs leave the
    // list once the team has the Review Copy, and each leaves this note instead.
    const QStringList& finishedUploads() const { return m_finished; }
    CopyIn copyIn;

    // Adds picked files (picked twice: once), then puts the list in import order.
    void addSources(const QList<QUrl>& urls, bool temporary);
    // The file chooser's answer: a failure text, or the chosen files.
    void filesChosen(const QList<QUrl>& urls, const std::optional<QString>& error = std::nullopt);
    // The videos-folder chooser's answer: copies each in turn, then adds them.
    void photosChosen(const QList<QUrl>& urls);
    void moveSource(int index, int by);
    void removeSource(int index);
    void setCameraLabel(const QString& label);
    QCoro::Task<void> start();
    bool canStart() const;
    void cleanUp();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void renderJobs();
    void renderSources();
    void chooseFiles();
    void choosePhotos();
    static QCoro::Task<void> loadPhotos(QPointer<MatchVideoImportView> view, QList<QUrl> picked, CopyIn copy,
                                        CancellationToken cancel);
    static QCoro::Task<QUrl> copyIntoTemporary(QUrl picked, QString folder, CancellationToken cancel);

    AppStore& m_store;
    QString m_eventID;
    QList<MatchVideoSource> m_sources;
    bool m_starting = false;
    std::optional<QString> m_failure;
    std::optional<PhotoLoad> m_loadingPhoto;
    BCTextLabel* m_title;
    QWidget* m_header;
    StudioSection* m_jobsSection;
    QVBoxLayout* m_jobRows;
    std::map<QUuid, MatchVideoJobRow*> m_rows;
    QStringList m_finished;
    BCTextLabel* m_finishedLabel;
    QWidget* m_sourceList;
    QVBoxLayout* m_sourceRows;
    BCTextLabel* m_emptyHint;
    BCButton* m_photosButton;
    BCTextLabel* m_photoProgress;
    QLineEdit* m_camera;
    QComboBox* m_quality;
    BCButton* m_startButton;
    BCTextLabel* m_startHint;
    BCTextLabel* m_checking;
    BCTextLabel* m_failureLabel;
    TaskHandle m_photoTask;
    TaskHandle m_detailTask;
    TaskKeeper m_tasks;
};
