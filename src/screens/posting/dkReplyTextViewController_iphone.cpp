#include "screens/posting/dkReplyTextViewController_iphone.h"
