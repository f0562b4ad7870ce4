#pragma once

#include <QString>

namespace platform {

// The application's text font. Chinese text wants the mainland
// (Simplified Chinese) forms of the Han characters; a font system asked
// without a language picks whichever CJK font it prefers, often a Japanese
// one, whose forms of some characters differ (复 is narrower, its lower
// stroke short, so "回复" reads as cut off). The application's font
// therefore names a Simplified Chinese family after its own: Latin text
// keeps the system font, Han text takes the mainland forms.
class AppFont
{
public:
    // The installed Simplified Chinese family the application uses for Han
    // text; empty when none of the known ones is installed.
    static QString simplifiedChineseFamily();

    // Makes the application's default font the system font followed by
    // simplifiedChineseFamily() (nothing when there is none). Call once,
    // after the application object exists and before any window is made.
    static void preferSimplifiedChinese();
};

} // namespace platform
