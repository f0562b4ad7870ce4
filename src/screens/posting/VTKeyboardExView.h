#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class VTKeyboardExView;

class VTKeyboardExViewActionDelegate
{
public:
    virtual ~VTKeyboardExViewActionDelegate() = default;
    // The index of the tapped button in the bar's list.
    virtual void VTKeyboardExViewActionIndex(VTKeyboardExView *view, int index) {}
};

// The bar the posting forms keep above the keyboard: 30-point buttons along
// its top edge, placed from the left (14 + 55·i) or from the right
// (width − 44 − 55·i), over a vertical gradient with two hairlines.
class VTKeyboardExView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kItemSize = 30;

    explicit VTKeyboardExView(QWidget *parent = nullptr);
    ~VTKeyboardExView() override;

    VTKeyboardExViewActionDelegate *ActionDelegate() const { return mDelegate; }
    void setActionDelegate(VTKeyboardExViewActionDelegate *delegate) { mDelegate = delegate; }
    QList<QAbstractButton *> itemList() const;

    // A plain button with the image at position `index` from the right
    // (forwardRight false) or from the left.
    QAbstractButton *buttomItemNormalImage(const QPixmap &image, int index, bool forwardRight);
    // Replaces the bar's buttons with these.
    void addCustomItem(const QList<QAbstractButton *> &items);
    void clearAllItem();
    void itemAction(QAbstractButton *button);
    QRect getItemRectIndex(int index, bool forwardRight) const;

    QAbstractButton *KeyBoardItem();
    QAbstractButton *SmileItem();
    QAbstractButton *CameraItem();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item
    {
        QPointer<QAbstractButton> button;
        int index = 0;
        bool fromLeft = false;
    };
    QList<Item> mItemList;
    VTKeyboardExViewActionDelegate *mDelegate = nullptr;
};
