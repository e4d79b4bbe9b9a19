#pragma once
// What a report is about, as one sentence that wraps like text: "Show [Attack] of
// [everyone] with [any Quality] after [any Touch] by [player] in [Season 2026/27]". Each
// bracketed word is a menu whose entries rewrite one part of the store's sentence or its
// scope; the store then reloads. The bar keeps no filter of its own.
#include "design/BCRender.h"
#include "reports/ReportStore.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class QMenu;
class QToolButton;
class BCWordFlow;

class ReportSentenceBar : public QWidget {
    Q_OBJECT
public:
    // `onSeasonDates` runs for "Season Dates…"; without it the entry is not offered.
    explicit ReportSentenceBar(std::shared_ptr<ReportStore> reports, std::function<void()> onSeasonDates = {},
                               QWidget* parent = nullptr);
    ~ReportSentenceBar() override;

    struct Piece {
        QString id;    // a word's identifier; empty for a connecting text
        QString icon;  // a word's symbol
        QString title;
        bool operator==(const Piece&) const = default;
    };
    struct Model {
        QList<Piece> pieces;
        bool operator==(const Model&) const = default;
    };
    // The sentence's pieces in order, from the store's bindable state only.
    static Model compute(const ReportStore& reports);

    // "Season " and the season's name, trimmed; "Season" without a season.
    static QString seasonTitle(const std::optional<Report::Season>& season);
    // The list after the user picks `quality`: in declaration order, `quality` toggled.
    static QList<ScoutQuality> toggled(const QList<ScoutQuality>& qualities, ScoutQuality quality);
    // "#7 Ana", or the name alone without a number.
    static QString playerTitle(const Report::Cell::Person& person);

    // The menu of one word, filled from the store as it is now (as when it opens).
    QMenu* menu(const QString& id);
    // Runs when the bar is shown: the season's matches, when a match is the scope.
    void appear();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply(const Model& model);
    void fill(const QString& id, QMenu* menu);
    void fillQualities(QMenu* menu, const QList<ScoutQuality>& current, ScoutSkill skill, bool ofStep);
    void choose(const Report::Sentence& sentence);
    void chooseScope(const ReportStore::Scope& scope);
    QToolButton* word(const QString& id);

    std::shared_ptr<ReportStore> m_reports;
    std::function<void()> m_onSeasonDates;
    BCWordFlow* m_flow = nullptr;
    QHash<QString, QToolButton*> m_words;
    QList<QWidget*> m_texts;
    BCRender<Model> m_render;
};
