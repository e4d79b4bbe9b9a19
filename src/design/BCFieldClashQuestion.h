#pragma once
// The question a save asks when someone else changed a field this person changed too:
// "Someone else changed the <field>", answered with Keep mine, Keep theirs or Cancel.
#include "base/RecordMerge.h"

#include <QObject>
#include <QString>

class QWidget;

// Carries a question's answer out of its box: it outlives the box and its parent.
class BCFieldClashAnswer : public QObject {
    Q_OBJECT
public:
    ClashChoice choice = ClashChoice::cancel;
    bool done = false;
    void answer(ClashChoice chosen);
signals:
    void answered();
};

namespace BCFieldClashQuestion {

// The asker of an editor over `parent`; `record` names what is saved ("licence"). A parent
// gone before or while the question shows counts as Cancel. The open box is found by its
// object name "field-clash-question".
ClashAsker asker(QWidget* parent, QString record);

} // namespace BCFieldClashQuestion
