/*
 * Runs a named method of a QObject as a one-time task. The status leaves Waiting by an atomic
 * exchange, so either run or cancel wins, and the winner reports to the callback delegate. An
 * operation must be owned by a shared_ptr before either is called, because both use
 * shared_from_this.
 */
#include "foundation/FSOperation.h"

#include <QMetaMethod>
#include <QMutexLocker>

#include <array>

namespace {

constexpr int kMaxArguments = 2;

// The slot or invokable method of that name, preferring one that takes
// exactly `count` arguments; invalid when the target has none.
QMetaMethod findAction(const QObject *target, const QByteArray &name, qsizetype count)
{
    if (!target || name.isEmpty())
        return {};
    const QMetaObject *meta = target->metaObject();
    QMetaMethod fallback;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal || method.methodType() == QMetaMethod::Constructor)
            continue;
        if (method.name() != name || method.parameterCount() > kMaxArguments)
            continue;
        if (method.parameterCount() == count)
            return method;
        // Remembers the first method of that name with another parameter count, used if no exact
        // match turns up.
        if (!fallback.isValid())
            fallback = method;
    }
    return fallback;
}

// Calls directly on the current thread. Each parameter gets a value: the text "7" for an int
// arrives as 7, while a missing or unconvertible one arrives as the type's default, 0 for an int.
void invoke(QObject *target, const QMetaMethod &method, const QVariantList &arguments)
{
    // Values converted to the parameter types; they live until the call ends.
    std::array<QVariant, kMaxArguments> values;
    std::array<QGenericArgument, kMaxArguments> generic;
    for (int i = 0; i < method.parameterCount(); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        const QVariant given = i < arguments.size() ? arguments.at(i) : QVariant();
        if (type == QMetaType::fromType<QVariant>()) {
            values[i] = given;
            generic[i] = QGenericArgument("QVariant", &values[i]);
            continue;
        }
        QVariant converted = given;
        if (!converted.isValid() || !converted.convert(type))
            converted = QVariant(type);
        values[i] = converted;
        generic[i] = QGenericArgument(type.name(), values[i].constData());
    }
    method.invoke(target, Qt::DirectConnection, generic[0], generic[1]);
}

// Drops invalid values and closes the gap, so (invalid, 5) becomes a list holding just 5, passed
// as the first argument.
QVariantList nonNull(std::initializer_list<QVariant> values)
{
    QVariantList list;
    for (const QVariant &v : values) {
        if (v.isValid())
            list.append(v);
    }
    return list;
}

} // namespace

FSOperation::FSOperation(QObject *target, const QByteArray &selector, const QVariant &argument)
    : mStrSelector(selector), mTarget(target), mArguments(nonNull({argument}))
{
}

FSOperation::FSOperation(QObject *target, const QByteArray &selector, const QVariant &argumentA,
                         const QVariant &argumentB)
    : mStrSelector(selector), mTarget(target), mArguments(nonNull({argumentA, argumentB}))
{
}

void FSOperation::run()
{
    if (mStatus.load() != Waiting)
        return;
    QObject *target = mTarget.data();
    const QMetaMethod action = findAction(target, mStrSelector, mArguments.size());
    if (!action.isValid()) {
        // With the target gone or the method not found, the task ends as cancelled, so the
        // delegate still hears of it.
        cancel();
        return;
    }
    int expected = Waiting;
    // A cancel may have come in during the lookup; the exchange then fails and the action is not
    // run.
    if (!mStatus.compare_exchange_strong(expected, Running))
        return;
    try {
        invoke(target, action, mArguments);
    } catch (...) {
        // A failing action still ends the task, so that the queue moves on.
    }
    mStatus.store(Finished);
    onOperationDone(shared_from_this());
}

void FSOperation::cancel()
{
    int expected = Waiting;
    if (!mStatus.compare_exchange_strong(expected, Cancelled))
        return;
    if (QObject *target = mTarget.data()) {
        // Prefers a cancel method with one parameter, which is filled with a default value since
        // no arguments are given.
        const QMetaMethod cancelAction = findAction(target, "cancel", 1);
        if (cancelAction.isValid()) {
            try {
                invoke(target, cancelAction, {});
            } catch (...) {
            }
        }
    }
    onOperationDone(shared_from_this());
}

void FSOperation::onOperationDone(const std::shared_ptr<FSOperation> &operation)
{
    std::shared_ptr<FSOperationDelegate> delegate;
    {
        QMutexLocker locker(&mDelegateLock);
        // Taken out under the lock and called outside it, so a delegate is notified at most once
        // per setting and may set another without deadlock.
        delegate.swap(mCallbackDelegate);
    }
    if (delegate)
        delegate->onOperationDone(operation);
}

void FSOperation::setCallbackDelegate(std::shared_ptr<FSOperationDelegate> delegate)
{
    QMutexLocker locker(&mDelegateLock);
    mCallbackDelegate = std::move(delegate);
}
