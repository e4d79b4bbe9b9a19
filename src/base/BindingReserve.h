#pragma once
// Qt 6.4 keeps the binding data of an object's properties in one table, which grows
// when a binding first reads a property. Announcing a change holds a pointer into that
// table while the bindings re-evaluate, so a binding that first read another property
// then made the announcement read freed memory. An object whose every property takes its
// entry when it is made (one member of this type beside each) never grows the table
// afterwards.
#include <QObject>
#include <QProperty>

struct BindingReserve {
    BindingReserve(QObject* owner, QUntypedPropertyData* property) { owner->bindingStorage()->bindingData(property, true); }
};
