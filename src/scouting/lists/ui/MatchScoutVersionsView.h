#pragma once
// The sheet in which a coach settles a private scout that the server holds in more
// than one saved version: the active version and every recoverable alternative, each
// continued with, and alternatives discarded after a confirmation. It loads nothing:
// it shows the server copy its draft carries and the draft each operation returns.
#include "design/BCSheet.h"
#include "scouting/library/MatchScoutDraft.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class AppStore;
class BCTextLabel;
#include <QMessageBox>
class QVBoxLayout;

class MatchScoutVersionsView : public BCSheet {
    Q_OBJECT
public:
    MatchScoutVersionsView(AppStore& store, MatchScoutDraft draft, std::function<void(const MatchScoutDraft&)> onContinue,
                           QWidget* parent = nullptr);

    QCoro::Task<void> choose(PrivateMatchScout::Version version, bool discard);

    const MatchScoutDraft& draft() const { return m_draft; }
    const std::optional<QString>& failure() const { return m_failure; }
    bool isBusy() const { return m_busy; }
    // The discard confirmation while it shows.
    QMessageBox* confirmation() const { return m_confirmation; }

    // "Your devices saved different versions.", or "This computer …"/"One device …" when a
    // single device saved them all.
    static QString conflictText(const PrivateMatchScout& server, const QString& thisDevice);
    // The device a version was saved on: "This computer" for this one, else its name.
    static QString deviceText(const PrivateMatchScout::Device& device, const QString& thisDevice);

private:
    QString thisDevice() const;
    void render();
    void setBusy(bool busy);
    void confirmDiscard(const PrivateMatchScout::Version& version);
    QWidget* versionRow(const PrivateMatchScout::Version& version, bool active);

    AppStore& m_store;
    MatchScoutDraft m_draft;
    std::function<void(const MatchScoutDraft&)> m_onContinue;
    std::optional<PrivateMatchScout::Version> m_discarding;
    bool m_busy = false;
    std::optional<QString> m_failure;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPointer<QMessageBox> m_confirmation;
};
