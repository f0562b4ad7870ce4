#pragma once

#include "screens/posting/ReplyTextViewController.h"

// The edition's reply form: pictures (up to 50) and stock phrases on.
class dkReplyTextViewController_iphone : public ReplyTextViewController
{
    Q_OBJECT
public:
    static constexpr int kMaxImages = 50;

    using ReplyTextViewController::ReplyTextViewController;

    bool enableCameraInput() const override { return true; }
    bool enableWordInput() const override { return true; }
    int defaultMaxImageNumber() const override { return kMaxImages; }
};
