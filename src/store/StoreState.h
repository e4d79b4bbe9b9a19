#pragma once
// Declares one observed property of the central store in one line.
//
//   BC_STATE(std::optional<QString>, authError, AuthError)
//
// gives `authError()` (a tracked read), `setAuthError(v)` (silent when equal),
// `editAuthError([](auto& v) { ... })` (an in-place change, always announced),
// `bindableAuthError()` and the signal `authErrorChanged()`.
// BC_STATE_ALWAYS is for values without equality: every assignment is announced, and
// there is no QBindable (its setter would need equality); reads are tracked all the same.
// Types with a comma need an alias (see StoreTypes.h). Write each declaration on a line of its own.
//
// The header only declares the read, the setter and the bindable: each property is its own
// QObjectBindableProperty type, and defining them inline compiled all of them (binding
// tables, meta types) in every file that includes the store. The build generates their
// definitions from the header's BC_STATE lines (bc_store_state in cmake/Brindlecot.cmake),
// through BC_STATE_DEFINE below, and compiles them once.
#include "base/BindingReserve.h"

#include <QBindable>
#include <QObject>
#include <QProperty>
#include <utility>

namespace storestate {

template <bool Always, typename Property, typename Value>
void assign(Property& property, Value&& value) {
    if constexpr (Always) {
        property.setValueBypassingBindings(std::forward<Value>(value));
        property.notify();
    } else {
        property.setValue(std::forward<Value>(value));
    }
}

// Takes the value out so that an implicitly shared container is edited without a
// deep copy, then puts it back and announces the change.
template <typename Property, typename Edit>
void edit(Property& property, Edit&& change) {
    auto value = property.valueBypassingBindings();
    property.setValueBypassingBindings({});
    std::forward<Edit>(change)(value);
    property.setValueBypassingBindings(std::move(value));
    property.notify();
}

// Every property of the store takes its binding entry when the store is made.
using Reserve = BindingReserve;

} // namespace storestate

#define BC_STATE_IMPL(Type, name, Name, always)                                                 \
public:                                                                                        \
    Type name() const;                                                                         \
    void set##Name(Type value);                                                                \
    template <typename Edit>                                                                   \
    void edit##Name(Edit&& change) { storestate::edit(m_##name, std::forward<Edit>(change)); } \
Q_SIGNALS:                                                                                     \
    void name##Changed();                                                                      \
                                                                                               \
private:                                                                                       \
    Q_OBJECT_BINDABLE_PROPERTY(AppStore, Type, m_##name, &AppStore::name##Changed)              \
    storestate::Reserve m_##name##Reserved{this, &m_##name};

#define BC_STATE(Type, name, Name)                                                              \
public:                                                                                        \
    QBindable<Type> bindable##Name();                                                          \
    BC_STATE_IMPL(Type, name, Name, false)
#define BC_STATE_ALWAYS(Type, name, Name) BC_STATE_IMPL(Type, name, Name, true)

// The definitions, in the generated source (the types are named as in the class).
#define BC_STATE_DEFINE_IMPL(Type, name, Name, always)                                          \
    auto AppStore::name() const -> Type { return m_##name.value(); }                           \
    void AppStore::set##Name(Type value) { storestate::assign<always>(m_##name, std::move(value)); }
#define BC_STATE_DEFINE(Type, name, Name)                                                       \
    auto AppStore::bindable##Name() -> QBindable<Type> { return QBindable<Type>(&m_##name); }  \
    BC_STATE_DEFINE_IMPL(Type, name, Name, false)
#define BC_STATE_ALWAYS_DEFINE(Type, name, Name) BC_STATE_DEFINE_IMPL(Type, name, Name, true)
