#pragma once
// The signed-in member's side-quest board of one team, and the opening of its packs.
// A screen makes one for the active team and keeps it while shown. Main thread only.
#include "squad/SideQuests.h"

#include <QBindable>
#include <QObject>
#include <QProperty>
#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <optional>

class MobileAPI;

class SideQuestStore : public QObject {
    Q_OBJECT
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // The api must outlive the store. Sends nothing.
    SideQuestStore(QString teamID, MobileAPI* api, ErrorHandler onError, QObject* parent = nullptr);

    const QString& teamID() const { return m_teamID; }
    // "teams/<team>/side-quests"; throws APIError::invalidResponse for an identifier that
    // cannot be a path segment.
    QString basePath() const;
    static QString openPath(const QString& teamID, const QString& packID);

    std::optional<SideQuests::Board> board() const { return m_board.value(); }
    std::optional<QString> loadError() const { return m_loadError.value(); }
    bool opening() const { return m_opening.value(); }
    std::optional<QString> openError() const { return m_openError.value(); }
    QBindable<std::optional<SideQuests::Board>> bindableBoard() { return &m_board; }
    QBindable<std::optional<QString>> bindableLoadError() { return &m_loadError; }
    QBindable<bool> bindableOpening() { return &m_opening; }
    QBindable<std::optional<QString>> bindableOpenError() { return &m_openError; }

    // Never throws: the outcome is in board() and loadError(); a failed load keeps the
    // last board.
    QCoro::Task<void> load();
    // Opens one pack and reloads the board; the server's answer for the pack, or none on
    // failure (openError) and while another opening runs (nothing sent).
    QCoro::Task<std::optional<SideQuests::Pack>> open(SideQuests::Pack pack);

signals:
    void boardChanged();
    void loadErrorChanged();
    void openingChanged();
    void openErrorChanged();

private:
    void report(const std::exception_ptr& error) const;

    const QString m_teamID;
    MobileAPI* const m_api;
    const ErrorHandler m_onError;

    Q_OBJECT_BINDABLE_PROPERTY(SideQuestStore, std::optional<SideQuests::Board>, m_board,
                               &SideQuestStore::boardChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SideQuestStore, std::optional<QString>, m_loadError, &SideQuestStore::loadErrorChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SideQuestStore, bool, m_opening, false, &SideQuestStore::openingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(SideQuestStore, std::optional<QString>, m_openError, &SideQuestStore::openErrorChanged)
};
