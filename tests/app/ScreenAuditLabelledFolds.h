#pragma once
// Whether a kit table gone narrow at the largest text labels every line it folds under the one
// column left standing: each folded column's text is drawn in the first row in view after its
// title ("Valid until: 3 Jan 2027"). Its header may then go up with the page round it: no line
// needs the titles to read.
class QTableView;

namespace screenaudit {

bool labelsEveryFold(QTableView* view);

} // namespace screenaudit
