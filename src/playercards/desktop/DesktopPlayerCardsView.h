/*
 * Gathers what the section shows into one comparable Model, which m_render holds, model() reads
 * back and apply() takes to set up the widgets. makeStores() takes the team's id. The stores,
 * pages and sheet are held through QPointers, which read null once their object is destroyed, so
 * callers of the accessors must expect null and should not keep a raw pointer across a team
 * change.
 */
#pragma once
// The main window's Player cards section: the team's card setup and, for coaches, the
// results of finished Test Days, a page picker, and the Test Day sheet. It makes the
// section's three stores afresh for each active team and hands them to its pages.
#include "design/BCRender.h"
#include "playercards/desktop/DesktopCardArtSeam.h"
#include "playercards/services/PlayerCardStore.h"
#include "playercards/services/TestDayStore.h"
#include "playercards/services/TestDayResultsStore.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QProperty>
#include <QWidget>

class AppStore;
class BCSegmentedControl;
class BCTextLabel;
class BCViewTasks;
class DesktopPlayerCardResults;
class DesktopPlayerCardSetup;
class DesktopTestDaySheet;
class BCButton;
class QStackedWidget;

class DesktopPlayerCardsView : public QWidget {
    Q_OBJECT
public:
    enum class Page { setup, results };
    enum class Content { loading, setup, results };
    // The defaulted equality compares all fields, so a field added here joins the comparison by
    // itself and must be comparable too.
    struct Model {
        Content content = Content::loading;
        bool coach = false;
        QString subtitle;
        bool running = false;
        Page page = Page::setup;
        // Makes two otherwise equal Models differ: the same page and subtitle with generation 1
        // and 2 compare unequal.
        int generation = 0;
        bool operator==(const Model&) const = default;
    };

    explicit DesktopPlayerCardsView(AppStore& store, DesktopCardArtFactory art = desktopcardart::drawnCard,
                                    QWidget* parent = nullptr);
    ~DesktopPlayerCardsView() override;

    Model model() const { return m_render.model(); }
    void setPage(Page page);
    void openTestDay();

    PlayerCardStore* cards() const { return m_cards; }
    TestDayStore* testDays() const { return m_testDays; }
    TestDayResultsStore* results() const { return m_results; }
    DesktopPlayerCardSetup* setupPage() const;
    DesktopPlayerCardResults* resultsPage() const;
    QPointer<DesktopTestDaySheet> testDaySheet() const;
    BCButton* testDayButton() const { return m_testDayButton; }
    QString subtitle() const;

private:
    void apply(const Model& model);
    void makeStores(const QString& teamID);
    void sheetClosed(int result);
    QString teamKey() const;

    // Held by reference, so the AppStore has to outlive this view.
    AppStore& m_store;
    DesktopCardArtFactory m_art;
    QPointer<PlayerCardStore> m_cards;
    QPointer<TestDayStore> m_testDays;
    QPointer<TestDayResultsStore> m_results;
    // A QProperty, like m_page, so a binding that reads it is evaluated again when it changes.
    QProperty<int> m_generation{0};
    QProperty<Page> m_page{Page::setup};
    BCViewTasks* m_tasks;
    BCSegmentedControl* m_picker;
    BCButton* m_testDayButton;
    QStackedWidget* m_content;
    QPointer<DesktopPlayerCardSetup> m_setup;
    QPointer<DesktopPlayerCardResults> m_resultsPage;
    QPointer<DesktopTestDaySheet> m_sheet;
    BCRender<Model> m_render;
};
