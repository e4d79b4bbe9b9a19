#pragma once
// A row whose parts stand side by side at the normal text sizes and one under the other at the
// accessibility sizes, where the parts grown with the text no longer fit a narrow pane side by
// side (a title and its button, a line of facts, a name and its figure).
class BCFormLayout;
class QBoxLayout;
class QObject;

namespace BCKit {

// Sets `row`'s direction and spacing for the text size now and again whenever it changes, for
// as long as `context` lives.
void stackAtAccessibilitySizes(QBoxLayout* row, QObject* context, int besideSpacing, int stackedSpacing);
// A form's labels stand beside their fields at the normal text sizes and above them at the
// accessibility sizes, where the fields take the whole width; again whenever the size changes,
// for as long as `context` lives. The form is a BCFormLayout: a label moved above its field
// changes the rows' heights, which a stock form may place from another width's measures.
void labelsAboveAtAccessibilitySizes(BCFormLayout* form, QObject* context);

} // namespace BCKit
