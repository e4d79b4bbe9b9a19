#pragma once
// The store behind one statistics report screen: what the user asks for (kind,
// filter sentence, match or season, set), the last answer of each report kind, the
// season and its matches, a zone map and the people met in loaded reports, and the
// few writes a report screen makes (the scout that counts for a match, the season's
// days, a video review made from one number). Made by the screen with its team, the
// API client, the first kind and an error handler, and kept as long as the screen or
// its longest task. Main thread only.
//
// Late answers never overwrite newer ones: `load()`, the zone map and the season's
// matches each renew a version at every request and apply an answer only while it
// is still theirs.
#include "reports/ReportCell.h"
#include "reports/ReportSentence.h"
#include "reports/ReportSentenceReport.h"
#include "reports/ReportZones.h"
#include "video/ReviewDocument.h"

#include <QBindable>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QProperty>
#include <QUuid>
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
    const QUuid& loadVersion() const { return m_loadVersion; }

    Report::Kind kind() const { return m_kind.value(); }
    Report::Sentence sentence() const { return m_sentence.value(); }
    std::optional<QString> savedID() const { return m_savedID.value(); }
    Scope scope() const { return m_scope.value(); }
    std::optional<qint64> setNumber() const { return m_setNumber.value(); }
    std::optional<Report::SentenceReport> sentenceReport() const { return m_sentenceReport.value(); }
    QList<Report::Cell::Person> knownPlayers() const { return m_knownPlayers.value(); }
    std::optional<Report::BoxScore> boxScore() const { return m_boxScore.value(); }
    std::optional<Report::SkillReport> skillReport() const { return m_skillReport.value(); }
    std::optional<Report::PointDifferential> pointDifferential() const { return m_pointDifferential.value(); }
    std::optional<Report::SideOutReport> sideOut() const { return m_sideOut.value(); }
    std::optional<Report::DefenseReport> defense() const { return m_defense.value(); }
    std::optional<Report::ZoneMap> zones() const { return m_zones.value(); }
    std::optional<QString> pickedZonePlayer() const { return m_pickedZonePlayer.value(); }
    QList<Report::Match> seasonMatches() const { return m_seasonMatches.value(); }
    std::optional<Report::Season> season() const { return m_season.value(); }
    bool loading() const { return m_loading.value(); }
    std::optional<QString> error() const { return m_error.value(); }

    // Set before the first load (a saved report brings its own); equal values are
    // stored silently. `presetSentence` also takes the sentence's kind.
    void presetSentence(const Report::Sentence& sentence);
    void setSavedID(const std::optional<QString>& id) { m_savedID = id; }
    void setScope(const Scope& scope) { m_scope = scope; }
    void setSetNumber(std::optional<qint64> number) { m_setNumber = number; }
    void setPickedZonePlayer(const std::optional<QString>& key) { m_pickedZonePlayer = key; }

    // Derived, from bindable state only.
    // A serve or attack report without qualities or a step shows a zone map.
    bool showsZoneMap() const;
    // The stored answer of the current kind (the sentence report for a sentence).
    std::optional<Report::Frame> frame() const;
    // The chosen match as the loaded answer, else the season, knows it.
    std::optional<Report::Match> selectedMatch() const;

    // Loads the report of the current kind, sentence, scope and set. Never throws; the
    // newest load's failure other than a cancellation goes to the error handler and
    // becomes `error`.
    QCoro::Task<void> load();
    // Takes a new sentence (and its kind), drops the reports it invalidates, and loads.
    QCoro::Task<void> setSentence(Report::Sentence sentence);
    // The zone map of the current serve or attack report; failures go to the handler.
    QCoro::Task<void> loadZones();
    // The season's matches while a match is shown and they are not known; failures are ignored.
    QCoro::Task<void> loadSeasonMatches();
    QCoro::Task<Report::TouchList> touches(Report::Cell cell);
    // Refuses (400, "This number can’t become a Video Review.") without a request when
    // the cell has no filter or the list allows no review.
    QCoro::Task<VideoReview> makeReview(Report::Cell cell, Report::TouchList touches);
    QCoro::Task<Report::CountedScout> countedScout(QString eventId);
    QCoro::Task<Report::CountedScout> chooseCountedScout(std::optional<Report::Ref> ref, QString eventId);
    QCoro::Task<void> saveSeason(std::optional<QDate> startsOn, std::optional<QDate> endsOn);

    // "teams/<team>/reports/<word>?<scope items>&<extra items>"; throws when the team
    // or a value cannot be encoded.
    QString reportPath(const QString& word, const QList<Report::QueryItem>& extraItems) const;
    // "events/<event>/counted-match-scout"; throws when the identifier cannot be encoded.
    static QString countedScoutPath(const QString& eventId);

    // The people merge of loaded reports: new people replace those with the same key,
    // then all sort by number (none counts as 999) and name.
    static QList<Report::Cell::Person> mergedPlayers(const QList<Report::Cell::Person>& known,
                                                     const QList<Report::Cell::Person>& met);

signals:
    void kindChanged();
    void sentenceChanged();
    void savedIDChanged();
    void scopeChanged();
    void setNumberChanged();
    void sentenceReportChanged();
    void knownPlayersChanged();
    void boxScoreChanged();
    void skillReportChanged();
    void pointDifferentialChanged();
    void sideOutChanged();
    void defenseChanged();
    void zonesChanged();
    void pickedZonePlayerChanged();
    void seasonMatchesChanged();
    void seasonChanged();
    void loadingChanged();
    void errorChanged();

private:
    struct Answer;
    void apply(const Answer& answer);
    void rememberPlayers(const QList<Report::Cell::Person>& met);
    void reportFailure(std::exception_ptr failure) const;

    const QString m_teamID;
    MobileAPI* const m_api;
    const ErrorHandler m_onError;
    QUuid m_loadVersion = QUuid::createUuid();
    QUuid m_zonesVersion;
    QUuid m_seasonMatchesVersion;

    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, Report::Kind, m_kind, &ReportStore::kindChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, Report::Sentence, m_sentence, &ReportStore::sentenceChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::SentenceReport>, m_sentenceReport,
                               &ReportStore::sentenceReportChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<QString>, m_savedID, &ReportStore::savedIDChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, QList<Report::Cell::Person>, m_knownPlayers,
                               &ReportStore::knownPlayersChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, Scope, m_scope, &ReportStore::scopeChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<qint64>, m_setNumber, &ReportStore::setNumberChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::BoxScore>, m_boxScore, &ReportStore::boxScoreChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::SkillReport>, m_skillReport,
                               &ReportStore::skillReportChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::PointDifferential>, m_pointDifferential,
                               &ReportStore::pointDifferentialChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::SideOutReport>, m_sideOut,
                               &ReportStore::sideOutChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::DefenseReport>, m_defense,
                               &ReportStore::defenseChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::ZoneMap>, m_zones, &ReportStore::zonesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<QString>, m_pickedZonePlayer,
                               &ReportStore::pickedZonePlayerChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, QList<Report::Match>, m_seasonMatches, &ReportStore::seasonMatchesChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<Report::Season>, m_season, &ReportStore::seasonChanged)
    Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ReportStore, bool, m_loading, false, &ReportStore::loadingChanged)
    Q_OBJECT_BINDABLE_PROPERTY(ReportStore, std::optional<QString>, m_error, &ReportStore::errorChanged)

public:
    QBindable<Report::Kind> bindableKind() { return &m_kind; }
    QBindable<Report::Sentence> bindableSentence() { return &m_sentence; }
    QBindable<std::optional<QString>> bindableSavedID() { return &m_savedID; }
    QBindable<Scope> bindableScope() { return &m_scope; }
    QBindable<std::optional<qint64>> bindableSetNumber() { return &m_setNumber; }
    QBindable<bool> bindableLoading() { return &m_loading; }
    QBindable<std::optional<QString>> bindableError() { return &m_error; }
};

size_t qHash(const ReportStore::Scope& scope, size_t seed = 0);
