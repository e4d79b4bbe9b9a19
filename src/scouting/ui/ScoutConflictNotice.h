#pragma once
// The scouting screen's notice that the open scout's server copy holds versions of this
// account's computers that conflict: shown as soon as this computer learns it, from the
// answer to its own save (back from offline, say) or from the server when another
// computer's version arrives (the realtime channel tells of the draft's versions).
#include "base/async/TaskHandle.h"

#include <QLabel>
#include <QPointer>
#include <QUuid>

class MatchScoutLibrary;

class ScoutConflictNotice : public QLabel {
    Q_OBJECT
public:
    static inline const QString text = QString::fromUtf8(
        "Your devices saved different versions of this scout. Both are kept: choose which to continue in the "
        "match’s scout list. Your work here is saved.");

    ScoutConflictNotice(MatchScoutLibrary& library, QUuid draftID, QString teamID, QString eventID,
                        QWidget* parent = nullptr);

    // Reads the stored draft again (also done on every change of the library).
    void refresh();

protected:
    // Follows the draft while the pane it stands in is shown (the notice itself hides
    // while there is no conflict).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QPointer<MatchScoutLibrary> m_library;
    QUuid m_draftID;
    QString m_teamID;
    QString m_eventID;
    TaskHandle m_follow;
};
