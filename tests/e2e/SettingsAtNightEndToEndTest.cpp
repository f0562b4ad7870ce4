// The settings tab at night as a reader finds it in the running
// application: its rows, and the option sheet a row opens, in the night
// palette and readable; a choice in the sheet shows in its row.
#include "app/MainInterface.h"
#include "forum/model/Settings.h"
#include "platform/AlertPresenter.h"
#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/TableView.h"
#include "screens/account/ButtonCell.h"
#include "screens/account/SettingViewController.h"
#include "support/DialogWatch.h"
#include "support/TableTaps.h"
#include "support/TestSupport.h"
#include "support/TextContrast.h"

#include "SampleForumLaunch.h"
#include "screens/NightPicture.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Works on the process's shared Settings and alert presenter, so both are put back at the end for
// the tests that follow.
TEST(SettingsAtNightEndToEnd, TheRowsAndTheirSheetsReadInTheNightPalette)
{
    e2e::SampleForum forum;
    ASSERT_NO_FATAL_FAILURE(forum.start());
    // With the Qt presenter a tapped row opens a real QDialog, which the watch below can catch and
    // measure. The call returns the presenter it replaces, kept here for the last line.
    const auto previous = platform::AlertPresenter::setShared(std::make_shared<platform::QtAlertPresenter>());
    Settings *settings = Settings::defaultSetting();
    {
        e2e::LaunchedApp app;
        ASSERT_NO_FATAL_FAILURE(app.launch());
        // Switched after the launch, so the running window has to take on the night palette.
        settings->setNight(true);
        app.tabs->setSelectedIndex(int(MainInterface::tabOrder().indexOf(MainInterface::Tab::Settings)));
        auto *screen = qobject_cast<SettingViewController *>(app.tabs->selectedViewController());
        ASSERT_TRUE(screen);
        test::settle();
        test::expectReadable(app.window, u"e2e-settings-night"_s);

        // The font size's row, tapped: its sheet is dark and readable; the
        // large size chosen there shows in the row.
        const auto items = screen->items();
        // Section -1 stands for a row not found; the assertion after the loops stops the test
        // before such a path reaches tapRow().
        platform::IndexPath fontRow{-1, -1};
        for (int section = 0; section < items.size(); ++section) {
            for (int row = 0; row < items.at(section).size(); ++row) {
                if (items.at(section).at(row).value(u"tag"_s).toInt() == SettingViewController::TagFontSize)
                    fontRow = {section, row};
            }
        }
        ASSERT_GE(fontRow.section, 0);
        QObject scope;
        bool asked = false;
        // The watch is set before the tap, so the sheet is answered even if the tap does not
        // return while the sheet is open. The handler works on this test's locals by reference.
        test::whenShown(&scope, u"actionSheet"_s, [&](QDialog *sheet) {
            asked = true;
            EXPECT_EQ(sheet->palette().color(QPalette::Window), settings->backgroundColor2());
            const QList<test::TextContrast> texts =
                test::screenTexts(sheet, u"e2e-settings-font-sheet-night"_s);
            EXPECT_EQ(texts.size(), 5) << "the title, three sizes and cancel";
            for (const test::TextContrast &text : texts)
                EXPECT_GE(text.ratio, test::kBodyTextContrast) << text.where.toStdString();
            // The click both picks the large size and answers the sheet; the buttons are searched
            // at any depth of the dialog.
            for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
                if (button->text() == u"大号"_s)
                    button->click();
            }
        });
        test::tapRow(screen->tableView(), fontRow);
        // Without this wait the test could pass with the handler's checks never run.
        ASSERT_TRUE(test::waitUntil([&] { return asked; }));
        // The large size is stored as 2; the reset further down puts back 1.
        EXPECT_EQ(settings->fontType(), 2);
        test::settle();
        // Fetched after settling and not kept from before the tap, so it is the cell that the
        // table shows now.
        auto *cell = qobject_cast<ButtonCell *>(screen->tableView()->cellForRow(fontRow));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->valueLabel()->text(), u"大号"_s);
        settings->setNight(false);
        settings->setFontType(1);
    }
    platform::AlertPresenter::setShared(previous);
}

} // namespace
