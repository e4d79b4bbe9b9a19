/*
 * Declares the capsule button and the editor it opens. The pill makes at most one editor at a time
 * and reports its opening and closing through editingChanged. Both classes hold the workspace by
 * reference, so it has to outlive them, and each keeps its own copy of the touch.
 */
#pragma once
// A touch the last Rally Call turned into, as a capsule in theater mode; a click opens
// an editor in a popover where the touch is corrected, confirmed or left as it is.
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>

class BCButton;
class BCTextLabel;
class ScoutTouchFields;

class TheaterTouchEditor : public QFrame {
    Q_OBJECT
public:
    TheaterTouchEditor(ScoutingWorkspace& workspace, ScoutTouch touch, std::function<void()> close,
                       QWidget* parent = nullptr);

    ScoutTouchFields* fields() const { return m_fields; }
    bool canSave() const;
    void save();
    void confirm();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    ScoutingWorkspace& m_workspace;
    ScoutTouch m_touch;
    // Asks the owner to close the editor, which never closes itself; may be empty.
    std::function<void()> m_close;
    ScoutTouchChoice m_own;
    bool m_videoQualityGuess = false;
    ScoutTouchFields* m_fields;
    BCTextLabel* m_failure;
    BCButton* m_confirm;
    BCButton* m_save;
};

class TheaterTouchPill : public QAbstractButton {
    Q_OBJECT
public:
    TheaterTouchPill(ScoutingWorkspace& workspace, const ScoutTouch& touch, QWidget* parent = nullptr);

    struct Face {
        QString player;
        QString skill;
        QString quality;
        BCColor qualityColor;
        bool uncertain = false;
        bool own = false;
        QString help;
        QString accessible;
    };
    // Works out everything the pill shows from its arguments alone, so it can be used without a
    // widget.
    static Face face(const ScoutingWorkspace& workspace, const ScoutTouch& touch);

    const ScoutTouch& touch() const { return m_touch; }
    void setTouch(const ScoutTouch& touch);
    // True from openEditor until the popover hides.
    bool isEditing() const { return m_editor != nullptr; }
    TheaterTouchEditor* editor() const { return m_editor; }
    void openEditor();
    void closeEditor();

    QSize sizeHint() const override;

Q_SIGNALS:
    void editingChanged(bool editing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ScoutingWorkspace& m_workspace;
    ScoutTouch m_touch;
    Face m_face;
    // Owned by the popover, not by the pill. The QPointers turn null if the popover is deleted by
    // another route.
    QPointer<TheaterTouchEditor> m_editor;
    QPointer<QFrame> m_popover;
};
