/*
 * Resizes parents and checks where their children end up according to their masks. A shown parent
 * passes its new size on through Qt's resize events, while a hidden one is resized with
 * setFrame(), which has to bring the whole tree below it up to date itself.
 */
#include "platform/ui/Autoresizing.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;
using Mask = Autoresizing::Mask;

namespace {

TEST(UiAutoresizingTest, ParentResizeIsSharedAmongTheFlexibleParts)
{
    struct Case
    {
        const char *what;
        Mask mask;
        // The parent grows by 55 across and 187 down, and the flexible parts take it up: a width
        // of 100 becomes 155, a height of 50 becomes 237, a left margin of 10 becomes 65 and a top
        // margin of 20 becomes 207.
        QRect expected;
    };
    // A 100 x 50 child at (10, 20) in a 320 x 480 parent that grows to 375 x 667.
    const Case cases[] = {
        {"fixed", Autoresizing::None, QRect(10, 20, 100, 50)},
        {"flexible width", Autoresizing::FlexibleWidth, QRect(10, 20, 155, 50)},
        {"fill", Autoresizing::fill(), QRect(10, 20, 155, 237)},
        {"pinned right", Autoresizing::FlexibleLeftMargin, QRect(65, 20, 100, 50)},
        {"pinned bottom", Autoresizing::FlexibleTopMargin, QRect(10, 207, 100, 50)},
        // Both margins flexible: shared by their lengths, 10 : 210 (12.5 rounds up).
        {"centred across", Mask(Autoresizing::FlexibleLeftMargin) | Autoresizing::FlexibleRightMargin,
         QRect(13, 20, 100, 50)},
    };
    for (const Case &c : cases) {
        QWidget parent;
        parent.resize(320, 480);
        auto *child = new QWidget(&parent);
        child->setGeometry(10, 20, 100, 50);
        Autoresizing::setMask(child, c.mask);
        // Shown before it grows, so that the resize event is delivered at once.
        parent.show();
        parent.resize(375, 667);
        EXPECT_EQ(child->geometry(), c.expected) << c.what;
    }
}

TEST(UiAutoresizingTest, HiddenParentsAreBroughtUpToDateOnRequestAndDownTheTree)
{
    QWidget parent;
    parent.resize(320, 480);
    auto *child = new QWidget(&parent);
    child->setGeometry(0, 0, 320, 480);
    Autoresizing::setMask(child, Autoresizing::fill());
    auto *grandchild = new QWidget(child);
    // It sits at the bottom edge, 440 + 40 = 480. With a fixed height and a flexible top it must
    // stay there: 603 - 40 = 563.
    grandchild->setGeometry(0, 440, 320, 40);
    Autoresizing::setMask(grandchild, Mask(Autoresizing::FlexibleWidth) | Autoresizing::FlexibleTopMargin);

    // Never shown: Qt sends no resize events yet.
    Autoresizing::setFrame(&parent, QRect(0, 0, 375, 603));
    EXPECT_EQ(child->geometry(), QRect(0, 0, 375, 603));
    EXPECT_EQ(grandchild->geometry(), QRect(0, 563, 375, 40));
    // Showing later changes nothing more.
    parent.show();
    EXPECT_EQ(grandchild->geometry(), QRect(0, 563, 375, 40));
}

} // namespace
