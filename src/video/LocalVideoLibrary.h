#pragma once
#include "video/LocalVideoAccess.h"
#include "video/LocalVideoDraft.h"
#include "base/async/Liveness.h"
#include "base/async/SerialGate.h"
#include "base/async/SharedTask.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QProperty>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

// A coach's local training recordings and the access grants that open them offline.
// Confined to the main thread. Every operation that reads and writes the access state
// runs alone (the keychain is asynchronous here), so two grant changes never lose one.
class LocalVideoLibrary {
public:
    using Clock = std::function<QDateTime()>;

    struct Failure : std::exception {
        enum class Case { accessDenied, missingVideo, lowStorage, invalidVideo };
        Case which;

        explicit Failure(Case c);
        QString errorDescription() const;
        const char* what() const noexcept override { return text_.constData(); }
        bool operator==(const Failure& other) const { return which == other.which; }

    private:
        QByteArray text_;
    };

    struct Listing {
        QList<LocalVideoDraft> drafts;
        int rebuiltNotesCount = 0;
        int missingVideoCount = 0;
    };

    // `origin` is the storage origin's absolute string exactly as configured: a trailing
    // "/" names another server folder.
    LocalVideoLibrary(QString applicationSupport, QString origin, std::shared_ptr<LocalVideoAccess> access,
                      Clock now);
    ~LocalVideoLibrary();
    LocalVideoLibrary(const LocalVideoLibrary&) = delete;
    LocalVideoLibrary& operator=(const LocalVideoLibrary&) = delete;

    const QString& root() const { return root_; }
    const std::shared_ptr<LocalVideoAccess>& access() const { return access_; }
    QDateTime now() const { return now_(); }

    // Grants of the bound account that are fresh now, latest first; empty when the
    // state can't be loaded.
    QCoro::Task<QList<LocalVideoGrant>> activeGrants();
    // Returns normally when access is allowed; throws the load's failure or accessDenied.
    QCoro::Task<void> hasFreshGrant(LocalVideoGrant grant);
    QCoro::Task<void> activateSession(QString accountID, QSet<QString> coachTeamIDs);
    // Grants asked for while the state waits for its turn are written together, in one
    // load and one save (a coach's start asks for one per listed event); each call still
    // gets its own outcome.
    QCoro::Task<void> recordGrant(QString accountID, QString teamID, QString eventID, QString eventTitle);
    // Holds back the write of the grants asked for from now on until every copy of the
    // returned hold is gone: loads started together whose answers come one by one then
    // write their grants in one save, instead of the first alone and the rest after it.
    // A holder lets go once it has asked for its grant (or knows it asks for none), and
    // before it waits for anything that takes the state's turn.
    std::shared_ptr<void> holdGrantWrites();
    // The holds given so far no longer hold anything back: their loads belong to a team that
    // was left, and the next team's grants need not wait for their answers.
    void releaseGrantHolds();
    QCoro::Task<void> revokeGrant(QString eventID);
    QCoro::Task<void> detachSession();
    // Removes what this computer keeps of one account: its recordings folder, then its
    // grants (and the session, when it is that account's). The files go even when the
    // access state can't be loaded or saved; that failure is thrown after.
    QCoro::Task<void> forgetAccount(QString accountID);

    // Recordings of the grant's event folder.
    QCoro::Task<Listing> drafts(LocalVideoGrant grant);
    QCoro::Task<void> save(LocalVideoDraft draft, LocalVideoGrant grant);
    // Path of the recording file.
    QCoro::Task<QString> videoURL(LocalVideoDraft draft, LocalVideoGrant grant);
    QCoro::Task<void> deleteDraft(LocalVideoDraft draft, LocalVideoGrant grant);

    // Folder of an event's recordings, and the name transform of its levels.
    QString eventFolder(const LocalVideoGrant& grant) const;
    static QString folderName(const QString& identifier);

private:
    // Every wait of an operation goes through guarded(): once the library is gone, a wait that
    // ends (a turn that comes, a keychain answer) ends its operation as cancelled.
    template <typename T>
    liveness_detail::Guarded<T> guarded(QCoro::Task<T> task) const {
        return m_liveness.guard(std::move(task));
    }

    struct GrantBatch;
    QCoro::Task<void> checkFreshGrant(const LocalVideoGrant& grant);
    QCoro::Task<void> writeGrants(std::shared_ptr<GrantBatch> batch);

    QString root_;
    std::shared_ptr<LocalVideoAccess> access_;
    Clock now_;
    std::shared_ptr<SerialGate> gate_;
    std::shared_ptr<GrantBatch> openGrants_; // the batch still waiting for its turn
    struct GrantHolds {
        QProperty<int> count{0};
        quint64 generation = 0; // holds of an earlier generation were released
        QProperty<bool> libraryGone{false}; // wakes a batch that waits for its holders, to end
    };
    std::shared_ptr<GrantHolds> grantHolds_ = std::make_shared<GrantHolds>();
    Liveness m_liveness;
};
