/*
 * Wraps frame lines, in the order given, as symbol objects in a single call stack and returns
 * compact JSON. An empty list still gives a whole tree, with an empty callStackRootFrames array.
 */
#include "platform/Diagnostics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

QByteArray callStackTreeJson(const QStringList& frames, bool threadAttributed) {
    QJsonArray rootFrames;
    for (const QString& frame : frames)
        rootFrames.append(QJsonObject{{QStringLiteral("symbol"), frame}});
    const QJsonObject stack{{QStringLiteral("threadAttributed"), threadAttributed},
                            {QStringLiteral("callStackRootFrames"), rootFrames}};
    const QJsonObject tree{{QStringLiteral("callStackPerThread"), true},
                           {QStringLiteral("callStacks"), QJsonArray{stack}}};
    return QJsonDocument(tree).toJson(QJsonDocument::Compact);
}
