#pragma once
// The open part of one run-sheet row: on the left the block's title, length, focus,
// objective, coaching points and player groups, on the right its court one phase at a
// time with the way into the court editor. Every edit goes through the planner store; the
// run sheet hands in each new block value, and the fields follow it without losing the
// text being typed.
#include "planner/data/PlannerContracts.h"
#include "planner/data/TrainingPlan.h"

#include <QCoro/QCoroTask>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <algorithm>
#include <optional>

class AppStore;
class BCFieldMessage;
class BCTextLabel;
class DeskTintButton;
class QLineEdit;
class BCWrappedField;
class QSpinBox;
class BCMenuButton;
class QVBoxLayout;
class RichNoteEditor;
class TrainingPlannerStore;

// Two top-aligned columns, the second 10 % wider than the first, `spacing` apart; narrower than
// `stackBelow` (the largest text in a small window), the second stands under the first, each as
// wide as both.
class DetailColumns : public QLayout {
public:
    explicit DetailColumns(int spacing, QWidget* parent = nullptr);
    ~DetailColumns() override;
    static constexpr int stackBelow = 640;
    // The two column widths for an available width (800 when none is known).
    static std::pair<double, double> columnWidths(std::optional<double> available, double spacing);
    // The width of it that shows (a detail in a table that scrolls sideways shows the table's
    // view, not its whole width): the columns stand within it. None: all of it.
    void setShownWidth(std::optional<int> width);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // The width the columns take of `width`.
    int usedWidth(int width) const { return m_shownWidth ? std::min(width, *m_shownWidth) : width; }

    QList<QLayoutItem*> m_items;
    const int m_spacing;
    std::optional<int> m_shownWidth;
};

class DesktopRunSheetRowDetail : public QWidget {
    Q_OBJECT
public:
    DesktopRunSheetRowDetail(AppStore& app, std::shared_ptr<TrainingPlannerStore> planner, QString eventID,
                             TrainingBlock block, std::function<void()> onEditCourt, QWidget* parent = nullptr);
    ~DesktopRunSheetRowDetail() override;

    // "1 Serve", "Phase 2" for an unnamed phase, "Phase 1" outside the phases.
    static QString phaseTitle(const TrainingBlock& block, int index);
    // "Ana, Team member, Lia +1".
    static QString memberSummary(const TrainingBlock::Groups::Group& group,
                                 const QList<PlannerContracts::Participant>& participants);
    // The size preset for a block: its stored size when 2, 3 or 4, else 3.
    static int presetGroupSize(const TrainingBlock& block);
    // What the length field's text stores: 0 (none) when empty, the minutes up to one day, or
    // nothing when it is no whole number of them.
    static std::optional<qint64> typedLength(const QString& text);
    // What the line under the length says of a length of none: the block gets no timer.
    static QString noTimerText();

    const TrainingBlock& block() const { return m_block; }
    void setBlock(TrainingBlock block);
    int phaseIndex() const { return m_phaseIndex; }
    int shownPhaseIndex() const;
    void setPhaseIndex(int index);
    int groupSize() const { return m_groupSize; }
    void setGroupSize(int size);
    bool reshuffling() const { return m_reshuffling; }
    std::optional<QString> groupsError() const { return m_groupsError; }
    void makeGroups();
    // The width of the detail that shows (DetailColumns::setShownWidth).
    void setShownWidth(std::optional<int> width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void typeLength(const QString& text);
    // Gives the plan the length typed, where it is one and differs.
    void commitLength();
    // The line under the length: why a typed length is refused, or that an empty or 0 length
    // leaves the block without a timer (said before it is stored, and while it is).
    void showLengthMessage();
    void rebuildGroups();
    void rebuildCourt();
    void rebuildFocus();
    // The length's arrows as wide as the style draws them in its font.
    void fitStepper();
    static QCoro::Task<void> runMakeGroups(QPointer<DesktopRunSheetRowDetail> self);

    AppStore& m_app;
    const std::shared_ptr<TrainingPlannerStore> m_planner;
    const QString m_eventID;
    TrainingBlock m_block;
    const std::function<void()> m_onEditCourt;
    int m_phaseIndex = 0;
    int m_groupSize = 3;
    bool m_reshuffling = false;
    std::optional<QString> m_groupsError;

    BCTextLabel* m_titleCaption = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_length = nullptr;
    QSpinBox* m_stepper = nullptr;
    BCFieldMessage* m_lengthReason = nullptr;
    // The length typed and not yet committed, and whether the text shown now is refused.
    std::optional<QString> m_lengthTyped;
    bool m_lengthRefused = false;
    BCMenuButton* m_focus = nullptr;
    BCWrappedField* m_objective = nullptr;
    QWidget* m_notesHost = nullptr;
    RichNoteEditor* m_notes = nullptr;
    QWidget* m_groupsHost = nullptr;
    QWidget* m_courtHost = nullptr;
    DetailColumns* m_columns = nullptr;
    QString m_groupsKey;
    QString m_courtKey;
    QString m_focusKey;
    QString m_notesKey;
};
