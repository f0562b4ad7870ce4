#pragma once

#include <QPixmap>
#include <QString>

// The posting forms' small pictures by file name: the keyboard bar's
// "key_img_photo.png", "key_img_emotion.png", "key_img_keyborad.png" and
// "key_img_words.png" (the forms' own buttons name the last two
// "key_img_keyboard.png" and "key_img_word.png"). A picture shipped in the resources wins; otherwise
// these are drawn. Unknown names give a null pixmap.
namespace PostingImages {

QPixmap imageNamed(const QString &name);

} // namespace PostingImages
