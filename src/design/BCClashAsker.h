#pragma once
// An editor's clash questions as a save awaits them: the kit's clash question over the
// editor, its answers handed back once the last one is given.
#include "base/MergedSave.h"

#include <QObject>
#include <QString>

class QWidget;

// Carries the answers out of the question: it outlives the question and the editor.
class BCClashAnswers : public QObject {
    Q_OBJECT
public:
    QList<ClashAnswer> answers;
    bool complete = false;
    bool done = false;
    void finish(bool isComplete);
signals:
    void finished();
};

namespace BCClashAsker {

// The asker of `editor`; `record` names what is saved ("licence"). An editor gone before or
// while it asks counts as Cancel.
ClashAsker over(QWidget* editor, QString record);

} // namespace BCClashAsker
