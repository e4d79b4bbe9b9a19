#pragma once
// The column beside the entry area that lists what the open scout recorded: every touch,
// newest first, with the Rally Calls that made them and those still on their way; in
// review mode only what is left to check. Touches are rows of a model painted by a
// delegate, so a log of thousands of touches stays light.
#include "scouting/rally/ScoutTouchLogTexts.h"

#include "scouting/rally/RallyCallEditor.h"

#include <QAbstractListModel>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>

class BCButton;
class BCSpringMotion;
class BCTextLabel;
class QListView;
class QMenu;
class RallyWorkspaceWatch;

class ScoutTouchLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdentifierRole = Qt::UserRole + 1, EntryIDRole, KindRole };
    enum class Kind { touch, rallyCall, point };
    // What a Rally Call or point row shows: its widget is made from it.
    struct CallRow {
        RallyCall rallyCall;
        std::optional<PointWithoutTouches> point;
        ScoutingWorkspace::RallyWithoutTouches rally;
        // What the row widget shows beside its values.
        ScoutTouchLogTexts::RallyCallStatus status;
        QString pointText;
        bool editable = false;
        bool available = false;
        bool operator==(const CallRow&) const = default;
    };
    // A touch and the texts its row shows.
    struct TouchRowData {
        ScoutTouch touch;
        ScoutTouchLogTexts::TouchRow texts;
    };
    // A row of the log. Touch rows are thousands and a change that reaches far lists them
    // all anew, so a row is small: the touch with its texts, and what the few call and
    // point rows show, are held apart, shared and never changed (kept from one change to
    // the next).
    struct Row {
        Kind kind = Kind::touch;
        std::shared_ptr<const TouchRowData> touchData; // set on touch rows
        bool selected = false;
        bool own = false;
        bool insertsAfter = false;
        std::shared_ptr<const CallRow> call; // set on Rally Call and point rows
        const ScoutTouch& touch() const;
        const ScoutTouchLogTexts::TouchRow& texts() const;
        const CallRow& callRow() const;
        bool operator==(const Row& other) const;
        QUuid id() const;
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const Row& row(int index) const { return m_rows[index]; }
    const QList<Row>& rows() const { return m_rows; }
    // What setRows changed: the rows from `first` to `last` of the new list are new or
    // replaced. The rows before and after them kept their places, their index widgets and
    // their layout.
    struct Change {
        bool changed = false;
        int first = 0;
        int last = -1;
        // Rows were replaced in place (no insert or remove told the view to lay them out).
        bool replaced = false;
    };
    // Replaces the rows: only those between the common head and the common tail of the
    // old and new lists are replaced, inserted or removed, so a touch added to a long
    // scout costs one row.
    Change setRows(QList<Row> rows);
    // Replaces the `count` rows from `first` on with `rows` the same way; the rows before
    // and after them are not looked at, so a change at the top of a long log costs its rows.
    Change replaceRows(qsizetype first, qsizetype count, QList<Row> rows);
    int rowOf(const QUuid& id) const;

private:
    QList<Row> m_rows;
};

class ScoutTouchLog : public QWidget {
    Q_OBJECT
public:
    explicit ScoutTouchLog(ScoutingWorkspace& workspace, QWidget* parent = nullptr);
    ~ScoutTouchLog() override;

    bool isReviewing() const { return m_reviewing; }
    void setReviewing(bool on);
    // A dialog or sheet of the log is open (the scouting screen keeps its commands off).
    bool isModalOpen() const;

    ScoutTouchLogModel* model() const { return m_model; }
    QListView* list() const { return m_list; }
    QMessageBox* deleteDialog() const { return m_deleteDialog; }
    RallyCallEditor* editor() const { return m_editor; }
    // The spring that centres the selected touch (tests move its clock).
    BCSpringMotion* scrollMotion() const { return m_scrollMotion; }
    // The context menu of a touch row: "Continue Rally from Here".
    QMenu* contextMenuFor(const QUuid& touchID);
    // Opens the Rally Call editor for a rally (what Edit Words and Type Rally Call do).
    void fix(const ScoutingWorkspace::RallyWithoutTouches& rally);

Q_SIGNALS:
    void modalOpenChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitEmptyNote();
    void refresh();
    bool rebuildRowWidgets(int first, int last);
    void activate(const QModelIndex& index);
    void confirmSelected();
    void askDelete();
    void done();
    void followSelection();
    void reportModal();
    // What the rows are made from, read once per refresh.
    struct RowsSource;
    RowsSource rowsSource() const;
    QList<ScoutTouchLogModel::Row> computeRows(const RowsSource& source) const;
    // Lists again only the rows of what changed since the rows were last listed: the touches
    // after those the session kept, the open Rally Calls and the marks that moved. None when
    // the change reaches further (every row is listed again then).
    std::optional<QList<ScoutTouchLogModel::Change>> replaceChangedRows(const RowsSource& source);
    ScoutTouchLogModel::Row touchRow(const RowsSource& source, const ScoutTouch& touch) const;
    std::shared_ptr<ScoutTouchLogModel::CallRow> callRow(const RowsSource& source, const RallyCall& call,
                                                         std::optional<PointWithoutTouches> point) const;
    std::shared_ptr<const ScoutTouchLogModel::TouchRowData> touchRowData(const ScoutTouch& touch) const;
    void dropUnlistedTexts(qsizetype touchCount) const;
    const QHash<QUuid, qsizetype>& callOfTouch(const QList<RallyCall>& calls);

    ScoutingWorkspace& m_workspace;
    RallyWorkspaceWatch* m_watch;
    ScoutTouchLogModel* m_model;
    QListView* m_list;
    BCTextLabel* m_title;
    BCButton* m_review;
    BCButton* m_confirm;
    BCButton* m_delete;
    BCButton* m_done;
    BCTextLabel* m_empty = nullptr;
    QPointer<QMessageBox> m_deleteDialog;
    QPointer<RallyCallEditor> m_editor;
    bool m_reviewing = false;
    bool m_lastModal = false;
    std::optional<QUuid> m_selected;
    BCSpringMotion* m_scrollMotion;
    // A touch's texts depend on the touch and on what the scout says of both teams: kept
    // per touch while those stay the same, so a change costs the touches it changed.
    struct TouchTextsContext {
        QString home;
        QString away;
        ScoutSide ownSide = ScoutSide::home;
        bool fromVideo = false;
        bool operator==(const TouchTextsContext&) const = default;
    };
    mutable TouchTextsContext m_textsContext;
    mutable QHash<QUuid, std::shared_ptr<const ScoutTouchLogModel::TouchRowData>> m_texts;
    // What the rows were last listed from (the normal list only).
    struct Listed {
        quint64 touchesRevision = 0;
        QList<RallyCall> calls;
        bool editable = false;
        bool available = false;
        std::optional<QUuid> selected;
        std::optional<QUuid> insertAfter;
    };
    std::optional<Listed> m_listed;
    // The applied Rally Call (its index) that claims each touch, for m_callsClaiming.
    QList<RallyCall> m_callsClaiming;
    QHash<QUuid, qsizetype> m_callOfTouch;
};
