#pragma once
// The court editor's status line: what is selected (with a single marker's place in
// metres), how many players are on the court and on the bench, the snapping switch, and
// a hint on the modifier keys.
#include <QWidget>

class DesktopDiagramState;
class DiagramEditor;
class QCheckBox;
class QLabel;

class DiagramStatusLine : public QWidget {
    Q_OBJECT
public:
    explicit DiagramStatusLine(DesktopDiagramState& state, QWidget* parent = nullptr);

    // "Ann selected" and "4.5 m · 2.3 m", "3 selected", "Pass arrow selected · …" or
    // "Nothing selected"; the second part is empty but for one marker.
    static std::pair<QString, QString> selectionTexts(const DiagramEditor& editor);
    static QString countsText(const DiagramEditor& editor);

    QLabel* selectionLabel() const { return m_selection; }
    QLabel* placeLabel() const { return m_place; }
    QLabel* countsLabel() const { return m_counts; }
    QCheckBox* snapBox() const { return m_snap; }
    // As narrow as its selection text: what does not fit goes, the hint first, then the
    // counts, then the snapping box (which the Diagram menu and the inspector also offer).
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    DesktopDiagramState& m_state;
    QLabel* m_selection = nullptr;
    QLabel* m_place = nullptr;
    QLabel* m_counts = nullptr;
    QCheckBox* m_snap = nullptr;
    QWidget* m_hint = nullptr;
    void fitToWidth();
};
