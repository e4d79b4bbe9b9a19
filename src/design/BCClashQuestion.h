#pragma once
// Asks, one clash after another, which value a record keeps of a field another person saved
// differently while this one edited it: "Keep mine", "Keep theirs" or "Cancel". Window-modal
// over the editor; the keyboard goes back to the editor once the last question has closed.
#include "base/FieldMerge.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QMessageBox;
class QWidget;

class BCClashQuestion : public QObject {
    Q_OBJECT
public:
    // `record` names what is saved ("event", "card"); `objectName` names each question box.
    // `answered` runs after each answer, `finished` once: true when every clash is answered,
    // false on Cancel (nothing is to be sent). The question deletes itself afterwards.
    static BCClashQuestion* ask(QWidget* editor, const QString& record, QList<fieldmerge::Clash> clashes,
                                std::function<void(const fieldmerge::Clash&, fieldmerge::Keep)> answered,
                                std::function<void(bool complete)> finished,
                                const QString& objectName = QStringLiteral("clash-question"));

    // The same questions as one awaitable answer for a store's save: every clash's answer in
    // order, or none on Cancel (or once the editor is gone).
    static fieldmerge::Asker asker(QWidget* editor, const QString& record,
                                   const QString& objectName = QStringLiteral("clash-question"));

    ~BCClashQuestion() override;

    // The question on screen, if any (tests press its buttons).
    QMessageBox* box() const { return m_box.data(); }

private:
    BCClashQuestion(QWidget* editor);
    void askNext();
    void finish(bool complete);

    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_focus;
    QString m_record;
    QString m_objectName;
    QList<fieldmerge::Clash> m_clashes;
    std::function<void(const fieldmerge::Clash&, fieldmerge::Keep)> m_answered;
    std::function<void(bool)> m_finished;
    QPointer<QMessageBox> m_box;
};
