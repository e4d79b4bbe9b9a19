#pragma once
// The store behind one statistics report screen: what the user asks for (kind,
// filter sentence, match or season, set) and the saved report it shows. Made by
// the screen with its team, the API client, the first kind and an error handler,
// and kept as long as the screen. Main thread only.
#include "reports/ReportSentence.h"

#include <QBindable>
#include <QObject>
#include <QProperty>
#include <exception>
#include <functional>
#include <optional>

class MobileAPI;

class ReportStore : public QObject {
    Q_OBJECT
public:
    // One match (with its event identifier) or the whole report season.
    struct Scope {
        std::optional<QString> eventID; // none: the season

        static Scope match(QString eventID) { return Scope{std::move(eventID)}; }
        static Scope season() { return Scope{}; }
        bool isSeason() const { return !eventID.has_value(); }
        bool operator==(const Scope&) const = default;
    };
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // The api must outlive the store. The sentence starts as the plain one of `kind`.
    ReportStore(QString teamID, MobileAPI* api, Report::Kind kind, ErrorHandler onError, QObject* parent = nullptr);
    ~ReportStore() override;

    const QString& teamID() const { return m_teamID; }
    MobileAPI* api() const { return m_api; }
    const ErrorHandler& onError() const { return m_onError; }

    Report::Kind kind() const { return m_kind.value(); }
    Report::Sentence sentence() const { return m_sentence.value(); }
    std::optional<QString> savedID() const { return m_savedID.value(); }
    Scope scope() const { return m_scope.value(); }
    std::optional<qint64> setNumber() const { return m_setNumber.value(); }

    // Equal values are stored silently.
    void setKind(Report::Kind kind) { m_kind = kind; }
    void setSentence(const Report::Sentence& sentence) { m_sentence = sentence; }
    void setSavedID(const std::optional<QString>& id) { m_savedID = id; }
    void setScope(const Scope& scope) { m_scope = scope; }
    void setSetNumber(std::optional<qint64> number) { m_setNumber = number; }

    QBindable<Report::Kind> bindableKind() { return &m_kind; }
    QBindable<Report::Sentence> bindableSentence() { return &m_sentence; }
    QBindable<std::optional<QString>> bindableSavedID() { return &m_savedID; }
    QBindable<Scope> bindableScope() { return &m_scope; }
    QBindable<std::optional<qint64>> bindableSetNumber() { return &m_setNumber; }

signals:
    void kindChanged();
    void sentenceChanged();
    void savedIDChanged();
    void scopeChanged();
    void setNumberChanged();

private:
    const QString m_teamID;
    MobileAPI* const m_api;
    const ErrorHandler m_onError;

    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, Report::Kind, m_kind, &ReportStore::kindChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, Report::Sentence, m_sentence, &ReportStore::sentenceChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<QString>, m_savedID, &ReportStore::savedIDChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, Scope, m_scope, &ReportStore::scopeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<qint64>, m_setNumber, &ReportStore::setNumberChanged)
};

size_t qHash(const ReportStore::Scope& scope, size_t seed = 0);
