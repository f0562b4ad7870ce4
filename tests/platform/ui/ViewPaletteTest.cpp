/*
 * Checks that a colour set through View becomes the widget's own, and that setting it again causes
 * no palette change. Both tests run over one table of setters, so the background call and the
 * general palette call are held to the same rules.
 */
#include "platform/ui/View.h"

#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// Counts the palette changes a widget is told of.
class PaletteChanges : public QWidget
{
public:
    using QWidget::QWidget;
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

struct ColourSetter
{
    const char *name;
    QPalette::ColorRole role;
    std::function<void(QWidget *, const QColor &)> set;
};

// Each role is the palette entry the setter is expected to write, and the tests read the colour
// back through it.
const ColourSetter kSetters[] = {
    {"background", QPalette::Window, [](QWidget *w, const QColor &c) { View::setBackgroundColor(w, c); }},
    {"text", QPalette::WindowText,
     [](QWidget *w, const QColor &c) { View::setPaletteColor(w, QPalette::WindowText, c); }},
};

const QColor kRed(200, 30, 30);
const QColor kBlue(30, 30, 200);

TEST(ViewPaletteTest, AColourTheParentGaveIsStillTheChildsOwnOnceSet)
{
    for (const ColourSetter &setter : kSetters) {
        SCOPED_TRACE(setter.name);
        QWidget parent;
        auto *child = new QWidget(&parent);
        setter.set(&parent, kRed);
        ASSERT_EQ(child->palette().color(setter.role), kRed); // inherited so far
        // The child already shows this red by inheritance. Skipping the call because the colours
        // are equal would let the parent's later blue flow down.
        setter.set(child, kRed);
        setter.set(&parent, kBlue);
        EXPECT_EQ(child->palette().color(setter.role), kRed);
        EXPECT_EQ(parent.palette().color(setter.role), kBlue);
    }
}

TEST(ViewPaletteTest, TheSameColourAgainChangesNothingAndANewOneEveryGroup)
{
    for (const ColourSetter &setter : kSetters) {
        SCOPED_TRACE(setter.name);
        PaletteChanges widget;
        setter.set(&widget, kRed);
        // One set may send more than one change event, so the repeat is compared with this count
        // and not with 1.
        const int afterFirst = widget.changes;
        EXPECT_GT(afterFirst, 0);
        setter.set(&widget, kRed);
        EXPECT_EQ(widget.changes, afterFirst);

        // Held in one group only: the others take it too.
        QPalette partial = widget.palette();
        partial.setColor(QPalette::Disabled, setter.role, kBlue);
        widget.setPalette(partial);
        // The active group is already red and only the disabled one is blue, so comparing just the
        // current group would wrongly skip this call.
        setter.set(&widget, kRed);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(widget.palette().color(group, setter.role), kRed) << group;

        setter.set(&widget, kBlue);
        EXPECT_EQ(widget.palette().color(setter.role), kBlue);
        EXPECT_GT(widget.changes, afterFirst);
    }
}

} // namespace
