#include "platform/NotificationCenter.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using platform::Notification;
using platform::NotificationCenter;

namespace {

class Listener : public QObject
{
public:
    void onNotification(const Notification &notification) { received.append(notification.name); }
    QStringList received;
};

} // namespace

TEST(NotificationCenterTest, DeliversByNameWithObjectAndUserInfo)
{
    NotificationCenter center;
    QObject owner;
    QList<Notification> seen;
    QStringList everything;
    center.addObserver(&owner, QStringLiteral("APP_REVIEW_CHANGE"), [&](const Notification &n) { seen.append(n); });
    center.addObserver(&owner, QString(), [&](const Notification &n) { everything.append(n.name); });

    center.post(QStringLiteral("APP_REVIEW_CHANGE"), QStringLiteral("text"), {{QStringLiteral("k"), 7}});
    center.post(QStringLiteral("update_weather_data"));

    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].name, QStringLiteral("APP_REVIEW_CHANGE"));
    EXPECT_EQ(seen[0].object.toString(), QStringLiteral("text"));
    EXPECT_EQ(seen[0].userInfo.value(QStringLiteral("k")).toInt(), 7);
    EXPECT_EQ(everything, QStringList({QStringLiteral("APP_REVIEW_CHANGE"), QStringLiteral("update_weather_data")}));
}

TEST(NotificationCenterTest, FiltersBySenderObject)
{
    NotificationCenter center;
    QObject owner, senderA, senderB;
    int fromA = 0, fromValue = 0;
    center.addObserver(
        &owner, QStringLiteral("N"), [&](const Notification &) { ++fromA; }, QVariant::fromValue(&senderA));
    center.addObserver(
        &owner, QStringLiteral("N"), [&](const Notification &) { ++fromValue; }, QStringLiteral("city"));

    center.post(QStringLiteral("N"), QVariant::fromValue(&senderA));
    center.post(QStringLiteral("N"), QVariant::fromValue(&senderB));
    center.post(QStringLiteral("N"), QStringLiteral("city"));
    center.post(QStringLiteral("N"));

    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(fromValue, 1);
}

TEST(NotificationCenterTest, OwnerDeathAndExplicitRemovalDropObservers)
{
    NotificationCenter center;
    int calls = 0;
    auto dying = std::make_unique<QObject>();
    center.addObserver(dying.get(), QStringLiteral("A"), [&](const Notification &) { ++calls; });
    Listener listener;
    center.addObserver(&listener, QStringLiteral("A"), &Listener::onNotification);
    center.addObserver(&listener, QStringLiteral("B"), &Listener::onNotification);
    EXPECT_EQ(center.observerCount(), 3);

    dying.reset();
    EXPECT_EQ(center.observerCount(), 2);
    center.post(QStringLiteral("A"));
    EXPECT_EQ(calls, 0);

    center.removeObserver(&listener, QStringLiteral("A"));
    center.post(QStringLiteral("A"));
    center.post(QStringLiteral("B"));
    EXPECT_EQ(listener.received, QStringList({QStringLiteral("A"), QStringLiteral("B")}));

    center.removeObserver(&listener);
    EXPECT_EQ(center.observerCount(), 0);
    center.post(QStringLiteral("B"));
    EXPECT_EQ(listener.received.size(), 2);
}

TEST(NotificationCenterTest, PostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    NotificationCenter *center = NotificationCenter::defaultCenter();
    ASSERT_EQ(center->thread(), QCoreApplication::instance()->thread());
    QObject owner;
    QThread *deliveredOn = nullptr;
    QString object;
    center->addObserver(&owner, QStringLiteral("CITY_GPS_FIND_NOTIFICATION"), [&](const Notification &n) {
        deliveredOn = QThread::currentThread();
        object = n.object.toString();
    });

    std::unique_ptr<QThread> worker(QThread::create(
        [center] { center->post(QStringLiteral("CITY_GPS_FIND_NOTIFICATION"), QStringLiteral("北京")); }));
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_EQ(deliveredOn, nullptr) << "delivered on the posting thread";

    ASSERT_TRUE(test::waitUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(object, QStringLiteral("北京"));
}

TEST(NotificationCenterTest, ObserversMayChangeTheCenterDuringDelivery)
{
    NotificationCenter center;
    QStringList log;
    auto self = std::make_unique<QObject>();
    auto victim = std::make_unique<QObject>();
    QObject latecomer;

    center.addObserver(self.get(), QStringLiteral("N"), [&](const Notification &n) {
        log.append(QStringLiteral("self:") + n.object.toString());
        if (n.object.toString() != QStringLiteral("first"))
            return;
        victim.reset();                      // another observer's owner dies
        center.removeObserver(self.get());   // and this one leaves
        center.addObserver(&latecomer, QStringLiteral("N"), [&](const Notification &m) {
            log.append(QStringLiteral("late:") + m.object.toString());
        });
        center.post(QStringLiteral("N"), QStringLiteral("nested"));
        self.reset();                        // destroys the owner of the running handler
    });
    center.addObserver(victim.get(), QStringLiteral("N"), [&](const Notification &n) {
        log.append(QStringLiteral("victim:") + n.object.toString());
    });

    center.post(QStringLiteral("N"), QStringLiteral("first"));
    center.post(QStringLiteral("N"), QStringLiteral("second"));

    EXPECT_EQ(log, QStringList({QStringLiteral("self:first"), QStringLiteral("late:nested"),
                                QStringLiteral("late:second")}));
    EXPECT_EQ(center.observerCount(), 1);
}
